#pragma once
// The UI layout pass, the hit list the event system raycasts against, and
// draw submission into the 2D draw list.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/ui/UiGeometry.h"

namespace Arena {

class Canvas;
class Graphic;

/// One graphic as the last layout pass placed it, in draw order. Every
/// graphic of the laid-out objects has a slot, so a pass that only moves
/// things can rewrite the list in place; `live` is false for a graphic that is
/// switched off or squashed flat, which raycasts skip.
struct UiHit {
  GameObject* object = nullptr;
  Graphic* graphic = nullptr;
  Affine2D toLocal;  ///< screen -> the graphic's local space
  Rect rect;         ///< local rect
  bool clipped = false;
  Rect clip;            ///< screen pixels
  bool raycast = true;  ///< raycastTarget and no canvas group blocks it
  bool live = true;     ///< enabled and invertible
  /// Whether a raycast at the screen point meets this graphic.
  bool Contains(Vector2 screenPoint) const;
};

/// Mixed into components that draw after their children (an input field's caret).
class IUiLateDraw {
 public:
  virtual ~IUiLateDraw() = default;
  virtual void PopulateLate(const UiDrawContext& ctx) = 0;
};

class UiSystem {
 public:
  /// The one UI system; registers its draw module with the engine on first use.
  static UiSystem& Get();

  /// Whether the draw phase adds quads (off headless without screenshots;
  /// layout and hit testing run either way).
  static inline bool drawEnabled = true;
  /// Order of the draw module in the draw phase: before the renderer.
  static constexpr int kDrawOrder = -100;

  void AddCanvas(Canvas* c);
  void RemoveCanvas(Canvas* c);

  /// Layout of every enabled root canvas in sorting order; rebuilds the hit
  /// list; with draw, adds every graphic's quads to DrawList2D.
  void Run(bool draw);

  /// Graphics of the last pass in draw order (valid until the next pass).
  const std::vector<UiHit>& hits() const { return hits_; }
  /// Objects whose raycast graphics contain the screen point, topmost first.
  std::vector<GameObject*> RaycastAll(Vector2 screenPoint) const;
  /// The topmost one, or nullptr.
  GameObject* Raycast(Vector2 screenPoint) const;

  /// Screen centre of the UI object at a scene path (scripted clicks),
  /// nullopt when there is no active object with a RectTransform there.
  std::optional<Vector2> ScreenCentreOf(const std::string& path);

  /// Quads added by the last pass (0 when it did not draw).
  int lastQuadCount() const { return lastQuads_; }
  /// Passes so far that collected the canvases' objects again (not counting
  /// those that kept the last records).
  uint64_t collectCount() const { return collects_; }

  void Reset();

 private:
  UiSystem();
  ~UiSystem();
  struct Node;
  struct Record;
  struct RoleComponent;
  struct Parts;
  /// Records of every object under the root canvases, in draw order, and a
  /// hit slot per graphic; nothing is computed yet.
  void Collect(GameObject* g, int parent);
  /// Lays out what changed since the last pass (everything when all is set).
  void Update(bool all);
  /// Places record i from its parent's result; true when its result moved.
  bool Place(int i);
  /// What the parent of a record handed it (the screen for a root canvas).
  const Node& ParentOut(const Record& r) const;
  /// Where the graphics of a laid-out record draw.
  UiDrawContext ContextOf(const Record& r, DrawList2D& list) const;
  /// The draw lists of the laid-out objects, in draw order.
  void Emit();
  /// Edited by the pass itself since it took the edits (a fitted size, a
  /// list's rows): placed again in this pass.
  bool EditedInPass(int record) const;
  /// Keeps the compared role fields of a record as placed.
  void Remember(int record);
  static bool RoleChanged(const RoleComponent& rc);

  struct DrawModule : Module {
    void OnDraw() override;
    void OnReset() override;
  } module_;

  std::vector<Canvas*> canvases_;
  std::vector<UiHit> hits_;
  uint64_t hitsVersion_ = 1;  // grows whenever the hit list may have changed
  // The last Raycast, asked again every frame with the pointer at rest.
  mutable uint64_t rayVersion_ = 0;
  mutable Vector2 rayPoint_;
  mutable GameObject* rayHit_ = nullptr;
  int lastQuads_ = 0;
  uint64_t collects_ = 0;
  // What the last pass laid out: valid while the canvas list, the root
  // canvases in order and the shape of each one's tree stay the same.
  std::vector<Record> records_;
  std::vector<RoleComponent> roles_;
  std::vector<int> polled_;  // roles_ indexes of the groups, masks, lists and fitters
  std::vector<Parts> parts_;
  std::vector<Canvas*> roots_;
  std::vector<uint64_t> rootTrees_;  // per root, its object's treeVersion as collected
  uint64_t builtUnknown_ = 0;         // GameObject::unknownChanges as collected
  bool canvasesChanged_ = true;
  std::vector<uint8_t> changed_;  // per record, this pass
  std::vector<uint8_t> moved_;    // per record, this pass
};

}  // namespace Arena
