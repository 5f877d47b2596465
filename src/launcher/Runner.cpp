#include "launcher/Runner.h"

#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "devtools/BalanceSweep.h"
#include "devtools/MatchSession.h"
#include "devtools/ThrowTrace.h"

#include "devtools/AutoPilot.h"
#include "platform/audio/AudioDevice.h"
#include "platform/ads/AdSdk.h"
#include "platform/ui/UiSystem.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/input/InputScript.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/Screenshot.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/SceneManager.h"
#include "platform/settings/Settings.h"
#include "platform/trace/Trace.h"
#include "progress/GameData.h"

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

// Taken when the program's libraries are initialised, just before main.
const auto g_processStart = std::chrono::steady_clock::now();

double MsSince(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
}

// A folder of our own under the system's temporary folder, removed with this object.
struct TempFolder {
  std::string path;
  bool Make() {
    std::error_code ec;
    std::string pattern = (std::filesystem::temp_directory_path(ec) / "arena-level-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return false;
    path = pattern;
    return true;
  }
  ~TempFolder() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
  }
};

// Per-frame costs for --frame-times, written once at the end.
// gl_us: the part of cpu_us spent in the draw phase's GL work (0 headless).
struct FrameTimes {
  std::vector<float> cpu, wall, gl;
  bool Write(const std::string& path) const {
    std::ofstream out(path);
    if (!out) return false;
    out << "# cpu_us wall_us gl_us\n";
    for (size_t i = 0; i < cpu.size(); ++i) out << cpu[i] << ' ' << wall[i] << ' ' << gl[i] << '\n';
    return static_cast<bool>(out);
  }
};
}  // namespace

