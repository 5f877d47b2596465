#pragma once
// Easing functions: how a tween's progress (0..1 of its duration) maps to the
// share of the way from its start value to its end value.

namespace Arena {

/// The built-in eases (Robert Penner's set). Unset means "the default ease"
/// (Tweens::defaultEase, OutQuad unless changed).
enum class Ease {
  Unset,
  Linear,
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InQuint, OutQuint, InOutQuint,
  InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc,
  InElastic, OutElastic, InOutElastic,
  InBack, OutBack, InOutBack,
  InBounce, OutBounce, InOutBounce,
};

/// How a tween with several loops runs each pass.
enum class LoopType {
  Restart,      ///< every pass runs start -> end again
  Yoyo,         ///< passes alternate start -> end, end -> start
  Incremental,  ///< every pass starts where the last ended and moves by (end - start) again
};

namespace Easing {
/// The eased share for progress t in [0, 1]. Back and elastic eases leave
/// [0, 1] on the way (overshoot); every ease gives 0 at 0 and 1 at 1.
/// Unset evaluates as OutQuad. overshoot is the Back eases' overshoot amount.
float Evaluate(Ease ease, float t, float overshoot = 1.70158f);
/// The name as written in scene files ("OutQuad"); "Unset" for Unset.
const char* Name(Ease ease);
/// The ease of a name as Name() writes it; false when unknown.
bool Parse(const char* name, Ease& out);
}  // namespace Easing

}  // namespace Arena
