/*
 * Turns one frame of pointer state into handler calls. Process reads both sources, lays out the
 * UI, raycasts, then runs enter and exit, press, drag and release in that order. An event goes to
 * the nearest object up the hierarchy with a component that wants it, and Execute calls each such
 * component there. The Ref members carry the gesture from frame to frame and are read again after
 * handlers have run, while data_ is the one event record that the handlers share.
 */
#include "platform/ui/EventSystem.h"

#include "platform/core/Time.h"
#include "platform/ui/UiSystem.h"

#include "platform/input/Input.h"
#include "platform/input/InputScript.h"

namespace Arena {

namespace {

// Sets out only when it returns true. A component that is not a Behaviour has no active state to
// test, so its mask alone decides.
bool Wants(Component* c, uint32_t bit, IPointerHandler*& out) {
  auto* h = dynamic_cast<IPointerHandler*>(c);
  if (!h || !(h->pointerEvents() & bit)) return false;
  auto* b = dynamic_cast<Behaviour*>(c);
  if (b && !b->isActiveAndEnabled()) return false;
  out = h;
  return true;
}

bool HasHandler(GameObject* g, uint32_t bit) {
  IPointerHandler* h;
  for (auto& c : g->components())
    if (Wants(c.get(), bit, h)) return true;
  return false;
}

// First object from g up the hierarchy with a component that wants bit.
GameObject* FindHandler(GameObject* g, uint32_t bit) {
  for (; g; g = g->parentObject())
    if (HasHandler(g, bit)) return g;
  return nullptr;
}

// Calls fn on every component of g that wants bit; the list is copied since
// handlers may add or remove components.
template <class F>
void Execute(GameObject* g, uint32_t bit, F&& fn) {
  if (!g) return;
  std::vector<Ref<Component>> comps;
  for (auto& c : g->components()) comps.emplace_back(c);
  for (auto& r : comps) {
    IPointerHandler* h;
    Component* c = r.get();
    // Mask and active state are tested at the moment of the call, since an earlier handler in this
    // loop may have destroyed or disabled this component.
    if (c && Wants(c, bit, h)) fn(*h);
  }
}

GameObject* FindSelectable(GameObject* g) {
  for (; g; g = g->parentObject())
    for (auto& c : g->components())
      if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && dynamic_cast<ISelectHandler*>(c.get()) && b->isActiveAndEnabled())
        return g;
  return nullptr;
}

}  // namespace

EventSystem& EventSystem::Get() {
  static EventSystem* s = [] {
    auto* e = new EventSystem();
    e->module_.order = kInputOrder;
    Engine::Get().AddModule(&e->module_);
    UiSystem::Get();
    return e;
  }();
  return *s;
}

EventSystem::EventSystem() {
  // Fed state wins once anything was fed (tests); otherwise the input layer.
  pointerSource_ = [this] {
    if (!feeding_)
      return UiPointer{Vector2{Input::mousePosition.x, Input::mousePosition.y}, Input::GetMouseButtonDown(0),
                       Input::GetMouseButtonUp(0), Input::GetMouseButton(0)};
    UiPointer p = fed_;
    // Each fed press or release is handed out once; p was copied before the flags are cleared.
    fed_.pressed = fed_.released = false;
    return p;
  };
  keySource_ = [this] {
    if (!feeding_) {
      UiKeys k;
      for (char ch : Input::inputString) {
        if (ch == '\b') ++k.backspaces;
        else if (ch == '\n' || ch == '\r') k.submit = true;
        else k.text += ch;
      }
      k.cancel = Input::GetKeyDown(KeyCode::Escape);
      return k;
    }
    UiKeys k = fedKeys_;
    fedKeys_ = UiKeys{};
    return k;
  };
  // Scripted "click PATH" lands on the centre of the UI object at PATH.
  InputScript::SetPathResolver([](const std::string& path) { return UiSystem::Get().ScreenCentreOf(path); });
}

bool EventSystem::IsPointerOverGameObject() { return Get().overUi_; }

