/*
 * Derives the player's folders from environment variables, read anew on each call, and appends the
 * game's own folder name.
 */
#include "platform/core/Xdg.h"

#include <cstdlib>
#include <filesystem>

namespace Arena::Xdg {

namespace {
// The variable's value when absolute; else $HOME + fallback; else "".
std::string Base(const char* variable, const char* underHome) {
  // An unset, empty or relative variable fails this test and HOME is tried next.
  if (const char* v = std::getenv(variable); v && v[0] == '/') return v;
  if (const char* h = std::getenv("HOME"); h && h[0] == '/') return std::string(h) + underHome;
  return {};
}
}  // namespace

std::string DataHome() { return Base("XDG_DATA_HOME", "/.local/share"); }
std::string ConfigHome() { return Base("XDG_CONFIG_HOME", "/.config"); }
std::string CacheHome() { return Base("XDG_CACHE_HOME", "/.cache"); }

std::string AppDataDir() {
  const std::string base = DataHome();
  if (!base.empty()) return base + "/arena";
  std::error_code ec;
  const std::filesystem::path temp = std::filesystem::temp_directory_path(ec);
  // If the system names no temporary folder, ec is set and /tmp is used.
  return ((ec ? std::filesystem::path("/tmp") : temp) / "arena").string();
}

std::string AppConfigDir() {
  const std::string base = ConfigHome();
  // An empty base is passed on, as joining it would give "/arena" at the file system's root.
  return base.empty() ? std::string() : base + "/arena";
}

}  // namespace Arena::Xdg
