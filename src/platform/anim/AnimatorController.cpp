/*
 * Builds animator controllers from JSON and shares them by name. Load checks the name, reads the
 * file and passes the JSON to FromJson, which runs Parse over an empty controller. Parse needs its
 * order: parameters, clips and states come before transitions, because names are turned into
 * indices of vectors that are already filled, and bindings come last, once the clips are known. A
 * problem in the data is thrown from deep inside with its location and becomes nullptr plus an
 * error text in FromJson, so a half-filled controller never gets out. Load keeps successes and
 * failures alike in one map until ClearCache.
 */
#include "platform/anim/AnimatorController.h"

#include <algorithm>
#include <cctype>
#include <numeric>

#include "platform/core/Assets.h"
#include "platform/core/Debug.h"

namespace Arena {

namespace {

// A type of its own lets FromJson catch exactly the failures raised by Fail, next to the
// exceptions of the JSON library.
struct ParseError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Being noreturn, it can end functions such as ParamType and Mode in place of a return value. The
// where text is a path like "states[2]", which becomes the start of the error line.
[[noreturn]] void Fail(const std::string& where, const std::string& what) { throw ParseError(where + ": " + what); }

// The pointer leads into j, so it is good only while j lives unchanged. A key that is present with
// the value null still gives a pointer; nullptr means the key is absent.
const nlohmann::json* Member(const nlohmann::json& j, const char* key) {
  auto it = j.find(key);
  return it == j.end() ? nullptr : &*it;
}

// An optional string that is absent comes back empty, and callers take empty as "not given".
// Required only demands that the key exists: "" passes. A null value is an error even when the
// string is optional.
std::string String(const nlohmann::json& j, const char* key, const std::string& where, bool required = true) {
  const nlohmann::json* m = Member(j, key);
  if (!m) {
    if (required) Fail(where, std::string("missing \"") + key + "\"");
    return {};
  }
  if (!m->is_string()) Fail(where, std::string("\"") + key + "\" must be a string");
  return m->get<std::string>();
}

// Unlike String and Bool, this takes an explicit null as absent and uses the fallback. Whole
// numbers are accepted and converted to float.
float Number(const nlohmann::json& j, const char* key, float fallback, const std::string& where) {
  const nlohmann::json* m = Member(j, key);
  if (!m || m->is_null()) return fallback;
  if (!m->is_number()) Fail(where, std::string("\"") + key + "\" must be a number");
  return m->get<float>();
}

// Only a missing key gives the fallback; null, 0 and 1 fail as not boolean.
bool Bool(const nlohmann::json& j, const char* key, bool fallback, const std::string& where) {
  const nlohmann::json* m = Member(j, key);
  if (!m) return fallback;
  if (!m->is_boolean()) Fail(where, std::string("\"") + key + "\" must be true or false");
  return m->get<bool>();
}

AnimatorParameterType ParamType(const std::string& s, const std::string& where) {
  if (s == "bool") return AnimatorParameterType::Bool;
  if (s == "int") return AnimatorParameterType::Int;
  if (s == "float") return AnimatorParameterType::Float;
  if (s == "trigger") return AnimatorParameterType::Trigger;
  Fail(where, "unknown parameter type \"" + s + "\" (bool, int, float, trigger)");
}

ClipProperty Property(const std::string& s, const std::string& where) {
  if (s == "localPosition") return ClipProperty::LocalPosition;
  if (s == "localEulerAngles") return ClipProperty::LocalEulerAngles;
  if (s == "localScale") return ClipProperty::LocalScale;
  if (s == "active") return ClipProperty::Active;
  Fail(where, "unknown property \"" + s + "\" (localPosition, localEulerAngles, localScale, active)");
}

// Empty means linear because ParseCurve passes an empty string when the key is left out.
ClipInterpolation Interpolation(const std::string& s, const std::string& where) {
  if (s.empty() || s == "linear") return ClipInterpolation::Linear;
  if (s == "smooth") return ClipInterpolation::Smooth;
  if (s == "step") return ClipInterpolation::Step;
  Fail(where, "unknown interpolation \"" + s + "\" (linear, smooth, step)");
}

// Some modes have two spellings, so "If" and "true" give the same result. Matching is
// case-sensitive: "equals" fails.
AnimatorConditionMode Mode(const std::string& s, const std::string& where) {
  if (s == "true" || s == "If") return AnimatorConditionMode::True;
  if (s == "false" || s == "IfNot") return AnimatorConditionMode::False;
  if (s == "Equals") return AnimatorConditionMode::Equals;
  if (s == "NotEquals" || s == "NotEqual") return AnimatorConditionMode::NotEquals;
  if (s == "Greater") return AnimatorConditionMode::Greater;
  if (s == "Less") return AnimatorConditionMode::Less;
  Fail(where, "unknown condition mode \"" + s + "\" (true, false, Equals, NotEquals, Greater, Less)");
}

// The result holds times and values as parallel vectors of equal length, sorted by time and with
// at least one entry. ParseClip relies on that when it takes the last time of each curve.
ClipCurve ParseCurve(const nlohmann::json& j, const std::string& where) {
  if (!j.is_object()) Fail(where, "a curve is an object");
  ClipCurve c;
  c.path = String(j, "path", where, false);
  c.property = Property(String(j, "property", where), where);
  c.interpolation = Interpolation(String(j, "interpolation", where, false), where);
  c.relative = Bool(j, "relative", false, where);
  if (c.relative && c.property == ClipProperty::Active) Fail(where, "an \"active\" curve cannot be relative");
  const nlohmann::json* keys = Member(j, "keys");
  if (!keys || !keys->is_array() || keys->empty()) Fail(where, "\"keys\" must be a non-empty list of [time, value]");
  std::vector<std::pair<float, Vector3>> parsed;
  for (size_t i = 0; i < keys->size(); ++i) {
    const nlohmann::json& k = (*keys)[i];
    const std::string kw = where + ".keys[" + std::to_string(i) + "]";
    if (!k.is_array() || k.size() != 2 || !k[0].is_number()) Fail(kw, "a key is [time, value]");
    Vector3 v;
    if (c.property == ClipProperty::Active) {
      if (!k[1].is_boolean()) Fail(kw, "an \"active\" value is true or false");
      // On/off keys share the vector storage of the other properties: x is 1 for true and 0 for
      // false, and y and z are not set here.
      v.x = k[1].get<bool>() ? 1.0f : 0.0f;
    } else {
      if (!k[1].is_array() || k[1].size() != 3 || !k[1][0].is_number() || !k[1][1].is_number() || !k[1][2].is_number())
        Fail(kw, "the value is [x, y, z]");
      v = {k[1][0].get<float>(), k[1][1].get<float>(), k[1][2].get<float>()};
    }
    parsed.emplace_back(k[0].get<float>(), v);
  }
  // Keys may be listed in any order. The sort is stable, so two keys at the same time, say 0.5
  // with A and then 0.5 with B, stay in file order and both are kept.
  std::stable_sort(parsed.begin(), parsed.end(), [](auto& a, auto& b) { return a.first < b.first; });
  for (auto& [t, v] : parsed) {
    c.times.push_back(t);
    c.values.push_back(v);
  }
  return c;
}

AnimationClip ParseClip(const std::string& name, const nlohmann::json& j, const std::string& where) {
  if (!j.is_object()) Fail(where, "a clip is an object");
  AnimationClip clip;
  clip.name = name;
  clip.loop = Bool(j, "loop", false, where);
  if (const nlohmann::json* curves = Member(j, "curves")) {
    if (!curves->is_array()) Fail(where, "\"curves\" must be a list");
    for (size_t i = 0; i < curves->size(); ++i)
      clip.curves.push_back(ParseCurve((*curves)[i], where + ".curves[" + std::to_string(i) + "]"));
  }
  // The default length is the latest key of all curves: curves ending at 0.4 and 1.2 give 1.2.
  // With no curves, or keys only at 0, lastKey stays 0 and the default becomes 1. An explicit
  // "length" wins even when it is shorter than the keys. Reading back() needs the non-empty,
  // sorted times from ParseCurve.
  float lastKey = 0.0f;
  for (auto& c : clip.curves) lastKey = std::max(lastKey, c.times.back());
  clip.length = Number(j, "length", lastKey > 0.0f ? lastKey : 1.0f, where);
  // Written as a negation so that NaN, which fails each comparison, is refused too; a JSON value
  // built in code can hold one.
  if (!(clip.length > 0.0f)) Fail(where, "\"length\" must be above 0");
  return clip;
}

// Fills c in place and throws at the first problem, leaving c partly filled; FromJson then
// discards it. c must start empty, since the indices stored here are positions in its vectors.
void Parse(AnimatorController& c, const nlohmann::json& j) {
  if (!j.is_object()) Fail("controller", "the file must hold one object");

  if (const nlohmann::json* ps = Member(j, "parameters")) {
    if (!ps->is_array()) Fail("parameters", "must be a list");
    for (size_t i = 0; i < ps->size(); ++i) {
      const std::string where = "parameters[" + std::to_string(i) + "]";
      const nlohmann::json& pj = (*ps)[i];
      if (!pj.is_object()) Fail(where, "a parameter is an object");
      AnimatorParameter p;
      p.name = String(pj, "name", where);
      p.type = ParamType(String(pj, "type", where), where);
      // p is not in the list yet, so a hit can only be an earlier parameter. Unique names keep the
      // indices held by conditions unambiguous.
      if (c.FindParameter(p.name) >= 0) Fail(where, "parameter \"" + p.name + "\" is listed twice");
      // The default goes into the one field that fits the type, and the others keep their initial
      // zero or false. A trigger shares defaultBool with bool. An int refuses 1.0, because JSON
      // stores that as a floating number, while a float accepts 1.
      if (const nlohmann::json* d = Member(pj, "default")) {
        switch (p.type) {
          case AnimatorParameterType::Bool:
          case AnimatorParameterType::Trigger:
            if (!d->is_boolean()) Fail(where, "\"default\" must be true or false");
            p.defaultBool = d->get<bool>();
            break;
          case AnimatorParameterType::Int:
            if (!d->is_number_integer()) Fail(where, "\"default\" must be an integer");
            p.defaultInt = d->get<int>();
            break;
          case AnimatorParameterType::Float:
            if (!d->is_number()) Fail(where, "\"default\" must be a number");
            p.defaultFloat = d->get<float>();
            break;
        }
      }
      c.parameters.push_back(p);
    }
  }

  // Maps a clip name to its position in c.clips, so that states can store an index. The size is
  // read before the push, which makes it the index of the clip about to be added. The JSON object
  // iterates in key order, so clip indices follow the sorted names and not the file.
  std::map<std::string, int> clipIndex;
  if (const nlohmann::json* cs = Member(j, "clips")) {
    if (!cs->is_object()) Fail("clips", "must be an object of clips by name");
    for (auto it = cs->begin(); it != cs->end(); ++it) {
      clipIndex[it.key()] = static_cast<int>(c.clips.size());
      c.clips.push_back(ParseClip(it.key(), it.value(), "clips." + it.key()));
    }
  }

  const nlohmann::json* ss = Member(j, "states");
  if (!ss || !ss->is_array() || ss->empty()) Fail("states", "a non-empty list of states is required");
  for (size_t i = 0; i < ss->size(); ++i) {
    const std::string where = "states[" + std::to_string(i) + "]";
    const nlohmann::json& sj = (*ss)[i];
    if (!sj.is_object()) Fail(where, "a state is an object");
    AnimatorState s;
    s.name = String(sj, "name", where);
    // Transitions use this name for "from any state", so a real state called that could never be
    // addressed as a source.
    if (s.name == AnimatorController::kAnyState) Fail(where, "\"Any State\" is not a state name");
    if (c.FindState(s.name) >= 0) Fail(where, "state \"" + s.name + "\" is listed twice");
    // A missing or empty clip name is allowed and leaves s.clip at -1, the empty state; a name
    // that is given must exist.
    std::string clip = String(sj, "clip", where, false);
    if (!clip.empty()) {
      auto it = clipIndex.find(clip);
      if (it == clipIndex.end()) Fail(where, "unknown clip \"" + clip + "\"");
      s.clip = it->second;
    }
    s.speed = Number(sj, "speed", 1.0f, where);
    c.states.push_back(s);
  }

  // Without a default the index stays 0, the first state listed, which exists because an empty
  // state list was refused above.
  const std::string def = String(j, "defaultState", "defaultState", false);
  if (!def.empty()) {
    c.defaultState = c.FindState(def);
    if (c.defaultState < 0) Fail("defaultState", "unknown state \"" + def + "\"");
  }

  if (const nlohmann::json* ts = Member(j, "transitions")) {
    if (!ts->is_array()) Fail("transitions", "must be a list");
    for (size_t i = 0; i < ts->size(); ++i) {
      const std::string where = "transitions[" + std::to_string(i) + "]";
      const nlohmann::json& tj = (*ts)[i];
      if (!tj.is_object()) Fail(where, "a transition is an object");
      AnimatorTransition t;
      const std::string from = String(tj, "from", where);
      const std::string to = String(tj, "to", where);
      // For Any State, t.from keeps its initial -1. FindState also answers -1 for an unknown name,
      // so that case has to fail here, or a misspelt source would turn into an Any State
      // transition.
      if (from != AnimatorController::kAnyState) {
        t.from = c.FindState(from);
        if (t.from < 0) Fail(where, "unknown state \"" + from + "\"");
      }
      // "Any State" cannot be a destination: no state may carry that name, so the lookup fails.
      t.to = c.FindState(to);
      if (t.to < 0) Fail(where, "unknown state \"" + to + "\"");
      t.exitTime = Number(tj, "exitTime", -1.0f, where);
      // A negative duration is raised to 0, an immediate switch, instead of being refused.
      t.duration = std::max(0.0f, Number(tj, "duration", 0.0f, where));
      t.offset = Number(tj, "offset", 0.0f, where);
      t.canTransitionToSelf = Bool(tj, "canTransitionToSelf", false, where);
      if (const nlohmann::json* cj = Member(tj, "conditions")) {
        if (!cj->is_array()) Fail(where, "\"conditions\" must be a list");
        for (size_t k = 0; k < cj->size(); ++k) {
          const std::string cw = where + ".conditions[" + std::to_string(k) + "]";
          const nlohmann::json& cond = (*cj)[k];
          if (!cond.is_object()) Fail(cw, "a condition is an object");
          AnimatorCondition ac;
          const std::string pname = String(cond, "parameter", cw);
          ac.parameter = c.FindParameter(pname);
          if (ac.parameter < 0) Fail(cw, "unknown parameter \"" + pname + "\"");
          ac.mode = Mode(String(cond, "mode", cw), cw);
          const AnimatorParameterType type = c.parameters[ac.parameter].type;
          // Bool and trigger parameters hold a flag and go with the modes true and false; int and
          // float go with the comparing modes.
          const bool flag = type == AnimatorParameterType::Bool || type == AnimatorParameterType::Trigger;
          const bool flagMode = ac.mode == AnimatorConditionMode::True || ac.mode == AnimatorConditionMode::False;
          // Allowed pairs are bool with true or false, trigger with true only, int with all four
          // comparisons, and float with Greater or Less only. The first test refuses a bool with
          // Greater or an int with true. A trigger with false passes it, as both sides are flags,
          // and is caught by the second.
          if (flag != flagMode || (type == AnimatorParameterType::Trigger && ac.mode == AnimatorConditionMode::False) ||
              (type == AnimatorParameterType::Float &&
               (ac.mode == AnimatorConditionMode::Equals || ac.mode == AnimatorConditionMode::NotEquals)))
            Fail(cw, "mode \"" + String(cond, "mode", cw) + "\" does not fit the parameter \"" + pname + "\"");
          // Flag modes need no number, so a "value" given with one is ignored.
          if (!flagMode) {
            const nlohmann::json* v = Member(cond, "value");
            if (!v || !v->is_number()) Fail(cw, "\"value\" (a number) is required");
            ac.value = v->get<float>();
          }
          t.conditions.push_back(ac);
        }
      }
      // An exit time of 0 is enough by itself; a negative one, like the default -1, counts as
      // none.
      if (t.conditions.empty() && t.exitTime < 0.0f)
        Fail(where, "a transition needs conditions or an exit time");
      c.transitions.push_back(t);
    }
    // Any State transitions are tried first, each group in file order.
    std::stable_partition(c.transitions.begin(), c.transitions.end(),
                          [](const AnimatorTransition& t) { return t.from < 0; });
  }

  // One binding per (path, property) that any clip moves.
  for (auto& clip : c.clips)
    for (auto& curve : clip.curves) {
      // Bindings are numbered in the order they are first met. Two clips that both move the
      // localPosition of "Arm" find the same entry and share one index, while its localScale gets
      // another.
      auto it = std::find_if(c.bindings.begin(), c.bindings.end(), [&](const AnimatorBinding& b) {
        return b.path == curve.path && b.property == curve.property;
      });
      if (it == c.bindings.end()) {
        c.bindings.push_back({curve.path, curve.property});
        // The push may move the vector's storage and invalidate the iterator, so it is taken
        // afresh before the index is worked out.
        it = c.bindings.end() - 1;
      }
      curve.binding = static_cast<int>(it - c.bindings.begin());
    }
}

// A controller name is a file name inside assets/anim: no folders, no dots first.
bool SafeName(const std::string& n) {
  // Dots inside the name are fine, so "boss.v2" passes, but "a..b" fails on the double dot and
  // "a/b" on the slash, which is not in the accepted set.
  if (n.empty() || n.size() > 100 || n[0] == '.') return false;
  return std::all_of(n.begin(), n.end(), [](char ch) {
    // isalnum is undefined for negative values, and a plain char above 127 may be negative, hence
    // the cast.
    return std::isalnum(static_cast<unsigned char>(ch)) || ch == '_' || ch == '-' || ch == ' ' || ch == '.';
  }) && n.find("..") == std::string::npos;
}

// A null entry records a name that failed to load. The map is built on first use, so it does not
// depend on the order in which static objects start up.
std::map<std::string, std::shared_ptr<const AnimatorController>>& Cache() {
  static std::map<std::string, std::shared_ptr<const AnimatorController>> cache;
  return cache;
}

}  // namespace

// Parse calls this while the list is still growing, so it then sees only the parameters read so
// far.
int AnimatorController::FindParameter(const std::string& n) const {
  for (size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].name == n) return static_cast<int>(i);
  return -1;
}

