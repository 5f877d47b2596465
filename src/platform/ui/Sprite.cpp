#include "platform/ui/Sprite.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <map>

#include "platform/core/Assets.h"
#include "platform/core/Debug.h"

namespace Arena {

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture) {
  if (!texture) return nullptr;
  Rect r{0, 0, static_cast<float>(texture->width), static_cast<float>(texture->height)};
  return Create(std::move(texture), r, {0.5f, 0.5f});
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, Rect rect, Vector2 pivot, Vector4 border) {
  auto s = std::make_shared<Sprite>();
  s->texture = std::move(texture);
  s->rect = rect;
  s->pivot = pivot;
  s->border = border;
  return s;
}

Rect Sprite::uv() const {
  if (!texture || texture->width <= 0 || texture->height <= 0) return Rect{0, 0, 1, 1};
  float w = static_cast<float>(texture->width), h = static_cast<float>(texture->height);
  return Rect{rect.x / w, rect.y / h, rect.width / w, rect.height / h};
}

namespace {

// Coverage of a rounded box of half size (hx, hy) and radius r at pixel
// centre (px, py) relative to the box centre, one pixel of soft edge.
float RoundedCoverage(float px, float py, float hx, float hy, float r) {
  float qx = std::fabs(px) - (hx - r), qy = std::fabs(py) - (hy - r);
  float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
  float dist = std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
  return Mathf::Clamp01(0.5f - dist);
}

std::shared_ptr<Texture> DrawRounded(int size, float radius, const std::string& name) {
  auto t = std::make_shared<Texture>(size, size);
  t->name = name;
  float h = size * 0.5f;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      float a = RoundedCoverage(x + 0.5f - h, y + 0.5f - h, h, h, radius);
      uint8_t* p = &t->pixels[(static_cast<size_t>(y) * size + x) * 4];
      p[0] = p[1] = p[2] = 255;
      p[3] = static_cast<uint8_t>(std::lround(a * 255.0f));
    }
  return t;
}

}  // namespace

std::shared_ptr<Sprite> Sprite::RoundedRect(int radius) {
  static std::map<int, std::shared_ptr<Sprite>> cache;
  radius = std::clamp(radius, 1, 128);
  auto& s = cache[radius];
  if (!s) {
    int size = radius * 2 + 4;
    auto t = DrawRounded(size, static_cast<float>(radius), "builtin:rounded:" + std::to_string(radius));
    float b = static_cast<float>(radius + 1);
    s = Create(t, Rect{0, 0, static_cast<float>(size), static_cast<float>(size)}, {0.5f, 0.5f}, Vector4{b, b, b, b});
    s->name = radius == 24 ? "builtin:rounded" : t->name;
  }
  return s;
}

std::shared_ptr<Sprite> Sprite::Circle() {
  static std::shared_ptr<Sprite> s;
  if (!s) {
    const int size = 128;
    s = Create(DrawRounded(size, size * 0.5f, "builtin:circle"));
    s->name = "builtin:circle";
  }
  return s;
}

std::shared_ptr<Sprite> Sprite::White() {
  static std::shared_ptr<Sprite> s;
  if (!s) {
    auto t = std::make_shared<Texture>(4, 4);
    std::fill(t->pixels.begin(), t->pixels.end(), uint8_t{255});
    t->name = "builtin:white";
    s = Create(t);
    s->name = "builtin:white";
  }
  return s;
}

std::shared_ptr<Sprite> Sprite::Load(const std::string& name) {
  if (name == "builtin:rounded") return RoundedRect();
  if (name.rfind("builtin:rounded:", 0) == 0) return RoundedRect(std::atoi(name.c_str() + 16));
  if (name == "builtin:circle") return Circle();
  if (name == "builtin:white") return White();
  static std::map<std::string, std::shared_ptr<Sprite>> files;
  auto it = files.find(name);
  if (it != files.end()) return it->second;
  auto tex = Texture::FromFile(Assets::Path(name));
  if (!tex) {
    Debug::LogError("Sprite: cannot load picture '" + name + "'");
    return nullptr;
  }
  auto s = Create(tex);
  s->name = name;
  files[name] = s;
  return s;
}

namespace {
// Copies (Instantiate) keep the very picture, even one made in code.
std::map<uintptr_t, std::weak_ptr<Sprite>>& LivePictures() {
  static std::map<uintptr_t, std::weak_ptr<Sprite>> m;
  return m;
}
}  // namespace

nlohmann::json FieldCodec<std::shared_ptr<Sprite>>::Save(const std::shared_ptr<Sprite>& v, Fields& f) {
  if (!v) return nullptr;
  if (f.mode() == Fields::Mode::Save) {
    auto& live = LivePictures();
    if (live.size() > 4096)
      for (auto it = live.begin(); it != live.end();) it = it->second.expired() ? live.erase(it) : std::next(it);
    auto key = reinterpret_cast<uintptr_t>(v.get());
    live[key] = v;
    return nlohmann::json{{"live", key}};
  }
  return v->name;
}

void FieldCodec<std::shared_ptr<Sprite>>::Load(const nlohmann::json& j, std::shared_ptr<Sprite>& v, Fields&) {
  if (j.is_null()) {
    v = nullptr;
    return;
  }
  if (j.is_object() && j.contains("live")) {
    auto it = LivePictures().find(j["live"].get<uintptr_t>());
    v = it != LivePictures().end() ? it->second.lock() : nullptr;
    return;
  }
  if (!j.is_string()) throw FieldError("expected a picture name, got " + j.dump().substr(0, 80));
  auto s = Sprite::Load(j.get<std::string>());
  if (!s) throw FieldError("no picture '" + j.get<std::string>() + "'");
  v = s;
}

}  // namespace Arena
