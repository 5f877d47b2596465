#include "platform/core/Assets.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <cstdlib>
#include <filesystem>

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

bool ReadFile(const std::string& path, std::string& out, std::string* why) {
  auto fail = [&](std::string text) {
    if (why) *why = std::move(text);
    return false;
  };
  // The size comes from the open file itself: a folder or a device opens
  // too, and its "size" is no file length.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return fail(std::strerror(errno));
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    const int e = errno;
    ::close(fd);
    return fail(std::strerror(e));
  }
  if (S_ISDIR(st.st_mode)) {
    ::close(fd);
    return fail("it is a folder, not a file");
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    return fail("it is not a regular file");
  }
  if (st.st_size > kMaxFileBytes) {
    ::close(fd);
    return fail("it is larger than " + std::to_string(kMaxFileBytes >> 20) + " MB");
  }
  std::string bytes(static_cast<size_t>(st.st_size), '\0');
  size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int e = errno;
      ::close(fd);
      return fail(std::strerror(e));
    }
    if (n == 0) break;  // shrank while being read
    got += static_cast<size_t>(n);
  }
  ::close(fd);
  bytes.resize(got);
  out = std::move(bytes);
  return true;
}

}  // namespace Arena::Assets
