/*
 * Queues the paths of wanted screenshots in one shared list until they are taken or dropped, and
 * separately encodes finished RGBA pixels as a PNG file.
 */
#include "platform/render/Screenshot.h"

#include <algorithm>

#include "platform/core/Debug.h"
#include "platform/render/Renderer.h"
#include "platform/trace/Trace.h"

// Encoder compiled into this file only, with internal linkage.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace Arena {

namespace {
std::vector<std::string>& Requests() {
  static std::vector<std::string> r;
  return r;
}
}  // namespace

void Screenshot::Request(const std::string& path) {
  // The first call joins the renderer to the engine's frame, so a request also brings in the
  // module that draws.
  Renderer::Get();
  Requests().push_back(path);
}

bool Screenshot::pending() { return !Requests().empty(); }

std::vector<std::string> Screenshot::TakeRequests() {
  std::vector<std::string> out;
  // Swapping with an empty list empties the queue, so no request is handed out twice.
  out.swap(Requests());
  return out;
}

void Screenshot::Drop() { Requests().clear(); }

bool Screenshot::WritePng(const std::string& path, int w, int h, const std::vector<uint8_t>& rgba) {
  // The cast makes the product size_t, not int. A 2 x 2 picture needs 16 bytes; extra bytes are
  // ignored.
  if (w <= 0 || h <= 0 || rgba.size() < static_cast<size_t>(w) * h * 4) {
    Debug::LogError("screenshot: no picture to write to '" + path + "'");
    return false;
  }
  // Our rows run bottom to top; PNG rows run top to bottom.
  const size_t stride = static_cast<size_t>(w) * 4;
  std::vector<uint8_t> flipped(stride * static_cast<size_t>(h));
  // With h = 3, output row 0 copies input row 2.
  for (int y = 0; y < h; ++y)
    std::copy_n(rgba.data() + static_cast<size_t>(h - 1 - y) * stride, stride, flipped.data() + static_cast<size_t>(y) * stride);
  if (!stbi_write_png(path.c_str(), w, h, 4, flipped.data(), static_cast<int>(stride))) {
    Debug::LogError("screenshot: cannot write '" + path + "'");
    return false;
  }
  Trace::Write("screenshot", {{"path", path}, {"width", w}, {"height", h}});
  return true;
}

}  // namespace Arena
