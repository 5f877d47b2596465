#pragma once
// Where the game's files are: the assets folder (scenes, prefabs, resources,
// animations, generated sounds and textures).

#include <string>

namespace Arena::Assets {

/// The assets folder: $ARENA_ASSETS, else ../share/arena from the executable's
/// folder (an installed tree), else "assets" beside the executable or in its
/// parent folder (the build tree), else "assets" in the working folder.
const std::string& Root();
/// Overrides Root (tests, --assets).
void SetRoot(const std::string& dir);
/// Root() + "/" + relative.
std::string Path(const std::string& relative);
/// Whole file as bytes; false (and out untouched) when it cannot be read,
/// with why: missing, not readable, a folder or other non-file, or larger
/// than kMaxFileBytes.
bool ReadFile(const std::string& path, std::string& out, std::string* why = nullptr);
/// The largest file ReadFile reads (the game's largest assets are a few MB).
constexpr long long kMaxFileBytes = 256LL << 20;

}  // namespace Arena::Assets
