#pragma once
// What a surface looks like: colour, optional texture, lit or unlit, glow.
// In a scene file: {"color": "#ff8844", "texture": "textures/wood.png",
// "lit": true, "emission": [0.2, 0.1, 0, 1], "smoothness": 0.3,
// "tiling": [4, 8]}
// (every member optional). A colour with alpha below 1 draws see-through.

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/Math.h"
#include "platform/render/Texture.h"
#include "platform/scene/Fields.h"

namespace Arena {

struct Material {
  /// Base colour (sRGB, 0..1); multiplies the texture.
  Color color = Color::white();
  /// An image under the assets folder, loaded on first draw; "" for none.
  std::string texturePath;
  /// A texture made in code; wins over texturePath.
  std::shared_ptr<Texture> texture;
  /// False: the colour shows as is, no light or shadow.
  bool lit = true;
  /// Light the surface gives off by itself (added after lighting).
  Color emission = Color::black();
  /// 0: matte, 1: glossy highlight.
  float smoothness = 0.2f;
  /// How often the texture repeats across the mesh's uv range.
  Vector2 tiling = Vector2::one();

  /// The texture to draw with: `texture`, else the cached texturePath image,
  /// else nullptr (also when the file is missing; logged once per path).
  std::shared_ptr<Texture> ResolvedTexture() const;
  bool transparent() const { return color.a < 0.999f; }

  nlohmann::json ToJson() const;
  /// Throws FieldError on a bad member.
  static Material FromJson(const nlohmann::json& j);
};

template <>
struct FieldCodec<Material> {
  static nlohmann::json Save(const Material& v, Fields&) { return v.ToJson(); }
  static void Load(const nlohmann::json& j, Material& v, Fields&) { v = Material::FromJson(j); }
};

}  // namespace Arena
