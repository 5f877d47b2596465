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
/// Whole file as bytes; false (and out untouched) when it cannot be read.
bool ReadFile(const std::string& path, std::string& out);

}  // namespace Arena::Assets
