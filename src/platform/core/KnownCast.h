#pragma once
// dynamic_cast<T*> for the questions asked of every component all the time:
// component searches (GetComponent and the walks below an object) and the
// walks over a whole scene (waking and destroying it, finding things in it). An object of
// a given class always holds its T part at the same place, so the answer for
// the first object of each class is dynamic_cast's, and every later object
// of that class gets the same answer from a table, without dynamic_cast's
// walk of the class tree (and its comparisons of type names). One table per
// target type and thread; a class the table has no room for is cast as
// before. A thread's tables are made by its first cast: a table held in the
// thread's own storage would be set up for every thread the program starts
// (the renderer's and the sound's too, some twenty), a few hundred KB each
// for the couple of hundred types the game searches for.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <typeinfo>

namespace Arena {

template <class T, class Base>
T* KnownCast(Base* p) {
  if constexpr (std::is_base_of_v<T, Base>) return p;  // an upcast needs no look-up
  if (!p) return nullptr;
  struct Slot {
    const std::type_info* type = nullptr;
    std::ptrdiff_t offset = 0;  // from p to its T part
    bool isT = false;
  };
  static constexpr size_t kSlots = 256, kProbes = 8;
  thread_local std::unique_ptr<Slot[]> made;
  if (!made) made = std::make_unique<Slot[]>(kSlots);
  Slot* table = made.get();
  const std::type_info* type = &typeid(*p);
  size_t i = (reinterpret_cast<uintptr_t>(type) >> 4) & (kSlots - 1);
  for (size_t probe = 0; probe < kProbes; ++probe, i = (i + 1) & (kSlots - 1)) {
    Slot& s = table[i];
    if (s.type == type)
      return s.isT ? reinterpret_cast<T*>(reinterpret_cast<char*>(p) + s.offset) : nullptr;
    if (!s.type) {
      T* t = dynamic_cast<T*>(p);
      s.type = type;
      s.isT = t != nullptr;
      s.offset = t ? reinterpret_cast<char*>(t) - reinterpret_cast<char*>(p) : 0;
      return t;
    }
  }
  return dynamic_cast<T*>(p);
}

}  // namespace Arena
