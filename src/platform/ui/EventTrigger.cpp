/*
 * Routes each pointer event of an object to the entries in triggers that name its type. The event
 * mask is worked out from those entries, so the object receives just the events it has entries
 * for, and Fire then picks the matching ones. The codec at the end stores an entry as its type
 * number and its callback.
 */
#include "platform/ui/EventTrigger.h"

#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Fields.h"

namespace Arena {

ARENA_REGISTER_COMPONENT(EventTrigger)

void EventTrigger::AddListener(EventTriggerType type, std::function<void(PointerEventData&)> handler) {
  Entry e;
  e.eventID = type;
  e.callback.AddListener(std::move(handler));
  triggers.push_back(std::move(e));
}

// Built anew on each call, so a change to triggers counts from the next query.
uint32_t EventTrigger::pointerEvents() const {
  uint32_t bits = 0;
  for (auto& e : triggers) {
    switch (e.eventID) {
      case EventTriggerType::PointerEnter: bits |= kPointerEnter; break;
      case EventTriggerType::PointerExit: bits |= kPointerExit; break;
      case EventTriggerType::PointerDown: bits |= kPointerDown; break;
      case EventTriggerType::PointerUp: bits |= kPointerUp; break;
      case EventTriggerType::PointerClick: bits |= kPointerClick; break;
      case EventTriggerType::Drag: bits |= kDrag; break;
      case EventTriggerType::InitializePotentialDrag: bits |= kInitializePotentialDrag; break;
      case EventTriggerType::BeginDrag: bits |= kBeginDrag; break;
      case EventTriggerType::EndDrag: bits |= kEndDrag; break;
    }
  }
  return bits;
}

void EventTrigger::Fire(EventTriggerType type, PointerEventData& e) {
  // Entries may be added by a handler; walk by index over the current count.
  size_t n = triggers.size();
  // Entries added during the loop wait for the next event; the second test stops the walk if a
  // handler shortened the list.
  for (size_t i = 0; i < n && i < triggers.size(); ++i)
    if (triggers[i].eventID == type) {
      // The callback runs from a copy, because a handler that adds an entry may make the vector
      // reallocate and move the one being run.
      auto cb = triggers[i].callback;
      cb.Invoke(e);
    }
}

void EventTrigger::Reflect(Fields& f) {
  Behaviour::Reflect(f);
  f("triggers", triggers);
}

nlohmann::json FieldCodec<EventTrigger::Entry>::Save(const EventTrigger::Entry& v, Fields& f) {
  return {{"eventID", static_cast<int>(v.eventID)}, {"callback", FieldCodec<UiEvent<PointerEventData&>>::Save(v.callback, f)}};
}

void FieldCodec<EventTrigger::Entry>::Load(const nlohmann::json& j, EventTrigger::Entry& v, Fields& f) {
  // The type is required, but a missing callback is accepted and leaves v.callback as it was.
  if (!j.is_object() || !j.contains("eventID")) throw FieldError("expected {\"eventID\": n, \"callback\": [...]}");
  FieldCodec<EventTriggerType>::Load(j["eventID"], v.eventID, f);
  if (j.contains("callback")) FieldCodec<UiEvent<PointerEventData&>>::Load(j["callback"], v.callback, f);
}

}  // namespace Arena
