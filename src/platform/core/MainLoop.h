#pragma once
// Who drives the frames. On the desktop the program's own loop does; in the
// browser the page does, one frame per animation frame, and the program's
// start function must return to the page before the first one (the backend
// is chosen at build time: MainLoop.cpp here, src/platform/browser there).

#include <functional>

namespace Arena::MainLoop {

/// Calls frame() once per frame until it returns false, then returns
/// finish()'s exit status. Desktop: a plain loop in this call. Browser: the
/// page calls frame() at each of its animation frames; this call never
/// returns to its caller, whose locals stay alive for frame() and finish()
/// (finish's status ends the page's program).
int Run(const std::function<bool()>& frame, const std::function<int()>& finish);

/// True when the platform paces the frames itself (the browser's animation
/// frames): the frame must not sleep to wait for the next one.
bool PacedByHost();

}  // namespace Arena::MainLoop
