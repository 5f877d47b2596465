/*
 * Logs numbered lines at a fixed rhythm of game time, at most one per Update.
 */
#include "launcher/Heartbeat.h"

#include "platform/core/Debug.h"
#include "platform/core/Time.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Fields.h"

namespace Arena {

ARENA_REGISTER_COMPONENT(Heartbeat)

void Heartbeat::Start() { next_ = Time::time + interval; }

void Heartbeat::Update() {
  if (Time::time + 1e-6f < next_) return;
  // Counts from the old deadline: due at 1.0 but run at 1.02, the next stays 2.0.
  next_ += interval;
  Debug::Log(text + " " + std::to_string(++beats_));
}

void Heartbeat::Reflect(Fields& f) {
  Behaviour::Reflect(f);
  f("interval", interval);
  f("text", text);
}

}  // namespace Arena
