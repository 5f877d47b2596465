#include "throwing/BallScripts.h"

#include "platform/core/Engine.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Fields.h"

namespace Arena {

ARENA_REGISTER_COMPONENT(BallScripts)

void BallScripts::Reflect(Fields& f) {
  BallControl::Reflect(f);
  f("ballState", ballState);
  f("ballMaster", ballMaster);
  f("defaultDestroy", defaultDestroy);
}

void BallScripts::ClearSelf(float destroyTime) {
  ballState = BallState::Stop;
  GameObject* self = gameObject();
  if (!self) return;
  GameObject* root = self->parentObject() ? self->parentObject() : self;
  Destroy(root, destroyTime);
}

}  // namespace Arena
