/*
 * Drives state machines that pose object hierarchies over time. Awake puts an animator in a shared
 * list that one module advances each frame; parameters set by callers are only stored until then.
 * Advance makes sure a controller is loaded and bound, moves the clocks, tests transitions when no
 * cross-fade is running, and then writes the pose unless culled. A pose starts from the rest
 * values that Bind captured, is overlaid with the clip's curves, and is blended with a second one
 * during a fade. Parameters and bindings sit in arrays parallel to the controller's own, so one
 * index serves both.
 */
#include "platform/anim/Animator.h"

#include <cmath>

#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Fields.h"

namespace Arena {

ARENA_REGISTER_COMPONENT(Animator)

namespace {

// Every awake animator, advanced in the tweens phase after the tweens.
class AnimatorSystem final : public Module {
 public:
  static AnimatorSystem& Get() {
    static AnimatorSystem m;
    // Registration waits for the first animator to wake, and the flag keeps later calls from
    // adding the module again.
    if (!m.registered_) {
      m.registered_ = true;
      m.order = 50;  // after the tweens (40): a tween's handler may set parameters
      Engine::Get().AddModule(&m);
    }
    return m;
  }
  void Add(Animator* a) {
    list_.emplace_back(a);
    ++listSerial_;
  }
  void OnTweens(float dt) override {
    // Animators woken by a pose (a shown child) join the list past n and start next frame.
    const size_t n = list_.size();
    // Which animators run is asked again only when it may have changed: an
    // animator is destroyed, shown, hidden, enabled or disabled only with
    // the hierarchy's or the enabled version growing, and joins the list
    // with its serial. While they hold, the kept ones are advanced without
    // reading their handles and objects again; once an Advance changes one
    // (a pose that shows or hides an object), the rest are asked one by one
    // as before.
    const uint64_t hv = GameObject::hierarchyVersion(), ev = Behaviour::enabledVersion(), ls = listSerial_;
    if (live_.hierarchy != hv || live_.enabled != ev || live_.list != ls) {
      live_.runs.clear();
      for (size_t i = 0; i < n; ++i) {
        Animator* a = list_[i].get();
        if (a && a->isActiveAndEnabled()) live_.runs.push_back({a, i});
      }
      live_.hierarchy = hv;
      live_.enabled = ev;
      live_.list = ls;
    }
    // With next at n the second loop has nothing to do; it gets work only when the first loop
    // breaks off.
    size_t next = n;
    for (const Live::Run& r : live_.runs) {
      r.animator->Advance(dt);
      if (GameObject::hierarchyVersion() != hv || Behaviour::enabledVersion() != ev || listSerial_ != ls) {
        // The raw pointers in live_.runs may be stale from here on, so the rest go through their
        // handles, starting just past the animator that has already advanced. The versions kept in
        // live_ no longer match either, which makes the next frame rebuild the runs.
        next = r.place + 1;
        break;
      }
    }
    for (size_t i = next; i < n && i < list_.size(); ++i) {
      // Read by index each time: an animator waking inside Advance may grow list_ and move its
      // storage, which would break an iterator.
      Animator* a = list_[i].get();
      if (a && a->isActiveAndEnabled()) a->Advance(dt);
    }
    // A handle reads null only once its animator was destroyed, which grows
    // the hierarchy's version: the list is swept only after it grew.
    if (swept_ != GameObject::hierarchyVersion()) {
      swept_ = GameObject::hierarchyVersion();
      const size_t before = list_.size();
      list_.erase(std::remove_if(list_.begin(), list_.end(), [](const Ref<Animator>& r) { return r == nullptr; }),
                  list_.end());
      // Erasing shifts the entries behind it, so the places kept in live_.runs are wrong until the
      // new serial forces a rebuild.
      if (list_.size() != before) ++listSerial_;
    }
  }
  void OnReset() override {
    list_.clear();
    ++listSerial_;
    live_.runs.clear();
    AnimatorController::ClearCache();
  }

