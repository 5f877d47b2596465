/*
 * Turns linear progress from 0 to 1 into eased progress with one closed formula per ease, and
 * converts eases to and from their names. Evaluate settles the two ends first, so the formulas
 * only see t strictly between 0 and 1. The bounce eases share one helper, mirrored for In and
 * squeezed into halves for InOut. Nothing here keeps state between calls.
 */
#include "platform/tween/Ease.h"

#include <cmath>
#include <cstring>

namespace Arena::Easing {

namespace {
constexpr float kPi = 3.14159265358979f;
constexpr float kHalfPi = kPi * 0.5f;

// Four parabolas of the same steepness, tested from left to right. As n is d squared, the first
// reaches 1 at t = 1/d; the others are centred on 1.5/d, 2.25/d and 2.625/d and dip to 0.75,
// 0.9375 and 0.984375, touching 1 where they meet. For t = 0.5 the second applies: 0.5 - 0.54545 =
// -0.04545, giving 0.015625 + 0.75 = 0.765625. Expects t from 0 to 1.
float BounceOut(float t) {
  const float n = 7.5625f, d = 2.75f;
  if (t < 1.0f / d) return n * t * t;
  if (t < 2.0f / d) { t -= 1.5f / d; return n * t * t + 0.75f; }
  if (t < 2.5f / d) { t -= 2.25f / d; return n * t * t + 0.9375f; }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

struct NameEntry {
  Ease ease;
  const char* name;
};
// Name and Parse both search this table, so an ease without an entry reads as "Unset" and cannot
// be parsed.
constexpr NameEntry kNames[] = {
    {Ease::Unset, "Unset"},         {Ease::Linear, "Linear"},         {Ease::InSine, "InSine"},
    {Ease::OutSine, "OutSine"},     {Ease::InOutSine, "InOutSine"},   {Ease::InQuad, "InQuad"},
    {Ease::OutQuad, "OutQuad"},     {Ease::InOutQuad, "InOutQuad"},   {Ease::InCubic, "InCubic"},
    {Ease::OutCubic, "OutCubic"},   {Ease::InOutCubic, "InOutCubic"}, {Ease::InQuart, "InQuart"},
    {Ease::OutQuart, "OutQuart"},   {Ease::InOutQuart, "InOutQuart"}, {Ease::InQuint, "InQuint"},
    {Ease::OutQuint, "OutQuint"},   {Ease::InOutQuint, "InOutQuint"}, {Ease::InExpo, "InExpo"},
    {Ease::OutExpo, "OutExpo"},     {Ease::InOutExpo, "InOutExpo"},   {Ease::InCirc, "InCirc"},
    {Ease::OutCirc, "OutCirc"},     {Ease::InOutCirc, "InOutCirc"},   {Ease::InElastic, "InElastic"},
    {Ease::OutElastic, "OutElastic"}, {Ease::InOutElastic, "InOutElastic"}, {Ease::InBack, "InBack"},
    {Ease::OutBack, "OutBack"},     {Ease::InOutBack, "InOutBack"},   {Ease::InBounce, "InBounce"},
    {Ease::OutBounce, "OutBounce"}, {Ease::InOutBounce, "InOutBounce"},
};
}  // namespace

float Evaluate(Ease ease, float t, float s) {
  // The ends are exact for every ease, so a finished tween lands on its end value.
  if (t <= 0.0f) return 0.0f;
  // Some formulas miss the ends: OutExpo would stop at 1 - 1/1024, about 0.99902.
  if (t >= 1.0f) return 1.0f;
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InSine: return 1.0f - std::cos(t * kHalfPi);
    case Ease::OutSine: return std::sin(t * kHalfPi);
    case Ease::InOutSine: return -0.5f * (std::cos(kPi * t) - 1.0f);
    case Ease::InQuad: return t * t;
    case Ease::Unset:
    case Ease::OutQuad: return -t * (t - 2.0f);
    case Ease::InOutQuad: return t < 0.5f ? 2.0f * t * t : -1.0f + (4.0f - 2.0f * t) * t;
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: { float u = t - 1.0f; return u * u * u + 1.0f; }
    case Ease::InOutCubic: {
      if (t < 0.5f) return 4.0f * t * t * t;
      float u = 2.0f * t - 2.0f;
      return 0.5f * u * u * u + 1.0f;
    }
    case Ease::InQuart: return t * t * t * t;
    // u is negative here, so an even power is subtracted from 1, while the cubic and quintic
    // versions keep the sign and add.
    case Ease::OutQuart: { float u = t - 1.0f; return 1.0f - u * u * u * u; }
    case Ease::InOutQuart: {
      if (t < 0.5f) return 8.0f * t * t * t * t;
      float u = t - 1.0f;
      return 1.0f - 8.0f * u * u * u * u;
    }
    case Ease::InQuint: return t * t * t * t * t;
    case Ease::OutQuint: { float u = t - 1.0f; return 1.0f + u * u * u * u * u; }
    case Ease::InOutQuint: {
      if (t < 0.5f) return 16.0f * t * t * t * t * t;
      float u = 2.0f * t - 2.0f;
      return 0.5f * u * u * u * u * u + 1.0f;
    }
    case Ease::InExpo: return std::pow(2.0f, 10.0f * (t - 1.0f));
    case Ease::OutExpo: return 1.0f - std::pow(2.0f, -10.0f * t);
    case Ease::InOutExpo:
      // Both halves give 0.5 at t = 0.5, where each exponent is 0, so the curve has no jump.
      return t < 0.5f ? 0.5f * std::pow(2.0f, 20.0f * t - 10.0f) : 1.0f - 0.5f * std::pow(2.0f, -20.0f * t + 10.0f);
    case Ease::InCirc: return 1.0f - std::sqrt(1.0f - t * t);
    case Ease::OutCirc: { float u = t - 1.0f; return std::sqrt(1.0f - u * u); }
    case Ease::InOutCirc: {
      if (t < 0.5f) return 0.5f * (1.0f - std::sqrt(1.0f - 4.0f * t * t));
      float u = 2.0f * t - 2.0f;
      return 0.5f * (std::sqrt(1.0f - u * u) + 1.0f);
    }
    case Ease::InElastic: {
      const float c = 2.0f * kPi / 3.0f;
      // The sine repeats every 0.3 of t, and the offset 10.75 puts it at -1 for t = 1, so the
      // product ends at 1. Values in between can fall below 0.
      return -std::pow(2.0f, 10.0f * t - 10.0f) * std::sin((t * 10.0f - 10.75f) * c);
    }
    case Ease::OutElastic: {
      const float c = 2.0f * kPi / 3.0f;
      return std::pow(2.0f, -10.0f * t) * std::sin((t * 10.0f - 0.75f) * c) + 1.0f;
    }
    case Ease::InOutElastic: {
      const float c = 2.0f * kPi / 4.5f;
      if (t < 0.5f) return -0.5f * std::pow(2.0f, 20.0f * t - 10.0f) * std::sin((20.0f * t - 11.125f) * c);
      return 0.5f * std::pow(2.0f, -20.0f * t + 10.0f) * std::sin((20.0f * t - 11.125f) * c) + 1.0f;
    }
    // s sets how far the curve pulls back below 0 before rising; with s = 0 this is InCubic. For s
    // = 1 and t = 0.25: 0.0625 * (0.5 - 1) = -0.03125.
    case Ease::InBack: return t * t * ((s + 1.0f) * t - s);
    case Ease::OutBack: { float u = t - 1.0f; return u * u * ((s + 1.0f) * u + s) + 1.0f; }
    case Ease::InOutBack: {
      float s2 = s * 1.525f;
      float u = t * 2.0f;
      if (u < 1.0f) return 0.5f * (u * u * ((s2 + 1.0f) * u - s2));
      u -= 2.0f;
      return 0.5f * (u * u * ((s2 + 1.0f) * u + s2) + 2.0f);
    }
    case Ease::InBounce: return 1.0f - BounceOut(1.0f - t);
    case Ease::OutBounce: return BounceOut(t);
    case Ease::InOutBounce:
      return t < 0.5f ? 0.5f * (1.0f - BounceOut(1.0f - 2.0f * t)) : 0.5f * BounceOut(2.0f * t - 1.0f) + 0.5f;
  }
  // An ease value without a case above runs linearly.
  return t;
}

const char* Name(Ease ease) {
  for (const auto& e : kNames)
    if (e.ease == ease) return e.name;
  return "Unset";
}

// The match is exact, including case, and out stays untouched when it fails. "Unset" is in the
// table, so it parses successfully.
bool Parse(const char* name, Ease& out) {
  for (const auto& e : kNames)
    if (std::strcmp(e.name, name) == 0) {
      out = e.ease;
      return true;
    }
  return false;
}

}  // namespace Arena::Easing
