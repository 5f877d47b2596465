#pragma once
// The scene's sun: one directional light shining along its object's forward
// axis, with a shadow map, plus the ambient light of the scene (a sky colour
// from above blending into a ground colour from below).

#include <vector>

#include "platform/core/Behaviour.h"

namespace Arena {

class Light : public Behaviour {
 public:
  ~Light() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Reflect(Fields& f) override;

  Color color = Color::Hex(0xfff1dc);
  /// Multiplies color.
  float intensity = 1.0f;
  /// Casts shadows of renderers with castShadows.
  bool shadows = true;
  /// 0: shadows invisible, 1: shadowed areas get ambient light only.
  float shadowStrength = 0.75f;
  /// Ambient light from above and below (sRGB, 0..1).
  Color ambientSky = Color::Hex(0xa9c3e6);
  Color ambientGround = Color::Hex(0x7d7166);

  /// The first enabled light, or nullptr. Valid until the end of the frame.
  static Light* main();

 private:
  void Unlist();
};

}  // namespace Arena
