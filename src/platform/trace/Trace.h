#pragma once
// JSON-lines trace of everything observable: one line per log line, scene load,
// sound, ad call, analytics event, preference write, web request...
//
//   {"frame":N,"t":seconds,"kind":K, ...members}
//
// Tests and QA read the trace instead of the program's insides. Writing is a
// no-op until Open() is called. Lines are flushed as they are written, so a
// killed process leaves a complete trace up to its last line.

#include <nlohmann/json.hpp>

#include <functional>
#include <string>

namespace Arena::Trace {

/// Starts writing to path (truncated). Returns false and logs to stderr on failure.
bool Open(const std::string& path);
/// Stops writing and closes the file.
void Close();
/// True while a trace file is open or a sink is installed.
bool Enabled();
/// The frame counter and game time stamped on the next lines (set by the engine each frame).
void SetClock(long long frame, double seconds);
/// Writes one line of the given kind with extra members (an object, may be empty).
void Write(const std::string& kind, nlohmann::json members = nlohmann::json::object());
/// Tests: every written line is also handed to sink (nullptr to remove).
void SetSink(std::function<void(const nlohmann::json&)> sink);

}  // namespace Arena::Trace
