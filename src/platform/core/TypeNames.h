#pragma once
// Registered names of component types (filled by the scene layer's registry),
// so the engine can name a component in logs and dumps.

#include <string>
#include <typeindex>

namespace Arena::TypeNames {

void Set(std::type_index type, const std::string& name);
/// The registered name, or the demangled C++ name without namespaces.
std::string Of(std::type_index type);

}  // namespace Arena::TypeNames
