#include "platform/core/Assets.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace Arena::Assets {

namespace {
std::string g_root;

std::string Detect() {
  namespace fs = std::filesystem;
  if (const char* env = std::getenv("ARENA_ASSETS"); env && *env) return env;
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    for (fs::path dir = exe.parent_path(); !dir.empty() && dir != dir.root_path(); dir = dir.parent_path()) {
      if (fs::is_directory(dir / "assets" / "scenes", ec)) return (dir / "assets").string();
    }
  }
#ifdef ARENA_SOURCE_DIR
  return std::string(ARENA_SOURCE_DIR) + "/assets";
#else
  return "assets";
#endif
}
}  // namespace

const std::string& Root() {
  if (g_root.empty()) g_root = Detect();
  return g_root;
}

void SetRoot(const std::string& dir) { g_root = dir; }

std::string Path(const std::string& relative) { return Root() + "/" + relative; }

bool ReadFile(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  if (in.bad()) return false;
  out = ss.str();
  return true;
}

}  // namespace Arena::Assets
