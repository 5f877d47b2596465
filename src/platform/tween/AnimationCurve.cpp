/*
 * Evaluates keyframe curves and converts them to and from their JSON form in scene files. The
 * constructor sorts the keys and AddKey inserts at the right place, because Evaluate finds the
 * span around a time by binary search. The ready-made shapes are pairs of keys whose tangents bend
 * the spline. Loading throws FieldError on bad input and hands its keys to the constructor, which
 * puts them in order.
 */
#include "platform/tween/AnimationCurve.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Arena {

AnimationCurve::AnimationCurve(std::vector<Keyframe> k) : keys(std::move(k)) {
  // The sort is stable, so two keys at one time inside a curve make a jump: the first given ends
  // the span before it, the last given starts the span after it.
  std::stable_sort(keys.begin(), keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

float AnimationCurve::Evaluate(float time) const {
  if (keys.empty()) return 0.0f;
  if (keys.size() == 1 || time <= keys.front().time) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  // Last key at or before time.
  auto it = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
  const Keyframe& k1 = *it;
  const Keyframe& k0 = *(it - 1);
  const float dt = k1.time - k0.time;
  // With sorted keys dt is positive, since k1 lies strictly after time; the check guards the
  // division below if the public keys were left unsorted.
  if (dt <= 0.0f) return k1.value;
  // A step on either side of the span holds k0's value; in the sum below an infinite tangent would
  // give infinity or NaN.
  if (!std::isfinite(k0.outTangent) || !std::isfinite(k1.inTangent)) return k0.value;
  const float s = (time - k0.time) / dt;
  const float s2 = s * s, s3 = s2 * s;
  // Tangents are slopes per unit of time while s runs from 0 to 1, hence the factor dt. Linear(0,
  // 0, 1, 1) at 0.25 gives 0.140625 + 0.15625 - 0.046875 = 0.25; EaseInOut keeps only the h01
  // term, 0.15625.
  const float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
  return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

int AnimationCurve::AddKey(Keyframe k) {
  auto it = std::lower_bound(keys.begin(), keys.end(), k.time, [](const Keyframe& a, float t) { return a.time < t; });
  if (it != keys.end() && it->time == k.time) {
    *it = k;
  } else {
    it = keys.insert(it, k);
  }
  return static_cast<int>(it - keys.begin());
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
  // Two keys at the same time have no slope; 0 avoids dividing by zero.
  float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
  return AnimationCurve({{t0, v0, 0.0f, slope}, {t1, v1, slope, 0.0f}});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
  return AnimationCurve({{t0, v0, 0.0f, 0.0f}, {t1, v1, 0.0f, 0.0f}});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float v) {
  return AnimationCurve({{t0, v, 0.0f, 0.0f}, {t1, v, 0.0f, 0.0f}});
}

// ----- scene file form --------------------------------------------------------

namespace {
// JSON numbers cannot be infinite, so steps are stored as strings, the same two that SaveTangent
// writes.
float LoadTangent(const nlohmann::json& j) {
  if (j.is_string()) {
    std::string s = j.get<std::string>();
    if (s == "inf") return std::numeric_limits<float>::infinity();
    if (s == "-inf") return -std::numeric_limits<float>::infinity();
    throw FieldError("a tangent is a number or \"inf\", got " + j.dump());
  }
  if (!j.is_number()) throw FieldError("a tangent is a number or \"inf\", got " + j.dump());
  return j.get<float>();
}

float LoadNumber(const nlohmann::json& j, const char* what) {
  if (!j.is_number()) throw FieldError(std::string(what) + " must be a number, got " + j.dump());
  return j.get<float>();
}

Keyframe LoadKey(const nlohmann::json& j) {
  Keyframe k;
  if (j.is_array()) {
    if (j.size() != 2 && j.size() != 4)
      throw FieldError("a key is [time, value] or [time, value, inTangent, outTangent], got " + j.dump());
    k.time = LoadNumber(j[0], "time");
    k.value = LoadNumber(j[1], "value");
    if (j.size() == 4) {
      k.inTangent = LoadTangent(j[2]);
      k.outTangent = LoadTangent(j[3]);
    }
    return k;
  }
  if (j.is_object()) {
    if (!j.contains("time") || !j.contains("value")) throw FieldError("a key needs time and value, got " + j.dump());
    k.time = LoadNumber(j["time"], "time");
    k.value = LoadNumber(j["value"], "value");
    if (j.contains("inTangent")) k.inTangent = LoadTangent(j["inTangent"]);
    if (j.contains("outTangent")) k.outTangent = LoadTangent(j["outTangent"]);
    return k;
  }
  throw FieldError("a key is an array or an object, got " + j.dump());
}

nlohmann::json SaveTangent(float t) {
  if (std::isinf(t)) return t > 0 ? "inf" : "-inf";
  return t;
}
}  // namespace

nlohmann::json FieldCodec<AnimationCurve>::Save(const AnimationCurve& v, Fields&) {
  nlohmann::json keys = nlohmann::json::array();
  for (const Keyframe& k : v.keys) keys.push_back({k.time, k.value, SaveTangent(k.inTangent), SaveTangent(k.outTangent)});
  return {{"keys", keys}};
}

void FieldCodec<AnimationCurve>::Load(const nlohmann::json& j, AnimationCurve& v, Fields&) {
  if (j.is_string()) {
    std::string s = j.get<std::string>();
    if (s == "linear") {
      v = AnimationCurve::Linear(0, 0, 1, 1);
    } else if (s == "easeInOut") {
      v = AnimationCurve::EaseInOut(0, 0, 1, 1);
    } else {
      throw FieldError("unknown curve \"" + s + "\" (known: \"linear\", \"easeInOut\")");
    }
    return;
  }
  const nlohmann::json* keys = &j;
  if (j.is_object()) {
    auto it = j.find("keys");
    if (it == j.end()) throw FieldError("a curve object needs \"keys\"");
    keys = &*it;
  }
  if (!keys->is_array()) throw FieldError("a curve is a list of keys, got " + j.dump().substr(0, 80));
  std::vector<Keyframe> out;
  for (size_t i = 0; i < keys->size(); ++i) {
    try {
      out.push_back(LoadKey((*keys)[i]));
    } catch (const FieldError& e) {
      // The index is the key's place in the file, counted from 0 before sorting.
      throw FieldError("key " + std::to_string(i) + ": " + e.what());
    }
  }
  // The curve is assigned only after every key has loaded, so a bad key leaves v as it was.
  v = AnimationCurve(std::move(out));
}

}  // namespace Arena