int RunGame(const LaunchOptions& o) {
  if (o.balanceRuns > 0) {
    Balance::SweepOptions sweep;
    sweep.runs = o.balanceRuns;
    sweep.levelFrom = o.levelFrom;
    sweep.levelTo = o.levelTo;
    if (!o.reportDir.empty()) sweep.reportDir = o.reportDir;
    if (!o.settingsPath.empty()) sweep.childArgs = {"--settings", o.settingsPath};
    if (o.autoplaySkill >= 0) {
      sweep.childArgs.push_back("--autoplay-skill");
      sweep.childArgs.push_back(std::to_string(o.autoplaySkill));
    }
    return Balance::RunSweep(sweep);
  }
  Runtime::SetHeadless(o.headless);
  // Headless frames are microseconds long: the game's log lines go out once
  // a frame (and at the end) rather than one write each.
  if (o.headless) Debug::SetBuffered(true);
  Runtime::SetAutoplay(o.autoplay);
  Runtime::SetAutoplaySkill(o.autoplaySkill);
  // Started in the menu (or asked to reach a level), autoplay plays the whole
  // game, pressing the menu and result buttons too; started in a match
  // scene, it plays that match and leaves the result panel alone. An input
  // script presses the buttons itself: with one, autoplay only throws (the
  // pilot pressed NEXT before a scripted HOME could).
  if ((o.autoplay && o.scene == "Main" && o.scriptPath.empty()) || o.untilLevel > 0) AutoPilot::Install();
  if (o.untilLevel > 0) AutoPilot::StopAtLevel(o.untilLevel);
  // The first scene and the templates it names are parsed on a thread of
  // their own while the settings, the store (and the window) open.
  SceneLoader::ReadAhead({o.scene});
  // Headless, nothing is drawn: the UI lays out and hit-tests but builds no quads.
  UiSystem::drawEnabled = !o.headless;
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
  // The window (display connection, GL driver, context) opens on a thread of
  // its own while the store opens and the scene loads and starts; the
  // renderer takes it over at the first draw. The sound device opens beside it.
  if (!o.headless) {
    Input::Install();  // before the window: it holds the event pump meanwhile
    if (!Window::BeginOpen(o.windowWidth, o.windowHeight)) {
      Trace::Close();
      return 1;
    }
    AudioDevice::OpenInBackground();
  }
  auto windowFailed = [&] {
    std::fprintf(stderr, "arena: cannot open the game window (no display? use --headless, or run under xvfb-run)\n");
    Window::Close();
    PlayerPrefs::Close();
    Trace::Close();
    return 1;
  };
  // The store opens before any scene can read or write progress; a damaged
  // file is moved aside inside Open, so false means no file store at all.
  // --level plays one level without touching the player's own progress: a
  // private store, gone when the run ends, unless --prefs names one.
  TempFolder levelStore;
  std::string prefsPath = o.prefsPath;
  if (o.level > 0 && prefsPath.empty()) {
    if (!levelStore.Make()) {
      std::fprintf(stderr, "arena: cannot make a temporary folder for the --level store\n");
      Trace::Close();
      return 1;
    }
    prefsPath = levelStore.path + "/prefs.sqlite";
  }
  if (!PlayerPrefs::Open(prefsPath)) {
    std::fprintf(stderr, "arena: cannot open the preference store %s\n",
                 (prefsPath.empty() ? PlayerPrefs::DefaultPath() : prefsPath).c_str());
    Window::Close();
    Trace::Close();
    return 1;
  }
  if (o.level > 0) GameData::Level = o.level - 1;
  if (!o.tracePath.empty()) ThrowTrace::Install();
  if (o.matches > 0) MatchSession::Start(o.matches);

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
  std::string error;
  if (!engine.LoadSceneNow(o.scene, &error)) {
    Debug::Flush();
    std::fprintf(stderr, "arena: %s\n", error.c_str());
    Window::Close();
    Trace::Close();
    return 1;
  }
  // No display at all is known by now: fail before the first frame.
  if (!o.headless && Window::OpenFailedEarly() && !Window::FinishOpen()) return windowFailed();

  FrameTimes times;
  bool firstFrame = true;
  auto last = std::chrono::steady_clock::now();
  bool shotAsked = false;
  Renderer::Get().measureGlCpu = !o.frameTimesPath.empty();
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
    if (!o.screenshotPath.empty() && o.screenshotSeconds >= 0 && !shotAsked &&
        engine.time() + dt + 1e-9 >= o.screenshotSeconds) {
      Screenshot::Request(o.screenshotPath);
      shotAsked = true;
    }
    Scene* before = engine.activeScene();
    // The thread's CPU clock is a system call: read it only when asked.
    const bool timed = !o.frameTimesPath.empty();
    auto wall0 = std::chrono::steady_clock::now();
    double cpu0 = timed ? Time::threadCpuMicros() : 0.0;
    engine.Frame(dt);
    Debug::Flush();
    if (timed) {
      times.cpu.push_back(static_cast<float>(Time::threadCpuMicros() - cpu0));
      times.wall.push_back(static_cast<float>(MsSince(wall0) * 1000.0));
      times.gl.push_back(o.headless ? 0.0f : static_cast<float>(Renderer::Get().stats().glCpuUs));
    }
    if (firstFrame) {
      // The first frame is on screen (window mode) once Frame returns.
      firstFrame = false;
      if (!o.headless && !Window::IsOpen()) return windowFailed();
      Trace::Write("first_frame",
                   {{"ms", MsSince(g_processStart)},
                    {"window_ms", Window::openMs()},
                    {"unix_ms", std::chrono::duration<double, std::milli>(
                                    std::chrono::system_clock::now().time_since_epoch())
                                    .count()}});
      // A run that goes on to other scenes (any window run; a headless one
      // with --matches) has their files parsed beside its frames from now on,
      // so a switch builds the next scene without reading it first.
      if (!o.headless || o.matches > 0) SceneLoader::ReadAhead(SceneManager::BuildList());
    } else if (engine.activeScene() != before && engine.activeScene()) {
      Trace::Write("scene_switch", {{"name", engine.activeScene()->name}, {"ms", MsSince(wall0)}});
    }
    if (o.dumpFrame >= 0 && engine.frame() == o.dumpFrame && !WriteDump(o.dumpPath)) return 1;
    if (!o.headless) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  engine.Reset();
  Debug::Flush();
  Window::Close();
  PlayerPrefs::Close();
  Trace::Close();
  if (!o.frameTimesPath.empty() && !times.Write(o.frameTimesPath)) {
    std::fprintf(stderr, "arena: cannot write %s\n", o.frameTimesPath.c_str());
    return 1;
  }
  return 0;
}

}  // namespace Arena
