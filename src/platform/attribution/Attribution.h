#pragma once
// The attribution analytics stand-in: named events with a map of strings.
//
// SendEvent records at once and never blocks a frame:
//   - one JSON line {"time":unix seconds,"name":...,"values":{...}} appended to
//     events.jsonl in the data folder;
//   - one trace line, kind "event", members "name" and "values";
//   - when settings attribution.endpoint is set, a POST of the event queued for
//     the web layer, sent one at a time, retried after failures with a backoff
//     from attribution.retry_base doubling up to attribution.retry_max seconds
//     of real time. A 4xx answer other than 408/429 drops the event (retrying
//     cannot help); a queue over attribution.max_queue drops its oldest event.
// The developer key goes in a request header, never in the address, a log or the trace.

#include <map>
#include <string>

namespace Arena::Attribution {

/// Records one event (see above).
void SendEvent(const std::string& name, const std::map<std::string, std::string>& values);
/// Events waiting to be posted (the one in flight included).
size_t pendingPosts();
/// Posts that got a 2xx answer since start or the last Engine::Reset.
size_t deliveredPosts();
/// The events file: events.jsonl in the data folder.
std::string EventsFilePath();

}  // namespace Arena::Attribution
