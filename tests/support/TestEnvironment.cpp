// Every test program (and every arena process a test starts) keeps the
// player's files in a fresh temporary folder, never in the real data folder.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {
struct PrivateDataFolder {
  std::string dir;
  pid_t owner = getpid();  // a forked child must not remove its parent's folder
  PrivateDataFolder() {
    char tmpl[] = "/tmp/arena-test-XXXXXX";
    if (const char* made = mkdtemp(tmpl)) {
      dir = made;
      setenv("XDG_DATA_HOME", dir.c_str(), 1);
      // The player's own settings (~/.config/arena/settings.toml) stay out of tests.
      setenv("XDG_CONFIG_HOME", (dir + "/config").c_str(), 1);
      setenv("XDG_CACHE_HOME", (dir + "/cache").c_str(), 1);
      unsetenv("ARENA_DATA_DIR");
    }
  }
  ~PrivateDataFolder() {
    std::error_code ec;
    if (!dir.empty() && getpid() == owner) std::filesystem::remove_all(dir, ec);
  }
};
const PrivateDataFolder g_folder;
}  // namespace
