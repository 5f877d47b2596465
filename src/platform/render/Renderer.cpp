#include "platform/render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <set>
#include <vector>

#include "platform/core/Debug.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/input/Screen.h"
#include "platform/haptics/Haptics.h"
#include "platform/render/Camera.h"
#include "platform/render/DeformSet.h"
#include "platform/render/DrawList2D.h"
#include "platform/render/GL.h"
#include "platform/render/HapticCue.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/MeshSpec.h"
#include "platform/render/Screenshot.h"
#include "platform/render/Shader.h"
#include "platform/render/Texture.h"
#include "platform/render/Window.h"

namespace Arena {

namespace {

// An sRGB colour's rgb in linear light, as the lit shader's toLinear.
Vector3 ToLinear(const Color& c) {
  auto f = [](float v) { return std::pow(std::max(v, 0.0f), 2.2f); };
  return {f(c.r), f(c.g), f(c.b)};
}

float Det3(const Matrix4x4& m) {
  return m.at(0, 0) * (m.at(1, 1) * m.at(2, 2) - m.at(1, 2) * m.at(2, 1)) -
         m.at(0, 1) * (m.at(1, 0) * m.at(2, 2) - m.at(1, 2) * m.at(2, 0)) +
         m.at(0, 2) * (m.at(1, 0) * m.at(2, 1) - m.at(1, 1) * m.at(2, 0));
}

// An OpenGL-style view matrix (looking down -z) with the given basis.
Matrix4x4 ViewFromBasis(Vector3 eye, Vector3 s, Vector3 u, Vector3 f) {
  Matrix4x4 v;
  v.at(0, 0) = s.x; v.at(0, 1) = s.y; v.at(0, 2) = s.z; v.at(0, 3) = -Vector3::Dot(s, eye);
  v.at(1, 0) = u.x; v.at(1, 1) = u.y; v.at(1, 2) = u.z; v.at(1, 3) = -Vector3::Dot(u, eye);
  v.at(2, 0) = -f.x; v.at(2, 1) = -f.y; v.at(2, 2) = -f.z; v.at(2, 3) = Vector3::Dot(f, eye);
  return v;
}

struct DrawItem {
  MeshRenderer* renderer;
  Mesh* mesh;
  Matrix4x4 model;
  float distance;
  unsigned texture = 0;   // GL name
  bool mirrored = false;  // negative scale: front faces turn round
  int instance = 0;       // place in the frame's instance buffer
};

// One instance in the instance buffer, in floats: model matrix (16), normal
// matrix (3 columns of 3), colour (4), emission and smoothness (4), tiling,
// lit and shadows-on (4). The lit and depth shaders read them at attribute
// locations 3 to 12.
constexpr int kInstanceFloats = 37;

// Writes the item's instance values at d (kInstanceFloats of them).
void WriteInstance(float* d, const DrawItem& it, bool shadowsOn) {
  const Material& mat = it.renderer->material;
  const Matrix4x4& m = it.model;
  std::copy(m.m, m.m + 16, d);
  // The normal matrix: the inverse transpose of the model's 3x3 part, whose
  // columns are the cross products of the model's columns over its determinant.
  const Vector3 a0{m.at(0, 0), m.at(1, 0), m.at(2, 0)}, a1{m.at(0, 1), m.at(1, 1), m.at(2, 1)},
      a2{m.at(0, 2), m.at(1, 2), m.at(2, 2)};
  const Vector3 n0 = Vector3::Cross(a1, a2), n1 = Vector3::Cross(a2, a0), n2 = Vector3::Cross(a0, a1);
  const float det = Vector3::Dot(a0, n0);
  const float k = det != 0.0f ? 1.0f / det : 1.0f;
  const float normal[9] = {n0.x * k, n0.y * k, n0.z * k, n1.x * k, n1.y * k, n1.z * k, n2.x * k, n2.y * k, n2.z * k};
  std::copy(normal, normal + 9, d + 16);
  const float rest[12] = {mat.color.r,    mat.color.g,    mat.color.b,    mat.color.a,
                          mat.emission.r, mat.emission.g, mat.emission.b, mat.smoothness,
                          mat.tiling.x,   mat.tiling.y,   mat.lit ? 1.0f : 0.0f,
                          shadowsOn && it.renderer->receiveShadows ? 1.0f : 0.0f};
  std::copy(rest, rest + 12, d + 25);
}

// Points a mesh's instance attributes at the instances from first on.
void PointInstances(unsigned buffer, int first) {
  gl::BindBuffer(GL_ARRAY_BUFFER, buffer);
  const GLsizei stride = kInstanceFloats * sizeof(float);
  auto at = [&](int floats) {
    return reinterpret_cast<void*>(static_cast<uintptr_t>((static_cast<size_t>(first) * kInstanceFloats + floats) *
                                                          sizeof(float)));
  };
  for (int c = 0; c < 4; ++c) gl::VertexAttribPointer(3 + c, 4, GL_FLOAT, GL_FALSE, stride, at(c * 4));
  for (int c = 0; c < 3; ++c) gl::VertexAttribPointer(7 + c, 3, GL_FLOAT, GL_FALSE, stride, at(16 + c * 3));
  gl::VertexAttribPointer(10, 4, GL_FLOAT, GL_FALSE, stride, at(25));
  gl::VertexAttribPointer(11, 4, GL_FLOAT, GL_FALSE, stride, at(29));
  gl::VertexAttribPointer(12, 4, GL_FLOAT, GL_FALSE, stride, at(33));
}

// A mesh's vertex layout in its bound vertex array: position, normal and uv
// from its vertex buffer (bound to GL_ARRAY_BUFFER), and the instance values
// (locations 3 to 12) one set per instance, pointed at for each run.
void SetMeshAttributes() {
  const GLsizei stride = 8 * sizeof(float);
  gl::EnableVertexAttribArray(0);
  gl::VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
  gl::EnableVertexAttribArray(1);
  gl::VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
  gl::EnableVertexAttribArray(2);
  gl::VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
  for (unsigned a = 3; a <= 12; ++a) {
    gl::EnableVertexAttribArray(a);
    gl::VertexAttribDivisor(a, 1);
  }
}

// One corner of a screen quad: position in pixels, texture coordinates, and
// the colour as four bytes (the quad shader reads them as 0..1).
struct QuadVertex {
  float x, y, u, v;
  uint8_t rgba[4];
};
static_assert(sizeof(QuadVertex) == 20);

uint8_t ColorByte(float c) { return static_cast<uint8_t>(std::lround(Mathf::Clamp01(c) * 255.0f)); }

// The smaller copies of the bound picture (RGBA8, w x h, rows bottom to top)
// down to 1 x 1, each pixel the mean of the block of the level above it that
// it covers, sent as levels 1 and on. Made here rather than by the driver
// (glGenerateMipmap): Mesa's software driver makes them with a blit whose
// shader code it builds at the first picture of each kind, on the game's
// thread, tens of milliseconds of the frame that first shows it.
void UploadMipLevels(const uint8_t* pixels, int w, int h) {
  std::vector<uint8_t> above(pixels, pixels + static_cast<size_t>(w) * h * 4), level;
  for (int n = 1; w > 1 || h > 1; ++n) {
    const int nw = std::max(1, w / 2), nh = std::max(1, h / 2);
    level.assign(static_cast<size_t>(nw) * nh * 4, 0);
    for (int y = 0; y < nh; ++y) {
      const int y0 = y * h / nh, y1 = std::max(y0 + 1, (y + 1) * h / nh);
      for (int x = 0; x < nw; ++x) {
        const int x0 = x * w / nw, x1 = std::max(x0 + 1, (x + 1) * w / nw);
        uint32_t sum[4] = {0, 0, 0, 0};
        for (int sy = y0; sy < y1; ++sy)
          for (int sx = x0; sx < x1; ++sx)
            for (int c = 0; c < 4; ++c) sum[c] += above[(static_cast<size_t>(sy) * w + sx) * 4 + c];
        const uint32_t count = static_cast<uint32_t>((x1 - x0) * (y1 - y0));
        for (int c = 0; c < 4; ++c)
          level[(static_cast<size_t>(y) * nw + x) * 4 + c] = static_cast<uint8_t>((sum[c] + count / 2) / count);
      }
    }
    gl::TexImage2D(GL_TEXTURE_2D, n, GL_RGBA8, nw, nh, 0, GL_RGBA, GL_UNSIGNED_BYTE, level.data());
    above.swap(level);
    w = nw;
    h = nh;
  }
}

// Local-to-world matrices of one draw phase. Nothing moves while a frame is
// drawn, so each transform's matrix is worked out once and its children build
// on it: a fan's limbs share its body, the fans share the stand. An open
// addressing table kept from frame to frame; a new frame only moves the mark
// of what is current.
class WorldMatrices {
 public:
  void Clear() {
    ++frame_;
    used_ = 0;
  }
  Matrix4x4 Of(const Transform* t) {
    // Up to the nearest ancestor already worked out, then down again.
    chain_.clear();
    const Matrix4x4* known = nullptr;
    for (const Transform* x = t; x && !(known = Find(x)); x = x->parent()) chain_.push_back(x);
    const bool fromAncestor = known != nullptr;  // (an insert below may move it)
    Matrix4x4 m = fromAncestor ? *known : Matrix4x4();
    for (size_t i = chain_.size(); i-- > 0;) {
      const Transform* x = chain_[i];
      const Matrix4x4 local = Matrix4x4::TRS(x->localPosition(), x->localRotation(), x->localScale());
      m = fromAncestor || i + 1 < chain_.size() ? m * local : local;
      Insert(x, m);
    }
    return m;
  }

