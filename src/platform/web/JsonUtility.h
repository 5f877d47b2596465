#pragma once
// JSON text to a record by member name.
//
// A record lists its members once, by name, in a member template:
//
//   struct Campaign {
//     std::string ImgMain;
//     std::vector<std::string> ImpTracking;
//     template <class F> void JsonMembers(F& f) { f("ImgMain", ImgMain); f("ImpTracking", ImpTracking); }
//   };
//   Campaign c;
//   if (JsonUtility::FromJson(body, c)) Show(c);
//
// Member types: std::string, bool, integers, float, double, std::vector of
// these, and records that have JsonMembers themselves. Members the text lacks
// (or holds as null) keep the record's values; members the record does not
// list are ignored. Bad JSON, a top level that is not an object, a member
// of the wrong type, or a text nesting deeper than kMaxDepth brackets (found
// before parsing) fail the whole parse and leave the record untouched.

#include <nlohmann/json.hpp>

#include "platform/core/JsonDepth.h"

#include <cmath>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

namespace Arena::JsonUtility {

/// The deepest bracket nesting a record's text may hold (records nest a few levels).
constexpr int kMaxDepth = 32;

namespace detail {

struct Reader;

template <class T>
concept Record = requires(T& t, Reader& r) { t.JsonMembers(r); };

template <class T>
bool Read(const nlohmann::json& j, T& out, std::string& error, const std::string& path);

struct Reader {
  const nlohmann::json& object;
  std::string& error;
  std::string path;
  bool ok = true;
  template <class T>
  void operator()(const char* name, T& field) {
    if (!ok) return;
    auto it = object.find(name);
    if (it == object.end() || it->is_null()) return;
    ok = Read(*it, field, error, path.empty() ? std::string(name) : path + "." + name);
  }
};

inline bool Fail(std::string& error, const std::string& path, const char* expected) {
  error = "member '" + path + "' is not " + expected;
  return false;
}

template <class T>
bool Read(const nlohmann::json& j, T& out, std::string& error, const std::string& path) {
  if constexpr (std::is_same_v<T, std::string>) {
    if (!j.is_string()) return Fail(error, path, "a string");
    out = j.get<std::string>();
  } else if constexpr (std::is_same_v<T, bool>) {
    if (!j.is_boolean()) return Fail(error, path, "true or false");
    out = j.get<bool>();
  } else if constexpr (std::is_integral_v<T>) {
    if (!j.is_number_integer()) return Fail(error, path, "an integer");
    if (j.is_number_unsigned()) {
      auto v = j.get<unsigned long long>();
      if (v > static_cast<unsigned long long>(std::numeric_limits<T>::max())) return Fail(error, path, "an integer in range");
      out = static_cast<T>(v);
    } else {
      auto v = j.get<long long>();
      if (v < static_cast<long long>(std::numeric_limits<T>::min()) ||
          (v > 0 && static_cast<unsigned long long>(v) > static_cast<unsigned long long>(std::numeric_limits<T>::max())))
        return Fail(error, path, "an integer in range");
      out = static_cast<T>(v);
    }
  } else if constexpr (std::is_floating_point_v<T>) {
    if (!j.is_number()) return Fail(error, path, "a number");
    // A number beyond the member's range (1e39 for a float, 1e400 for any)
    // would be stored as infinity, which no JSON can say back.
    const double v = j.get<double>();
    if (!std::isfinite(v) || std::fabs(v) > static_cast<double>(std::numeric_limits<T>::max()))
      return Fail(error, path, "a number in range");
    out = static_cast<T>(v);
  } else if constexpr (Record<T>) {
    if (!j.is_object()) return Fail(error, path, "an object");
    Reader r{j, error, path};
    out.JsonMembers(r);
    return r.ok;
  } else {
    // std::vector<E>
    using E = typename T::value_type;
    static_assert(std::is_same_v<T, std::vector<E>>, "JsonUtility: unsupported member type");
    if (!j.is_array()) return Fail(error, path, "an array");
    T items;
    items.reserve(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
      E e{};
      if (!Read(j[i], e, error, path + "[" + std::to_string(i) + "]")) return false;
      items.push_back(std::move(e));
    }
    out = std::move(items);
  }
  return true;
}

}  // namespace detail

/// Fills record from the members of the JSON object in text. True on success;
/// false, error set to one line and record unchanged when the text does not
/// parse, is not an object, or holds a listed member of the wrong type.
template <class R>
bool FromJson(const std::string& text, R& record, std::string* error = nullptr) {
  static_assert(detail::Record<R>, "JsonUtility::FromJson: the record needs a JsonMembers member template");
  std::string why;
  if (auto deep = JsonDepth::TooDeep(text, kMaxDepth)) {
    if (error) *error = JsonDepth::Describe(*deep, kMaxDepth);
    return false;
  }
  nlohmann::json j = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  bool ok = false;
  R copy = record;
  if (j.is_discarded())
    why = "the text is not valid JSON";
  else if (!j.is_object())
    why = "the JSON is not an object";
  else
    ok = detail::Read(j, copy, why, "");
  if (ok)
    record = std::move(copy);
  else if (error)
    *error = why;
  return ok;
}

}  // namespace Arena::JsonUtility
