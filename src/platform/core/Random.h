#pragma once
// Seedable uniform random numbers (one generator for the whole game, so a
// headless run with --seed N is reproducible).

#include <cstdint>

namespace Arena {

struct Random {
  /// Restarts the sequence from seed.
  static void InitState(uint32_t seed);
  /// Uniform integer in [min, max); equal bounds give min; when max < min the
  /// result lies in (max, min].
  static int Range(int min, int max);
  /// Uniform float in [min, max], both bounds included.
  static float Range(float min, float max);
  /// Uniform float in [0, 1], both included.
  static float value();
  /// Raw 32 random bits.
  static uint32_t NextUInt();
};

}  // namespace Arena
