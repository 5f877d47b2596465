/*
 * Builds the device description and keeps random ids in small files. Settings override the
 * operating system and model; otherwise they come from the browser or from Linux system files.
 * StoredUuid looks in the in-memory map, then in the file, and makes a new id only when neither
 * gives a valid one.
 */
#include "platform/web/SystemInfo.h"

#if defined(__EMSCRIPTEN__)
#include "platform/browser/Browser.h"
#endif

#include <sys/utsname.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>

#include "platform/core/Assets.h"
#include "platform/core/Debug.h"
#include "platform/settings/Settings.h"
#include "platform/web/Application.h"

namespace Arena {

namespace {

std::string Trim(std::string s) {
  // Quotes are stripped along with white space, since os-release values may be quoted; inner
  // spaces stay.
  const char* ws = " \t\r\n\"";
  size_t b = s.find_first_not_of(ws);
  if (b == std::string::npos) return "";
  size_t e = s.find_last_not_of(ws);
  return s.substr(b, e - b + 1);
}

// A file that cannot be opened gives an empty string, which callers treat as unknown.
std::string FirstLine(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return Trim(line);
}

// Accepts just the form NewUuid writes: 36 characters, dashes at the four fixed places, lower-case
// hex elsewhere. An upper-case id fails, and StoredUuid then replaces it.
bool IsUuid(const std::string& s) {
  if (s.size() != 36) return false;
  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    if (dash ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

// Ids already read or made, by file path: the file is read once per process.
std::map<std::string, std::string> g_ids;

}  // namespace

std::string SystemInfo::NewUuid() {
  std::random_device rd;
  unsigned char b[16];
  for (int i = 0; i < 16; i += 4) {
    unsigned v = rd();
    // Each 32-bit draw fills four bytes, lowest first: 0x11223344 gives 44, 33, 22, 11.
    for (int k = 0; k < 4; ++k) b[i + k] = static_cast<unsigned char>(v >> (8 * k));
  }
  // The mask keeps the random low bits: 0xab becomes 0x4b here, and 0xff becomes 0xbf in the
  // variant byte below.
  b[6] = static_cast<unsigned char>((b[6] & 0x0f) | 0x40);  // version 4
  b[8] = static_cast<unsigned char>((b[8] & 0x3f) | 0x80);  // RFC 4122 variant
  char out[37];
  std::snprintf(out, sizeof out, "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", b[0], b[1], b[2],
                b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
  return out;
}

std::string SystemInfo::StoredUuid(const std::string& fileName) {
  namespace fs = std::filesystem;
  const std::string dir = Application::persistentDataPath();
  const std::string path = dir + "/" + fileName;
  // The key is the full path, so changing the data folder leads to that folder's own id.
  if (auto it = g_ids.find(path); it != g_ids.end()) return it->second;
  std::string id;
  if (Assets::ReadFile(path, id)) id = Trim(id);
  if (!IsUuid(id)) {
    id = NewUuid();
    // Written aside and renamed, so a crash never leaves half an id behind.
    std::error_code ec;
    fs::create_directories(dir, ec);
    const std::string tmp = path + ".tmp";
    bool written = false;
    {
      // The inner block closes the stream before the rename. If the folder could not be made, the
      // open fails and written stays false.
      std::ofstream out(tmp, std::ios::trunc);
      out << id << "\n";
      written = static_cast<bool>(out.flush());
    }
    if (written) fs::rename(tmp, path, ec);
    if (!written || ec) Debug::LogWarning("device: cannot store " + fileName + " in " + dir + "; the id lasts for this run only");
  }
  // Remembered even when storing failed, so the id stays the same for the rest of the run.
  g_ids[path] = id;
  return id;
}

std::string SystemInfo::deviceUniqueIdentifier() { return StoredUuid("device_id"); }

std::string SystemInfo::operatingSystem() {
  std::string set = Settings::GetString("device.os");
  if (!set.empty()) return set;
#if defined(__EMSCRIPTEN__)
  return Browser::OperatingSystem();
#endif
  struct utsname u {};
  std::string os = uname(&u) == 0 ? std::string(u.sysname) + " " + u.release : "Linux";
  std::ifstream in("/etc/os-release");
  for (std::string line; std::getline(in, line);)
    if (line.rfind("PRETTY_NAME=", 0) == 0) {
      // Skips the 12 characters of the key and its equals sign.
      std::string pretty = Trim(line.substr(12));
      if (!pretty.empty()) os += " (" + pretty + ")";
      break;
    }
  return os;
}

std::string SystemInfo::deviceModel() {
  std::string set = Settings::GetString("device.model");
  if (!set.empty()) return set;
#if defined(__EMSCRIPTEN__)
  return Browser::DeviceModel();
#endif
  std::string vendor = FirstLine("/sys/devices/virtual/dmi/id/sys_vendor");
  std::string product = FirstLine("/sys/devices/virtual/dmi/id/product_name");
  // Trimming again removes the joining space when either part is empty, so two empty parts fall
  // through to "PC".
  std::string model = Trim(vendor + " " + product);
  return model.empty() ? "PC" : model;
}

}  // namespace Arena
