#pragma once
// Holds the mesh an object draws with (its MeshRenderer draws it).

#include <memory>

#include "platform/core/Component.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshSpec.h"

namespace Arena {

class MeshFilter : public Component {
 public:
  /// The procedural shape (scene field "mesh"); changing it rebuilds the mesh.
  MeshSpec spec;

  void Reflect(Fields& f) override;

  /// The mesh drawn, shared with every filter of an equal spec. Do not edit
  /// its vertices; nullptr when there is no shape. Valid while this filter lives.
  Mesh* sharedMesh();
  /// This filter's own copy of the mesh, made on first call: edit it freely
  /// (call MarkDirty after). nullptr when there is no shape.
  Mesh* mesh();
  /// Draws m from now on (nullptr: back to the shape its MeshSpec describes).
  void SetMesh(std::shared_ptr<Mesh> m);

 private:
  std::shared_ptr<Mesh> mesh_;
  MeshSpec builtSpec_;
  bool owned_ = false;
};

}  // namespace Arena
