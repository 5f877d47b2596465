/*
 * Records named events in a local file and the trace, and posts them to an endpoint when one is
 * set. SendEvent does the local writes itself and then hands a finished request body to Poster.
 * Poster is an engine module whose OnInput looks at the current request, settles its event and
 * starts the next one, so nothing waits for the network.
 */
#include "platform/attribution/Attribution.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <memory>

#include <nlohmann/json.hpp>

#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/settings/Settings.h"
#include "platform/trace/Trace.h"
#include "platform/web/Application.h"
#include "platform/web/SystemInfo.h"
#include "platform/web/WebRequest.h"

namespace Arena::Attribution {

namespace {

using Clock = std::chrono::steady_clock;

// Writes a single line, which the events file needs to hold one event per line. Invalid UTF-8 is
// replaced instead of throwing.
std::string Dump(const nlohmann::json& j) { return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace); }

// Posts the queue one event at a time from the input phase.
class Poster : public Module {
 public:
  std::deque<std::string> queue;  // request bodies, oldest first
  // While this is set, the front of the queue is the event being sent. It stays queued until its
  // answer arrives, so a failed post needs no re-adding.
  std::shared_ptr<WebRequest> inFlight;
  int failures = 0;
  Clock::time_point nextAttempt{};
  size_t delivered = 0;

  // The first call also registers the module with the engine, exactly once.
  static Poster& Get() {
    static Poster p;
    static bool added = false;
    if (!added) {
      added = true;
      Engine::Get().AddModule(&p);
    }
    return p;
  }

  void Push(std::string body) {
    const size_t cap = static_cast<size_t>(Settings::GetInt("attribution.max_queue"));
    if (queue.size() >= cap) {
      // The oldest waiting event goes (not the one in flight).
      auto drop = queue.begin() + (inFlight ? 1 : 0);
      // With a cap of 1 and that event in flight there is nothing to drop, so the queue grows to
      // 2.
      if (drop != queue.end()) {
        queue.erase(drop);
        Debug::LogWarning("attribution: queue full, dropped the oldest waiting event");
      }
    }
    queue.push_back(std::move(body));
  }

  // After a success or a refusal the code runs on, so the next event can start in the same call.
  void OnInput() override {
    if (inFlight) {
      if (!inFlight->done()) return;
      const long status = inFlight->status();
      inFlight.reset();
      if (status >= 200 && status < 300) {
        queue.pop_front();
        failures = 0;
        ++delivered;
      } else if (status >= 400 && status < 500 && status != 408 && status != 429) {
        queue.pop_front();
        failures = 0;
        Debug::LogWarning("attribution: the endpoint refused an event (status " + std::to_string(status) + "); dropped");
      } else {
        // Other answers, such as 500 or 429, keep the event at the front. With a base of 2 seconds
        // the waits are 2, 4, 8 and so on up to the maximum; the exponent stops at 30 to keep the
        // power bounded.
        ++failures;
        double base = Settings::GetFloat("attribution.retry_base");
        double wait = std::min(Settings::GetFloat("attribution.retry_max"), base * std::pow(2.0, std::min(failures - 1, 30)));
        nextAttempt = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(wait));
      }
    }
    if (queue.empty() || Clock::now() < nextAttempt) return;
    const std::string endpoint = Settings::GetString("attribution.endpoint");
    if (endpoint.empty()) {
      // The endpoint was emptied after these events were queued, so they are discarded.
      queue.clear();
      return;
    }
    inFlight = WebRequest::Post(endpoint, queue.front(), "application/json",
                                {"X-Dev-Key: " + Settings::GetString("attribution.dev_key")});
  }

  void OnReset() override {
    if (inFlight) inFlight->Abort();
    inFlight.reset();
    queue.clear();
    failures = 0;
    nextAttempt = {};
    delivered = 0;
  }
};

}  // namespace

std::string EventsFilePath() { return Application::persistentDataPath() + "/events.jsonl"; }

void SendEvent(const std::string& name, const std::map<std::string, std::string>& values) {
  nlohmann::json vals = nlohmann::json::object();
  for (auto& [k, v] : values) vals[k] = v;
  const auto now = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
  // Rounds to milliseconds: 12.34567 becomes 12.346.
  const double time = std::round(now * 1000.0) / 1000.0;

  std::error_code ec;
  // The error code form does not throw; a folder that cannot be made shows up as the failed open
  // below.
  std::filesystem::create_directories(Application::persistentDataPath(), ec);
  const std::string path = EventsFilePath();
  if (FILE* f = std::fopen(path.c_str(), "a")) {
    std::string line = Dump({{"time", time}, {"name", name}, {"values", vals}}) + "\n";
    std::fwrite(line.data(), 1, line.size(), f);
    std::fclose(f);
  } else {
    Debug::LogWarning("attribution: cannot write " + path);
  }

  Trace::Write("event", {{"name", name}, {"values", vals}});

  if (Settings::GetString("attribution.endpoint").empty()) return;
  nlohmann::json body = {{"event", name},
                         {"values", vals},
                         {"app_id", Settings::GetString("attribution.app_id")},
                         {"device_id", SystemInfo::deviceUniqueIdentifier()},
                         {"time", time}};
  Poster::Get().Push(Dump(body));
}

size_t pendingPosts() { return Poster::Get().queue.size(); }
size_t deliveredPosts() { return Poster::Get().delivered; }

}  // namespace Arena::Attribution