 private:
  bool registered_ = false;
  std::vector<Ref<Animator>> list_;
  uint64_t listSerial_ = 1;  // grows when the list gains or loses entries
  uint64_t swept_ = 0;       // the hierarchy version at the last sweep of null handles
  struct Live {
    struct Run {
      Animator* animator;
      size_t place;  // in list_
    };
    std::vector<Run> runs;  // the animators that run, in list order
    uint64_t hierarchy = 0, enabled = 0, list = 0;
  } live_;
};

// Summed frame times round; an exit time this close counts as reached.
constexpr float kTimeEpsilon = 1e-5f;

const char* ParamTypeName(AnimatorParameterType t) {
  switch (t) {
    case AnimatorParameterType::Bool: return "bool";
    case AnimatorParameterType::Int: return "int";
    case AnimatorParameterType::Float: return "float";
    case AnimatorParameterType::Trigger: return "trigger";
  }
  return "?";
}

}  // namespace

void Animator::Reflect(Fields& f) {
  Behaviour::Reflect(f);
  f("controller", controller);
  f("speed", speed);
  f("cullingMode", cullingMode);
}

void Animator::Awake() {
  AnimatorSystem::Get().Add(this);
  // Loading here makes the default state current before the first Advance, so state queries and
  // Play work right after waking.
  Ready();
}

void Animator::OnEnable() {
  // Only an enable that follows a disable restarts. The first enable leaves the state alone, so a
  // Play made before it is kept.
  if (restartOnEnable_) {
    restartOnEnable_ = false;
    Restart();
  }
}

void Animator::OnDisable() { restartOnEnable_ = true; }

// ----- controller -------------------------------------------------------------

bool Animator::Ready() {
  if (!controller.empty() && controller != loadedName_ && (!ctrl_ || ctrl_->name != controller)) {
    // Noted before the load, so a name that fails to load is tried once and not again on every
    // call that asks Ready.
    loadedName_ = controller;
    if (auto c = AnimatorController::Load(controller)) Install(c);
  }
  return ctrl_ != nullptr;
}

void Animator::SetController(const std::string& name) {
  controller = name;
  // Forgetting the old name and controller makes Ready load even when the same name is set again,
  // which restarts the animator with default parameters.
  loadedName_.clear();
  ctrl_.reset();
  Ready();
}

void Animator::SetController(std::shared_ptr<const AnimatorController> c) {
  if (!c) {
    ctrl_.reset();
    controller.clear();
    loadedName_.clear();
    return;
  }
  controller = c->name;
  // Marks the name as loaded, so Ready does not look for an asset of that name and replace the
  // controller given here.
  loadedName_ = c->name;
  Install(std::move(c));
}

void Animator::Install(std::shared_ptr<const AnimatorController> c) {
  ctrl_ = std::move(c);
  // Sized and ordered like the controller's parameters: FindParam returns an index into that list,
  // and the setters use it on params_ unchecked.
  params_.assign(ctrl_->parameters.size(), {});
  for (size_t i = 0; i < params_.size(); ++i) {
    const AnimatorParameter& p = ctrl_->parameters[i];
    params_[i] = {p.defaultFloat, p.defaultInt, p.defaultBool};
  }
  // The old bindings belong to the previous controller's indices. Bind runs again in the next
  // Advance, before any pose is written.
  bound_ = false;
  bindings_.clear();
  Restart();
}

// Returns to the default state and drops a running fade. Parameters keep their values, so after a
// disable and enable a bool that was true can trigger its transition again.
void Animator::Restart() {
  current_ = ctrl_ ? ctrl_->defaultState : -1;
  time_ = 0.0f;
  next_ = -1;
  nextTime_ = fade_ = fadeDuration_ = 0.0f;
}

void Animator::Report(const std::string& what) const {
  // The set of reported texts lives in the controller, so animators sharing one controller log the
  // same problem once between them, naming the object that met it first.
  if (ctrl_ && ctrl_->reported.insert(what).second)
    Debug::LogWarning("animator controller \"" + ctrl_->name + "\" (on \"" +
                      (gameObject() ? gameObject()->Path() : std::string("?")) + "\"): " + what);
}

// ----- parameters -------------------------------------------------------------

int Animator::FindParam(const std::string& name, AnimatorParameterType type) const {
  // The const getters come through here too, and a controller named by the field may still have to
  // be loaded, hence the cast.
  if (!const_cast<Animator*>(this)->Ready()) {
    if (!reportedNoController_) {
      reportedNoController_ = true;
      Debug::LogWarning("animator on \"" + (gameObject() ? gameObject()->Path() : std::string("?")) +
                        "\" has no controller; parameter \"" + name + "\" ignored");
    }
    return -1;
  }
  const int i = ctrl_->FindParameter(name);
  if (i < 0) {
    Report("no parameter \"" + name + "\"");
    return -1;
  }
  const AnimatorParameterType actual = ctrl_->parameters[i].type;
  if (actual != type) {
    Report("parameter \"" + name + "\" is a " + ParamTypeName(actual) + ", not a " + ParamTypeName(type));
    return -1;
  }
  return i;
}

void Animator::SetBool(const std::string& name, bool value) {
  if (int i = FindParam(name, AnimatorParameterType::Bool); i >= 0) params_[i].b = value;
}
bool Animator::GetBool(const std::string& name) const {
  int i = FindParam(name, AnimatorParameterType::Bool);
  return i >= 0 && params_[i].b;
}
void Animator::SetInteger(const std::string& name, int value) {
  if (int i = FindParam(name, AnimatorParameterType::Int); i >= 0) params_[i].i = value;
}
int Animator::GetInteger(const std::string& name) const {
  int i = FindParam(name, AnimatorParameterType::Int);
  return i >= 0 ? params_[i].i : 0;
}
void Animator::SetFloat(const std::string& name, float value) {
  if (int i = FindParam(name, AnimatorParameterType::Float); i >= 0) params_[i].f = value;
}
float Animator::GetFloat(const std::string& name) const {
  int i = FindParam(name, AnimatorParameterType::Float);
  return i >= 0 ? params_[i].f : 0.0f;
}
// A trigger is kept in the same b as a bool. What sets it apart is that Take clears it once a
// transition with a condition on it is taken.
void Animator::SetTrigger(const std::string& name) {
  if (int i = FindParam(name, AnimatorParameterType::Trigger); i >= 0) params_[i].b = true;
}
void Animator::ResetTrigger(const std::string& name) {
  if (int i = FindParam(name, AnimatorParameterType::Trigger); i >= 0) params_[i].b = false;
}
bool Animator::HasParameter(const std::string& name) const {
  return const_cast<Animator*>(this)->Ready() && ctrl_->FindParameter(name) >= 0;
}

// ----- states -----------------------------------------------------------------

void Animator::Play(const std::string& state, float normalizedTime) {
  if (!Ready()) {
    Debug::LogWarning("animator on \"" + (gameObject() ? gameObject()->Path() : std::string("?")) +
                      "\" has no controller; Play(\"" + state + "\") ignored");
    return;
  }
  const int s = ctrl_->FindState(state);
  if (s < 0) {
    Report("no state \"" + state + "\" to play");
    return;
  }
  current_ = s;
  // normalizedTime counts passes, time_ seconds: 0.5 in a state 2 seconds long starts at 1 second.
  time_ = normalizedTime * ctrl_->StateLength(s);
  next_ = -1;
  fade_ = fadeDuration_ = 0.0f;
}

AnimatorStateInfo Animator::Info(int state, double time) const {
  AnimatorStateInfo info;
  // A negative index means no such state, as with next_ outside a cross-fade, and yields the
  // default info with an empty name.
  if (!ctrl_ || state < 0) return info;
  info.name = ctrl_->states[state].name;
  info.length = ctrl_->StateLength(state);
  info.normalizedTime = static_cast<float>(time / info.length);
  const AnimationClip* clip = ctrl_->StateClip(state);
  info.loop = clip && clip->loop;
  return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int) const {
  const_cast<Animator*>(this)->Ready();
  return Info(current_, time_);
}
AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int) const { return Info(next_, nextTime_); }
bool Animator::IsInTransition(int) const { return next_ >= 0; }

