/*
 * Turns a Material into its scene-file JSON and back, and finds the texture it draws with.
 * FromJson starts from a default Material and overwrites only the members present, which is why
 * ToJson can leave out a texture, emission or tiling that still has its default. Reading a scene
 * stores just the texture path; the first ResolvedTexture call for that path loads the image into
 * a cache that all materials share.
 */
#include "platform/render/Material.h"

#include <map>

#include "platform/core/Assets.h"

namespace Arena {

namespace {
// Images by asset path; a failed load is remembered as nullptr so it logs once.
std::map<std::string, std::shared_ptr<Texture>>& TextureCache() {
  static std::map<std::string, std::shared_ptr<Texture>> cache;
  return cache;
}
}  // namespace

std::shared_ptr<Texture> Material::ResolvedTexture() const {
  if (texture) return texture;
  if (texturePath.empty()) return nullptr;
  auto& cache = TextureCache();
  auto it = cache.find(texturePath);
  if (it != cache.end()) return it->second;
  auto t = Texture::FromFile(Assets::Path(texturePath));
  // A path keeps its first result for the rest of the process, so a file that appears later under
  // a path that failed is not picked up.
  cache[texturePath] = t;
  return t;
}

nlohmann::json Material::ToJson() const {
  nlohmann::json j = {{"color", {color.r, color.g, color.b, color.a}}, {"lit", lit}};
  // Only the path has a file form. A texture set in code is not written, so a reloaded material
  // falls back to texturePath.
  if (!texturePath.empty()) j["texture"] = texturePath;
  if (emission != Color::black()) j["emission"] = {emission.r, emission.g, emission.b, emission.a};
  j["smoothness"] = smoothness;
  if (tiling != Vector2::one()) j["tiling"] = {tiling.x, tiling.y};
  return j;
}

Material Material::FromJson(const nlohmann::json& j) {
  Material m;
  if (!j.is_object()) throw FieldError("a material is {\"color\": ..., \"lit\": true}, got " + j.dump().substr(0, 80));
  // The colour codec's signature wants a Fields, though a colour refers to no objects; this stub
  // fills the slot and resolves every reference to nullptr.
  struct NoRefs : Fields {
    NoRefs() : Fields(Mode::Load) {}
    GameObject* ResolveObject(const nlohmann::json&) override { return nullptr; }
    nlohmann::json RefToJson(const GameObject*) override { return nullptr; }
  } none;
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& key = it.key();
    const nlohmann::json& v = it.value();
    if (key == "color") {
      FieldCodec<Color>::Load(v, m.color, none);
    } else if (key == "emission") {
      FieldCodec<Color>::Load(v, m.emission, none);
    } else if (key == "texture") {
      if (!v.is_string()) throw FieldError("material texture: expected a path, got " + v.dump());
      std::string path = v.get<std::string>();
      // Textures come from the assets folder only.
      if (path.find("..") != std::string::npos || (!path.empty() && path[0] == '/'))
        throw FieldError("material texture '" + path + "' must be a path inside the assets folder");
      m.texturePath = path;
    } else if (key == "lit") {
      if (!v.is_boolean()) throw FieldError("material lit: expected true or false, got " + v.dump());
      m.lit = v.get<bool>();
    } else if (key == "smoothness") {
      if (!v.is_number()) throw FieldError("material smoothness: expected a number, got " + v.dump());
      // Out-of-range numbers are pulled in, not refused: 1.7 loads as 1 and -0.5 as 0.
      m.smoothness = Mathf::Clamp01(v.get<float>());
    } else if (key == "tiling") {
      // Both floats are written through a pointer to x, so this counts on y lying directly after x
      // in Vector2.
      detail::LoadFloats(v, &m.tiling.x, 2, "material tiling [x, y]");
    } else {
      throw FieldError("material has no member '" + key + "'");
    }
  }
  return m;
}

}  // namespace Arena
