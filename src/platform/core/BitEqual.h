#pragma once
// Bitwise equality of plain records, for caches that must notice any write.

#include <cstdint>
#include <cstring>
#include <type_traits>

namespace Arena {

/// Bitwise equality of plain float records: any change of a value counts (a
/// NaN equals itself, so it does not look new every time).
/// Vectors and quaternions compare as whole machine words: the physics step
/// and the UI pass test every object each time, and a memcmp left as a
/// library call costs more than the test itself (the caller spills its
/// registers around it).
template <class T>
inline bool BitEqual(const T& a, const T& b) {
  static_assert(std::is_trivially_copyable_v<T>);
  const char* pa = reinterpret_cast<const char*>(&a);
  const char* pb = reinterpret_cast<const char*>(&b);
  if constexpr (sizeof(T) == 12 || sizeof(T) == 16) {
    std::uint64_t a0, b0;
    std::memcpy(&a0, pa, 8);
    std::memcpy(&b0, pb, 8);
    if constexpr (sizeof(T) == 12) {
      std::uint32_t a1, b1;
      std::memcpy(&a1, pa + 8, 4);
      std::memcpy(&b1, pb + 8, 4);
      return ((a0 ^ b0) | (a1 ^ b1)) == 0;
    } else {
      std::uint64_t a1, b1;
      std::memcpy(&a1, pa + 8, 8);
      std::memcpy(&b1, pb + 8, 8);
      return ((a0 ^ b0) | (a1 ^ b1)) == 0;
    }
  } else {
    return std::memcmp(pa, pb, sizeof(T)) == 0;
  }
}

}  // namespace Arena