const std::string& Animator::currentStateName() const {
  // The result is a reference, so the empty answer needs storage that outlives the call. A real
  // name points into the controller and is valid only while that controller lives.
  static const std::string none;
  const_cast<Animator*>(this)->Ready();
  return ctrl_ && current_ >= 0 ? ctrl_->states[current_].name : none;
}

bool Animator::Passes(const AnimatorTransition& t, float before, float after) const {
  // All conditions must hold; the first that fails ends the test. A transition without conditions
  // depends on its exit time alone.
  for (const AnimatorCondition& c : t.conditions) {
    const Param& p = params_[c.parameter];
    const bool isFloat = ctrl_->parameters[c.parameter].type == AnimatorParameterType::Float;
    const float v = isFloat ? p.f : static_cast<float>(p.i);
    bool ok = false;
    switch (c.mode) {
      case AnimatorConditionMode::True: ok = p.b; break;
      case AnimatorConditionMode::False: ok = !p.b; break;
      case AnimatorConditionMode::Equals: ok = p.i == static_cast<int>(c.value); break;
      case AnimatorConditionMode::NotEquals: ok = p.i != static_cast<int>(c.value); break;
      case AnimatorConditionMode::Greater: ok = v > c.value; break;
      case AnimatorConditionMode::Less: ok = v < c.value; break;
    }
    if (!ok) return false;
  }
  if (t.exitTime <= 0.0f) return true;  // no exit time, or leave at once
  const AnimationClip* clip = ctrl_->StateClip(current_);
  const float e = t.exitTime;
  // before and after count passes. With an exit time of 0.75, a step from 1.7 to 1.8 gives
  // floor(0.95) = 0 and floor(1.05) = 1, so it leaves. A condition that turns true only after the
  // crossing waits for the next pass.
  if (clip && clip->loop && e < 1.0f) {
    // A looping state leaves each time a pass crosses the exit time.
    return std::floor(after + kTimeEpsilon - e) > std::floor(before + kTimeEpsilon - e);
  }
  // Unlike the crossing test, this stays true once reached: with an exit time of 2, a condition
  // met during the fourth pass lets the state leave at once.
  return after + kTimeEpsilon >= e;
}

