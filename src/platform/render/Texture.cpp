#include "platform/render/Texture.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/core/Assets.h"
#include "platform/core/Debug.h"
#include "platform/render/GL.h"

// The one image decoder of the game (web pictures come through FromBytes too),
// compiled into this file only, with internal linkage.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#include <stb_image.h>

namespace Arena {

Texture::~Texture() {
  // A texture may outlive the window (held by a cache or a test); its GL name
  // died with the context then, and freeing it would touch no context.
  if (glId != 0 && gl::ContextAlive()) gl::DeleteTextures(1, &glId);
  gl::UploadedTextures().erase(this);
}

void Texture::MarkRowsChanged(int y0, int y1) {
  y0 = std::clamp(y0, 0, height);
  y1 = std::clamp(y1, y0, height);
  if (uploadedVersion != 0 && rowsBase_ == uploadedVersion && rowsVersion_ == version) {
    rowsFrom_ = std::min(rowsFrom_, y0);
    rowsTo_ = std::max(rowsTo_, y1);
  } else {
    // A new run of marks; a change before it that was not marked needs every row.
    const bool clean = uploadedVersion == version;
    rowsBase_ = uploadedVersion;
    rowsFrom_ = clean ? y0 : 0;
    rowsTo_ = clean ? y1 : height;
  }
  ++version;
  rowsVersion_ = version;
}

bool Texture::ChangedRows(int& y0, int& y1) const {
  if (uploadedVersion == 0 || rowsBase_ != uploadedVersion || rowsVersion_ != version) return false;
  y0 = rowsFrom_;
  y1 = rowsTo_;
  return true;
}

Texture::Texture(const Texture& o)
    : width(o.width), height(o.height), pixels(o.pixels), filter(o.filter), version(o.version), name(o.name) {}

Texture& Texture::operator=(const Texture& o) {
  if (this == &o) return *this;
  width = o.width;
  height = o.height;
  pixels = o.pixels;
  filter = o.filter;
  name = o.name;
  // Keeps this texture's GPU name; a new version makes the renderer upload the new picture.
  version = std::max(version, o.version) + 1;
  return *this;
}

namespace {
// The decoder trusts the Huffman tables of a JPEG: a table listing more than
// 256 codes writes past its arrays. Walks every marker segment (also those
// between the scans of a progressive picture) and refuses such a table
// before the decoder sees it. "" when the tables are sound (or the bytes are
// no JPEG at all: the decoder judges the rest).
std::string BadJpegTables(const std::string& bytes) {
  const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
  const size_t size = bytes.size();
  // The start marker, after any number of fill bytes (the decoder takes those too).
  size_t pos = 0;
  while (pos < size && b[pos] == 0xFF) ++pos;
  if (pos == 0 || pos >= size || b[pos] != 0xD8) return "";
  ++pos;
  while (pos + 1 < size) {
    if (b[pos] != 0xFF) {
      ++pos;  // entropy-coded data of a scan, or padding: look for the next marker
      continue;
    }
    const unsigned char m = b[pos + 1];
    if (m == 0xFF) {
      ++pos;  // fill byte
      continue;
    }
    if (m == 0x00 || m == 0x01 || m == 0xD8 || (m >= 0xD0 && m <= 0xD7)) {
      pos += 2;  // stuffed zero, or a marker without a length
      continue;
    }
    if (m == 0xD9) return "";
    if (pos + 3 >= size) return "";
    const size_t length = (static_cast<size_t>(b[pos + 2]) << 8) | b[pos + 3];
    const size_t start = pos + 4;
    const size_t end = std::min(size, pos + 2 + length);
    if (m == 0xC4) {
      // The decoder reads bytes past the end of its data as 0; so does this.
      size_t t = start;
      while (t < end) {
        size_t codes = 0;
        for (size_t i = 1; i <= 16; ++i) codes += t + i < size ? b[t + i] : 0;
        if (codes > 256) return "a Huffman table lists " + std::to_string(codes) + " codes (at most 256)";
        t += 17 + codes;
      }
    }
    pos = std::max(pos + 2, pos + 2 + length);
  }
  return "";
}

// Rows top to bottom, RGBA8, w x h, averaged down to nw x nh (each at most
// the source's): every target pixel is the mean of the source block it covers.
std::vector<uint8_t> AreaAverage(const uint8_t* src, int w, int h, int nw, int nh) {
  std::vector<uint8_t> out(static_cast<size_t>(nw) * nh * 4);
  std::vector<uint32_t> sum(static_cast<size_t>(nw) * 4);
  for (int ty = 0; ty < nh; ++ty) {
    const int y0 = static_cast<int>(static_cast<long long>(ty) * h / nh);
    const int y1 = std::max(y0 + 1, static_cast<int>(static_cast<long long>(ty + 1) * h / nh));
    std::fill(sum.begin(), sum.end(), 0u);
    std::vector<uint32_t> count(static_cast<size_t>(nw), 0u);
    for (int y = y0; y < y1; ++y) {
      const uint8_t* row = src + static_cast<size_t>(y) * w * 4;
      for (int tx = 0; tx < nw; ++tx) {
        const int x0 = static_cast<int>(static_cast<long long>(tx) * w / nw);
        const int x1 = std::max(x0 + 1, static_cast<int>(static_cast<long long>(tx + 1) * w / nw));
        uint32_t* s = &sum[static_cast<size_t>(tx) * 4];
        for (int x = x0; x < x1; ++x)
          for (int c = 0; c < 4; ++c) s[c] += row[x * 4 + c];
        count[tx] += static_cast<uint32_t>(x1 - x0);
      }
    }
    for (int tx = 0; tx < nw; ++tx)
      for (int c = 0; c < 4; ++c)
        out[(static_cast<size_t>(ty) * nw + tx) * 4 + c] =
            static_cast<uint8_t>((sum[static_cast<size_t>(tx) * 4 + c] + count[tx] / 2) / count[tx]);
  }
  return out;
}
}  // namespace

std::shared_ptr<Texture> Texture::FromBytes(const std::string& bytes, const std::string& name, int maxSide,
                                            std::string* why, int fitSide) {
  auto fail = [&](const std::string& text) -> std::shared_ptr<Texture> {
    if (why) *why = text;
    return nullptr;
  };
  if (bytes.empty()) return fail("the picture is empty");
  if (bytes.size() > 0x7fffffff) return fail("the picture is too large");
  if (std::string bad = BadJpegTables(bytes); !bad.empty()) return fail("the picture could not be decoded: " + bad);
  const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
  const int len = static_cast<int>(bytes.size());
  int w = 0, h = 0, channels = 0;
  if (!stbi_info_from_memory(data, len, &w, &h, &channels))
    return fail(std::string("the picture could not be decoded: ") + stbi_failure_reason());
  if (w <= 0 || h <= 0 || w > maxSide || h > maxSide)
    return fail("the picture is " + std::to_string(w) + "x" + std::to_string(h) + ", over the limit of " +
                std::to_string(maxSide) + " pixels a side");
  int dw = 0, dh = 0;
  stbi_uc* pixels = stbi_load_from_memory(data, len, &dw, &dh, &channels, 4);
  if (!pixels) return fail(std::string("the picture could not be decoded: ") + stbi_failure_reason());
  // The decoder reads the header again; it must say what the check saw.
  if (dw != w || dh != h) {
    stbi_image_free(pixels);
    return fail("the picture could not be decoded: its size changed while decoding");
  }
  const uint8_t* rows = pixels;
  std::vector<uint8_t> scaled;
  if (fitSide > 0 && (w > fitSide || h > fitSide)) {
    const int nw = w >= h ? fitSide : std::max(1, static_cast<int>(static_cast<long long>(w) * fitSide / h));
    const int nh = h >= w ? fitSide : std::max(1, static_cast<int>(static_cast<long long>(h) * fitSide / w));
    scaled = AreaAverage(pixels, w, h, nw, nh);
    stbi_image_free(pixels);
    pixels = nullptr;
    rows = scaled.data();
    w = nw;
    h = nh;
  }
  auto t = std::make_shared<Texture>(w, h);
  t->name = name;
  // Files store rows top to bottom; the texture keeps GL's bottom-to-top order.
  const size_t row = static_cast<size_t>(w) * 4;
  for (int y = 0; y < h; ++y) std::memcpy(t->pixels.data() + row * (h - 1 - y), rows + row * y, row);
  if (pixels) stbi_image_free(pixels);
  return t;
}

std::shared_ptr<Texture> Texture::FromFile(const std::string& path) {
  std::string bytes;
  if (!Assets::ReadFile(path, bytes)) {
    Debug::LogError("texture: cannot read '" + path + "'");
    return nullptr;
  }
  std::string why;
  auto t = FromBytes(bytes, path, 8192, &why);
  if (!t) Debug::LogError("texture: '" + path + "': " + why);
  return t;
}

std::shared_ptr<Texture> Texture::Solid(int w, int h, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  if (w <= 0 || h <= 0) {
    Debug::LogError("texture: Solid needs a positive size, got " + std::to_string(w) + "x" + std::to_string(h));
    w = h = 1;
  }
  auto t = std::make_shared<Texture>(w, h);
  for (size_t i = 0; i < t->pixels.size(); i += 4) {
    t->pixels[i] = r;
    t->pixels[i + 1] = g;
    t->pixels[i + 2] = b;
    t->pixels[i + 3] = a;
  }
  return t;
}

}  // namespace Arena
