#pragma once
// Asks the app's Android advertising-id bridge for the advertising id when it
// is created, and reads the id back from the bridge on demand. The game keeps
// no copy: requests made before the bridge has the id carry an empty one.

#include <string>

#include "platform/core/Behaviour.h"

namespace PromoAds {

class PromoManager : public Arena::Behaviour {
 public:
  /// RequestGaid.
  void Awake() override;

  /// The bridge's GAID field, read anew on every call ("" until it has one).
  static std::string GetGaid();

 private:
  /// Calls the bridge's static getGaid with the engine's current activity.
  static void RequestGaid();
};

}  // namespace PromoAds
