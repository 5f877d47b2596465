#pragma once
// The hidden tuning panel of a match scene. Five text fields show and change
// the throw physics while playing: the player's forward push (fowardPower),
// the player's power scale (maxPower, in the field named addSpeed), the drag
// of the rigid body of the player's ball template, the vertical world
// gravity and the radius of the catching targets' capsule triggers.
//
// Showing the panel (activating its object) fills the fields with the
// current values. The save button (ScaveButton, bound in the panel's
// template) writes them back and hides the panel. Changes last until the
// scene is left: the forward push and power scale apply to the next throw,
// the drag to balls created afterwards (the template changes, not the balls
// in play), gravity to everything, the radius to every catching target.
//
// A field that does not hold a number refuses the whole save: the refused
// fields turn refusedColor, one line per field goes to the log, nothing is
// changed and the panel stays open. Numbers are decimal floating-point text
// in the device's number format; infinity and NaN are not numbers. Values the
// physics cannot take are refused the same way: a negative drag (it would
// speed balls up every step) and a radius of 0 or less (no capsule). The
// radius field only counts when there are catching targets to resize.
//
// The panel sits in the DebugDemo template with its opener (DebugDemoToggle);
// match scenes include it with a PrefabInstance. Inside a copy of a template
// the panel cannot be given the scene's player in the file, so an unset
// player (or room) is looked up in the scene when the panel wakes.
//
// Moments: Awake = look-ups; OnEnable = the fields are refreshed; Start =
// the panel hides itself and collects every catching target of the scene.

#include <optional>
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/ui/InputField.h"

namespace Arena {

class Player;
class RoomControl;
class TargetScripts;

class DebugDemo : public Behaviour {
 public:
  /// Shows and sets the player's fowardPower.
  Ref<InputField> playerForwardText;
  /// Shows and sets the drag of the first rigid body of Player::ballObj.
  Ref<InputField> ballDragText;
  /// Shows and sets the y of the world gravity.
  Ref<InputField> gravityText;
  /// Shows and sets the radius of the catching targets' capsule volumes.
  Ref<InputField> targetRadiusText;
  /// Shows and sets the player's maxPower (the power scale), despite its name.
  Ref<InputField> addSpeed;
  /// The player of the scene; found in the scene when not set.
  Ref<Player> player;
  /// The room of the scene; not used by the panel.
  Ref<RoomControl> roomControl;
  /// The look of a field whose text was refused, until the next show or save.
  Color refusedColor{1.0f, 0.55f, 0.55f, 1.0f};

  DebugDemo();
  void Reflect(Fields& f) override;
  void Awake() override;
  /// Fills the fields with the current values.
  void OnEnable() override;
  /// Hides the panel's own object; collects every catching target of the scene.
  void Start() override;

  /// Applies the five fields in order (forward push, power scale, ball drag,
  /// gravity (0, y, 0), target radius) and hides the panel. When any field is
  /// refused nothing is applied, the refused fields are marked and the panel
  /// stays shown. Returns whether the values were applied.
  bool ScaveButton();
  /// Fills the fields from the current values (what showing the panel does).
  void Refresh();

  /// The fields the last ScaveButton refused (empty after a save or a show).
  const std::vector<Ref<InputField>>& refused() const { return refused_; }
  /// The catching targets collected at start, in scene order.
  const std::vector<Ref<TargetScripts>>& targets() const { return targetArray; }

  /// A field's number: decimal floating-point text in the device's number
  /// format, white space around allowed; nullopt for anything else,
  /// infinity and NaN included.
  static std::optional<float> ReadNumber(const std::string& text);

 private:
  struct Marked {
    Ref<Graphic> graphic;
    Color color;
  };
  void FindReferences();
  void ClearMarks();
  void Mark(const Ref<InputField>& field);

  std::vector<Ref<TargetScripts>> targetArray;
  bool targetsCollected_ = false;
  std::vector<Ref<InputField>> refused_;
  std::vector<Marked> marks_;
};

}  // namespace Arena
