/*
 * Converts a sound entry to and from scene JSON, rejecting a wrongly typed or unknown member with
 * an error that names it.
 */
#include "audio/Sound.h"

namespace Arena {

nlohmann::json FieldCodec<Sound>::Save(const Sound& s, Fields&) {
  return {{"clip", s.clip}, {"volume", s.volume}, {"pitch", s.pitch}, {"name", s.name}, {"loop", s.loop}};
}

void FieldCodec<Sound>::Load(const nlohmann::json& j, Sound& s, Fields&) {
  // At most 80 characters of the value are quoted, which keeps the message short.
  if (!j.is_object()) throw FieldError("expected a sound {\"name\": ..., \"clip\": ...}, got " + j.dump().substr(0, 80));
  // Walks the members present, so an absent one leaves s untouched; a throw midway keeps those
  // already assigned.
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& k = it.key();
    const auto& v = it.value();
    if (k == "clip" || k == "name") {
      if (!v.is_string()) throw FieldError("sound member '" + k + "' must be a string");
      (k == "clip" ? s.clip : s.name) = v.get<std::string>();
    } else if (k == "volume" || k == "pitch") {
      // Integers pass too: "pitch": 1 is stored as 1.0f.
      if (!v.is_number()) throw FieldError("sound member '" + k + "' must be a number");
      (k == "volume" ? s.volume : s.pitch) = v.get<float>();
    } else if (k == "loop") {
      if (!v.is_boolean()) throw FieldError("sound member 'loop' must be true or false");
      s.loop = v.get<bool>();
    } else {
      throw FieldError("unknown sound member '" + k + "'");
    }
  }
}

}  // namespace Arena
