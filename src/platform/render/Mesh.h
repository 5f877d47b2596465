#pragma once
// Triangle meshes kept on the CPU and uploaded to the GPU when drawn.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace Arena {

/// Axis-aligned box: centre and half extents. (Named apart from the physics
/// layer's Bounds, which holds full sizes: one name for two layouts would let
/// the linker pick either's inline members in a build that does not inline them.)
struct MeshBounds {
  Vector3 center;
  Vector3 extents;
  Vector3 min() const { return center - extents; }
  Vector3 max() const { return center + extents; }
  /// The box around this box's eight corners carried by m (a local box put
  /// into the world by a local-to-world matrix).
  MeshBounds Transformed(const Matrix4x4& m) const;
};

/// One indexed triangle list. vertices, normals and uv run in parallel (one
/// entry per vertex); triangles holds three vertex indices per triangle,
/// clockwise as seen from the front (the engine's left-handed convention:
/// Cross(b - a, c - a) points out of the front face).
///
/// Whoever edits the arrays (a deformer) calls MarkDirty() afterwards; the
/// renderer uploads again before the next draw. Headless, a mesh never
/// touches the GPU.
class Mesh {
 public:
  Mesh() = default;
  ~Mesh();
  Mesh(const Mesh&) = delete;
  Mesh& operator=(const Mesh&) = delete;

  std::string name;
  std::vector<Vector3> vertices;
  std::vector<Vector3> normals;
  std::vector<Vector2> uv;
  std::vector<uint32_t> triangles;

  /// The vertices changed: bounds are recomputed and the GPU copy refreshed.
  void MarkDirty();
  /// Bumped by MarkDirty.
  uint32_t version() const { return version_; }
  /// Box around the vertices (object space), recomputed after MarkDirty.
  const MeshBounds& bounds() const;
  /// Smooth normals from the triangles (area weighted), then MarkDirty.
  void RecalculateNormals();
  /// A deep copy (no GPU state), named like this one.
  std::shared_ptr<Mesh> Clone() const;
  int vertexCount() const { return static_cast<int>(vertices.size()); }

  // Renderer state; 0 while not uploaded.
  unsigned vao = 0, vbo = 0, ibo = 0;
  uint32_t uploadedVersion = 0;
  /// Renderer state: the vertex arrays the mesh's instanced runs draw with
  /// (vao first, then more over the same buffers), each with the instance its
  /// instance attributes start at (-1: not pointed yet) and the last draw
  /// phase that used it.
  struct InstanceView {
    unsigned vao = 0;
    int first = -1;
    uint64_t used = 0;
  };
  std::vector<InstanceView> views;
  /// Meshes made before this one (the renderer's drawing order of meshes).
  uint64_t serial() const { return serial_; }

 private:
  static uint64_t NextSerial();
  uint64_t serial_ = NextSerial();
  uint32_t version_ = 1;
  mutable uint32_t boundsVersion_ = 0;
  mutable MeshBounds bounds_;
};

}  // namespace Arena