 private:
  struct Slot {
    const Transform* key = nullptr;
    uint64_t frame = 0;  // the slot holds this frame's matrix when equal to frame_
    Matrix4x4 world;
  };
  size_t Home(const Transform* t) const {
    return static_cast<size_t>((reinterpret_cast<uintptr_t>(t) >> 4) * 0x9E3779B97F4A7C15ull) & (slots_.size() - 1);
  }
  const Matrix4x4* Find(const Transform* t) const {
    if (slots_.empty()) return nullptr;
    for (size_t i = Home(t);; i = (i + 1) & (slots_.size() - 1)) {
      const Slot& s = slots_[i];
      if (s.frame != frame_) return nullptr;
      if (s.key == t) return &s.world;
    }
  }
  void Insert(const Transform* t, const Matrix4x4& m) {
    if ((used_ + 1) * 2 > slots_.size()) Grow();
    size_t i = Home(t);
    while (slots_[i].frame == frame_) i = (i + 1) & (slots_.size() - 1);
    slots_[i] = {t, frame_, m};
    ++used_;
  }
  void Grow() {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(std::max<size_t>(1024, old.size() * 2), Slot{});
    used_ = 0;
    for (const Slot& s : old)
      if (s.frame == frame_) Insert(s.key, s.world);
  }
  std::vector<Slot> slots_;
  std::vector<const Transform*> chain_;
  uint64_t frame_ = 1;
  size_t used_ = 0;
};

}  // namespace

struct Renderer::Impl {
  Shader lit, depth, sky, quad;
  unsigned emptyVao = 0;
  unsigned quadVao = 0, quadVbo = 0, quadIbo = 0;
  unsigned copyVao = 0, copyVbo = 0;  // one quad over the viewport, for DrawTargetInto
  size_t quadIndexQuads = 0;  // quads the index buffer covers
  unsigned whiteTex = 0;
  bool ready = false;
  bool warmedUp = false;  // WarmUp ran in this context

  int targetW = 0, targetH = 0, samples = 0;
  unsigned msFbo = 0, msColor = 0, msDepth = 0;
  unsigned resolveFbo = 0, resolveTex = 0, resolveDepth = 0;

  unsigned shadowFbo = 0, shadowTex = 0;
  int shadowSize = 0;

  std::set<const Mesh*> badMeshes;  // logged once each
  std::set<unsigned> mipmapped;     // texture names with a mip chain
  std::vector<QuadVertex> quadVerts;
  DeformSet deform;  // this frame's squash and stretch
  WorldMatrices world;
  unsigned instanceVbo = 0;
  std::vector<float> instances;
  uint64_t drawPhase = 2;  // counts the drawn 3D frames (Mesh::InstanceView::used)
  // This frame's draw lists, kept to keep their room.
  std::vector<DrawItem> opaque, transparent;
  std::vector<DrawItem*> sorted;  // opaque in drawing order

  void ReleaseTargets() {
    if (msFbo) gl::DeleteFramebuffers(1, &msFbo);
    if (msColor) gl::DeleteRenderbuffers(1, &msColor);
    if (msDepth) gl::DeleteRenderbuffers(1, &msDepth);
    if (resolveFbo) gl::DeleteFramebuffers(1, &resolveFbo);
    if (resolveTex) gl::DeleteTextures(1, &resolveTex);
    if (resolveDepth) gl::DeleteRenderbuffers(1, &resolveDepth);
    msFbo = msColor = msDepth = resolveFbo = resolveTex = resolveDepth = 0;
    targetW = targetH = 0;
  }