void Animator::Take(const AnimatorTransition& t) {
  // Only the triggers this transition tests are used up; others stay set for a later transition.
  for (const AnimatorCondition& c : t.conditions)
    if (ctrl_->parameters[c.parameter].type == AnimatorParameterType::Trigger) params_[c.parameter].b = false;
  // The offset is a fraction of the target's pass: 0.25 into a state 2 seconds long starts at 0.5
  // seconds.
  const float start = t.offset * ctrl_->StateLength(t.to);
  if (t.duration <= 0.0f) {
    current_ = t.to;
    time_ = start;
    return;
  }
  // current_ stays the state being left until Advance finds the fade complete and moves next_ into
  // its place.
  next_ = t.to;
  nextTime_ = start;
  fade_ = 0.0f;
  fadeDuration_ = t.duration;
}

void Animator::Advance(float dt) {
  if (!Ready() || current_ < 0) return;
  if (!bound_) Bind();
  const float d = dt * speed;
  // During a fade both states keep running and no transition is tested, so only Play, a restart or
  // a new controller can cut it short. The fade follows the animator's speed but not the states'
  // own speeds.
  if (next_ >= 0) {
    time_ += d * ctrl_->states[current_].speed;
    nextTime_ += d * ctrl_->states[next_].speed;
    fade_ += d;
    if (fade_ + kTimeEpsilon >= fadeDuration_) {
      current_ = next_;
      time_ = nextTime_;
      next_ = -1;
    }
  } else {
    const float length = ctrl_->StateLength(current_);
    // The position is taken on both sides of the time step because Passes needs to see whether the
    // exit time was crossed within it.
    const float before = static_cast<float>(time_ / length);
    time_ += d * ctrl_->states[current_].speed;
    const float after = static_cast<float>(time_ / length);
    // The order of the list is the priority: the first transition that passes is taken and the
    // rest wait for a later frame.
    for (const AnimatorTransition& t : ctrl_->transitions) {
      if (t.from >= 0 && t.from != current_) continue;
      // A negative from matches any current state. Without this check, such a transition with a
      // bool held true would re-enter its own target every frame.
      if (t.from < 0 && t.to == current_ && !t.canTransitionToSelf) continue;
      if (Passes(t, before, after)) {
        Take(t);
        break;
      }
    }
  }
  // Tested after the clocks and transitions, so a culled animator stays in step and skips only the
  // pose.
  if (cullingMode == AnimatorCullingMode::CullUpdateTransforms && !Seen()) return;
  WritePose();
}

bool Animator::Seen() const {
  if (renderers_.empty()) return true;
  // One static query can rule out every renderer and spare the walk over the list.
  if (!MeshRenderer::AnyVisible()) return false;
  for (const Ref<MeshRenderer>& r : renderers_)
    if (r && r->isVisible()) return true;
  return false;
}

// ----- pose -------------------------------------------------------------------

