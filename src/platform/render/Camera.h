#pragma once
// The eye the scene is drawn from. Works headless too: projections use
// Screen::width x Screen::height, so game code can place things on screen
// without a window.
//
// Camera space follows the engine: x right, y up, looking along +z.

#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/render/Ray.h"

namespace Arena {

class Camera : public Behaviour {
 public:
  ~Camera() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Reflect(Fields& f) override;

  enum class ClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

  /// Vertical field of view, degrees (perspective).
  float fieldOfView = 60.0f;
  /// Clip distances along the view direction, world units.
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  bool orthographic = false;
  /// Half the view's height in world units (orthographic).
  float orthographicSize = 5.0f;
  /// Skybox: a vertical gradient from skyHorizon (bottom) to skyTop;
  /// SolidColor: backgroundColor; Depth/Nothing keep the colour.
  ClearFlags clearFlags = ClearFlags::Skybox;
  Color backgroundColor = Color::Hex(0x9fd3f0);
  Color skyTop = Color::Hex(0x6fb6ea);
  Color skyHorizon = Color::Hex(0xe8f4fb);
  /// Distance fog towards fogColor between fogStart and fogEnd (off when fogEnd <= fogStart).
  Color fogColor = Color::Hex(0xe8f4fb);
  float fogStart = 0.0f;
  float fogEnd = 0.0f;

  /// The enabled camera tagged "MainCamera", else the first enabled camera,
  /// else nullptr. Valid until the end of the frame.
  static Camera* main();

  /// Screen::width / Screen::height.
  float aspect() const;
  int pixelWidth() const;
  int pixelHeight() const;

  /// World to OpenGL eye space (looking down -z).
  Matrix4x4 worldToCameraMatrix() const;
  /// Eye space to clip space (OpenGL conventions).
  Matrix4x4 projectionMatrix() const;

  /// World point to screen pixels: x right and y up from the bottom-left
  /// corner, z = distance in front of the camera along its view direction
  /// (negative behind it).
  Vector3 WorldToScreenPoint(Vector3 world) const;
  /// World point to viewport: (0,0) bottom-left, (1,1) top-right, z as above.
  Vector3 WorldToViewportPoint(Vector3 world) const;
  /// Screen pixels (z = distance in front of the camera) back to world.
  Vector3 ScreenToWorldPoint(Vector3 screen) const;
  /// The ray from the near plane through screen pixel (x, y).
  Ray ScreenPointToRay(Vector3 screen) const;

  /// Every enabled camera, in the order they were enabled.
  static const std::vector<Camera*>& Enabled();

 private:
  void Unlist();
  Vector3 ViewToCameraSpace(Vector2 viewport, float depth) const;
};

}  // namespace Arena
