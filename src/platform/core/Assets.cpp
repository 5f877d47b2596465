#include "platform/core/Assets.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

// The installed data folder seen from the installed program's folder.
#ifndef ARENA_DATA_FROM_BIN
#define ARENA_DATA_FROM_BIN "../share/arena"
#endif

namespace Arena::Assets {

namespace {
std::string g_root;

std::string Detect() {
  namespace fs = std::filesystem;
  if (const char* env = std::getenv("ARENA_ASSETS"); env && *env) return env;
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    // Installed: <prefix>/bin/arena and <prefix>/share/arena (the install
    // rules give the relative path, cmake/Install.cmake), wherever the
    // prefix was copied. Build tree: <build>/arena and <build>/assets, and the
    // test and benchmark programs one folder down.
    const fs::path bin = exe.parent_path();
    for (const fs::path& dir : {bin / ARENA_DATA_FROM_BIN, bin / "assets", bin / ".." / "assets"})
      if (fs::is_directory(dir / "scenes", ec)) return fs::weakly_canonical(dir, ec).string();
  }
  return "assets";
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
