#include "analytics/AppsFlyerEvent.h"

#include <map>

#include "platform/attribution/Attribution.h"
#include "platform/scene/ComponentRegistry.h"

namespace Arena {

ARENA_REGISTER_COMPONENT(AppsFlyerEvent)

void AppsFlyerEvent::OnTrickEvent(const std::string& eventName, const std::string& eventValue) {
  // One entry, keyed by the event's own name; the attribution layer records
  // it (events file and trace) and posts it when an endpoint is set.
  std::map<std::string, std::string> values;
  values[eventName] = eventValue;
  Attribution::SendEvent(eventName, values);
}

}  // namespace Arena
