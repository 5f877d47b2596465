#pragma once
// Press handlers and value-change events of UI widgets: handlers added in
// code, and calls bound in scene files to a named operation of a component.
//
// In a scene file an event is a list of bound calls:
//   "onClick": [{"target": {"ref": "Canvas/Hud", "component": "GameUi"}, "method": "NextScene"}]
// The method is one the component made reachable with ExposeMethod; it takes
// no arguments (a typed event drops its value for bound calls).

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/scene/Fields.h"

namespace Arena {

/// A call bound in a scene file.
struct PersistentCall {
  Ref<Behaviour> target;
  std::string method;
  /// Calls target's operation; a gone target or an unknown method logs one line.
  void Invoke() const;
};

template <>
struct FieldCodec<PersistentCall> {
  static nlohmann::json Save(const PersistentCall& v, Fields& f);
  static void Load(const nlohmann::json& j, PersistentCall& v, Fields& f);
};

/// An ordered list of handlers. Bound calls run first, then code handlers in
/// the order they were added. Adding or removing during Invoke affects the
/// next Invoke only.
template <class... Args>
class UiEvent {
 public:
  using Handler = std::function<void(Args...)>;
  /// Adds a handler; returns an id for RemoveListener.
  int AddListener(Handler h) {
    listeners_.push_back({next_, std::move(h)});
    return next_++;
  }
  void RemoveListener(int id) {
    for (auto it = listeners_.begin(); it != listeners_.end(); ++it)
      if (it->id == id) {
        listeners_.erase(it);
        return;
      }
  }
  /// Removes the code handlers; bound calls stay (as on the phone engine).
  void RemoveAllListeners() { listeners_.clear(); }
  int listenerCount() const { return static_cast<int>(listeners_.size()); }
  void Invoke(Args... args) {
    auto calls = persistent;
    for (auto& c : calls) c.Invoke();
    auto copy = listeners_;
    for (auto& l : copy)
      if (l.fn) l.fn(args...);
  }
  std::vector<PersistentCall> persistent;

 private:
  struct Listener {
    int id;
    Handler fn;
  };
  std::vector<Listener> listeners_;
  int next_ = 1;
};

template <class... Args>
struct FieldCodec<UiEvent<Args...>> {
  static nlohmann::json Save(const UiEvent<Args...>& v, Fields& f) {
    return FieldCodec<std::vector<PersistentCall>>::Save(v.persistent, f);
  }
  static void Load(const nlohmann::json& j, UiEvent<Args...>& v, Fields& f) {
    FieldCodec<std::vector<PersistentCall>>::Load(j, v.persistent, f);
  }
};

}  // namespace Arena
