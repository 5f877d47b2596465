#include "launcher/Runner.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>

#include "platform/ads/AdSdk.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/input/InputScript.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/Screenshot.h"
#include "platform/render/Window.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/SceneManager.h"
#include "platform/settings/Settings.h"
#include "platform/trace/Trace.h"

namespace Arena {

namespace {
constexpr double kHeadlessFrame = 1.0 / 60.0;

// The ad SDK stand-in takes its test-mode values from the settings. Headless,
// nobody can press an ad's close button, so the "user" closes it by itself.
void ConfigureAds(bool headless) {
  AdSdkConfig c;
  c.sdkKey = Settings::GetString("ads.sdk_key");
  c.draw = !headless;
  c.test.seed = static_cast<uint32_t>(Settings::GetInt("ads.test.seed"));
  c.test.fillRate = static_cast<float>(Settings::GetFloat("ads.test.fill_rate"));
  c.test.loadLatencySeconds = static_cast<float>(Settings::GetFloat("ads.test.load_latency"));
  c.test.displayFailureRate = static_cast<float>(Settings::GetFloat("ads.test.display_failure_rate"));
  c.test.autoClose = headless;
  AdSdk::Configure(c);
}

bool WriteDump(const std::string& path) {
  std::ofstream out(path);
  if (!out) {
    std::fprintf(stderr, "arena: cannot write %s\n", path.c_str());
    return false;
  }
  out << SceneLoader::DumpLoaded().dump(2) << "\n";
  return true;
}
}  // namespace

int RunGame(const LaunchOptions& o) {
  Runtime::SetHeadless(o.headless);
  Runtime::SetAutoplay(o.autoplay);
  Runtime::SetAutoplaySkill(o.autoplaySkill);
  if (!o.tracePath.empty() && !Trace::Open(o.tracePath)) return 1;
  // A bad input script fails the run before anything else is opened.
  if (!o.scriptPath.empty()) {
    auto script = InputScript::Load(o.scriptPath);
    if (!script) {
      std::fprintf(stderr, "arena: %s\n", script.error.c_str());
      Trace::Close();
      return 1;
    }
  }
  // Settings (ad keys, promotion server, web limits) load before anything uses them.
  {
    auto loaded = Settings::Load(o.settingsPath.empty() ? Settings::DefaultPath() : o.settingsPath);
    if (!loaded) {
      std::fprintf(stderr, "arena: %s\n", loaded.error.c_str());
      Trace::Close();
      return 1;
    }
  }
  ConfigureAds(o.headless);
  // The store opens before any scene can read or write progress; a damaged
  // file is moved aside inside Open, so false means no file store at all.
  if (!PlayerPrefs::Open(o.prefsPath)) {
    std::fprintf(stderr, "arena: cannot open the preference store %s\n",
                 (o.prefsPath.empty() ? PlayerPrefs::DefaultPath() : o.prefsPath).c_str());
    Trace::Close();
    return 1;
  }

  // A headless run is reproducible: the seed defaults to 1 there.
  uint32_t seed = o.seed ? *o.seed
                         : (o.headless ? 1u
                                       : static_cast<uint32_t>(
                                             std::chrono::steady_clock::now().time_since_epoch().count()));
  Random::InitState(seed);

  Engine& engine = Engine::Get();
  SceneManager::Install();
  // Input goes first in every frame, so the first frame already polls.
  Input::Install();
  if (!o.headless) engine.maxFixedStepsPerFrame = 5;
  if (!o.headless && !Window::Open(o.windowWidth, o.windowHeight)) {
    std::fprintf(stderr, "arena: cannot open the game window (no display? use --headless, or run under xvfb-run)\n");
    PlayerPrefs::Close();
    Trace::Close();
    return 1;
  }

  std::string error;
  if (!engine.LoadSceneNow(o.scene, &error)) {
    std::fprintf(stderr, "arena: %s\n", error.c_str());
    Trace::Close();
    return 1;
  }

  auto last = std::chrono::steady_clock::now();
  while (!Runtime::QuitRequested()) {
    if (o.frames >= 0 && engine.frame() >= o.frames) break;
    if (o.seconds >= 0 && engine.time() + 1e-9 >= o.seconds) break;
    double dt = kHeadlessFrame;
    if (!o.headless) {
      // Window mode runs on the wall clock; a stall never feeds more than 0.1 s to one frame.
      auto now = std::chrono::steady_clock::now();
      dt = std::chrono::duration<double>(now - last).count();
      last = now;
      if (dt > 0.1) dt = 0.1;
      if (dt < 1e-4) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        continue;
      }
    }
    // Asked just before the frame it shows; taken after that frame's draw.
    if (!o.screenshotPath.empty() && engine.frame() + 1 == o.screenshotFrame) Screenshot::Request(o.screenshotPath);
    engine.Frame(dt);
    if (o.dumpFrame >= 0 && engine.frame() == o.dumpFrame && !WriteDump(o.dumpPath)) return 1;
    if (!o.headless) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  engine.Reset();
  Window::Close();
  PlayerPrefs::Close();
  Trace::Close();
  return 0;
}

}  // namespace Arena
