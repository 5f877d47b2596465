#include "platform/render/HapticCue.h"

#include <cmath>

namespace Arena::HapticCue {

Vector2 Shake(float cue, double t) {
  if (!(cue > 0.0f)) return {};
  const float amp = kShakePixels * Mathf::Clamp01(cue);
  // Two unrelated frequencies, neither a divisor of 60 frames a second, so
  // consecutive frames land apart and the view visibly jitters.
  const double two_pi = 6.283185307179586;
  const float x = static_cast<float>(std::sin(t * two_pi * 23.0));
  const float y = static_cast<float>(std::sin(t * two_pi * 17.0 + 1.3));
  Vector2 v{x, y * 0.6f};
  const float len = v.magnitude();
  // Kept inside the circle of radius amp (the two waves may peak together).
  if (len > 1.0f) v = v * (1.0f / len);
  return v * amp;
}

std::vector<Quad2D> Flash(float cue, float w, float h) {
  std::vector<Quad2D> out;
  if (!(cue > 0.0f) || w <= 0.0f || h <= 0.0f) return out;
  const float k = Mathf::Clamp01(cue);
  const float d = std::fmin(kFlashPixels * k + 2.0f, std::fmin(w, h) * 0.5f);
  const Color c{1.0f, 0.86f, 0.42f, kFlashAlpha * k};
  auto strip = [&](float x, float y, float sw, float sh) {
    Quad2D q;
    q.rect = {x, y, sw, sh};
    q.color = c;
    out.push_back(q);
  };
  strip(0, 0, w, d);          // bottom
  strip(0, h - d, w, d);      // top
  strip(0, d, d, h - 2 * d);  // left, between the two
  strip(w - d, d, d, h - 2 * d);  // right
  return out;
}

}  // namespace Arena::HapticCue
