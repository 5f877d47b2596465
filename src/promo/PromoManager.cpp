/*
 * Hands the current Android activity to the bridge's getGaid on Awake, and lets GetGaid read the
 * GAID field later without waiting for that request.
 */
#include "promo/PromoManager.h"

#include "platform/android/AndroidJava.h"
#include "platform/scene/ComponentRegistry.h"

namespace PromoAds {

using namespace Arena;

ARENA_REGISTER_COMPONENT(PromoManager)

void PromoManager::Awake() { RequestGaid(); }

void PromoManager::RequestGaid() {
  AndroidJavaClass player(AndroidBridge::kPlayerClass);
  auto activity = player.GetStatic<AndroidJavaObject>("currentActivity");
  AndroidJavaClass bridge(AndroidBridge::kAdvertisingIdClass);
  // Nothing is returned here; the id is picked up through the GAID field.
  bridge.CallStatic("getGaid", activity);
}

std::string PromoManager::GetGaid() {
  AndroidJavaClass bridge(AndroidBridge::kAdvertisingIdClass);
  return bridge.GetStatic<std::string>("GAID");
}

}  // namespace PromoAds
