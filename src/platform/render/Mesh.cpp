/*
 * Keeps what is derived from a mesh's arrays in step with them through a version counter.
 * MarkDirty raises it, and bounds() recomputes its box only when the counter has moved since the
 * last call. An array edited without MarkDirty therefore keeps the old box.
 */
#include "platform/render/Mesh.h"

#include <algorithm>
#include <atomic>

#include "platform/render/GL.h"

namespace Arena {

Mesh::~Mesh() {
  // Comes before the context check so that the set drops its pointer to this mesh even when no
  // context is left.
  gl::UploadedMeshes().erase(this);
  // Buffers made under a context that has gone since are gone with it.
  if (!gl::ContextAlive()) return;
  if (vao) gl::DeleteVertexArrays(1, &vao);
  // Starts at 1 because the first view holds the same vertex array as vao, which is already
  // deleted above.
  for (size_t i = 1; i < views.size(); ++i) gl::DeleteVertexArrays(1, &views[i].vao);
  if (vbo) gl::DeleteBuffers(1, &vbo);
  if (ibo) gl::DeleteBuffers(1, &ibo);
}

MeshBounds MeshBounds::Transformed(const Matrix4x4& m) const {
  Vector3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
  for (int i = 0; i < 8; ++i) {
    // The low three bits of i pick the signs: i = 5 (binary 101) gives +x, -y, +z.
    Vector3 c = center + Vector3{(i & 1) ? extents.x : -extents.x, (i & 2) ? extents.y : -extents.y,
                                 (i & 4) ? extents.z : -extents.z};
    Vector3 p = m.MultiplyPoint3x4(c);
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
  }
  return {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

void Mesh::MarkDirty() { ++version_; }

uint64_t Mesh::NextSerial() {
  static std::atomic<uint64_t> next{0};
  return next++;
}

const MeshBounds& Mesh::bounds() const {
  // version_ starts at 1 and boundsVersion_ at 0, so the first call always computes.
  if (boundsVersion_ == version_) return bounds_;
  boundsVersion_ = version_;
  if (vertices.empty()) {
    bounds_ = {};
    return bounds_;
  }
  Vector3 lo = vertices[0], hi = vertices[0];
  for (const Vector3& v : vertices) {
    lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
    hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
  }
  bounds_ = {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
  return bounds_;
}

void Mesh::RecalculateNormals() {
  normals.assign(vertices.size(), Vector3::zero());
  // Testing i + 2 leaves out an incomplete triple at the end: with 7 indices, only 0 to 5 are
  // used.
  for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
    uint32_t a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
    if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size()) continue;
    // Unnormalised cross product: larger triangles weigh more.
    Vector3 n = Vector3::Cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
    normals[a] += n;
    normals[b] += n;
    normals[c] += n;
  }
  for (Vector3& n : normals) {
    // A vertex that no triangle uses, or whose normals cancel out, has no direction and gets up
    // instead.
    Vector3 u = n.normalized();
    n = u == Vector3::zero() ? Vector3::up() : u;
  }
  MarkDirty();
}

std::shared_ptr<Mesh> Mesh::Clone() const {
  // The new mesh has its own serial and version and no GPU handles, so the two never share
  // buffers.
  auto m = std::make_shared<Mesh>();
  m->name = name;
  m->vertices = vertices;
  m->normals = normals;
  m->uv = uv;
  m->triangles = triangles;
  return m;
}

}  // namespace Arena
