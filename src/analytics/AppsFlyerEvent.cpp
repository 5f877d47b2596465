#include "analytics/AppsFlyerEvent.h"

#include <map>

#include "platform/scene/ComponentRegistry.h"
#include "platform/trace/Trace.h"

namespace Arena {

ARENA_REGISTER_COMPONENT(AppsFlyerEvent)

void AppsFlyerEvent::OnTrickEvent(const std::string& eventName, const std::string& eventValue) {
  std::map<std::string, std::string> values;
  values[eventName] = eventValue;
  // PENDING-ATTRIBUTION: hand over to the attribution layer once it is in.
  Trace::Write("event", {{"name", eventName}, {"values", values}});
}

}  // namespace Arena
