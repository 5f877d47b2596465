#include "platform/ui/Sprite.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <condition_variable>
#include <filesystem>
#include <iterator>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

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

namespace {
// Pictures loaded by name (main thread only).
std::map<std::string, std::shared_ptr<Sprite>>& Files() {
  static std::map<std::string, std::shared_ptr<Sprite>> files;
  return files;
}

// One picture of the read-ahead: queued, being decoded by the thread, or done.
struct AheadSlot {
  enum State { kQueued, kDecoding, kDone, kTaken } state = kQueued;
  std::shared_ptr<Texture> texture;  // when done (nullptr: it did not decode)
};
struct Ahead {
  std::mutex lock;
  std::condition_variable done;
  std::map<std::string, std::shared_ptr<AheadSlot>> slots;  // by name, until a Load takes it
  std::vector<std::thread> threads;
  ~Ahead() {
    for (std::thread& t : threads) t.join();  // a short run may end while it decodes
  }
};
Ahead& ReadAhead() {
  static Ahead a;
  return a;
}

// The read-ahead's picture of that name: decoded (or nullptr when it did not
// decode), waited for when the thread is on it; false when the read-ahead
// never had it or has not reached it (the caller decodes it then).
bool TakeReadAhead(const std::string& name, std::shared_ptr<Texture>& out) {
  Ahead& a = ReadAhead();
  std::unique_lock<std::mutex> hold(a.lock);
  auto it = a.slots.find(name);
  if (it == a.slots.end()) return false;
  std::shared_ptr<AheadSlot> slot = it->second;
  a.slots.erase(it);
  if (slot->state == AheadSlot::kQueued) {
    slot->state = AheadSlot::kTaken;  // the thread skips it
    return false;
  }
  a.done.wait(hold, [&] { return slot->state == AheadSlot::kDone; });
  out = std::move(slot->texture);
  return true;
}
}  // namespace

void Sprite::ReadAheadFiles() {
#if defined(__EMSCRIPTEN__)
  return;  // no threads in the browser build: each Load decodes its own picture
#endif
  std::vector<std::pair<std::string, std::shared_ptr<AheadSlot>>> todo;
  std::error_code ec;
  const std::filesystem::path root = Assets::Root();
  std::vector<std::string> names;
  for (auto it = std::filesystem::recursive_directory_iterator(root / "textures", ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    std::string ext = it->path().extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    if (!it->is_regular_file(ec) || (ext != ".png" && ext != ".jpg" && ext != ".jpeg")) continue;
    names.push_back(it->path().lexically_relative(root).generic_string());
  }
  std::sort(names.begin(), names.end());
  Ahead& a = ReadAhead();
  {
    std::lock_guard<std::mutex> hold(a.lock);
    for (const std::string& name : names) {
      if (Files().count(name) || a.slots.count(name)) continue;
      auto slot = std::make_shared<AheadSlot>();
      a.slots[name] = slot;
      todo.emplace_back(Assets::Path(name), slot);
    }
  }
  if (todo.empty()) return;
  a.threads.emplace_back([todo = std::move(todo)] {
    Ahead& a = ReadAhead();
    for (const auto& [path, slot] : todo) {
      {
        std::lock_guard<std::mutex> hold(a.lock);
        if (slot->state != AheadSlot::kQueued) continue;
        slot->state = AheadSlot::kDecoding;
      }
      // As Texture::FromFile decodes it; a picture that fails is decoded
      // again by its Load, which says why.
      std::string bytes;
      std::shared_ptr<Texture> t = Assets::ReadFile(path, bytes) ? Texture::FromBytes(bytes, path) : nullptr;
      {
        std::lock_guard<std::mutex> hold(a.lock);
        slot->texture = std::move(t);
        slot->state = AheadSlot::kDone;
      }
      a.done.notify_all();
    }
  });
}

std::shared_ptr<Sprite> Sprite::Load(const std::string& name) {
  if (name == "builtin:rounded") return RoundedRect();
  if (name.rfind("builtin:rounded:", 0) == 0) return RoundedRect(std::atoi(name.c_str() + 16));
  if (name == "builtin:circle") return Circle();
  if (name == "builtin:white") return White();
  auto& files = Files();
  auto it = files.find(name);
  if (it != files.end()) return it->second;
  std::shared_ptr<Texture> tex;
  if (!TakeReadAhead(name, tex) || !tex) tex = Texture::FromFile(Assets::Path(name));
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