void EventSystem::FeedPointer(const UiPointer& p) {
  feeding_ = true;
  // A press and release fed in one frame both count.
  bool pressed = fed_.pressed || p.pressed, released = fed_.released || p.released;
  // This overwrites both flags with the newest feed, so the merged values had to be worked out
  // first and are written back after it.
  fed_ = p;
  fed_.pressed = pressed;
  fed_.released = released;
}

void EventSystem::FeedKeys(const UiKeys& k) {
  feeding_ = true;
  // Keys fed by several calls add up until the key source hands them out and empties the store.
  fedKeys_.text += k.text;
  fedKeys_.backspaces += k.backspaces;
  fedKeys_.submit = fedKeys_.submit || k.submit;
  fedKeys_.cancel = fedKeys_.cancel || k.cancel;
}

void EventSystem::InputModule::OnInput() { EventSystem::Get().Process(); }
void EventSystem::InputModule::OnReset() { EventSystem::Get().Reset(); }

void EventSystem::Reset() {
  fed_ = UiPointer{};
  fedKeys_ = UiKeys{};
  pointer_ = UiPointer{};
  keys_ = UiKeys{};
  hasLast_ = false;
  feeding_ = false;
  data_ = PointerEventData{};
  // Assigned directly, so no OnDeselect, exit or end-of-drag handler runs on a reset.
  hovered_ = press_ = rawPress_ = drag_ = selected_ = nullptr;
  overUi_ = false;
}

void EventSystem::SetSelectedGameObject(GameObject* g) {
  GameObject* old = selected_.get();
  if (old == g) return;
  // Set before the callbacks, so a handler that asks for the selection sees the new object, and
  // selecting that same object again from a handler returns at once.
  selected_ = Ref<GameObject>(g);
  if (old)
    for (auto& c : std::vector<std::shared_ptr<Component>>(old->components()))
      if (auto* s = dynamic_cast<ISelectHandler*>(c.get())) s->OnDeselect();
  if (g)
    for (auto& c : std::vector<std::shared_ptr<Component>>(g->components()))
      if (auto* s = dynamic_cast<ISelectHandler*>(c.get())) s->OnSelect();
}

void EventSystem::EnterExit(GameObject* hit) {
  GameObject* old = hovered_.get();
  if (old == hit) return;
  // Common ancestor: objects below it get exit (old side) and enter (new side).
  auto isAncestorOf = [](GameObject* a, GameObject* b) {
    for (GameObject* g = b; g; g = g->parentObject())
      if (g == a) return true;
    return false;
  };
  // Moving from A/B/C to A/D finds A as common: C and B get exit, innermost first, and D gets
  // enter. With no hit, common stays null and the whole chain up to the root gets exit.
  GameObject* common = nullptr;
  for (GameObject* g = old; g; g = g->parentObject())
    if (hit && isAncestorOf(g, hit)) {
      common = g;
      break;
    }
  data_.pointerEnter = hit;
  // Both chains are collected as Refs before any handler runs, so a handler that reparents or
  // destroys objects cannot upset the walk.
  std::vector<Ref<GameObject>> exits, enters;
  for (GameObject* g = old; g && g != common; g = g->parentObject()) exits.emplace_back(g);
  for (GameObject* g = hit; g && g != common; g = g->parentObject()) enters.emplace_back(g);
  hovered_ = Ref<GameObject>(hit);
  for (auto& r : exits) Execute(r.get(), kPointerExit, [&](IPointerHandler& h) { h.OnPointerExit(data_); });
  for (auto& r : enters) Execute(r.get(), kPointerEnter, [&](IPointerHandler& h) { h.OnPointerEnter(data_); });
}