int AnimatorController::FindState(const std::string& n) const {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == n) return static_cast<int>(i);
  return -1;
}

// An index out of range and an empty state both give nullptr. The pointer leads into the
// controller's own clips, so it must not outlive the controller.
const AnimationClip* AnimatorController::StateClip(int i) const {
  if (i < 0 || i >= static_cast<int>(states.size()) || states[i].clip < 0) return nullptr;
  return &clips[states[i].clip];
}

// For a parsed controller this is above 0, since ParseClip refuses other lengths.
float AnimatorController::StateLength(int i) const {
  const AnimationClip* clip = StateClip(i);
  return clip ? clip->length : 1.0f;
}

// The name is stored unchecked, and error is written only on failure.
std::shared_ptr<AnimatorController> AnimatorController::FromJson(const nlohmann::json& j, const std::string& name,
                                                                 std::string& error) {
  auto c = std::make_shared<AnimatorController>();
  c->name = name;
  try {
    Parse(*c, j);
  } catch (const ParseError& e) {
    error = e.what();
    return nullptr;
  } catch (const nlohmann::json::exception& e) {
    // Covers errors thrown by the JSON library itself; their text lacks the "states[2]" style of
    // location that Fail adds.
    error = e.what();
    return nullptr;
  }
  return c;
}

