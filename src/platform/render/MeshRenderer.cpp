#include "platform/render/MeshRenderer.h"

#include <algorithm>

#include "platform/core/Time.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/Renderer.h"
#include "platform/scene/ComponentRegistry.h"

namespace Arena {

ARENA_REGISTER_COMPONENT(MeshRenderer)

namespace {
std::vector<MeshRenderer*>& List() {
  static std::vector<MeshRenderer*> list;
  return list;
}
}  // namespace

MeshRenderer::~MeshRenderer() { Unlist(); }

void MeshRenderer::OnEnable() {
  Renderer::Get();  // joins the frame on first use
  if (std::find(List().begin(), List().end(), this) == List().end()) List().push_back(this);
}
void MeshRenderer::OnDisable() { Unlist(); }
void MeshRenderer::OnDestroy() { Unlist(); }

void MeshRenderer::Unlist() {
  auto& l = List();
  l.erase(std::remove(l.begin(), l.end(), this), l.end());
}

void MeshRenderer::Reflect(Fields& f) {
  Behaviour::Reflect(f);
  f("material", material);
  f("castShadows", castShadows);
  f("receiveShadows", receiveShadows);
}

Mesh* MeshRenderer::drawnMesh() const {
  // Asked for every drawn object every frame: the filter is looked up again
  // only once a component came or went somewhere.
  if (filterVersion_ != GameObject::hierarchyVersion()) {
    filter_ = GetComponent<MeshFilter>();
    filterVersion_ = GameObject::hierarchyVersion();
  }
  return filter_ ? filter_->sharedMesh() : nullptr;
}

MeshBounds MeshRenderer::worldBounds() const {
  Transform* t = transform();
  if (!t) return {};
  Mesh* m = drawnMesh();
  if (!m) return {t->position(), {}};
  return m->bounds().Transformed(t->localToWorldMatrix());
}

const std::vector<MeshRenderer*>& MeshRenderer::Enabled() { return List(); }

bool MeshRenderer::isVisible() const { return drawnFrame_ >= Time::frameCount - 1; }
bool MeshRenderer::AnyVisible() { return anyDrawnFrame_ >= Time::frameCount - 1; }

}  // namespace Arena
