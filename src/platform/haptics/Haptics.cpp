#include "platform/haptics/Haptics.h"

#include "platform/core/Engine.h"
#include "platform/trace/Trace.h"

namespace Arena::Haptics {

namespace {
// Registers with the engine on first use so that Engine::Reset clears the count.
class HapticsModule final : public Module {
 public:
  static HapticsModule& Get() {
    static HapticsModule m;
    if (!m.registered_) {
      m.registered_ = true;
      Engine::Get().AddModule(&m);
    }
    return m;
  }
  void OnReset() override {
    count = 0;
    last = -1.0;
  }
  int count = 0;
  double last = -1.0;

 private:
  bool registered_ = false;
};
}  // namespace

void Vibrate() {
  auto& m = HapticsModule::Get();
  ++m.count;
  m.last = Engine::Get().time();
  Trace::Write("haptic", nlohmann::json::object());
}

int Count() { return HapticsModule::Get().count; }

double LastTime() { return HapticsModule::Get().last; }

float CueStrength() {
  const double last = HapticsModule::Get().last;
  if (last < 0.0) return 0.0f;
  const double age = Engine::Get().time() - last;
  // Summed frame times round: a cue this close to its end is over.
  if (age < 0.0 || age + 1e-6 >= kCueSeconds) return 0.0f;
  return static_cast<float>(1.0 - age / kCueSeconds);
}

}  // namespace Arena::Haptics
