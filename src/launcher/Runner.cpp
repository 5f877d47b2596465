#include "launcher/Runner.h"

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <fstream>
#include <thread>
#include <vector>

#include "devtools/BalanceSweep.h"
#include "devtools/MatchSession.h"
#include "devtools/ThrowTrace.h"

#include "devtools/AutoPilot.h"
#include "platform/audio/AudioDevice.h"
#include "platform/ads/AdSdk.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/UiSystem.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/core/Jobs.h"
#include "platform/core/MainLoop.h"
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
#include "platform/web/WebModule.h"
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

// A clean stop asked by the system (Ctrl+C, a logout, kill) ends the frame
// loop like a quit, so the store takes every queued write before the exit.
void OnStopSignal(int) { Runtime::Quit(); }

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
  auto levelStore = std::make_shared<TempFolder>();
  std::string prefsPath = o.prefsPath;
  if (o.level > 0 && prefsPath.empty()) {
    if (!levelStore->Make()) {
      std::fprintf(stderr, "arena: cannot make a temporary folder for the --level store\n");
      Trace::Close();
      return 1;
    }
    prefsPath = levelStore->path + "/prefs.sqlite";
  }
  // Open says why in one sentence: another game running on the store,
  // another program holding it, a file or folder that cannot be written.
  if (!PlayerPrefs::Open(prefsPath)) {
    std::fprintf(stderr, "arena: not starting: %s\n", PlayerPrefs::LastOpenError().c_str());
    Window::Close();
    if (!o.headless) Window::ShowError("The game cannot start: " + PlayerPrefs::LastOpenError() + ".");
    Trace::Close();
    return 1;
  }
  if (o.level > 0) GameData::Level = o.level - 1;
  if (!o.tracePath.empty()) ThrowTrace::Install();
  if (o.matches > 0) MatchSession::Start(o.matches);
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) std::signal(sig, OnStopSignal);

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
  std::string error;
  // A file the game cannot run without (a configuration table) that failed
  // while a scene loaded or played ends the run: what and where, exit 1.
  auto loadFailed = [] {
    Debug::Flush();
    std::fprintf(stderr, "arena: %s\n", Runtime::LoadFailure().c_str());
    Engine::Get().Reset();
    Window::Close();
    PlayerPrefs::Close();
    Trace::Close();
    return 1;
  };
  if (o.headless) {
    if (!engine.LoadSceneNow(o.scene, &error)) {
      Debug::Flush();
      std::fprintf(stderr, "arena: %s\n", error.c_str());
      Trace::Close();
      return 1;
    }
  } else {
    // The window (display connection, GL driver, context, the renderer's GL
    // objects) opens here, on the main thread: SDL wants its video set up on
    // the thread that pumps its events. Meanwhile the first scene's objects
    // are built on a thread of their own (its file was read ahead); no
    // object is touched here until the build is back. The scene wakes after.
    std::string buildError;
    // The browser build has no threads: there the build runs when it is asked for.
    auto built = std::async(Jobs::Inline() ? std::launch::deferred : std::launch::async, [&o, &buildError] { return SceneManager::Build(o.scene, buildError); });
    const bool opened = Window::Open(o.windowWidth, o.windowHeight);
    std::shared_ptr<Scene> scene = built.get();
    if (!opened) return windowFailed();
    // The sound device opens in the background (its driver alone, not SDL's
    // shared state); voices started meanwhile sound once it runs.
    AudioDevice::OpenInBackground();
    if (!scene) {
      Debug::Flush();
      std::fprintf(stderr, "arena: %s\n", buildError.c_str());
      Window::Close();
      PlayerPrefs::Close();
      Trace::Close();
      return 1;
    }
    engine.ActivateScene(std::move(scene));
  }

  if (!Runtime::LoadFailure().empty()) return loadFailed();

  auto wallSeconds = [] {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
  };
  Renderer::Get().measureGlCpu = !o.frameTimesPath.empty();
  // What the frames keep from one to the next lives on the heap, with a copy
  // of the options: the browser's page runs the frames after this call's
  // stack has unwound (its locals destroyed).
  struct Frames {
    LaunchOptions o;
    std::shared_ptr<TempFolder> levelStore;  // the --level store, removed after the last frame
    FrameClock clock;
    std::vector<bool> shotAsked;
    FrameTimes times;
    bool firstFrame = true;
    // Why the loop ended, for a --matches session cut short.
    const char* stoppedBy = "the program was asked to quit";
    int status = 0;  // set when a frame failed
  };
  auto run = std::make_shared<Frames>(
      Frames{o, levelStore, FrameClock(wallSeconds()), std::vector<bool>(o.screenshots.size(), false)});
  // One frame of the run; false ends it. The platform drives it (MainLoop):
  // a loop here, the page's animation frames in the browser.
  auto frame = [run, wallSeconds, loadFailed]() -> bool {
    Engine& engine = Engine::Get();
    const LaunchOptions& o = run->o;
    FrameTimes& times = run->times;
    bool& firstFrame = run->firstFrame;
    const char*& stoppedBy = run->stoppedBy;
    int& status = run->status;
    FrameClock& clock = run->clock;
    std::vector<bool>& shotAsked = run->shotAsked;
    if (Runtime::QuitRequested()) return false;
    if (o.frames >= 0 && engine.frame() >= o.frames) {
      stoppedBy = "the --frames limit";
      return false;
    }
    if (o.seconds >= 0 && engine.time() + 1e-9 >= o.seconds) {
      stoppedBy = "the --seconds limit";
      return false;
    }
    double dt = kHeadlessFrame;
    if (!o.headless) {
      // Window mode runs on the wall clock (the engine caps a stall's frame).
      dt = clock.Next(wallSeconds());
      if (dt < 0) {
        if (!MainLoop::PacedByHost()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return true;
      }
    }
    // Asked just before the frame it shows; taken after that frame's draw.
    // Every --screenshot is taken once; several may fall in one frame.
    for (size_t i = 0; i < o.screenshots.size(); ++i) {
      const LaunchOptions::Shot& shot = o.screenshots[i];
      const bool due = shot.seconds >= 0 ? engine.time() + dt + 1e-9 >= shot.seconds
                                         : engine.frame() + 1 == shot.frame;
      if (due && !shotAsked[i]) {
        Screenshot::Request(shot.path);
        shotAsked[i] = true;
      }
    }
    Scene* before = engine.activeScene();
    // The thread's CPU clock is a system call: read it only when asked.
    const bool timed = !o.frameTimesPath.empty();
    auto wall0 = std::chrono::steady_clock::now();
    double cpu0 = timed ? Time::threadCpuMicros() : 0.0;
    engine.Frame(dt);
    Debug::Flush();
    if (!Runtime::LoadFailure().empty()) {
      status = loadFailed();
      return false;
    }
    if (timed) {
      times.cpu.push_back(static_cast<float>(Time::threadCpuMicros() - cpu0));
      times.wall.push_back(static_cast<float>(MsSince(wall0) * 1000.0));
      times.gl.push_back(o.headless ? 0.0f : static_cast<float>(Renderer::Get().stats().glCpuUs));
    }
    if (firstFrame) {
      // The first frame is on screen (window mode) once Frame returns.
      firstFrame = false;
      Trace::Write("first_frame",
                   {{"ms", MsSince(g_processStart)},
                    {"window_ms", Window::openMs()},
                    {"unix_ms", std::chrono::duration<double, std::milli>(
                                    std::chrono::system_clock::now().time_since_epoch())
                                    .count()}});
      // A run that goes on to other scenes (any window run; a headless one
      // with --matches) has their files parsed beside its frames from now on,
      // so a switch builds the next scene without reading it first.
      // The scenes after the running one come first (a session goes on to
      // the next level's scene), then the rest of the list.
      if (!o.headless || o.matches > 0) {
        std::vector<std::string> list = SceneManager::BuildList();
        auto at = engine.activeScene() ? std::find(list.begin(), list.end(), engine.activeScene()->name) : list.end();
        if (at != list.end()) std::rotate(list.begin(), at + 1, list.end());
        SceneLoader::ReadAhead(list);
      }
      // A window run has its pictures decoded beside its frames too, so the
      // switch to a scene (the menu after a match) does not decode them.
      if (!o.headless) Sprite::ReadAheadFiles();
      // And the network library loaded (the menu's first request needs it).
      if (!o.headless) WebModule::LoadLibraryAhead();
    } else if (engine.activeScene() != before && engine.activeScene()) {
      Trace::Write("scene_switch", {{"name", engine.activeScene()->name}, {"ms", MsSince(wall0)}});
    }
    if (o.dumpFrame >= 0 && engine.frame() == o.dumpFrame && !WriteDump(o.dumpPath)) {
      status = 1;
      return false;
    }
    if (!o.headless && !MainLoop::PacedByHost()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
  };
  auto finish = [run]() -> int {
    Engine& engine = Engine::Get();
    const LaunchOptions& o = run->o;
    const char* stoppedBy = run->stoppedBy;
    if (run->status) return run->status;
    FrameTimes& times = run->times;
    // A session of --matches N that ended before its N-th result says so:
    // whoever reads its figures must know they cover fewer matches.
    if (o.matches > 0 && MatchSession::decided() < o.matches) {
      if (Input::quitRequested) stoppedBy = "the window was closed or the input script quit";
      else if (o.untilLevel > 0 && GameData::Level >= o.untilLevel) stoppedBy = "the --until-level goal";
      std::fprintf(stderr, "arena: --matches %d: stopped by %s after %d decided matches (%d won)\n", o.matches,
                   stoppedBy, MatchSession::decided(), MatchSession::won());
    }
    engine.Reset();
    Debug::Flush();
    Window::Close();
    // Progress that could not be saved (the disk stayed full, another program
    // kept the store) is a failed run, not a quiet one. A second stop signal
    // while the store drains ends the program at once.
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) std::signal(sig, SIG_DFL);
    const bool saved = PlayerPrefs::Close();
    Trace::Close();
    if (!saved) {
      std::fprintf(stderr, "arena: some progress of this session could not be saved (see the lines above)\n");
      if (!o.headless)
        Window::ShowError("Some progress of this session could not be saved: the disk is full, or another program "
                          "holds the progress store.");
      return 1;
    }
    if (!o.frameTimesPath.empty() && !times.Write(o.frameTimesPath)) {
      std::fprintf(stderr, "arena: cannot write %s\n", o.frameTimesPath.c_str());
      return 1;
    }
    return 0;
  };
  return MainLoop::Run(frame, finish);
}

}  // namespace Arena
