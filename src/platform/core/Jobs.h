#pragma once
// Work that should not hold a frame (decoding a downloaded picture, parsing
// a campaign), done beside the game and handed back on the main thread.
//
//   Jobs::Run([in, out] { *out = Decode(*in); },   // any thread: touches only its own data
//             [out, self] { self->Show(*out); });  // main thread, input phase of a later frame
//
// One worker thread takes the jobs in order. A build without threads (the
// browser build without pthreads), or a run after SetInline(true), does the
// work inside the input phase instead, just before its completion: the same
// results in the same order, only on one thread. A completion never runs
// inside Run, so callers see the same timing either way.

#include <cstddef>
#include <functional>

namespace Arena::Jobs {

/// Queues work for the worker and done for the main thread once work ended.
/// work must not touch game objects; done may. Either may be empty.
void Run(std::function<void()> work, std::function<void()> done);
/// Jobs queued or running whose completion has not run yet.
size_t Pending();
/// Runs the work of every queued job on the calling thread from now on (no worker).
void SetInline(bool on);
bool Inline();
/// Waits for every queued job and runs the completions that are due (main thread).
void Drain();

}  // namespace Arena::Jobs
