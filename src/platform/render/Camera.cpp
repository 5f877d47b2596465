/*
 * Keeps a shared list of the enabled cameras and converts points between world, eye, clip,
 * viewport and screen space. Enabling a camera lists it; disabling, destroying or deleting it
 * takes it out, so the list keeps no pointer to a dead camera. On the way to the screen a point
 * passes through the view matrix, the projection and the divide by w. The way back goes through
 * ViewToCameraSpace, which works from the lens fields instead of inverting those matrices, so both
 * paths must change together.
 */
#include "platform/render/Camera.h"

#include <algorithm>

#include "platform/input/Screen.h"
#include "platform/render/Renderer.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Fields.h"

namespace Arena {

ARENA_REGISTER_COMPONENT(Camera)

namespace {
std::vector<Camera*>& List() {
  static std::vector<Camera*> list;
  return list;
}
// Engine camera space (looking +z) to OpenGL eye space (looking -z).
Matrix4x4 FlipZ() {
  Matrix4x4 m;
  m.at(2, 2) = -1;
  return m;
}
}  // namespace

Camera::~Camera() { Unlist(); }
void Camera::OnEnable() {
  Renderer::Get();
  // A second enable adds no duplicate and keeps the old place; after a disable the camera rejoins
  // at the end, which can change what main() falls back to.
  if (std::find(List().begin(), List().end(), this) == List().end()) List().push_back(this);
}
void Camera::OnDisable() { Unlist(); }
void Camera::OnDestroy() { Unlist(); }
void Camera::Unlist() {
  auto& l = List();
  l.erase(std::remove(l.begin(), l.end(), this), l.end());
}
const std::vector<Camera*>& Camera::Enabled() { return List(); }

void Camera::Reflect(Fields& f) {
  Behaviour::Reflect(f);
  f("fieldOfView", fieldOfView);
  f("nearClipPlane", nearClipPlane);
  f("farClipPlane", farClipPlane);
  f("orthographic", orthographic);
  f("orthographicSize", orthographicSize);
  f("clearFlags", clearFlags);
  f("backgroundColor", backgroundColor);
  f("skyTop", skyTop);
  f("skyHorizon", skyHorizon);
  f("fogColor", fogColor);
  f("fogStart", fogStart);
  f("fogEnd", fogEnd);
}

Camera* Camera::main() {
  for (Camera* c : List())
    if (c->isActiveAndEnabled() && c->CompareTag("MainCamera")) return c;
  // A second pass, so a tagged camera late in the list still beats an untagged one before it.
  for (Camera* c : List())
    if (c->isActiveAndEnabled()) return c;
  return nullptr;
}

// At least 1, so aspect() never divides by zero: a 0 x 0 screen gives aspect 1.
int Camera::pixelWidth() const { return std::max(Screen::width, 1); }
int Camera::pixelHeight() const { return std::max(Screen::height, 1); }
float Camera::aspect() const { return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight()); }

Matrix4x4 Camera::worldToCameraMatrix() const {
  Transform* t = transform();
  if (!t) return Matrix4x4::identity();
  // Scale of the camera's object does not change what it sees.
  Matrix4x4 camToWorld = Matrix4x4::TRS(t->position(), t->rotation(), Vector3::one());
  return FlipZ() * camToWorld.inverse();
}

Matrix4x4 Camera::projectionMatrix() const {
  if (orthographic) {
    float h = orthographicSize, w = h * aspect();
    return Matrix4x4::Ortho(-w, w, -h, h, nearClipPlane, farClipPlane);
  }
  return Matrix4x4::Perspective(fieldOfView, aspect(), nearClipPlane, farClipPlane);
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
  Matrix4x4 view = worldToCameraMatrix();
  Vector3 eye = view.MultiplyPoint3x4(world);
  Vector4 clip = projectionMatrix() * Vector4{eye.x, eye.y, eye.z, 1.0f};
  // A point on the camera plane has no projection; keep it finite.
  float w = std::fabs(clip.w) < 1e-7f ? 1e-7f : clip.w;
  // Maps -1..1 to 0..1, so clip.x / w = 0 lands at 0.5, the middle. Eye z is negative in front,
  // hence the sign change.
  return {(clip.x / w + 1.0f) * 0.5f, (clip.y / w + 1.0f) * 0.5f, -eye.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
  Vector3 v = WorldToViewportPoint(world);
  return {v.x * static_cast<float>(pixelWidth()), v.y * static_cast<float>(pixelHeight()), v.z};
}

Vector3 Camera::ViewToCameraSpace(Vector2 viewport, float depth) const {
  float nx = viewport.x * 2.0f - 1.0f, ny = viewport.y * 2.0f - 1.0f;
  if (orthographic) return {nx * orthographicSize * aspect(), ny * orthographicSize, depth};
  // With a 60 degree view t is about 0.577, so the top edge (viewport y = 1) at depth 10 is 5.77
  // units up.
  float t = std::tan(fieldOfView * Mathf::Deg2Rad * 0.5f);
  return {nx * t * aspect() * depth, ny * t * depth, depth};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
  Transform* t = transform();
  if (!t) return screen;
  Vector2 vp{screen.x / static_cast<float>(pixelWidth()), screen.y / static_cast<float>(pixelHeight())};
  Vector3 local = ViewToCameraSpace(vp, screen.z);
  return t->position() + t->rotation() * local;
}

Ray Camera::ScreenPointToRay(Vector3 screen) const {
  Transform* t = transform();
  if (!t) return {};
  Vector2 vp{screen.x / static_cast<float>(pixelWidth()), screen.y / static_cast<float>(pixelHeight())};
  Vector3 nearPoint = ViewToCameraSpace(vp, nearClipPlane);
  // Perspective rays fan out from the camera's position through the near point; orthographic rays
  // are parallel and differ only in origin.
  Vector3 dir = orthographic ? Vector3::forward() : nearPoint.normalized();
  return {t->position() + t->rotation() * nearPoint, (t->rotation() * dir).normalized()};
}

}  // namespace Arena
