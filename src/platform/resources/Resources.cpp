/*
 * Turns a resource name into a file path and then into that file's text. Both lookups check the
 * name before it becomes part of a path. LoadText repeats the check because Find answers "" for a
 * bad name and a missing file alike, and the two get different error lines.
 */
#include "platform/resources/Resources.h"

#include <filesystem>

#include "platform/core/Assets.h"
#include "platform/core/Debug.h"

namespace Arena::Resources {

namespace {

// Names come from code and data; a name may hold sub-folders ("ui/Hints"),
// but never climb out of the resources folder.
bool SafeName(const std::string& name) {
  if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos ||
      name.find('\0') != std::string::npos)
    return false;
  size_t start = 0;
  // The <= gives a trailing slash one more round: "ui/" yields "ui", then an empty part, which is
  // refused.
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string::npos) end = name.size();
    std::string part = name.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    start = end + 1;
  }
  return true;
}

const char* const kExtensions[] = {".csv", ".txt", ".json"};

}  // namespace

std::string Find(const std::string& name) {
  if (!SafeName(name)) return "";
  std::error_code ec;
  for (const char* ext : kExtensions) {
    std::string p = Assets::Path("resources/" + name + ext);
    // With ec passed, a file system error doesn't throw; it counts as no file and the next
    // extension is tried.
    if (std::filesystem::is_regular_file(p, ec)) return p;
  }
  return "";
}

std::optional<std::string> LoadText(const std::string& name) {
  if (!SafeName(name)) {
    Debug::LogError("resources: \"" + name + "\" is not a valid resource name");
    return std::nullopt;
  }
  std::string path = Find(name);
  if (path.empty()) {
    Debug::LogError("resources: no text resource \"" + name + "\" in " + Assets::Path("resources"));
    return std::nullopt;
  }
  std::string text;
  if (!Assets::ReadFile(path, text)) {
    Debug::LogError("resources: cannot read " + path);
    return std::nullopt;
  }
  if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
  return text;
}

}  // namespace Arena::Resources
