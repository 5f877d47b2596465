#include "platform/core/Assert.h"
#include "platform/scene/ComponentRegistry.h"

#include <cstdint>
#include <map>
#include <typeinfo>
#include <unordered_map>

namespace Arena {

namespace {
struct Entry {
  std::type_index type;
  ComponentRegistry::Factory make;
};
std::map<std::string, Entry>& ByName() {
  static std::map<std::string, Entry> m;
  return m;
}
std::map<std::type_index, std::string>& ByType() {
  static std::map<std::type_index, std::string> m;
  return m;
}
// Copies (Instantiate) make components by type: straight to the factory.
std::unordered_map<std::type_index, const ComponentRegistry::Factory*>& FactoryByType() {
  static std::unordered_map<std::type_index, const ComponentRegistry::Factory*> m;
  return m;
}
// Grows with every registration (what CreateLike keeps is from before it).
uint64_t& Registrations() {
  static uint64_t n = 0;
  return n;
}
}  // namespace

bool ComponentRegistry::Add(const std::string& name, std::type_index type, Factory make) {
  auto [it, fresh] = ByName().emplace(name, Entry{type, std::move(make)});
  ARENA_ASSERT((fresh || it->second.type == type), "ComponentRegistry: two types registered under one name");
  (void)it;
  (void)fresh;
  ByType()[type] = name;
  FactoryByType()[type] = &ByName().at(name).make;
  ++Registrations();
  TypeNames::Set(type, name);
  return true;
}

std::shared_ptr<Component> ComponentRegistry::Create(const std::string& name) {
  auto it = ByName().find(name);
  return it == ByName().end() ? nullptr : it->second.make();
}

const ComponentRegistry::Factory* ComponentRegistry::Find(const std::string& name) {
  auto it = ByName().find(name);
  return it == ByName().end() ? nullptr : &it->second.make;
}

std::shared_ptr<Component> ComponentRegistry::CreateLike(const Component& c) {
  // Asked for every component of every copy (a hundred ranking rows at each
  // match start), and the map's key hashes and compares the type's name: the
  // factory of each class is also kept by the address of its type_info, until
  // the next registration.
  struct Known {
    const std::type_info* type = nullptr;
    const Factory* make = nullptr;
    uint64_t registrations = 0;
  };
  thread_local Known known[64];
  const std::type_info* type = &typeid(c);
  Known& k = known[(reinterpret_cast<uintptr_t>(type) >> 4) & 63];
  if (k.type == type && k.registrations == Registrations()) return (*k.make)();
  auto it = FactoryByType().find(typeid(c));
  if (it == FactoryByType().end()) return nullptr;
  k = {type, it->second, Registrations()};
  return (*it->second)();
}

bool ComponentRegistry::Has(const std::string& name) { return ByName().count(name) != 0; }

std::vector<std::string> ComponentRegistry::Names() {
  std::vector<std::string> out;
  for (auto& [k, v] : ByName()) out.push_back(k);
  return out;
}

}  // namespace Arena
