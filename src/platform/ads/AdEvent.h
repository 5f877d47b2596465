#pragma once
// A notification of the ad SDK: an ordered list of handlers, raised in
// subscription order on the main thread (during the input phase of a frame).

#include <algorithm>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace Arena {

template <class... Args>
class AdEvent {
 public:
  using Handler = std::function<void(Args...)>;
  using Token = uint64_t;

  /// Adds a handler at the end of the list; returns a token for Unsubscribe.
  /// A null handler is ignored (token 0).
  Token Subscribe(Handler h) {
    if (!h) return 0;
    entries_.push_back({++lastToken_, std::move(h)});
    return lastToken_;
  }
  /// Same as Subscribe, for `event += handler`.
  AdEvent& operator+=(Handler h) {
    Subscribe(std::move(h));
    return *this;
  }
  /// Removes one handler. Safe inside a raise: a removed handler that has not
  /// run yet in that raise does not run.
  void Unsubscribe(Token t) {
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [t](const Entry& e) { return e.token == t; }),
                   entries_.end());
  }
  /// Removes every handler.
  void Clear() { entries_.clear(); }
  /// Number of handlers.
  size_t Count() const { return entries_.size(); }

  /// Runs every handler in subscription order. Handlers added during the raise
  /// wait for the next one.
  void Raise(Args... args) const {
    std::vector<Token> order;
    order.reserve(entries_.size());
    for (const Entry& e : entries_) order.push_back(e.token);
    for (Token t : order) {
      // Look the handler up again: an earlier one may have removed it.
      auto it = std::find_if(entries_.begin(), entries_.end(), [t](const Entry& e) { return e.token == t; });
      if (it == entries_.end()) continue;
      Handler h = it->handler;  // a copy: the handler may unsubscribe itself
      h(args...);
    }
  }

 private:
  struct Entry {
    Token token;
    Handler handler;
  };
  std::vector<Entry> entries_;
  Token lastToken_ = 0;
};

}  // namespace Arena
