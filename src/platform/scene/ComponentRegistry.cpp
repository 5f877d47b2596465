#include "platform/core/Assert.h"
#include "platform/scene/ComponentRegistry.h"

#include <map>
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
}  // namespace

bool ComponentRegistry::Add(const std::string& name, std::type_index type, Factory make) {
  auto [it, fresh] = ByName().emplace(name, Entry{type, std::move(make)});
  ARENA_ASSERT((fresh || it->second.type == type), "ComponentRegistry: two types registered under one name");
  (void)it;
  (void)fresh;
  ByType()[type] = name;
  FactoryByType()[type] = &ByName().at(name).make;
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
  auto it = FactoryByType().find(typeid(c));
  return it == FactoryByType().end() ? nullptr : (*it->second)();
}

bool ComponentRegistry::Has(const std::string& name) { return ByName().count(name) != 0; }

std::vector<std::string> ComponentRegistry::Names() {
  std::vector<std::string> out;
  for (auto& [k, v] : ByName()) out.push_back(k);
  return out;
}

}  // namespace Arena
