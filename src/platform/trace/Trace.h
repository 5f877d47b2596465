#pragma once
// JSON-lines trace of everything observable: one line per log line, scene load,
// sound, ad call, analytics event, preference write, web request...
//
//   {"frame":N,"t":seconds,"kind":K, ...members}
//
// Tests and QA read the trace instead of the program's insides. Writing is a
// no-op until Open() is called. Lines are flushed as they are written, so a
// killed process leaves a complete trace up to its last line.
//
// A line whose content is only known later (a preference write, traced once
// its commit is known) takes a place with Reserve() and comes with Fill().
// The file keeps the order of the places: lines written after an unfilled
// place wait in memory until it is filled. The sink gets every other line
// as it is written and the filled lines when they are filled.

#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <vector>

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
/// A place for lines that come later, stamped with the current frame and time.
/// 0 (nothing to fill) while the trace is off. Main thread only, like Write.
unsigned long long Reserve();
/// The lines of a reserved place, one per member object, all of one kind;
/// the file then gets every line that waited behind it. Unknown places
/// (0, or the trace was closed meanwhile) write nothing.
void Fill(unsigned long long place, const std::string& kind, std::vector<nlohmann::json> lines);
/// Tests: every written line is also handed to sink (nullptr to remove).
void SetSink(std::function<void(const nlohmann::json&)> sink);

}  // namespace Arena::Trace