void Animator::Bind() {
  bound_ = true;
  // One entry per controller binding, found or not, so that a curve's binding index fits here as
  // well. An object that is missing leaves a null transform, which WritePose skips.
  bindings_.assign(ctrl_->bindings.size(), {});
  renderers_.clear();
  Transform* self = transform();
  if (!self) return;
  for (MeshRenderer* r : gameObject()->GetComponentsInChildren<MeshRenderer>(true)) renderers_.emplace_back(r);
  for (size_t i = 0; i < ctrl_->bindings.size(); ++i) {
    const AnimatorBinding& b = ctrl_->bindings[i];
    Transform* t = b.path.empty() ? self : self->Find(b.path);
    if (!t) {
      Report("no object \"" + b.path + "\" below the animator; its curves are skipped");
      continue;
    }
    Bound& out = bindings_[i];
    out.transform = Ref<Transform>(t);
    // The rest values are read before this controller writes its first pose; relative curves and
    // properties a clip does not key are based on them.
    out.restPosition = t->localPosition();
    out.restRotation = t->localRotation();
    out.restScale = t->localScale();
    out.restActive = t->gameObject() && t->gameObject()->activeSelf();
  }
}

void Animator::SampleState(int state, double time, std::vector<Pose>& pose) const {
  pose.resize(bindings_.size());
  // The pose vectors are reused between frames, so each binding's property is first set to rest.
  // Without this, a part that the current clip does not key would keep the value of an earlier
  // state.
  for (size_t i = 0; i < bindings_.size(); ++i) {
    const Bound& b = bindings_[i];
    switch (ctrl_->bindings[i].property) {
      case ClipProperty::LocalPosition: pose[i].v = b.restPosition; break;
      case ClipProperty::LocalEulerAngles: pose[i].q = b.restRotation; break;
      case ClipProperty::LocalScale: pose[i].v = b.restScale; break;
      case ClipProperty::Active: pose[i].v.x = b.restActive ? 1.0f : 0.0f; break;
    }
  }
  const AnimationClip* clip = ctrl_->StateClip(state);
  if (!clip) return;
  const float local = clip->LocalTime(time);
  for (const ClipCurve& c : clip->curves) {
    const Bound& b = bindings_[c.binding];
    const Vector3 value = c.Sample(local);
    Pose& p = pose[c.binding];
    switch (c.property) {
      case ClipProperty::LocalPosition: p.v = c.relative ? b.restPosition + value : value; break;
      case ClipProperty::LocalEulerAngles:
        // The rest rotation must stay on the left, since quaternion products do not commute.
        p.q = c.relative ? b.restRotation * Quaternion::Euler(value) : Quaternion::Euler(value);
        break;
      case ClipProperty::LocalScale: p.v = c.relative ? Vector3::Scale(b.restScale, value) : value; break;
      case ClipProperty::Active: p.v.x = value.x; break;
    }
  }
}

void Animator::WritePose() {
  if (bindings_.empty()) return;
  SampleState(current_, time_, poseA_);
  float w = 0.0f;
  if (next_ >= 0) {
    SampleState(next_, nextTime_, poseB_);
    // A fade 0.1 seconds into a duration of 0.4 gives a weight of 0.25 for the next state.
    w = fadeDuration_ > 0.0f ? Mathf::Clamp01(fade_ / fadeDuration_) : 1.0f;
  }
  for (size_t i = 0; i < bindings_.size(); ++i) {
    Transform* t = bindings_[i].transform.get();
    if (!t) continue;
    Pose p = poseA_[i];
    if (next_ >= 0) {
      p.v = Vector3::Lerp(poseA_[i].v, poseB_[i].v, w);
      p.q = Quaternion::Slerp(poseA_[i].q, poseB_[i].q, w);
      // Visibility cannot be blended, so it switches halfway: at a weight of 0.5 the next state's
      // value already applies.
      if (ctrl_->bindings[i].property == ClipProperty::Active) p.v.x = w < 0.5f ? poseA_[i].v.x : poseB_[i].v.x;
    }
    switch (ctrl_->bindings[i].property) {
      case ClipProperty::LocalPosition: t->SetLocalPosition(p.v); break;
      case ClipProperty::LocalEulerAngles: t->SetLocalRotation(p.q); break;
      case ClipProperty::LocalScale: t->SetLocalScale(p.v); break;
      case ClipProperty::Active: {
        GameObject* g = t->gameObject();
        const bool on = p.v.x > 0.5f;
        // Called only on a real change, since showing or hiding an object makes AnimatorSystem
        // give up its kept list for the frame.
        if (g && g->activeSelf() != on) g->SetActive(on);
        break;
      }
    }
  }
}

}  // namespace Arena
