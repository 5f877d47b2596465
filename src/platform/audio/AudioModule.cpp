/*
 * Connects audio to the engine's frame end and reset; a reset clears from the sources down to the
 * clip cache.
 */
#include "platform/audio/AudioModule.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"

namespace Arena::AudioModule {

namespace {
class Module final : public Arena::Module {
 public:
  void OnFrameEnd() override { AudioSource::SyncAll(); }
  void OnReset() override {
    // Voices first: the device's chunks point into the clips' samples.
    AudioSource::ForgetAllVoices();
    AudioDevice::HaltAllAndFreeChunks();
    AudioClip::ClearCache();
  }
};
}  // namespace

void Install() {
  static Module m;
  static bool installed = false;
  // Every AudioSource constructor comes through here, so repeat calls must not register m again.
  if (installed) return;
  installed = true;
  Engine::Get().AddModule(&m);
}

}  // namespace Arena::AudioModule
