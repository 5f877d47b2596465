#pragma once
// Named text resources shipped with the game: assets/resources/<name>.csv,
// .txt or .json, looked up by name without extension ("LevelConfig").

#include <optional>
#include <string>

namespace Arena::Resources {

/// The whole text of the resource called name, tried as <name>.csv, then
/// .txt, then .json under the assets' resources folder. A leading UTF-8 byte
/// order mark is dropped. A missing or unreadable resource, or a name that
/// would leave the resources folder (absolute, "..", "\\"), gives
/// std::nullopt and one error line.
std::optional<std::string> LoadText(const std::string& name);

/// The file LoadText would read for name, or "" when there is none.
std::string Find(const std::string& name);

}  // namespace Arena::Resources
