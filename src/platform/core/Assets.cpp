#include "platform/core/Assets.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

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
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return false;
  // One read into a string of the file's size (scenes and music are large).
  const std::streamoff size = in.tellg();
  if (size < 0) return false;
  out.resize(static_cast<size_t>(size));
  in.seekg(0);
  if (size > 0 && !in.read(out.data(), size)) return false;
  return true;
}

}  // namespace Arena::Assets
