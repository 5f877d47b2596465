/*
 * Finds a display name for a C++ type: a name recorded with Set, where a later call replaces an
 * earlier one, or else one derived from the type's mangled name.
 */
#include "platform/core/TypeNames.h"

#include <cxxabi.h>

#include <cstdlib>
#include <map>

namespace Arena::TypeNames {
namespace {
std::map<std::type_index, std::string>& Table() {
  static std::map<std::type_index, std::string> t;
  return t;
}
}  // namespace

void Set(std::type_index type, const std::string& name) { Table()[type] = name; }

std::string Of(std::type_index type) {
  auto it = Table().find(type);
  if (it != Table().end()) return it->second;
  int status = 0;
  char* d = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string s = (status == 0 && d) ? d : type.name();
  // The demangler allocates with malloc, so the buffer is released with free; s already holds a
  // copy.
  std::free(d);
  auto pos = s.rfind("::");
  return pos == std::string::npos ? s : s.substr(pos + 2);
}

}  // namespace Arena::TypeNames
