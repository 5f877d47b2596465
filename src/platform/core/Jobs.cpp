#include "platform/core/Jobs.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/core/Engine.h"

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#define ARENA_JOBS_THREADS 0
#else
#define ARENA_JOBS_THREADS 1
#endif

namespace Arena::Jobs {

namespace {

struct Job {
  std::function<void()> work;
  std::function<void()> done;
  // Set and read under m_, which also makes what the work wrote visible to the completion.
  bool worked = false;
};

class JobModule : public Module {
 public:
  JobModule() {
    order = -1500;  // completions before the web layer's poll and the input
    inline_ = !ARENA_JOBS_THREADS;
  }
  ~JobModule() override { Stop(); }

  void Run(std::function<void()> work, std::function<void()> done) {
    auto job = std::make_shared<Job>(Job{std::move(work), std::move(done)});
    std::lock_guard<std::mutex> lock(m_);
    all_.push_back(job);
    if (!inline_) {
      StartWorker();
      todo_.push_back(job);
      cv_.notify_one();
    }
  }

  size_t Pending() {
    std::lock_guard<std::mutex> lock(m_);
    return all_.size();
  }

  void SetInline(bool on) {
    if (on) Drain();
    std::lock_guard<std::mutex> lock(m_);
    inline_ = on || !ARENA_JOBS_THREADS;
  }
  bool Inline() {
    std::lock_guard<std::mutex> lock(m_);
    return inline_;
  }

  // Completions of finished jobs, in the order the jobs were queued; inline,
  // the work of each is done here first.
  void OnInput() override { Complete(false); }

  void Drain() { Complete(true); }

  void OnReset() override {
    // Waits for the job in hand; the rest are dropped with their completions.
    std::unique_lock<std::mutex> lock(m_);
    // Emptied first, so the worker finds nothing more to take once its current job ends.
    todo_.clear();
    idle_.wait(lock, [&] { return !busy_; });
    all_.clear();
  }

 private:
  void Complete(bool wait) {
    for (;;) {
      std::shared_ptr<Job> job;
      {
        std::unique_lock<std::mutex> lock(m_);
        if (all_.empty()) return;
        job = all_.front();
        if (inline_) {
          if (!job->worked) {
            lock.unlock();
            if (job->work) job->work();
            lock.lock();
            job->worked = true;
          }
        } else if (!job->worked) {
          // With a single worker taking jobs in order, nothing behind an unfinished front job can
          // be finished either.
          if (!wait) return;
          idle_.wait(lock, [&] { return job->worked || all_.empty() || all_.front() != job; });
          if (!job->worked) continue;
        }
        // The lock was released during the work or the wait, so the queue may have been cleared or
        // its front taken by another call.
        if (all_.empty() || all_.front() != job) continue;
        all_.pop_front();
      }
      // Called without the lock and after the pop, so a completion may queue new jobs or ask for
      // Pending, which no longer counts this one.
      if (job->done) job->done();
    }
  }

  void StartWorker() {
    if (worker_.joinable()) return;
    worker_ = std::thread([this] {
      std::unique_lock<std::mutex> lock(m_);
      for (;;) {
        cv_.wait(lock, [&] { return stop_ || !todo_.empty(); });
        if (stop_) return;
        std::shared_ptr<Job> job = todo_.front();
        todo_.pop_front();
        busy_ = true;
        lock.unlock();
        if (job->work) job->work();
        lock.lock();
        job->worked = true;
        busy_ = false;
        // Both Complete and OnReset wait on idle_, each for its own condition, so all are woken.
        idle_.notify_all();
      }
    });
  }

  void Stop() {
    {
      std::lock_guard<std::mutex> lock(m_);
      stop_ = true;
      cv_.notify_all();
    }
    // Joined without holding m_, which the worker needs to finish its job and see stop_.
    if (worker_.joinable()) worker_.join();
  }

  std::mutex m_;
  std::condition_variable cv_;
  std::condition_variable idle_;
  std::deque<std::shared_ptr<Job>> all_;   // queued or worked, completion not run yet
  std::deque<std::shared_ptr<Job>> todo_;  // waiting for the worker
  std::thread worker_;
  bool busy_ = false;
  bool stop_ = false;
  bool inline_ = false;
};

JobModule& Get() {
  static JobModule m;
  static bool added = false;
  if (!added) {
    added = true;
    Engine::Get().AddModule(&m);
  }
  return m;
}

}  // namespace

void Run(std::function<void()> work, std::function<void()> done) { Get().Run(std::move(work), std::move(done)); }
size_t Pending() { return Get().Pending(); }
void SetInline(bool on) { Get().SetInline(on); }
bool Inline() { return Get().Inline(); }
void Drain() { Get().Drain(); }

}  // namespace Arena::Jobs