  bool EnsureTargets(int w, int h) {
    if (w == targetW && h == targetH && resolveFbo) return true;
    ReleaseTargets();
    int maxSamples = 0;
    gl::GetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    samples = std::min(4, maxSamples);
    if (samples < 2) samples = 0;

    gl::GenTextures(1, &resolveTex);
    gl::BindTexture(GL_TEXTURE_2D, resolveTex);
    gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // Copied pixel for pixel into the window (DrawTargetInto).
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl::GenFramebuffers(1, &resolveFbo);
    gl::BindFramebuffer(GL_FRAMEBUFFER, resolveFbo);
    gl::FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, resolveTex, 0);
    if (samples == 0) {
      // No multisampling on this driver: draw straight into the resolve target.
      gl::GenRenderbuffers(1, &resolveDepth);
      gl::BindRenderbuffer(GL_RENDERBUFFER, resolveDepth);
      gl::RenderbufferStorageMultisample(GL_RENDERBUFFER, 0, GL_DEPTH_COMPONENT24, w, h);
      gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, resolveDepth);
    }
    if (gl::CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      Debug::LogError("render: the offscreen target of " + std::to_string(w) + "x" + std::to_string(h) +
                      " cannot be made");
      ReleaseTargets();
      return false;
    }
    if (samples > 0) {
      gl::GenRenderbuffers(1, &msColor);
      gl::BindRenderbuffer(GL_RENDERBUFFER, msColor);
      gl::RenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
      gl::GenRenderbuffers(1, &msDepth);
      gl::BindRenderbuffer(GL_RENDERBUFFER, msDepth);
      gl::RenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, w, h);
      gl::GenFramebuffers(1, &msFbo);
      gl::BindFramebuffer(GL_FRAMEBUFFER, msFbo);
      gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msColor);
      gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msDepth);
      if (gl::CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        Debug::LogWarning("render: multisampling is unavailable; drawing without anti-aliasing");
        gl::DeleteFramebuffers(1, &msFbo);
        gl::DeleteRenderbuffers(1, &msColor);
        gl::DeleteRenderbuffers(1, &msDepth);
        msFbo = msColor = msDepth = 0;
        targetW = 0;
        samples = 0;
        ReleaseTargets();
        return EnsureTargetsNoMsaa(w, h);
      }
    }
    gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
    targetW = w;
    targetH = h;
    return true;
  }

  bool EnsureTargetsNoMsaa(int w, int h) {
    gl::GenTextures(1, &resolveTex);
    gl::BindTexture(GL_TEXTURE_2D, resolveTex);
    gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl::GenFramebuffers(1, &resolveFbo);
    gl::BindFramebuffer(GL_FRAMEBUFFER, resolveFbo);
    gl::FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, resolveTex, 0);
    gl::GenRenderbuffers(1, &resolveDepth);
    gl::BindRenderbuffer(GL_RENDERBUFFER, resolveDepth);
    gl::RenderbufferStorageMultisample(GL_RENDERBUFFER, 0, GL_DEPTH_COMPONENT24, w, h);
    gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, resolveDepth);
    bool ok = gl::CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!ok) {
      Debug::LogError("render: the offscreen target cannot be made");
      ReleaseTargets();
      return false;
    }
    targetW = w;
    targetH = h;
    return true;
  }

  // The depth pass into the shadow map, as every frame with shadows starts
  // it; the warm-up starts it the same way, so the driver builds that state.
  void BeginShadowPass(const Matrix4x4& lightViewProj) {
    gl::BindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    gl::Viewport(0, 0, shadowSize, shadowSize);
    gl::Enable(GL_DEPTH_TEST);
    gl::DepthFunc(GL_LESS);
    gl::DepthMask(GL_TRUE);
    gl::Disable(GL_BLEND);
    gl::Disable(GL_CULL_FACE);
    gl::Clear(GL_DEPTH_BUFFER_BIT);
    gl::Enable(GL_POLYGON_OFFSET_FILL);
    gl::PolygonOffset(1.5f, 2.0f);
    depth.Use();
    depth.Set("uLightViewProj", lightViewProj);
  }
  // The multisampled target resolved into the plain one.
  void ResolveMultisampled(int w, int h) {
    gl::BindFramebuffer(GL_READ_FRAMEBUFFER, msFbo);
    gl::BindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo);
    gl::BlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }
  // The plain target drawn pixel for pixel into the window's game area at
  // (x, y), as one quad with the screen-quad program. (A framebuffer blit
  // does the same, but Mesa's software driver builds its blit shader anew in
  // every run, tens of milliseconds of the first frame; this program's code
  // comes from the driver's shader cache.)
  void DrawTargetInto(int x, int y, int w, int h) {
    gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
    gl::Viewport(x, y, w, h);
    gl::Disable(GL_SCISSOR_TEST);
    gl::Disable(GL_DEPTH_TEST);
    gl::Disable(GL_CULL_FACE);
    gl::Disable(GL_BLEND);
    quad.Use();
    quad.Set("uScreen", Vector2{1.0f, 1.0f});
    quad.Set("uTex", 0);
    gl::ActiveTexture(GL_TEXTURE0);
    gl::BindTexture(GL_TEXTURE_2D, resolveTex);
    gl::BindVertexArray(copyVao);
    gl::DrawArrays(GL_TRIANGLE_FAN, 0, 4);
  }

  bool EnsureShadowMap(int size) {
    if (shadowFbo && shadowSize == size) return true;
    if (shadowFbo) gl::DeleteFramebuffers(1, &shadowFbo);
    if (shadowTex) gl::DeleteTextures(1, &shadowTex);
    gl::GenTextures(1, &shadowTex);
    gl::BindTexture(GL_TEXTURE_2D, shadowTex);
    // 16-bit depth: the lit shader's compare bias (0.0005 of the light's
    // depth range) spans over 30 of its steps, so shadows look as with 24
    // bits, at half the memory and clearing.
    gl::TexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT,
                   nullptr);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Hardware depth comparison: each tap returns a filtered lit fraction.
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    gl::GenFramebuffers(1, &shadowFbo);
    gl::BindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    gl::FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex, 0);
    gl::DrawBuffer(GL_NONE);
    gl::ReadBuffer(GL_NONE);
    bool ok = gl::CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!ok) {
      Debug::LogWarning("render: no shadow map on this driver; drawing without shadows");
      gl::DeleteFramebuffers(1, &shadowFbo);
      gl::DeleteTextures(1, &shadowTex);
      shadowFbo = shadowTex = 0;
      return false;
    }
    shadowSize = size;
    return true;
  }

  // Uploads the mesh when it changed; false when it cannot be drawn.
  bool UploadMesh(Mesh& m) {
    if (m.vertices.empty() || m.triangles.empty()) return false;
    if (m.vao && m.uploadedVersion == m.version()) return true;
    const size_t n = m.vertices.size();
    for (uint32_t i : m.triangles) {
      if (i >= n) {
        // A broken index would read outside the vertex buffer.
        if (badMeshes.insert(&m).second)
          Debug::LogError("render: mesh '" + m.name + "' has a triangle index past its " + std::to_string(n) +
                          " vertices; not drawn");
        return false;
      }
    }
    if (!m.vao) {
      gl::UploadedMeshes().insert(&m);
      gl::GenVertexArrays(1, &m.vao);
      gl::GenBuffers(1, &m.vbo);
      gl::GenBuffers(1, &m.ibo);
      gl::BindVertexArray(m.vao);
      gl::BindBuffer(GL_ARRAY_BUFFER, m.vbo);
      gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
      SetMeshAttributes();
      m.views.assign(1, Mesh::InstanceView{m.vao});
    }
    std::vector<float> data(n * 8);
    for (size_t i = 0; i < n; ++i) {
      float* d = &data[i * 8];
      Vector3 p = m.vertices[i];
      Vector3 nr = i < m.normals.size() ? m.normals[i] : Vector3::up();
      Vector2 uv = i < m.uv.size() ? m.uv[i] : Vector2{};
      d[0] = p.x; d[1] = p.y; d[2] = p.z;
      d[3] = nr.x; d[4] = nr.y; d[5] = nr.z;
      d[6] = uv.x; d[7] = uv.y;
    }
    gl::BindVertexArray(m.vao);
    gl::BindBuffer(GL_ARRAY_BUFFER, m.vbo);
    gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_DYNAMIC_DRAW);
    gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.triangles.size() * sizeof(uint32_t)),
                   m.triangles.data(), GL_DYNAMIC_DRAW);
    m.uploadedVersion = m.version();
    return true;
  }

  // Binds a vertex array of the (uploaded) mesh whose instance attributes
  // start at instance first. Each run of a mesh keeps a vertex array of its
  // own from one frame to the next, and while the same objects are drawn
  // the runs start at the same instances: no attribute is pointed again
  // (ten calls a run, each a costly step out of WebAssembly into the
  // browser's WebGL).
  void BindInstances(Mesh& m, int first) {
    Mesh::InstanceView* view = nullptr;
    for (Mesh::InstanceView& v : m.views)
      if (v.first == first) {
        view = &v;
        break;
      }
    if (view) {
      gl::BindVertexArray(view->vao);
    } else {
      // A vertex array that drew nothing in the last frame nor in this one
      // is pointed again, else a new one is made.
      for (Mesh::InstanceView& v : m.views)
        if (v.used + 1 < drawPhase) {
          view = &v;
          break;
        }
      if (!view) {
        Mesh::InstanceView v;
        gl::GenVertexArrays(1, &v.vao);
        gl::BindVertexArray(v.vao);
        gl::BindBuffer(GL_ARRAY_BUFFER, m.vbo);
        gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
        SetMeshAttributes();
        m.views.push_back(v);
        view = &m.views.back();
      }
      gl::BindVertexArray(view->vao);
      PointInstances(instanceVbo, first);
      view->first = first;
    }
    view->used = drawPhase;
  }
};

