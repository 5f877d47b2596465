// The browser's MainLoop: one frame per animation frame of the page
// (emscripten_set_main_loop with the browser's own timing). The call that
// starts it does not return: the program's stack stays as it is, so the
// frame function may keep using the locals of its caller.
#include "platform/core/MainLoop.h"

#include <emscripten.h>

#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/render/Renderer.h"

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
// The game's own CPU time of each frame (microseconds, GL work excluded when
// the renderer measures it) for the page's report, and the first frame's
// time since the page began to load.
EM_JS(void, arena_frame_done, (double costUs, double glUs, double frame), {
  var list = Module.arenaFrameCostsUs || (Module.arenaFrameCostsUs = []);
  if (list.length < 100000) list.push([ Math.round(costUs), Math.round(glUs), frame ]);
  if (!Module.arenaFirstFrameMs) Module.arenaFirstFrameMs = performance.now();
});
EM_JS(int, arena_storage_failed, (), {
  return Module.arenaStorageError ? 1 : 0;
});

void Step(void* arg) {
  auto* loop = static_cast<Loop*>(arg);
  const double t0 = emscripten_get_now();
  const bool more = loop->frame();
  const double us = (emscripten_get_now() - t0) * 1000.0;
  const double gl = Renderer::Get().stats().glCpuUs;
  arena_frame_done(us - gl, gl, static_cast<double>(Engine::Get().frame()));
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
  auto* loop = new Loop{frame, finish};  // lives as long as the page
  emscripten_set_main_loop_arg(&Step, loop, 0, 1);
  return 0;  // not reached: the page runs the frames
}

bool PacedByHost() { return true; }

}  // namespace Arena::MainLoop
