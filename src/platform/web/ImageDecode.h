#pragma once
// PNG and JPEG bytes to a Texture (RGBA8, rows bottom to top).

#include <memory>
#include <string>

#include "platform/render/Texture.h"

namespace Arena {

/// Decodes bytes; nullptr and why (one line) on bad data or when a side is
/// longer than maxSide pixels (checked before any pixel is allocated).
std::shared_ptr<Texture> DecodeImage(const std::string& bytes, const std::string& name, int maxSide, std::string* why);

}  // namespace Arena
