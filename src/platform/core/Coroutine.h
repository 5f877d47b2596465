#pragma once
// Timed routines of a behaviour, as C++20 coroutines.
//
//   Coroutine Blink() {
//     for (;;) { Flip(); co_await WaitForSeconds{0.5f}; }
//   }
//   StartCoroutine(Blink());   // the first step runs inside this call
//
// Waits resume in the "routines" phase of a frame (after Update). A wait of
// 0 s, and NextFrame, resume in the next frame. A routine stops with its
// behaviour (destroyed or its object deactivated) or through StopCoroutine.

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>

namespace Arena {

class Behaviour;

/// Shared state of one running routine; also the handle StartCoroutine returns.
struct CoroutineState {
  std::coroutine_handle<> handle;
  Behaviour* owner = nullptr;
  enum class Wait { None, Seconds, Frame, Until, Routine } wait = Wait::None;
  double wakeTime = 0.0;       // game time to resume at (Seconds)
  long long wakeFrame = 0;     // earliest frame to resume in (all waits)
  std::function<bool()> until; // Until
  std::shared_ptr<CoroutineState> inner;  // Routine
  bool done = false;
  bool stopped = false;
  bool running = false;
};
using CoroutineHandle = std::shared_ptr<CoroutineState>;

/// The return type of a timed routine.
class Coroutine {
 public:
  struct promise_type {
    CoroutineState* state = nullptr;
    Coroutine get_return_object() { return Coroutine{std::coroutine_handle<promise_type>::from_promise(*this)}; }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  explicit Coroutine(std::coroutine_handle<promise_type> h) : h_(h) {}
  Coroutine(Coroutine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
  Coroutine(const Coroutine&) = delete;
  ~Coroutine() {
    if (h_) h_.destroy();
  }
  /// Hands the frame over to the scheduler.
  std::coroutine_handle<promise_type> release() {
    auto h = h_;
    h_ = {};
    return h;
  }

 private:
  std::coroutine_handle<promise_type> h_;
};

namespace detail {
void SuspendFor(CoroutineState* s, double seconds);
void SuspendFrame(CoroutineState* s);
}  // namespace detail

// Every awaiter below has a user-declared constructor on purpose: GCC 12
// destroys a braced *aggregate* temporary in a co_await operand twice, and the
// same happens to a lambda's closure object made inside the co_await
// expression. Anything with a destructor (a std::function, a shared_ptr
// capture) is then freed twice. Hence WaitUntil takes a named predicate:
//
//   auto done = [req] { return req->done(); };
//   co_await WaitUntil{done};

/// Resume once the given seconds of game time have passed (0: next frame).
struct WaitForSeconds {
  explicit WaitForSeconds(float s) : seconds(s) {}
  float seconds;
  bool await_ready() const noexcept { return false; }
  template <class P>
  void await_suspend(std::coroutine_handle<P> h) const { detail::SuspendFor(h.promise().state, seconds); }
  void await_resume() const noexcept {}
};
/// Same as WaitForSeconds: the game clock is the only clock a routine sees.
using WaitForSecondsRealtime = WaitForSeconds;

/// Resume in the next frame (the engine's "yield null").
struct NextFrame {
  NextFrame() {}
  bool await_ready() const noexcept { return false; }
  template <class P>
  void await_suspend(std::coroutine_handle<P> h) const { detail::SuspendFrame(h.promise().state); }
  void await_resume() const noexcept {}
};

/// Resume in the first frame (from the next one on) in which pred() is true.
struct WaitUntil {
  /// pred must be a named variable (an lvalue): a temporary lambda here would
  /// be destroyed twice by the compiler in use, so it does not compile.
  template <class F>
  explicit WaitUntil(F& p) : pred(p) {}
  std::function<bool()> pred;
  bool await_ready() const noexcept { return false; }
  template <class P>
  void await_suspend(std::coroutine_handle<P> h) {
    auto* s = h.promise().state;
    detail::SuspendFrame(s);
    s->wait = CoroutineState::Wait::Until;
    s->until = std::move(pred);
  }
  void await_resume() const noexcept {}
};

/// Resume once another routine (from StartCoroutine) has finished or stopped.
struct WaitForRoutine {
  explicit WaitForRoutine(CoroutineHandle r) : routine(std::move(r)) {}
  CoroutineHandle routine;
  bool await_ready() const noexcept { return !routine || routine->done || routine->stopped; }
  template <class P>
  void await_suspend(std::coroutine_handle<P> h) {
    auto* s = h.promise().state;
    detail::SuspendFrame(s);
    s->wait = CoroutineState::Wait::Routine;
    s->inner = routine;
  }
  void await_resume() const noexcept {}
};

}  // namespace Arena