// ---------------------------------------------------------------------------

Renderer& Renderer::Get() {
  // Never destroyed: textures and meshes may be released during static teardown.
  static Renderer* r = [] {
    auto* x = new Renderer();
    Engine::Get().AddModule(x);
    return x;
  }();
  return *r;
}

Renderer::Renderer() : impl_(std::make_unique<Impl>()) { order = 1000; }
Renderer::~Renderer() = default;

bool Renderer::InitGL() {
  Impl& I = *impl_;
  if (I.ready) return true;  // already made for this context
  using namespace ShaderSources;
  if (!I.lit.Build("lit", kLitVertex, kLitFragment) || !I.depth.Build("depth", kDepthVertex, kDepthFragment) ||
      !I.sky.Build("sky", kSkyVertex, kSkyFragment) || !I.quad.Build("quad", kQuadVertex, kQuadFragment)) {
    ReleaseGL();
    return false;
  }
  gl::GenVertexArrays(1, &I.emptyVao);
  gl::GenVertexArrays(1, &I.quadVao);
  gl::GenBuffers(1, &I.quadVbo);
  gl::GenBuffers(1, &I.quadIbo);
  gl::BindVertexArray(I.quadVao);
  gl::BindBuffer(GL_ARRAY_BUFFER, I.quadVbo);
  gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, I.quadIbo);
  const GLsizei stride = sizeof(QuadVertex);
  gl::EnableVertexAttribArray(0);
  gl::VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(QuadVertex, x)));
  gl::EnableVertexAttribArray(1);
  gl::VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(QuadVertex, u)));
  gl::EnableVertexAttribArray(2);
  gl::VertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<void*>(offsetof(QuadVertex, rgba)));
  // The copy quad: the unit square (uScreen 1 x 1) with its picture's corners.
  const QuadVertex unit[4] = {{0, 0, 0, 0, {255, 255, 255, 255}},
                              {1, 0, 1, 0, {255, 255, 255, 255}},
                              {1, 1, 1, 1, {255, 255, 255, 255}},
                              {0, 1, 0, 1, {255, 255, 255, 255}}};
  gl::GenVertexArrays(1, &I.copyVao);
  gl::GenBuffers(1, &I.copyVbo);
  gl::BindVertexArray(I.copyVao);
  gl::BindBuffer(GL_ARRAY_BUFFER, I.copyVbo);
  gl::BufferData(GL_ARRAY_BUFFER, sizeof unit, unit, GL_STATIC_DRAW);
  gl::EnableVertexAttribArray(0);
  gl::VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(QuadVertex, x)));
  gl::EnableVertexAttribArray(1);
  gl::VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(QuadVertex, u)));
  gl::EnableVertexAttribArray(2);
  gl::VertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<void*>(offsetof(QuadVertex, rgba)));
  gl::BindVertexArray(0);

  const uint8_t white[4] = {255, 255, 255, 255};
  gl::GenTextures(1, &I.whiteTex);
  gl::BindTexture(GL_TEXTURE_2D, I.whiteTex);
  gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  I.ready = true;
  return true;
}

void Renderer::WarmUp(int w, int h) {
  Impl& I = *impl_;
  if (!I.ready || w < 1 || h < 1 || !I.EnsureTargets(w, h)) return;
  const bool shadows = I.EnsureShadowMap(shadowMapSize);
  // One triangle in the layout of a mesh (position, normal, uv) with one
  // instance: identity model and normal matrices, white, lit, shadows on.
  const float verts[3 * 8] = {-0.5f, -0.5f, 0.5f, 0, 0, 1, 0, 0,  //
                              0.5f,  -0.5f, 0.5f, 0, 0, 1, 1, 0,  //
                              0.0f,  0.5f,  0.5f, 0, 0, 1, 0, 1};
  const uint32_t tri[3] = {0, 1, 2};
  float inst[kInstanceFloats] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1,  // model
                                 1, 0, 0, 0, 1, 0, 0, 0, 1,                       // normal
                                 1, 1, 1, 0.5f,                                   // colour
                                 0, 0, 0, 0.5f,                                   // emission, smoothness
                                 1, 1, 1, 1};                                     // tiling, lit, shadows
  unsigned vao = 0, vbo = 0, ibo = 0, ivbo = 0;
  gl::GenVertexArrays(1, &vao);
  gl::GenBuffers(1, &vbo);
  gl::GenBuffers(1, &ibo);
  gl::GenBuffers(1, &ivbo);
  gl::BindVertexArray(vao);
  gl::BindBuffer(GL_ARRAY_BUFFER, vbo);
  gl::BufferData(GL_ARRAY_BUFFER, sizeof verts, verts, GL_STATIC_DRAW);
  gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
  gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof tri, tri, GL_STATIC_DRAW);
  const GLsizei stride = 8 * sizeof(float);
  for (unsigned a = 0; a < 3; ++a) gl::EnableVertexAttribArray(a);
  gl::VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
  gl::VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
  gl::VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
  for (unsigned a = 3; a <= 12; ++a) {
    gl::EnableVertexAttribArray(a);
    gl::VertexAttribDivisor(a, 1);
  }
  gl::BindBuffer(GL_ARRAY_BUFFER, ivbo);
  gl::BufferData(GL_ARRAY_BUFFER, sizeof inst, inst, GL_STATIC_DRAW);
  PointInstances(ivbo, 0);
  auto drawTri = [&] {
    gl::BindVertexArray(vao);
    gl::DrawElementsInstanced(GL_TRIANGLES, 3, GL_UNSIGNED_INT, nullptr, 1);
  };
  // The kinds of picture a surface or a quad samples: the plain white (the
  // renderer's own), bilinear and nearest pictures clamped at the edges, and
  // a bilinear one with a mip chain (3D surfaces).
  std::vector<unsigned> pictures{I.whiteTex};
  const uint8_t white[4 * 4] = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
  for (int kind = 0; kind < 3; ++kind) {
    unsigned t = 0;
    gl::GenTextures(1, &t);
    gl::BindTexture(GL_TEXTURE_2D, t);
    gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    const GLint f = kind == 1 ? GL_NEAREST : GL_LINEAR;
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, f);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, f);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    if (kind == 2) {
      UploadMipLevels(white, 2, 2);
      gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    }
    pictures.push_back(t);
  }

  // Shadow map.
  const Matrix4x4 identity;
  if (shadows) {
    I.BeginShadowPass(identity);
    drawTri();
    gl::Disable(GL_POLYGON_OFFSET_FILL);
  }
  // A 3D frame into the target a match draws into (the multisampled one
  // when there is one): solid surfaces, the sky behind them, see-through
  // surfaces (each with the plain white and a mip-mapped picture, the
  // shadow map bound), and screen quads with each kind of picture. (A menu frame draws quads into the plain
  // target: the first frame, a menu, builds those itself.)
  Quad2D plain;
  plain.rect = {0, 0, 8, 8};
  Quad2D clipped = plain;
  clipped.clipped = true;
  clipped.clip = {0, 0, 4, 4};
  const std::vector<Quad2D> quads{plain, clipped};
  UploadQuads(quads, {});
  gl::BindFramebuffer(GL_FRAMEBUFFER, I.samples ? I.msFbo : I.resolveFbo);
  gl::Viewport(0, 0, w, h);
  gl::Disable(GL_SCISSOR_TEST);
  gl::DepthMask(GL_TRUE);
  gl::ClearColor(0, 0, 0, 1);
  gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  gl::Disable(GL_BLEND);
  I.lit.Use();
  I.lit.Set("uViewProj", identity);
  I.lit.Set("uLightViewProj", identity);
  I.lit.Set("uTex", 0);
  I.lit.Set("uShadowMap", 1);
  gl::ActiveTexture(GL_TEXTURE1);
  gl::BindTexture(GL_TEXTURE_2D, shadows ? I.shadowTex : 0u);
  gl::ActiveTexture(GL_TEXTURE0);
  gl::Enable(GL_DEPTH_TEST);
  gl::DepthFunc(GL_LEQUAL);
  gl::Enable(GL_CULL_FACE);
  gl::CullFace(GL_BACK);
  gl::FrontFace(GL_CW);
  for (const bool seeThrough : {false, true}) {
    if (seeThrough) {
      // The sky, behind the solid surfaces (see OnDraw).
      gl::DepthMask(GL_FALSE);
      gl::Disable(GL_CULL_FACE);
      I.sky.Use();
      I.sky.Set("uTop", Color::white());
      I.sky.Set("uHorizon", Color::white());
      gl::BindVertexArray(I.emptyVao);
      gl::DrawArrays(GL_TRIANGLES, 0, 3);
      gl::Enable(GL_CULL_FACE);
      I.lit.Use();
      gl::Enable(GL_BLEND);
      gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      gl::DepthMask(GL_FALSE);
    }
    for (unsigned t : {pictures[0], pictures[3]}) {
      gl::BindTexture(GL_TEXTURE_2D, t);
      drawTri();
    }
  }
  gl::DepthMask(GL_TRUE);
  gl::FrontFace(GL_CCW);
  for (unsigned t : pictures) {
    DrawQuads(quads, 0, w, h);
    gl::BindTexture(GL_TEXTURE_2D, t);
    gl::DrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT, nullptr);
  }
  // The resolve and the copy into the window's letterbox.
  if (I.samples && I.msFbo) I.ResolveMultisampled(w, h);
  I.DrawTargetInto(0, 0, w, h);
  gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
  gl::BindVertexArray(0);
  gl::ActiveTexture(GL_TEXTURE1);
  gl::BindTexture(GL_TEXTURE_2D, 0);
  gl::ActiveTexture(GL_TEXTURE0);
  for (size_t k = 1; k < pictures.size(); ++k) gl::DeleteTextures(1, &pictures[k]);
  gl::DeleteVertexArrays(1, &vao);
  for (unsigned b : {vbo, ibo, ivbo}) gl::DeleteBuffers(1, &b);
  // Built on the driver's thread, not at the next swap on the game's (see OnDraw).
  gl::Flush();
}

