/*
 * Turns the scene's sound entries into audio sources on this object, then looks an entry up by
 * name to play or stop it.
 */
#include "audio/AudioManager.h"

#include "platform/scene/ComponentRegistry.h"

namespace Arena {

ARENA_REGISTER_COMPONENT(AudioManager)

void AudioManager::Reflect(Fields& f) {
  Behaviour::Reflect(f);
  f("sounds", sounds);
}

void AudioManager::Awake() {
  singleton.TakeOver(this);
  // By reference, so the source stored below lands in the entry that Find later returns.
  for (Sound& s : sounds) {
    auto* src = gameObject()->AddComponent<AudioSource>();
    // The registry decides when a sound plays; a source must never start by itself.
    src->playOnAwake = false;
    src->clip = s.clip;
    src->volume = s.volume;
    src->pitch = s.pitch;
    src->loop = s.loop;
    s.source = src;
  }
}

void AudioManager::Start() { Play("Theme"); }

Sound* AudioManager::Find(const std::string& name) {
  for (Sound& s : sounds)
    if (s.name == name) return &s;
  return nullptr;
}

void AudioManager::Play(const std::string& name) {
  Sound* s = Find(name);
  // The source is unset until Awake has run, so an earlier call does nothing.
  if (s && s->source) s->source->Play();
}

void AudioManager::Stop(const std::string& name) {
  Sound* s = Find(name);
  if (s && s->source) s->source->Stop();
}

}  // namespace Arena
