#pragma once
// Plays an animator controller on an object: parameters decide, through the
// controller's transitions, which state (clip) moves the object's parts.
//
// When it runs (see Engine::Frame): every enabled animator of an active
// object advances in phase 5, "tweens", after the tweens, in creation order:
// time moves on, at most one transition is taken, then the pose is written.
// Parameter changes made in a frame's update act in the next tweens phase.
//
//   animator->SetBool("isJump", true);                       // a pulse: true now...
//   animator->GetCurrentAnimatorStateInfo().IsName("CastAnimation");
//
// Misuse by name (a parameter or state the controller lacks) logs one
// warning per name and controller and changes nothing.

#include <memory>
#include <string>
#include <vector>

#include "platform/anim/AnimatorController.h"
#include "platform/core/Behaviour.h"

namespace Arena {

/// What an animator plays, as of the last change.
struct AnimatorStateInfo {
  std::string name;            ///< "" when nothing plays (no controller)
  float normalizedTime = 0.0f; ///< passes played: 0..1 in the first, above 1 later (grows past 1 for a clip played once)
  float length = 0.0f;         ///< seconds of one pass
  bool loop = false;
  /// True for the state's name, also written "Base Layer.<name>".
  bool IsName(const std::string& n) const { return !name.empty() && (n == name || n == "Base Layer." + name); }
};

class MeshRenderer;

/// What an animator does while nobody sees it.
enum class AnimatorCullingMode {
  AlwaysAnimate = 0,         ///< poses written every frame
  CullUpdateTransforms = 1,  ///< time and transitions go on; the pose is written only
                             ///< while a renderer below it was drawn in the last frame
};

class Animator : public Behaviour {
 public:
  /// Controller asset name: assets/anim/<controller>.json.
  std::string controller;
  /// Multiplies the animator's time.
  float speed = 1.0f;
  /// Scene field "cullingMode" (0, 1). Culling suits figures whose pose no
  /// game code reads: a crowd. A headless run draws nothing, so there they
  /// never move; the state and its time stay exact, and the first frame they
  /// are seen again shows the right pose.
  AnimatorCullingMode cullingMode = AnimatorCullingMode::AlwaysAnimate;

  void Reflect(Fields& f) override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  /// Loads and plays the controller assets/anim/<name>.json from its default
  /// state (parameters at their defaults). A controller that fails to load
  /// logs once and leaves the animator inert.
  void SetController(const std::string& name);
  /// Plays a controller built in code (tests, tools).
  void SetController(std::shared_ptr<const AnimatorController> c);
  const AnimatorController* runtimeController() const { return ctrl_.get(); }

  void SetBool(const std::string& name, bool value);
  bool GetBool(const std::string& name) const;
  void SetInteger(const std::string& name, int value);
  int GetInteger(const std::string& name) const;
  void SetFloat(const std::string& name, float value);
  float GetFloat(const std::string& name) const;
  /// Sets a trigger; it stays set until a transition uses it or ResetTrigger.
  void SetTrigger(const std::string& name);
  void ResetTrigger(const std::string& name);
  bool HasParameter(const std::string& name) const;

  /// Switches to the state now (current state name changes at once), from
  /// normalizedTime of its first pass; a running cross-fade is dropped. The
  /// pose follows in the next tweens phase.
  void Play(const std::string& state, float normalizedTime = 0.0f);
  /// The state playing (during a cross-fade: the state being left). Layer 0 only.
  AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer = 0) const;
  /// The state a cross-fade leads to (empty name when none).
  AnimatorStateInfo GetNextAnimatorStateInfo(int layer = 0) const;
  bool IsInTransition(int layer = 0) const;
  /// Name of the current state ("" without a controller).
  const std::string& currentStateName() const;

  /// Advances by dt seconds of game time and writes the pose. The engine
  /// calls it in the tweens phase; tests may call it to step one animator.
  void Advance(float dt);

 private:
  struct Param {
    float f = 0.0f;
    int i = 0;
    bool b = false;
  };
  struct Bound {
    Ref<Transform> transform;
    Vector3 restPosition, restScale;
    Quaternion restRotation;
    bool restActive = true;
  };
  struct Pose {
    Vector3 v;
    Quaternion q;
  };

  bool Ready();
  void Install(std::shared_ptr<const AnimatorController> c);
  int FindParam(const std::string& name, AnimatorParameterType type) const;
  void Report(const std::string& what) const;
  void Restart();
  void Bind();
  bool Passes(const AnimatorTransition& t, float before, float after) const;
  void Take(const AnimatorTransition& t);
  AnimatorStateInfo Info(int state, double time) const;
  void SampleState(int state, double time, std::vector<Pose>& pose) const;
  void WritePose();
  /// A renderer below it was drawn in the last frame (or it has none).
  bool Seen() const;

  std::shared_ptr<const AnimatorController> ctrl_;
  std::string loadedName_;  // the controller name last loaded (or tried)
  mutable bool reportedNoController_ = false;
  std::vector<Param> params_;
  int current_ = -1;
  double time_ = 0.0;  // seconds in the current state (state speed applied), summed in double
  int next_ = -1;
  double nextTime_ = 0.0;
  float fade_ = 0.0f, fadeDuration_ = 0.0f;
  bool bound_ = false;
  bool restartOnEnable_ = false;
  std::vector<Bound> bindings_;
  std::vector<Ref<MeshRenderer>> renderers_;  // below it, found with the bindings
  std::vector<Pose> poseA_, poseB_;
};

}  // namespace Arena
