#include "platform/render/DeformSet.h"

#include "platform/core/Transform.h"
#include "platform/deform/SquashStretch.h"

namespace Arena {

void DeformSet::Collect() {
  items_.clear();
  for (const SquashStretch* s : SquashStretch::Enabled()) {
    if (!s->isActiveAndEnabled() || s->strength == 0.0f) continue;
    const Transform* t = s->transform();
    if (!t) continue;
    // The deformation is given in the deformer's local space: go there, bend, come back.
    const Matrix4x4 w = t->localToWorldMatrix();
    items_.emplace_back(t, w * s->LocalMatrix() * w.inverse());
  }
}

Matrix4x4 DeformSet::Model(const Transform* t) const { return Model(t, t->localToWorldMatrix()); }

Matrix4x4 DeformSet::Model(const Transform* t, const Matrix4x4& world) const {
  Matrix4x4 m = world;
  if (items_.empty()) return m;
  // Walking up meets the inner deformer first; each one found wraps what is below it.
  for (const Transform* x = t; x; x = x->parent())
    for (const auto& [owner, bend] : items_)
      if (owner == x) m = bend * m;
  return m;
}

}  // namespace Arena