std::shared_ptr<const AnimatorController> AnimatorController::Load(const std::string& name) {
  auto& cache = Cache();
  auto it = cache.find(name);
  if (it != cache.end()) return it->second;  // nullptr for a name that failed before
  std::shared_ptr<const AnimatorController> result;
  const std::string rel = "anim/" + name + ".json";
  std::string text, error;
  if (!SafeName(name)) {
    // The name is checked before the file is touched, so a refused name never reaches ReadFile.
    Debug::LogError("animator controller \"" + name + "\": not a plain asset name");
  } else if (!Assets::ReadFile(Assets::Path(rel), text)) {
    Debug::LogError("animator controller \"" + name + "\": cannot read " + Assets::Path(rel));
  } else {
    // With exceptions switched off, bad text gives a discarded value, which is tested below
    // instead of being caught.
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded()) {
      Debug::LogError(rel + ": not valid JSON");
    } else if (auto c = FromJson(j, name, error)) {
      result = c;
    } else {
      Debug::LogError(rel + ": " + error);
    }
  }
  // Failures are stored as well, so a broken asset is read and logged once and not on each
  // request. After ClearCache the next Load tries the file again.
  cache[name] = result;
  return result;
}

// Drops only the map's own references; a controller that is still held elsewhere stays alive.
void AnimatorController::ClearCache() { Cache().clear(); }

}  // namespace Arena
