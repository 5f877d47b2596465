/*
 * Lists a scene's root objects as plain pointers, valid while the scene's shared pointers hold
 * them, and takes in new roots.
 */
#include "platform/core/Assert.h"
#include "platform/core/Scene.h"


#include "platform/core/GameObject.h"

namespace Arena {

std::vector<GameObject*> Scene::GetRootGameObjects() const {
  std::vector<GameObject*> out;
  out.reserve(roots.size());
  for (auto& r : roots) out.push_back(r.get());
  return out;
}

void Scene::AddRoot(std::shared_ptr<GameObject> obj) {
  ARENA_ASSERT(obj && !obj->parentObject(), "Scene::AddRoot: object has a parent");
  // Must come before the move, which leaves obj empty.
  obj->SetSceneRecursive(this);
  roots.push_back(std::move(obj));
}

}  // namespace Arena
