#pragma once
// An animator controller asset: parameters, states with clips, transitions.
// Files live in assets/anim/<name>.json; the format is in this folder's README.

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/anim/AnimationClip.h"

namespace Arena {

enum class AnimatorParameterType { Bool, Int, Float, Trigger };

struct AnimatorParameter {
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Bool;
  float defaultFloat = 0.0f;
  int defaultInt = 0;
  bool defaultBool = false;
};

enum class AnimatorConditionMode {
  True,       ///< "true": bool set, or trigger set (consumed by the transition)
  False,      ///< "false": bool not set
  Equals,     ///< "Equals" value (int)
  NotEquals,  ///< "NotEquals" value (int)
  Greater,    ///< "Greater" than value (int or float)
  Less,       ///< "Less" than value (int or float)
};

struct AnimatorCondition {
  int parameter = -1;
  AnimatorConditionMode mode = AnimatorConditionMode::True;
  float value = 0.0f;
};

struct AnimatorTransition {
  int from = -1;  ///< state index, or -1 for "Any State"
  int to = -1;
  std::vector<AnimatorCondition> conditions;
  /// Normalised time of the source state at which the transition may leave
  /// (1 = the end of one pass); negative: no exit time, conditions only.
  float exitTime = -1.0f;
  /// Seconds of cross-fade; 0 switches at once.
  float duration = 0.0f;
  /// Normalised time the destination starts at.
  float offset = 0.0f;
  /// Any State transitions only: may restart the state that is playing.
  bool canTransitionToSelf = false;
};

struct AnimatorState {
  std::string name;
  int clip = -1;  ///< index into clips, -1 for an empty state (1 s long, moves nothing)
  float speed = 1.0f;
};

/// One (object path, property) that some clip of the controller moves.
struct AnimatorBinding {
  std::string path;
  ClipProperty property = ClipProperty::LocalPosition;
};

class AnimatorController {
 public:
  static constexpr const char* kAnyState = "Any State";

  std::string name;
  std::vector<AnimatorParameter> parameters;
  std::vector<AnimationClip> clips;
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> transitions;  ///< in file order; Any State ones are tried first
  std::vector<AnimatorBinding> bindings;
  int defaultState = 0;

  /// Index of a parameter or state by name, -1 when absent.
  int FindParameter(const std::string& n) const;
  int FindState(const std::string& n) const;
  /// Seconds of one pass of state i (its clip's length, 1 for an empty state).
  float StateLength(int i) const;
  const AnimationClip* StateClip(int i) const;

  /// Builds a controller from its json; nullptr and error ("transitions[2]: unknown state \"Jmp\"") when invalid.
  static std::shared_ptr<AnimatorController> FromJson(const nlohmann::json& j, const std::string& name,
                                                      std::string& error);
  /// The controller assets/anim/<name>.json, read once and shared until
  /// Engine::Reset. On failure logs one error line (once per name) and returns nullptr.
  static std::shared_ptr<const AnimatorController> Load(const std::string& name);
  /// Forgets the loaded controllers (Engine::Reset).
  static void ClearCache();

  /// Names already reported as missing parameters or states (one log line each).
  mutable std::set<std::string> reported;
};

}  // namespace Arena
