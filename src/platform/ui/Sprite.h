#pragma once
// A picture for UI images: a texture, the part of it to show and its
// nine-slice borders. Built-in pictures are drawn in code.

#include <memory>
#include <string>

#include "platform/core/Math.h"
#include "platform/render/Texture.h"
#include "platform/scene/Fields.h"

namespace Arena {

struct Sprite {
  std::shared_ptr<Texture> texture;
  /// Part of the texture in pixels, origin bottom-left.
  Rect rect;
  /// Nine-slice borders in texture pixels: left, bottom, right, top.
  Vector4 border;
  /// Pivot as a fraction of rect (kept for game code; UI ignores it).
  Vector2 pivot{0.5f, 0.5f};
  /// Where it came from: "builtin:rounded", a file path, "" when made in code.
  std::string name;

  /// A picture of a whole texture, or of a part of it.
  static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture);
  static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, Rect rect, Vector2 pivot,
                                        Vector4 border = Vector4{});
  /// Texture coordinates of rect (0..1).
  Rect uv() const;

  /// Soft-edged white rounded rectangle, radius in pixels, borders set for
  /// nine-slicing (use Image::Type::Sliced). Cached by radius.
  static std::shared_ptr<Sprite> RoundedRect(int radius = 24);
  /// Soft-edged white disc. Cached.
  static std::shared_ptr<Sprite> Circle();
  /// Plain white square.
  static std::shared_ptr<Sprite> White();
  /// By name: "builtin:rounded" (or "builtin:rounded:R"), "builtin:circle",
  /// "builtin:white", or an image file under the assets folder. Files are
  /// cached; nullptr (and one logged line) when it cannot be loaded.
  static std::shared_ptr<Sprite> Load(const std::string& name);
  /// Decodes every picture file under the assets' textures folder that no
  /// Load has read yet, on a thread of its own, in name order, so a later
  /// Load (a scene switch) takes the decoded picture instead of decoding it
  /// on the main thread. A Load of a picture the thread has not reached
  /// decodes it itself; one of the picture the thread is decoding waits for
  /// it. Call on the main thread; a build without threads does nothing.
  static void ReadAheadFiles();
};

/// Scene files name a picture by string (see Sprite::Load), or null.
template <>
struct FieldCodec<std::shared_ptr<Sprite>> {
  static nlohmann::json Save(const std::shared_ptr<Sprite>& v, Fields&);
  static void Load(const nlohmann::json& j, std::shared_ptr<Sprite>& v, Fields&);
};
/// A copy (Instantiate) keeps the very picture, as the codec's copy form does.
template <>
struct FieldCopiesAsIs<std::shared_ptr<Sprite>> : std::true_type {};

}  // namespace Arena
