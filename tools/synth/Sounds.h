#pragma once
// The game's sounds, one per name the game plays, made from scratch.

#include <vector>

#include "Dsp.h"

namespace Synth {

struct SoundDef {
  const char* name;  ///< file name without ".wav", the name the game plays
  double seconds;    ///< exact length of the clip
  bool loop;         ///< made to repeat without a click
  Buffer (*make)();
};

/// Every sound, in a fixed order.
const std::vector<SoundDef>& Sounds();

}  // namespace Synth
