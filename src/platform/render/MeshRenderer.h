#pragma once
// Draws the object's MeshFilter mesh with a material, from the main camera.

#include <cstdint>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace Arena {

class MeshFilter;

class MeshRenderer : public Behaviour {
 public:
  ~MeshRenderer() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Reflect(Fields& f) override;

  /// This renderer's own material (scene field "material").
  Material material;
  /// Throws a shadow from the directional light.
  bool castShadows = true;
  /// Darkened by other objects' shadows.
  bool receiveShadows = true;

  /// The object's mesh (from its MeshFilter), nullptr when there is none.
  Mesh* drawnMesh() const;
  /// The mesh bounds in world space (a point at the position without a mesh).
  MeshBounds worldBounds() const;

  /// Renderers enabled on active objects, in the order they were enabled.
  static const std::vector<MeshRenderer*>& Enabled();

  /// True when a camera drew it in this frame or the one before (never in a
  /// headless run, where nothing is drawn).
  bool isVisible() const;
  /// The renderer marks what it draws (the frame number).
  void MarkDrawn(long long frame) { drawnFrame_ = anyDrawnFrame_ = frame; }
  /// False when no renderer at all was drawn in this frame or the one before
  /// (a headless run): then none is visible, and nobody need ask each one.
  static bool AnyVisible();

 private:
  void Unlist();
  long long place_ = -1;  // in the list of enabled renderers; -1: not in it
  mutable MeshFilter* filter_ = nullptr;
  mutable uint64_t filterVersion_ = 0;  // GameObject::hierarchyVersion() when filter_ was looked up
  long long drawnFrame_ = -2;
  static inline long long anyDrawnFrame_ = -2;
};

}  // namespace Arena
