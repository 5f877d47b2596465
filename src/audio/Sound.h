#pragma once
// One named sound of a registry: a clip with its playback settings, and the
// audio source the registry made for it when it woke.

#include <string>

#include "platform/audio/AudioSource.h"
#include "platform/core/Object.h"
#include "platform/scene/Fields.h"

namespace Arena {

/// A plain record; scene files list them in an AudioManager's "sounds".
struct Sound {
  /// Clip name: assets/sounds/<clip>.wav.
  std::string clip;
  float volume = 0.75f;
  float pitch = 1.0f;
  /// The name callers play it by; compared exactly, case included.
  std::string name;
  bool loop = false;
  /// The entry's own voice, made by the registry when it wakes (not a scene value).
  Ref<AudioSource> source;
};

/// A sound in a scene file: {"name": "BGM", "clip": "BGM", "volume": 0.5,
/// "pitch": 1, "loop": true}; absent members keep their defaults, unknown
/// members are an error.
template <>
struct FieldCodec<Sound> {
  static nlohmann::json Save(const Sound& s, Fields&);
  static void Load(const nlohmann::json& j, Sound& s, Fields&);
};

}  // namespace Arena