void Renderer::ReleaseGL() {
  Impl& I = *impl_;
  if (!gl::ContextAlive()) return;
  I.lit.Release();
  I.depth.Release();
  I.sky.Release();
  I.quad.Release();
  if (I.emptyVao) gl::DeleteVertexArrays(1, &I.emptyVao);
  if (I.quadVao) gl::DeleteVertexArrays(1, &I.quadVao);
  if (I.quadVbo) gl::DeleteBuffers(1, &I.quadVbo);
  if (I.quadIbo) gl::DeleteBuffers(1, &I.quadIbo);
  if (I.copyVao) gl::DeleteVertexArrays(1, &I.copyVao);
  if (I.copyVbo) gl::DeleteBuffers(1, &I.copyVbo);
  I.quadIbo = I.copyVao = I.copyVbo = 0;
  I.quadIndexQuads = 0;
  if (I.whiteTex) gl::DeleteTextures(1, &I.whiteTex);
  if (I.instanceVbo) gl::DeleteBuffers(1, &I.instanceVbo);
  I.emptyVao = I.quadVao = I.quadVbo = I.whiteTex = I.instanceVbo = 0;
  I.ReleaseTargets();
  if (I.shadowFbo) gl::DeleteFramebuffers(1, &I.shadowFbo);
  if (I.shadowTex) gl::DeleteTextures(1, &I.shadowTex);
  I.shadowFbo = I.shadowTex = 0;
  I.shadowSize = 0;
  I.mipmapped.clear();
  // Meshes and textures outlive the context: free their GL copies and clear
  // the names, so a later window uploads them afresh.
  for (void* p : gl::UploadedMeshes()) {
    Mesh* m = static_cast<Mesh*>(p);
    if (m->vao) gl::DeleteVertexArrays(1, &m->vao);
    for (size_t k = 1; k < m->views.size(); ++k) gl::DeleteVertexArrays(1, &m->views[k].vao);
    m->views.clear();
    if (m->vbo) gl::DeleteBuffers(1, &m->vbo);
    if (m->ibo) gl::DeleteBuffers(1, &m->ibo);
    m->vao = m->vbo = m->ibo = 0;
    m->uploadedVersion = 0;
  }
  gl::UploadedMeshes().clear();
  for (void* p : gl::UploadedTextures()) {
    Texture* t = static_cast<Texture*>(p);
    if (t->glId) gl::DeleteTextures(1, &t->glId);
    t->glId = 0;
    t->uploadedVersion = 0;
  }
  gl::UploadedTextures().clear();
  I.ready = false;
  I.warmedUp = false;
}

unsigned Renderer::Upload(Texture& t, bool mipmaps) {
  Impl& I = *impl_;
  if (t.width <= 0 || t.height <= 0 || t.pixels.size() < static_cast<size_t>(t.width) * t.height * 4)
    return I.whiteTex;
  if (t.glId && t.uploadedVersion == t.version) {
    if (mipmaps && t.filter && !I.mipmapped.count(t.glId)) {
      // First use on a surface of a picture uploaded for the UI.
      gl::BindTexture(GL_TEXTURE_2D, t.glId);
      gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
      UploadMipLevels(t.pixels.data(), t.width, t.height);
      gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
      I.mipmapped.insert(t.glId);
    }
    return t.glId;
  }
  int y0 = 0, y1 = 0;
  const bool mipmapped = t.glId && I.mipmapped.count(t.glId);
  if (t.glId && t.ChangedRows(y0, y1) && (!mipmaps || mipmapped)) {
    // Only some rows changed (a glyph joined an atlas page): send those.
    gl::BindTexture(GL_TEXTURE_2D, t.glId);
    gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (y1 > y0)
      gl::TexSubImage2D(GL_TEXTURE_2D, 0, 0, y0, t.width, y1 - y0, GL_RGBA, GL_UNSIGNED_BYTE,
                        t.pixels.data() + static_cast<size_t>(y0) * t.width * 4);
    if (mipmapped) UploadMipLevels(t.pixels.data(), t.width, t.height);
    t.uploadedVersion = t.version;
    return t.glId;
  }
  if (!t.glId) {
    gl::GenTextures(1, &t.glId);
    gl::UploadedTextures().insert(&t);
  }
  gl::BindTexture(GL_TEXTURE_2D, t.glId);
  gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width, t.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, t.pixels.data());
  GLint f = t.filter ? GL_LINEAR : GL_NEAREST;
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, f);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, f);
  // Edges clamp: a UI picture must not pick up its opposite edge.
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Surfaces seen at a slant need smaller copies of the picture, or it shimmers.
  if (mipmaps && t.filter) {
    UploadMipLevels(t.pixels.data(), t.width, t.height);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    I.mipmapped.insert(t.glId);
  } else {
    I.mipmapped.erase(t.glId);
  }
  t.uploadedVersion = t.version;
  return t.glId;
}

