#include "analytics/AppsFlyerEvent.h"

#include <map>

#include "platform/scene/ComponentRegistry.h"
#include "platform/trace/Trace.h"

namespace Arena {

ARENA_REGISTER_COMPONENT(AppsFlyerEvent)

void AppsFlyerEvent::OnTrickEvent(const std::string& eventName, const std::string& eventValue) {
  std::map<std::string, std::string> values;
  values[eventName] = eventValue;
  // Until the attribution layer is in the build the event is recorded in the
  // trace only; the attribution layer writes this same line when it sends.
  Trace::Write("event", {{"name", eventName}, {"values", values}});
}

}  // namespace Arena
