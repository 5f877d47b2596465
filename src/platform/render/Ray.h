#pragma once
// A half line in world space.

#include "platform/core/Math.h"

namespace Arena {

struct Ray {
  Vector3 origin;
  /// Unit length.
  Vector3 direction = Vector3::forward();
  Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace Arena