void Renderer::OnInput() {
  // Fallback while no input layer forwards SDL events to Window::HandleEvent:
  // drain the queue here so the window can be closed and resized.
  if (Window::IsOpen() && !Window::externalEventPump()) Window::PumpEvents();
}

void Renderer::OnReset() {
  DrawList2D::Get().Clear();
  lastQuads_.clear();
  Screenshot::Drop();
  MeshSpec::ClearShared();
  impl_->badMeshes.clear();
}

void Renderer::FinishQuads() {
  // The list becomes last frame's record (for tests and tools) and starts empty.
  DrawList2D& list = DrawList2D::Get();
  lastQuads_.swap(list.quads);
  list.Clear();
}

void Renderer::UploadQuads(const std::vector<Quad2D>& ui, const std::vector<Quad2D>& flash) {
  Impl& I = *impl_;
  std::vector<QuadVertex>& v = I.quadVerts;
  v.clear();
  v.reserve((ui.size() + flash.size()) * 4);
  for (const auto* list : {&ui, &flash})
    for (const Quad2D& q : *list) {
      Vector2 c = q.rect.center();
      float hw = q.rect.width * 0.5f, hh = q.rect.height * 0.5f;
      // (Most quads are not turned: cos 0 and sin 0 are exactly 1 and 0.)
      const float a = q.rotationDeg * Mathf::Deg2Rad;
      const float ca = a == 0.0f ? 1.0f : std::cos(a), sa = a == 0.0f ? 0.0f : std::sin(a);
      // Corners bottom-left, bottom-right, top-right, top-left; positive degrees turn anticlockwise.
      const float cx[4] = {-hw, hw, hw, -hw}, cy[4] = {-hh, -hh, hh, hh};
      const float u[4] = {q.uv.x, q.uv.xMax(), q.uv.xMax(), q.uv.x};
      const float t[4] = {q.uv.y, q.uv.y, q.uv.yMax(), q.uv.yMax()};
      const uint8_t rgba[4] = {ColorByte(q.color.r), ColorByte(q.color.g), ColorByte(q.color.b), ColorByte(q.color.a)};
      for (int k = 0; k < 4; ++k)
        v.push_back({c.x + cx[k] * ca - cy[k] * sa, c.y + cx[k] * sa + cy[k] * ca, u[k], t[k],
                     {rgba[0], rgba[1], rgba[2], rgba[3]}});
      if (q.texture) Upload(*q.texture);
    }
  if (v.empty()) return;
  const size_t quads = v.size() / 4;
  gl::BindVertexArray(I.quadVao);
  if (I.quadIndexQuads < quads) {
    // Two triangles a quad over its four corners; the list only grows.
    I.quadIndexQuads = std::max({quads, I.quadIndexQuads * 2, size_t{1024}});
    std::vector<uint32_t> idx;
    idx.reserve(I.quadIndexQuads * 6);
    for (uint32_t k = 0; k < I.quadIndexQuads; ++k)
      for (uint32_t c : {0u, 1u, 2u, 0u, 2u, 3u}) idx.push_back(k * 4 + c);
    gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint32_t)), idx.data(),
                   GL_STATIC_DRAW);
  }
  gl::BindBuffer(GL_ARRAY_BUFFER, I.quadVbo);
  gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(QuadVertex)), v.data(), GL_STREAM_DRAW);
  gl::BindVertexArray(0);
}

void Renderer::DrawQuads(const std::vector<Quad2D>& quads, size_t first, int w, int h) {
  if (quads.empty()) return;
  Impl& I = *impl_;
  gl::Disable(GL_DEPTH_TEST);
  gl::Disable(GL_CULL_FACE);
  gl::Enable(GL_BLEND);
  gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  I.quad.Use();
  I.quad.Set("uScreen", Vector2{static_cast<float>(w), static_cast<float>(h)});
  I.quad.Set("uTex", 0);
  gl::BindVertexArray(I.quadVao);
  gl::ActiveTexture(GL_TEXTURE0);
  // Runs of quads with the same picture and clip go in one call.
  size_t i = 0;
  const size_t n = quads.size();
  while (i < n) {
    const Quad2D& q = quads[i];
    size_t j = i + 1;
    while (j < n && quads[j].texture == q.texture && quads[j].clipped == q.clipped &&
           (!q.clipped || quads[j].clip == q.clip))
      ++j;
    if (q.clipped) {
      int x0 = static_cast<int>(std::floor(q.clip.x)), y0 = static_cast<int>(std::floor(q.clip.y));
      int x1 = static_cast<int>(std::ceil(q.clip.xMax())), y1 = static_cast<int>(std::ceil(q.clip.yMax()));
      gl::Enable(GL_SCISSOR_TEST);
      gl::Scissor(x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0));
    } else {
      gl::Disable(GL_SCISSOR_TEST);
    }
    gl::BindTexture(GL_TEXTURE_2D, q.texture ? Upload(*q.texture) : I.whiteTex);
    gl::DrawElements(GL_TRIANGLES, static_cast<GLsizei>((j - i) * 6), GL_UNSIGNED_INT,
                     reinterpret_cast<void*>((first + i) * 6 * sizeof(uint32_t)));
    ++stats_.drawCalls;
    i = j;
  }
  gl::Disable(GL_SCISSOR_TEST);
}

