#pragma once
// The shop's refresh event: an ordered list of parameterless handlers, each
// with the name it was subscribed under (the shop logs the names).

#include <functional>
#include <string>
#include <vector>

namespace Arena {

/// One refresh handler: a parameterless function without result.
using UpdateGunConfig = std::function<void()>;

class UpdateGunEvent {
 public:
  struct Entry {
    int id;
    std::string name;
    UpdateGunConfig fn;
  };
  /// Appends a handler; returns an id for Unsubscribe.
  int Subscribe(std::string name, UpdateGunConfig fn) {
    entries_.push_back({next_, std::move(name), std::move(fn)});
    return next_++;
  }
  void Unsubscribe(int id) {
    std::erase_if(entries_, [id](const Entry& e) { return e.id == id; });
  }
  bool empty() const { return entries_.empty(); }
  /// Calls every handler in subscription order. Handlers added or removed
  /// while it runs take effect at the next Raise.
  void Raise() const {
    auto copy = entries_;
    for (auto& e : copy)
      if (e.fn) e.fn();
  }
  const std::vector<Entry>& entries() const { return entries_; }

 private:
  std::vector<Entry> entries_;
  int next_ = 1;
};

}  // namespace Arena
