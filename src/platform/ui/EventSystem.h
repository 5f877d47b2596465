#pragma once
// Pointer and key dispatch to UI components: raycast, enter/exit, press,
// release, click, drag, and the selected input field.

#include <functional>
#include <string>

#include "platform/core/Engine.h"
#include "platform/ui/PointerEvents.h"

namespace Arena {

/// The primary pointer for one frame, pixels, origin bottom-left.
struct UiPointer {
  Vector2 position;
  bool pressed = false;   ///< went down this frame
  bool released = false;  ///< went up this frame
  bool held = false;      ///< is down
};

/// Text keys for one frame, for the selected input field.
struct UiKeys {
  std::string text;    ///< characters typed (UTF-8)
  int backspaces = 0;  ///< backspace presses
  bool submit = false; ///< Enter
  bool cancel = false; ///< Escape
};

/// Components that can hold the keyboard (input fields).
class ISelectHandler {
 public:
  virtual ~ISelectHandler() = default;
  virtual void OnSelect() {}
  virtual void OnDeselect() {}
};

/// Runs in phase 1 (input), after the input layer polled: lays the canvases
/// out, raycasts the pointer and calls the handlers. Handlers therefore run
/// before Start and Update of the same frame.
class EventSystem {
 public:
  /// The one event system; registers its input module on first use.
  static EventSystem& Get();
  /// Order of the input module in phase 1: after the input layer.
  static constexpr int kInputOrder = 100;

  /// True when the pointer is over a UI graphic that takes the pointer (as of
  /// this frame's input phase). The throw code ignores presses then.
  static bool IsPointerOverGameObject();

  using PointerSource = std::function<UiPointer()>;
  using KeySource = std::function<UiKeys()>;
  /// Where pointer and keys come from each frame. The default sources read
  /// the input layer (Input: button 0, mousePosition, inputString, Escape);
  /// once FeedPointer or FeedKeys was called (tests) they return the fed
  /// state instead, until Engine::Reset.
  void SetPointerSource(PointerSource s) { pointerSource_ = std::move(s); }
  void SetKeySource(KeySource s) { keySource_ = std::move(s); }
  /// The default source's state: pressed/released hold for one frame,
  /// position and held stay.
  void FeedPointer(const UiPointer& p);
  void FeedKeys(const UiKeys& k);

  /// This frame's keys (for the selected field).
  const UiKeys& keys() const { return keys_; }
  /// This frame's pointer.
  const UiPointer& pointer() const { return pointer_; }

  /// The object holding the keyboard (an input field), or nullptr.
  GameObject* currentSelectedGameObject() const { return selected_.get(); }
  void SetSelectedGameObject(GameObject* g);

  /// Object under the pointer (topmost raycast hit) as of this frame.
  GameObject* hovered() const { return hovered_.get(); }
  /// Pixels the pointer must move after a press before a drag begins.
  float dragThreshold = 10.0f;

  /// One frame of pointer and key handling (the input module calls it).
  void Process();
  /// Forgets pointer, press and selection state.
  void Reset();

 private:
  EventSystem();
  void EnterExit(GameObject* hit);
  struct InputModule : Module {
    void OnInput() override;
    void OnReset() override;
  } module_;

  PointerSource pointerSource_;
  KeySource keySource_;
  UiPointer fed_;
  UiKeys fedKeys_;
  UiPointer pointer_;
  UiKeys keys_;
  bool hasLast_ = false;
  bool feeding_ = false;
  PointerEventData data_;
  Ref<GameObject> hovered_;
  Ref<GameObject> press_;
  Ref<GameObject> rawPress_;
  Ref<GameObject> drag_;
  Ref<GameObject> selected_;
  bool overUi_ = false;
};

}  // namespace Arena
