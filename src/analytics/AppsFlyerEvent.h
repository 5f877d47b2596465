#pragma once
// Reports the game's named events to the attribution service.

#include <string>

#include "platform/core/Behaviour.h"

namespace Arena {

class AppsFlyerEvent : public Behaviour {
 public:
  /// Sends eventName with a one-entry map {eventName: eventValue} (UTF-8).
  /// Validates nothing and reports nothing back.
  static void OnTrickEvent(const std::string& eventName, const std::string& eventValue);
};

}  // namespace Arena
