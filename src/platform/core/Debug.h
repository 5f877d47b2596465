#pragma once
// The engine log. Game lines go to stdout exactly as given (UTF-8), one per
// call, and to the trace as kind "log". Engine-layer warnings and errors go
// to stderr and to the trace with a "level" member.

#include <functional>
#include <string>

namespace Arena::Debug {

/// A plain game log line.
void Log(const std::string& line);
/// An engine-layer warning (stderr, trace level "warning").
void LogWarning(const std::string& line);
/// An engine-layer runtime failure (stderr, trace level "error").
void LogError(const std::string& line);
/// When false, nothing is printed (the trace still gets every line). For benchmarks.
void SetEcho(bool on);
/// When true, game lines stay in stdout's buffer until Flush (a headless run
/// flushes once a frame and at exit) instead of going out one by one. The
/// order of the lines is the same; a warning or an error, and a failed engine
/// check, first send out the game lines before them. The trace file is not
/// affected: it still writes every line through at once.
void SetBuffered(bool on);
/// Sends out the game lines held in stdout's buffer.
void Flush();
/// Every game line (not warnings or errors) is also handed to listener, as
/// it is logged (nullptr to remove). Cheaper than a trace sink: nothing of
/// the trace is built for it.
void SetListener(std::function<void(const std::string&)> listener);

}  // namespace Arena::Debug
