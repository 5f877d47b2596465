// The browser's MainLoop: one frame per animation frame of the page
// (emscripten_set_main_loop with the browser's own timing). The call that
// starts it does not return: the program's stack stays as it is, so the
// frame function may keep using the locals of its caller. A headless run
// (no window: it draws nothing and its frames do not follow a clock) runs
// its frames one after another as fast as the page lets it, as on the
// desktop, each handing back to the page's event loop (fetches, storage,
// timers) before the next.
#include "platform/core/MainLoop.h"

#include <emscripten.h>

#include <climits>

#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"

namespace Arena::MainLoop {

namespace {
struct Loop {
  std::function<bool()> frame;
  std::function<int()> finish;
};

EM_JS(void, arena_page_started, (), {
  Module.arenaStarted = true;
});
EM_JS(void, arena_page_finished, (int status), {
  if (Module.arenaFinished) Module.arenaFinished(status);
});
// What each frame cost, for the page's report (Module.arenaFrames, one row
// of Module.arenaFrameColumns a frame), and the first frame's time since
// the page began to load. Then the frame's console lines (its log and, with
// trace=console, its trace lines) go out in one call (Module.arenaFrameEnd),
// timed on their own (consoleUs): with the DevTools attached, as in the
// browser test, each console call costs far more than on a player's page.
EM_JS(void, arena_frame_done, (const double* row, int n), {
  var list = Module.arenaFrames || (Module.arenaFrames = []);
  if (!Module.arenaFrameColumns)
    Module.arenaFrameColumns = [ "frame", "time", "steps", "wallUs", "glUs", "inputUs", "fixedUs", "animUs", "updateUs",
                                 "drawUs", "destroyUs", "endUs", "afterUs", "consoleUs" ];
  var entry = Array.from(HEAPF64.subarray(row >> 3, (row >> 3) + n));
  var c0 = performance.now();
  if (Module.arenaFrameEnd) Module.arenaFrameEnd();
  entry.push(Math.round((performance.now() - c0) * 1000));
  if (list.length < 200000) list.push(entry);
  if (!Module.arenaFirstFrameMs) Module.arenaFirstFrameMs = performance.now();
});
EM_JS(int, arena_storage_failed, (), {
  return Module.arenaStorageError ? 1 : 0;
});

// The frame's phases as the engine runs them (its loop function lists
// them), timed from the modules that run first and last in each phase's
// module calls: input | scene load, starts and fixed steps | tweens and
// animators | starts, update, routines, late | draw | the end's destroys |
// the end's modules (the store's commit) | after the engine's frame (the
// log's lines).
enum Mark { kInputStart, kInputEnd, kTweensStart, kTweensEnd, kDrawStart, kDrawEnd, kEndStart, kEndEnd, kMarks };
double g_marks[kMarks];
double Now() { return emscripten_get_now(); }

class PhaseClock final : public Module {
 public:
  explicit PhaseClock(bool first) : first_(first) { order = first ? INT_MIN : INT_MAX; }
  void OnInput() override { g_marks[first_ ? kInputStart : kInputEnd] = Now(); }
  void OnTweens(float) override { g_marks[first_ ? kTweensStart : kTweensEnd] = Now(); }
  void OnDraw() override { g_marks[first_ ? kDrawStart : kDrawEnd] = Now(); }
  void OnFrameEnd() override { g_marks[first_ ? kEndStart : kEndEnd] = Now(); }

 private:
  bool first_;
};

void Step(void* arg) {
  auto* loop = static_cast<Loop*>(arg);
  static bool timed = false;
  if (!timed) {
    // Set from inside the loop, where emscripten allows it; a window opens
    // (or not) before the first frame.
    timed = true;
    if (!Window::IsOpen()) emscripten_set_main_loop_timing(EM_TIMING_SETIMMEDIATE, 0);
  }
  Engine& engine = Engine::Get();
  const long long frameBefore = engine.frame();
  const double fixedBefore = Time::fixedTimeAsDouble;
  const double t0 = Now();
  const bool more = loop->frame();
  const double t1 = Now();
  // A call that ran no frame of the engine (the clock had not moved, or the
  // run ended) is not a frame.
  if (engine.frame() != frameBefore) {
    const double gl = Renderer::Get().stats().glCpuUs;
    auto us = [](double a, double b) { return (b - a) * 1000.0; };
    const double* m = g_marks;
    const double row[] = {static_cast<double>(engine.frame()),
                          engine.time(),
                          (Time::fixedTimeAsDouble - fixedBefore) / Time::fixedDeltaTime,
                          us(t0, t1),
                          gl,
                          us(m[kInputStart], m[kInputEnd]),
                          us(m[kInputEnd], m[kTweensStart]),
                          us(m[kTweensStart], m[kTweensEnd]),
                          us(m[kTweensEnd], m[kDrawStart]),
                          us(m[kDrawStart], m[kDrawEnd]),
                          us(m[kDrawEnd], m[kEndStart]),
                          us(m[kEndStart], m[kEndEnd]),
                          us(m[kEndEnd], t1)};
    arena_frame_done(row, static_cast<int>(sizeof row / sizeof row[0]));
  }
  if (more) return;
  emscripten_cancel_main_loop();
  int status = loop->finish();
  arena_page_finished(status);
}
}  // namespace

int Run(const std::function<bool()>& frame, const std::function<int()>& finish) {
  if (arena_storage_failed())
    Debug::LogWarning("storage: the browser gives this page no lasting storage; progress is kept for this visit only");
  arena_page_started();
  Renderer::Get().measureGlCpu = true;
  // The console is the page's standard output: a frame's log lines go out
  // in one write at its end (Runner's frame calls Debug::Flush), not one by one.
  Debug::SetBuffered(true);
  static PhaseClock first(true), last(false);
  Engine::Get().AddModule(&first);
  Engine::Get().AddModule(&last);
  auto* loop = new Loop{frame, finish};  // lives as long as the page
  emscripten_set_main_loop_arg(&Step, loop, 0, 1);
  return 0;  // not reached: the page runs the frames
}

bool PacedByHost() { return true; }

}  // namespace Arena::MainLoop
