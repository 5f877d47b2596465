#pragma once
// Pointer events of an object routed to handlers (press animations, hover
// pulses).

#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/UiEvent.h"

namespace Arena {

enum class EventTriggerType {
  PointerEnter = 0,
  PointerExit = 1,
  PointerDown = 2,
  PointerUp = 3,
  PointerClick = 4,
  Drag = 5,
  InitializePotentialDrag = 12,
  BeginDrag = 13,
  EndDrag = 14,
};

/// Each entry calls its handlers when its event reaches this object. An
/// object with a trigger takes those events itself (they do not go on to a
/// button above it).
class EventTrigger : public Behaviour, public IPointerHandler {
 public:
  struct Entry {
    EventTriggerType eventID = EventTriggerType::PointerClick;
    UiEvent<PointerEventData&> callback;
  };
  std::vector<Entry> triggers;

  /// Appends an entry for type with one handler.
  void AddListener(EventTriggerType type, std::function<void(PointerEventData&)> handler);

  uint32_t pointerEvents() const override;
  void OnPointerEnter(PointerEventData& e) override { Fire(EventTriggerType::PointerEnter, e); }
  void OnPointerExit(PointerEventData& e) override { Fire(EventTriggerType::PointerExit, e); }
  void OnPointerDown(PointerEventData& e) override { Fire(EventTriggerType::PointerDown, e); }
  void OnPointerUp(PointerEventData& e) override { Fire(EventTriggerType::PointerUp, e); }
  void OnPointerClick(PointerEventData& e) override { Fire(EventTriggerType::PointerClick, e); }
  void OnInitializePotentialDrag(PointerEventData& e) override { Fire(EventTriggerType::InitializePotentialDrag, e); }
  void OnBeginDrag(PointerEventData& e) override { Fire(EventTriggerType::BeginDrag, e); }
  void OnDrag(PointerEventData& e) override { Fire(EventTriggerType::Drag, e); }
  void OnEndDrag(PointerEventData& e) override { Fire(EventTriggerType::EndDrag, e); }

  void Reflect(Fields& f) override;

 private:
  void Fire(EventTriggerType type, PointerEventData& e);
};

template <>
struct FieldCodec<EventTrigger::Entry> {
  static nlohmann::json Save(const EventTrigger::Entry& v, Fields& f);
  static void Load(const nlohmann::json& j, EventTrigger::Entry& v, Fields& f);
};

}  // namespace Arena
