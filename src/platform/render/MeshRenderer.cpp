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
  MeshFilter* mf = GetComponent<MeshFilter>();
  return mf ? mf->sharedMesh() : nullptr;
}

MeshBounds MeshRenderer::worldBounds() const {
  Transform* t = transform();
  if (!t) return {};
  Mesh* m = drawnMesh();
  if (!m) return {t->position(), {}};
  const MeshBounds& b = m->bounds();
  // Transform the local box's eight corners and box them again.
  Matrix4x4 w = t->localToWorldMatrix();
  Vector3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
  for (int i = 0; i < 8; ++i) {
    Vector3 c = b.center + Vector3{(i & 1) ? b.extents.x : -b.extents.x, (i & 2) ? b.extents.y : -b.extents.y,
                                   (i & 4) ? b.extents.z : -b.extents.z};
    Vector3 p = w.MultiplyPoint3x4(c);
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
  }
  return {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

const std::vector<MeshRenderer*>& MeshRenderer::Enabled() { return List(); }

bool MeshRenderer::isVisible() const { return drawnFrame_ >= Time::frameCount - 1; }
bool MeshRenderer::AnyVisible() { return anyDrawnFrame_ >= Time::frameCount - 1; }

}  // namespace Arena
