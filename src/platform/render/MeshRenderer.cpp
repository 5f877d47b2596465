#include "platform/render/MeshRenderer.h"

#include <algorithm>

#include "platform/core/Time.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/Renderer.h"
#include "platform/scene/ComponentRegistry.h"

namespace Arena {

ARENA_REGISTER_COMPONENT(MeshRenderer)

namespace {
// The enabled renderers in the order they were enabled. Each knows its place
// in the list; one that leaves leaves a hole there, and the holes are closed
// (keeping the order) before the list is next read. A scene's wake or unload
// enables or disables a thousand renderers: looking each one up in the list
// made that quadratic.
struct Listing {
  std::vector<MeshRenderer*> list;
  bool holes = false;
};
Listing& List() {
  static Listing l;
  return l;
}
}  // namespace

MeshRenderer::~MeshRenderer() { Unlist(); }

void MeshRenderer::OnEnable() {
  Renderer::Get();  // joins the frame on first use
  if (place_ >= 0) return;
  Listing& l = List();
  place_ = static_cast<long long>(l.list.size());
  l.list.push_back(this);
}
void MeshRenderer::OnDisable() { Unlist(); }
void MeshRenderer::OnDestroy() { Unlist(); }

void MeshRenderer::Unlist() {
  if (place_ < 0) return;
  Listing& l = List();
  l.list[static_cast<size_t>(place_)] = nullptr;
  l.holes = true;
  place_ = -1;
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

const std::vector<MeshRenderer*>& MeshRenderer::Enabled() {
  Listing& l = List();
  if (l.holes) {
    size_t kept = 0;
    for (MeshRenderer* r : l.list)
      if (r) {
        r->place_ = static_cast<long long>(kept);
        l.list[kept++] = r;
      }
    l.list.resize(kept);
    l.holes = false;
  }
  return l.list;
}

bool MeshRenderer::isVisible() const { return drawnFrame_ >= Time::frameCount - 1; }
bool MeshRenderer::AnyVisible() { return anyDrawnFrame_ >= Time::frameCount - 1; }

}  // namespace Arena
