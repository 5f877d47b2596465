/*
 * Picks the mesh a filter draws; once spec differs from builtSpec_, sharedMesh() fetches again,
 * dropping any private copy or mesh given to SetMesh.
 */
#include "platform/render/MeshFilter.h"

#include "platform/scene/ComponentRegistry.h"

namespace Arena {

ARENA_REGISTER_COMPONENT(MeshFilter)

void MeshFilter::Reflect(Fields& f) {
  Component::Reflect(f);
  f("mesh", spec);
}

Mesh* MeshFilter::sharedMesh() {
  if (!mesh_ || !(spec == builtSpec_)) {
    mesh_ = spec.Shared();
    builtSpec_ = spec;
    owned_ = false;
  }
  return mesh_.get();
}

Mesh* MeshFilter::mesh() {
  Mesh* shared = sharedMesh();
  if (shared && !owned_) {
    mesh_ = shared->Clone();
    owned_ = true;
  }
  return mesh_.get();
}

void MeshFilter::SetMesh(std::shared_ptr<Mesh> m) {
  mesh_ = std::move(m);
  // Recording the current spec stops sharedMesh() from replacing m straight away.
  builtSpec_ = spec;
  owned_ = mesh_ != nullptr;
}

}  // namespace Arena