void Renderer::OnDraw() {
  Impl& I = *impl_;
  if (!Window::IsOpen() || !I.ready) {
    if (Screenshot::pending()) {
      Debug::LogWarning("screenshot: needs a window (run with a display, or under xvfb-run); request dropped");
      Screenshot::Drop();
    }
    FinishQuads();
    return;
  }
  if (skipDrawing && !Screenshot::pending()) {
    FinishQuads();
    return;
  }
  Window::Refresh();
  const Rect game = Window::gameRect();
  const int w = static_cast<int>(game.width), h = static_cast<int>(game.height);
  if (w < 1 || h < 1 || !I.EnsureTargets(w, h)) {
    FinishQuads();
    return;
  }
  stats_ = {};
  // The thread's CPU clock is a system call: read only when asked.
  auto cpuNow = [this] { return measureGlCpu ? Time::threadCpuMicros() : 0.0; };
  const double cpu0 = cpuNow();
  double ownUs = 0;  // the draw phase's own work, not GL's
  Camera* cam = Camera::main();
  // Only the 3D room needs its edges smoothed: a frame without a camera (the
  // menus) draws straight into the plain target and needs no resolve. (The
  // overlay of a 3D frame stays in the multisampled target: drawing it after
  // the resolve would make the software rasteriser finish the room first.)
  const bool multisample = I.samples && cam;
  stats_.msaaSamples = multisample ? I.samples : 0;
  const unsigned drawFbo = multisample ? I.msFbo : I.resolveFbo;

  // Everything the frame sends to the GPU goes before its first draw call:
  // pictures, meshes, the 2D corners and the 3D instances. A GL driver with a
  // thread of its own (Mesa's) makes an upload, or any call carrying more
  // than a few kilobytes, wait until that thread has caught up, and that
  // costs nothing while the frame has queued no work yet. (The visible cue of
  // a vibration lines the screen's edges, above the UI.)
  const std::vector<Quad2D> flash =
      HapticCue::Flash(Haptics::CueStrength(), static_cast<float>(w), static_cast<float>(h));
  UploadQuads(DrawList2D::Get().quads, flash);
  std::vector<DrawItem>& opaque = I.opaque;
  std::vector<DrawItem>& transparent = I.transparent;
  std::vector<DrawItem*>& sorted = I.sorted;  // opaque in drawing order
  opaque.clear();
  transparent.clear();
  sorted.clear();
  Vector3 camPos, lo, hi;
  bool haveBounds = false;
  Light* light = nullptr;
  bool shadowsOn = false;
  if (cam) {
    // What is drawn this frame.
    const double own0 = cpuNow();
    camPos = cam->transform()->position();
    // Squash and stretch bends the model matrix of everything below a deformer.
    I.deform.Collect();
    I.world.Clear();
    for (MeshRenderer* r : MeshRenderer::Enabled()) {
      if (!r->isActiveAndEnabled()) continue;
      Mesh* m = r->drawnMesh();
      if (!m || !I.UploadMesh(*m)) continue;
      r->MarkDrawn(Time::frameCount);
      const Matrix4x4 world = I.world.Of(r->transform());
      DrawItem item{r, m, I.deform.Model(r->transform(), world), 0.0f};
      std::shared_ptr<Texture> tex = r->material.ResolvedTexture();
      item.texture = tex ? Upload(*tex, true) : I.whiteTex;
      item.mirrored = Det3(item.model) < 0.0f;
      const MeshBounds b = m->bounds().Transformed(world);
      item.distance = Vector3::Distance(b.center, camPos);
      (r->material.transparent() ? transparent : opaque).push_back(item);
      Vector3 bmin = b.min(), bmax = b.max();
      if (!haveBounds) {
        lo = bmin;
        hi = bmax;
        haveBounds = true;
      } else {
        lo = {std::min(lo.x, bmin.x), std::min(lo.y, bmin.y), std::min(lo.z, bmin.z)};
        hi = {std::max(hi.x, bmax.x), std::max(hi.y, bmax.y), std::max(hi.z, bmax.z)};
      }
    }

    // Shadow map of the sun, fitted around everything drawn.
    light = Light::main();
    shadowsOn = light && light->shadows && light->shadowStrength > 0.0f && haveBounds && I.EnsureShadowMap(shadowMapSize);

    // Objects sharing a mesh, a picture and a facing are drawn in one
    // instanced call; those that cast shadows come first in each mesh's run so
    // the shadow pass draws them in one call too. See-through objects go far
    // to near, one by one.
    // (Their places are sorted, not the items; equal ones keep the order
    // they were gathered in.)
    for (DrawItem& it : opaque) sorted.push_back(&it);
    std::sort(sorted.begin(), sorted.end(), [](const DrawItem* x, const DrawItem* y) {
      const DrawItem &a = *x, &b = *y;
      if (a.mesh != b.mesh) return a.mesh->serial() < b.mesh->serial();
      if (a.renderer->castShadows != b.renderer->castShadows) return a.renderer->castShadows;
      if (a.texture != b.texture) return a.texture < b.texture;
      if (a.mirrored != b.mirrored) return a.mirrored < b.mirrored;
      return x < y;
    });
    std::sort(transparent.begin(), transparent.end(),
              [](const DrawItem& a, const DrawItem& b) { return a.distance > b.distance; });
    I.instances.resize((sorted.size() + transparent.size()) * kInstanceFloats);
    int next = 0;
    for (DrawItem* it : sorted) {
      it->instance = next;
      WriteInstance(&I.instances[static_cast<size_t>(next++) * kInstanceFloats], *it, shadowsOn);
    }
    for (DrawItem& it : transparent) {
      it.instance = next;
      WriteInstance(&I.instances[static_cast<size_t>(next++) * kInstanceFloats], it, shadowsOn);
    }
    ++I.drawPhase;
    // The instances' upload is GL work: a browser's WebGL may wait in it for
    // its GPU process to catch up.
    ownUs += cpuNow() - own0;
    if (!I.instanceVbo) gl::GenBuffers(1, &I.instanceVbo);
    gl::BindBuffer(GL_ARRAY_BUFFER, I.instanceVbo);
    gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(I.instances.size() * sizeof(float)),
                   I.instances.empty() ? nullptr : I.instances.data(), GL_STREAM_DRAW);
  }

  // --- 3D ----------------------------------------------------------------
  gl::BindFramebuffer(GL_FRAMEBUFFER, drawFbo);
  gl::Viewport(0, 0, w, h);
  gl::Disable(GL_SCISSOR_TEST);
  gl::DepthMask(GL_TRUE);
  if (!cam) {
    gl::ClearColor(0.12f, 0.13f, 0.15f, 1.0f);
    gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  } else {
    // Sky or background.
    if (cam->clearFlags == Camera::ClearFlags::SolidColor) {
      Color c = cam->backgroundColor;
      gl::ClearColor(c.r, c.g, c.b, 1.0f);
      gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else {
      gl::Clear(GL_DEPTH_BUFFER_BIT);
    }

    // Draws count instances of the mesh from the item's instance on.
    auto drawRun = [&](const DrawItem& it, int count) {
      I.BindInstances(*it.mesh, it.instance);
      const auto indices = static_cast<GLsizei>(it.mesh->triangles.size());
      gl::DrawElementsInstanced(GL_TRIANGLES, indices, GL_UNSIGNED_INT, nullptr, count);
      ++stats_.drawCalls;
      return indices / 3 * count;
    };
    Matrix4x4 lightViewProj;
    float shadowTexel = 0.0f, normalBias = 0.0f;
    if (shadowsOn) {
      Vector3 f = light->transform()->forward().normalized();
      Vector3 up = std::fabs(f.y) > 0.99f ? Vector3::forward() : Vector3::up();
      Vector3 s = Vector3::Cross(f, up).normalized();
      Vector3 u = Vector3::Cross(s, f);
      Vector3 center = (lo + hi) * 0.5f;
      // Radius in half units and the centre on the texel grid, so moving
      // objects do not make the shadow edges crawl.
      float radius = std::ceil(std::max(((hi - lo) * 0.5f).magnitude(), 1.0f) * 2.0f) / 2.0f;
      float texel = 2.0f * radius / static_cast<float>(I.shadowSize);
      float cs = std::round(Vector3::Dot(center, s) / texel) * texel;
      float cu = std::round(Vector3::Dot(center, u) / texel) * texel;
      float cf = Vector3::Dot(center, f);
      center = s * cs + u * cu + f * cf;
      Vector3 eye = center - f * (radius + 1.0f);
      Matrix4x4 view = ViewFromBasis(eye, s, u, f);
      Matrix4x4 proj = Matrix4x4::Ortho(-radius, radius, -radius, radius, 0.0f, 2.0f * radius + 2.0f);
      lightViewProj = proj * view;
      shadowTexel = 1.0f / static_cast<float>(I.shadowSize);
      normalBias = texel * 1.5f;

      I.BeginShadowPass(lightViewProj);
      // Runs of one mesh's casters (they lead each mesh's run), then the
      // see-through casters.
      for (size_t i = 0; i < sorted.size();) {
        size_t j = i;
        while (j < sorted.size() && sorted[j]->mesh == sorted[i]->mesh) ++j;
        size_t casters = i;
        while (casters < j && sorted[casters]->renderer->castShadows) ++casters;
        if (casters > i) drawRun(*sorted[i], static_cast<int>(casters - i));
        i = j;
      }
      for (const DrawItem& it : transparent)
        if (it.renderer->castShadows) drawRun(it, 1);
      gl::Disable(GL_POLYGON_OFFSET_FILL);
      gl::BindFramebuffer(GL_FRAMEBUFFER, drawFbo);
      gl::Viewport(0, 0, w, h);
    }

    // Lit pass.
    Shader& L = I.lit;
    L.Use();
    // A vibration shakes the view of the room (not the UI) for its short cue.
    Matrix4x4 shake;
    const Vector2 offset = HapticCue::Shake(Haptics::CueStrength(), Engine::Get().time());
    shake.at(0, 3) = 2.0f * offset.x / static_cast<float>(w);
    shake.at(1, 3) = 2.0f * offset.y / static_cast<float>(h);
    L.Set("uViewProj", shake * cam->projectionMatrix() * cam->worldToCameraMatrix());
    L.Set("uCameraPos", camPos);
    L.Set("uTex", 0);
    L.Set("uShadowMap", 1);
    if (light) {
      Color lc = light->color * light->intensity;
      L.Set("uLightDir", light->transform()->forward().normalized());
      L.Set("uLightLinear", ToLinear(lc));
      L.Set("uAmbientSkyLinear", ToLinear(light->ambientSky));
      L.Set("uAmbientGroundLinear", ToLinear(light->ambientGround));
      L.Set("uShadowStrength", Mathf::Clamp01(light->shadowStrength));
    } else {
      // No sun: soft light from all around.
      L.Set("uLightDir", Vector3{0, -1, 0});
      L.Set("uLightLinear", Vector3{0, 0, 0});
      L.Set("uAmbientSkyLinear", ToLinear(Color{0.9f, 0.9f, 0.92f, 1.0f}));
      L.Set("uAmbientGroundLinear", ToLinear(Color{0.6f, 0.6f, 0.62f, 1.0f}));
      L.Set("uShadowStrength", 0.0f);
    }
    L.Set("uLightViewProj", lightViewProj);
    L.Set("uShadowTexel", shadowTexel);
    L.Set("uNormalBias", normalBias);
    bool fog = cam->fogEnd > cam->fogStart;
    L.Set("uFogOn", fog ? 1 : 0);
    L.Set("uFogColor", Vector3{cam->fogColor.r, cam->fogColor.g, cam->fogColor.b});
    L.Set("uFogStart", cam->fogStart);
    L.Set("uFogEnd", cam->fogEnd);
    L.Set("uExposure", exposure);
    gl::ActiveTexture(GL_TEXTURE1);
    gl::BindTexture(GL_TEXTURE_2D, shadowsOn ? I.shadowTex : 0);
    gl::ActiveTexture(GL_TEXTURE0);

    gl::Enable(GL_DEPTH_TEST);
    gl::DepthFunc(GL_LEQUAL);
    gl::Enable(GL_CULL_FACE);
    gl::CullFace(GL_BACK);
    auto drawLit = [&](const DrawItem& it, int count) {
      gl::BindTexture(GL_TEXTURE_2D, it.texture);
      // Front faces run clockwise as the viewer sees them, and the screen
      // keeps x right and y up, so they stay clockwise in GL's window space;
      // an object mirrored by a negative scale turns them round.
      gl::FrontFace(it.mirrored ? GL_CCW : GL_CW);
      stats_.triangles += drawRun(it, count);
    };
    gl::Disable(GL_BLEND);
    for (size_t i = 0; i < sorted.size();) {
      const DrawItem& a = *sorted[i];
      size_t j = i + 1;
      while (j < sorted.size() && sorted[j]->mesh == a.mesh && sorted[j]->texture == a.texture &&
             sorted[j]->mirrored == a.mirrored)
        ++j;
      drawLit(a, static_cast<int>(j - i));
      i = j;
    }
    // The sky after the solid surfaces, behind them (at the far plane, the
    // cleared depth, which passes LEQUAL): it fills only what they leave
    // open instead of the whole target under them. See-through surfaces
    // blend over it below.
    if (cam->clearFlags == Camera::ClearFlags::Skybox) {
      gl::DepthMask(GL_FALSE);
      gl::Disable(GL_CULL_FACE);
      I.sky.Use();
      I.sky.Set("uTop", cam->skyTop);
      I.sky.Set("uHorizon", cam->skyHorizon);
      gl::BindVertexArray(I.emptyVao);
      gl::DrawArrays(GL_TRIANGLES, 0, 3);
      ++stats_.drawCalls;
      gl::Enable(GL_CULL_FACE);
      gl::DepthMask(GL_TRUE);
      L.Use();
    }
    // See-through objects last, far to near, without writing depth.
    gl::Enable(GL_BLEND);
    gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    gl::DepthMask(GL_FALSE);
    for (const DrawItem& it : transparent) drawLit(it, 1);
    gl::DepthMask(GL_TRUE);
    gl::FrontFace(GL_CCW);
  }

  // --- 2D quads -------------------------------------------------------------
  DrawQuads(DrawList2D::Get().quads, 0, w, h);
  DrawQuads(flash, DrawList2D::Get().quads.size(), w, h);
  stats_.quads = static_cast<int>(DrawList2D::Get().quads.size());
  FinishQuads();

  // --- resolve, screenshots, window --------------------------------------
  if (multisample) I.ResolveMultisampled(w, h);
  for (const std::string& path : Screenshot::TakeRequests()) {
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4);
    gl::BindFramebuffer(GL_READ_FRAMEBUFFER, I.resolveFbo);
    gl::PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl::ReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    for (size_t k = 3; k < pixels.size(); k += 4) pixels[k] = 255;
    Screenshot::WritePng(path, w, h, pixels);
  }
  gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
  gl::Viewport(0, 0, Window::drawableWidth(), Window::drawableHeight());
  gl::Disable(GL_SCISSOR_TEST);
  gl::ClearColor(barColor.r, barColor.g, barColor.b, 1.0f);
  gl::Clear(GL_COLOR_BUFFER_BIT);
  I.DrawTargetInto(static_cast<int>(game.x), static_cast<int>(game.y), w, h);
  if (keepWindowPixels) {
    windowPixels_.resize(static_cast<size_t>(Window::drawableWidth()) * Window::drawableHeight() * 4);
    gl::PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl::ReadPixels(0, 0, Window::drawableWidth(), Window::drawableHeight(), GL_RGBA, GL_UNSIGNED_BYTE,
                   windowPixels_.data());
  }
  gl::BindVertexArray(0);
  // A driver with a GL thread (Mesa's, see main) runs the calls still
  // queued when the swap asks for them on the calling thread: sent off
  // here, the frame's last draws, and the shader code a first draw makes
  // a driver build, run on the driver's thread instead of the game's.
  gl::Flush();
  Window::Present();
  stats_.glCpuUs = cpuNow() - cpu0 - ownUs;
  // Once the first frame is on screen, every program is drawn with in every
  // way a match frame uses it. A driver with a GL thread of its own (Mesa's,
  // see main) builds the shader code there while the menu runs, instead of
  // in the frame that switches to the first match; the start is not delayed.
  if (!I.warmedUp) {
    I.warmedUp = true;
    const Stats shown = stats_;
    WarmUp(w, h);
    stats_ = shown;
  }
}

}  // namespace Arena
