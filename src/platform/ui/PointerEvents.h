#pragma once
// What the event system tells UI components about the pointer.

#include <cstdint>

#include "platform/core/Math.h"

namespace Arena {

class GameObject;

/// One pointer event, valid during the handler call only.
struct PointerEventData {
  Vector2 position;       ///< screen pixels, origin bottom-left
  Vector2 delta;          ///< movement since the last frame, pixels
  Vector2 pressPosition;  ///< where the press began
  GameObject* pointerEnter = nullptr;     ///< object under the pointer
  GameObject* pointerPress = nullptr;     ///< object that took the press
  GameObject* rawPointerPress = nullptr;  ///< object hit at the press
  GameObject* pointerDrag = nullptr;      ///< object that takes the drag
  bool dragging = false;
  bool eligibleForClick = false;
  int clickCount = 0;
  float clickTime = 0.0f;  ///< game time of the last click
  bool used = false;       ///< a handler may mark the event as consumed
};

enum PointerEventBits : uint32_t {
  kPointerEnter = 1u << 0,
  kPointerExit = 1u << 1,
  kPointerDown = 1u << 2,
  kPointerUp = 1u << 3,
  kPointerClick = 1u << 4,
  kInitializePotentialDrag = 1u << 5,
  kBeginDrag = 1u << 6,
  kDrag = 1u << 7,
  kEndDrag = 1u << 8,
};

/// Mixed into components that react to the pointer. pointerEvents() tells
/// which calls the component wants; the event system looks for the first
/// object up the hierarchy from the hit with a component that wants a call
/// (so a press on a button's label reaches the button).
class IPointerHandler {
 public:
  virtual ~IPointerHandler() = default;
  virtual uint32_t pointerEvents() const = 0;
  virtual void OnPointerEnter(PointerEventData&) {}
  virtual void OnPointerExit(PointerEventData&) {}
  virtual void OnPointerDown(PointerEventData&) {}
  virtual void OnPointerUp(PointerEventData&) {}
  virtual void OnPointerClick(PointerEventData&) {}
  virtual void OnInitializePotentialDrag(PointerEventData&) {}
  virtual void OnBeginDrag(PointerEventData&) {}
  virtual void OnDrag(PointerEventData&) {}
  virtual void OnEndDrag(PointerEventData&) {}
};

}  // namespace Arena
