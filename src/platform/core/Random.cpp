/*
 * Draws pseudo-random integers and floats from one four-word state. InitState fills it from a
 * 32-bit seed, NextUInt steps it, and the integer and float draws take their bits from NextUInt.
 * The same seed and the same calls repeat the same results, so one extra draw shifts those after
 * it.
 */
#include "platform/core/Random.h"

namespace Arena {

namespace {
// xoshiro128** (Blackman and Vigna): small, fast, good enough for a game.
uint32_t s[4] = {0x9E3779B9u, 0x243F6A88u, 0xB7E15162u, 0x12345678u};

uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

uint32_t SplitMix(uint32_t& x) {
  uint32_t z = (x += 0x9E3779B9u);
  z = (z ^ (z >> 16)) * 0x85EBCA6Bu;
  z = (z ^ (z >> 13)) * 0xC2B2AE35u;
  return z ^ (z >> 16);
}
}  // namespace

void Random::InitState(uint32_t seed) {
  uint32_t x = seed;
  // The mixing is one-to-one and x differs each time, so at most one word can be 0; an all-zero
  // state would stay zero for good.
  for (auto& v : s) v = SplitMix(x);
}

uint32_t Random::NextUInt() {
  uint32_t result = Rotl(s[1] * 5, 7) * 9;
  uint32_t t = s[1] << 9;
  s[2] ^= s[0];
  s[3] ^= s[1];
  s[1] ^= s[2];
  s[0] ^= s[3];
  s[2] ^= t;
  s[3] = Rotl(s[3], 11);
  return result;
}

int Random::Range(int min, int max) {
  // Equal bounds use up no draw and must leave here, since a span of 0 below would divide by zero.
  if (min == max) return min;
  if (max > min) {
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    return static_cast<int>(min + static_cast<int64_t>(NextUInt() % span));
  }
  // Range(5, 2) has span 3 and gives 3, 4 or 5.
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(min) - max);
  return static_cast<int>(max + 1 + static_cast<int64_t>(NextUInt() % span));
}

// The top 24 bits fit a float exactly; dividing by 2^24 - 1 lets 1.0 come up.
float Random::value() { return static_cast<float>(NextUInt() >> 8) / 16777215.0f; }

float Random::Range(float min, float max) { return min + (max - min) * value(); }

}  // namespace Arena
