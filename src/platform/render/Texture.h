#pragma once
// A picture in memory: RGBA8 pixels, rows bottom to top (GL order). The
// renderer uploads it to the GPU on first draw and again after a change
// (bump `version`); headless, it stays in memory only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Arena {

class Texture {
 public:
  Texture() = default;
  Texture(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * h * 4, 0) {}
  ~Texture();
  /// Copies the picture, not the GPU copy (each texture owns its own).
  Texture(const Texture& o);
  Texture& operator=(const Texture& o);

  int width = 0;
  int height = 0;
  /// width * height * 4 bytes, rows bottom to top.
  std::vector<uint8_t> pixels;
  /// Bilinear filtering (false: nearest).
  bool filter = true;
  /// Bumped by whoever changes pixels, so the renderer uploads again.
  uint32_t version = 1;
  /// Bumps version for a change within rows [y0, y1) (counted from the
  /// bottom, as stored). While every change since the last upload came
  /// through here, the renderer sends only the rows they touched.
  void MarkRowsChanged(int y0, int y1);
  /// The rows changed since the last upload, when known: false when the
  /// whole picture has to go (never uploaded, or changed by a plain bump).
  bool ChangedRows(int& y0, int& y1) const;
  std::string name;

  /// Decodes PNG/JPEG bytes (stb_image); nullptr and why (one line) on bad data
  /// or when a side is longer than maxSide pixels (checked in the header
  /// before any pixel is allocated, so a hostile picture cannot ask for
  /// gigabytes). With fitSide > 0 a picture with a longer side is scaled down
  /// (area average, aspect kept) to fit fitSide x fitSide. Touches nothing
  /// shared: safe on any thread.
  static std::shared_ptr<Texture> FromBytes(const std::string& bytes, const std::string& name = "",
                                            int maxSide = 8192, std::string* why = nullptr, int fitSide = 0);
  /// Loads an image file; nullptr (and one logged line) when missing or bad.
  static std::shared_ptr<Texture> FromFile(const std::string& path);
  /// A w x h texture of one colour (RGBA 0-255).
  static std::shared_ptr<Texture> Solid(int w, int h, uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255);

  // Renderer state; 0 while not uploaded.
  unsigned glId = 0;
  uint32_t uploadedVersion = 0;

 private:
  // The rows marked since the upload of rowsBase_, up to version rowsVersion_.
  uint32_t rowsBase_ = 0, rowsVersion_ = 0;
  int rowsFrom_ = 0, rowsTo_ = 0;
};

}  // namespace Arena