void EventSystem::Process() {
  pointer_ = pointerSource_ ? pointerSource_() : UiPointer{};
  keys_ = keySource_ ? keySource_() : UiKeys{};
  UiSystem& ui = UiSystem::Get();
  // Layout comes before the raycast, so the hit is tested against this frame's rectangles.
  ui.Run(false);
  GameObject* hit = ui.Raycast(pointer_.position);
  overUi_ = hit != nullptr;

  // The first frame after a reset has no earlier position and reports no movement. data_.position
  // still holds last frame's value here, so it must be updated after this line.
  data_.delta = hasLast_ ? pointer_.position - data_.position : Vector2{};
  data_.position = pointer_.position;
  hasLast_ = true;
  EnterExit(hit);
  // The hovered object may have gone inside a handler.
  hit = hovered_.get();

  if (pointer_.pressed) {
    data_.pressPosition = pointer_.position;
    data_.eligibleForClick = true;
    data_.dragging = false;
    data_.used = false;
    // A press starts its own movement count; OnPointerDown sees a zero delta even when the pointer
    // jumped here.
    data_.delta = Vector2{};
    data_.rawPointerPress = hit;
    rawPress_ = Ref<GameObject>(hit);
    // Pressing anywhere else lets go of the keyboard.
    GameObject* sel = FindSelectable(hit);
    if (sel != selected_.get()) SetSelectedGameObject(sel);
    GameObject* down = FindHandler(hit, kPointerDown);
    if (down) Execute(down, kPointerDown, [&](IPointerHandler& h) { h.OnPointerDown(data_); });
    else down = FindHandler(hit, kPointerClick);
    press_ = Ref<GameObject>(down);
    data_.pointerPress = down;
    // Wants tests for any shared bit, so either of the two flags is enough.
    GameObject* drag = FindHandler(hit, kDrag | kBeginDrag);
    drag_ = Ref<GameObject>(drag);
    data_.pointerDrag = drag;
    if (drag) Execute(drag, kInitializePotentialDrag, [&](IPointerHandler& h) { h.OnInitializePotentialDrag(data_); });
  }

  if (pointer_.held || pointer_.released) {
    GameObject* drag = drag_.get();
    data_.pointerDrag = drag;
    // Release is handled here too, so a move that ends in the same frame can still become a drag.
    // At threshold 10, a press at (100, 100) turns into a drag at (106, 108), exactly 10 pixels
    // away.
    if (drag && !data_.dragging && (pointer_.position - data_.pressPosition).magnitude() >= dragThreshold) {
      Execute(drag, kBeginDrag, [&](IPointerHandler& h) { h.OnBeginDrag(data_); });
      data_.dragging = true;
      // A drag takes the gesture over: the pressed button lets go, no click.
      GameObject* press = press_.get();
      // An object that is both pressed and dragged keeps its press, so it can still be clicked
      // when the drag ends over it.
      if (press && press != drag) {
        data_.pointerPress = press;
        Execute(press, kPointerUp, [&](IPointerHandler& h) { h.OnPointerUp(data_); });
        data_.eligibleForClick = false;
        press_ = nullptr;
      }
    }
    if (data_.dragging && drag && !(data_.delta == Vector2{}))
      Execute(drag, kDrag, [&](IPointerHandler& h) { h.OnDrag(data_); });
  }

  if (pointer_.released) {
    GameObject* press = press_.get();
    data_.pointerPress = press;
    if (press) Execute(press, kPointerUp, [&](IPointerHandler& h) { h.OnPointerUp(data_); });
    // Looked up from the object now hovered: release over a child of the pressed button still
    // finds the button, release elsewhere finds another object or none.
    GameObject* click = FindHandler(hovered_.get(), kPointerClick);
    if (press && click == press && data_.eligibleForClick) {
      // A click 0.2 s after the last one raises the count, one 0.4 s after it starts again at 1.
      // The time is kept across objects.
      data_.clickCount = (Time::time - data_.clickTime < 0.3f) ? data_.clickCount + 1 : 1;
      data_.clickTime = Time::time;
      Execute(press, kPointerClick, [&](IPointerHandler& h) { h.OnPointerClick(data_); });
    }
    GameObject* drag = drag_.get();
    if (drag && data_.dragging) Execute(drag, kEndDrag, [&](IPointerHandler& h) { h.OnEndDrag(data_); });
    data_.dragging = false;
    data_.eligibleForClick = false;
    // The gesture is dropped only after OnEndDrag, which still sees the pointers in data_.
    press_ = rawPress_ = drag_ = nullptr;
    data_.pointerPress = data_.rawPointerPress = data_.pointerDrag = nullptr;
  }
}

}  // namespace Arena
