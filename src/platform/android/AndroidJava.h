#pragma once
// A stand-in for the bridge from game code to static fields and methods of
// Android Java classes. The "Java classes" are registered in C++ by name;
// two are built in:
//
//   AndroidBridge::kPlayerClass       static field "currentActivity" (an object)
//   AndroidBridge::kAdvertisingIdClass static method "getGaid"(activity) and
//                                     static string field "GAID"
//
//   AndroidJavaClass player(AndroidBridge::kPlayerClass);
//   auto activity = player.GetStatic<AndroidJavaObject>("currentActivity");
//   AndroidJavaClass ids(AndroidBridge::kAdvertisingIdClass);
//   ids.CallStatic("getGaid", activity);          // asks; answers later
//   std::string gaid = ids.GetStatic<std::string>("GAID");  // "" until then
//
// The advertising-id class answers after android.gaid_delay seconds of game
// time (delivered in the input phase; 0: at once). The id is android.gaid
// from settings, else a stable id made once per data folder; with
// android.limit_ad_tracking it is all zeros. Everything is main-thread only.
// An unknown class, field or method, or a value of another type, logs one
// error line and gives the type's empty value, like a caught Java exception.

#include <functional>
#include <map>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace Arena {

/// A reference to a Java object: only its class name is kept.
class AndroidJavaObject {
 public:
  AndroidJavaObject() = default;
  explicit AndroidJavaObject(std::string className) : className_(std::move(className)) {}
  const std::string& className() const { return className_; }
  bool isNull() const { return className_.empty(); }
  bool operator==(const AndroidJavaObject&) const = default;

 private:
  std::string className_;
};

/// A Java value: nothing (void/null), boolean, int, long, float, double, String or an object.
using JavaValue = std::variant<std::monostate, bool, int, long long, float, double, std::string, AndroidJavaObject>;

/// A registered class: its static methods and static fields.
struct JavaClassDefinition {
  std::map<std::string, std::function<JavaValue(const std::vector<JavaValue>& args)>> staticMethods;
  std::map<std::string, JavaValue> staticFields;
};

namespace AndroidBridge {

/// The engine's player class, holding the current activity.
inline constexpr const char* kPlayerClass = "org.arena.engine.ArenaPlayer";
/// The app's advertising-id bridge class.
inline constexpr const char* kAdvertisingIdClass = "org.arena.bridge.AdvertisingIdBridge";
/// What a limited (opted-out) advertising id reads as.
inline constexpr const char* kZeroId = "00000000-0000-0000-0000-000000000000";

/// Adds or replaces a class (tests may register their own).
void RegisterClass(const std::string& name, JavaClassDefinition definition);
bool HasClass(const std::string& name);
/// Calls a static method; monostate (and one error line) when it does not exist.
JavaValue CallStatic(const std::string& className, const std::string& method, const std::vector<JavaValue>& args);
/// Reads a static field; monostate (and one error line) when it does not exist.
JavaValue GetStatic(const std::string& className, const std::string& field);
/// Writes a static field of a registered class (creates it); false for an unknown class.
bool SetStatic(const std::string& className, const std::string& field, JavaValue value);
/// Puts the built-in classes back as at start (also done by Engine::Reset).
void Reset();

}  // namespace AndroidBridge

namespace detail {
void LogJavaTypeMismatch(const std::string& className, const std::string& member);

template <class T>
JavaValue ToJava(T&& v) {
  using D = std::decay_t<T>;
  if constexpr (std::is_same_v<D, const char*> || std::is_same_v<D, char*>)
    return JavaValue(std::string(v));
  else
    return JavaValue(std::forward<T>(v));
}

template <class R>
R FromJava(const JavaValue& v, const std::string& className, const std::string& member) {
  if constexpr (std::is_void_v<R>) {
    return;
  } else {
    if (const R* p = std::get_if<R>(&v)) return *p;
    if (!std::holds_alternative<std::monostate>(v)) LogJavaTypeMismatch(className, member);
    return R{};
  }
}
}  // namespace detail

/// A Java class by its full name, for static access.
class AndroidJavaClass {
 public:
  explicit AndroidJavaClass(std::string className) : className_(std::move(className)) {}
  const std::string& className() const { return className_; }

  /// Calls a static method; R = void ignores the result. R{} on failure.
  template <class R = void, class... A>
  R CallStatic(const std::string& method, A&&... args) const {
    std::vector<JavaValue> values{detail::ToJava(std::forward<A>(args))...};
    return detail::FromJava<R>(AndroidBridge::CallStatic(className_, method, values), className_, method);
  }
  /// Reads a static field as R; R{} on failure.
  template <class R>
  R GetStatic(const std::string& field) const {
    return detail::FromJava<R>(AndroidBridge::GetStatic(className_, field), className_, field);
  }
  /// Writes a static field.
  template <class T>
  void SetStatic(const std::string& field, T&& value) const {
    AndroidBridge::SetStatic(className_, field, detail::ToJava(std::forward<T>(value)));
  }

 private:
  std::string className_;
};

}  // namespace Arena
