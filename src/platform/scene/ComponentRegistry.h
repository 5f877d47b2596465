#pragma once
// Component types by name, for scene files and Instantiate.
//
// In the component's .cpp:
//   ARENA_REGISTER_COMPONENT(Rigidbody)
//   ARENA_REGISTER_COMPONENT_AS(Monetize::MaxAd, "MaxAd")

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/TypeNames.h"

namespace Arena {

class ComponentRegistry {
 public:
  using Factory = std::function<std::shared_ptr<Component>()>;
  /// Registers a default-constructible type under name. Returns true (for static initialisers).
  static bool Add(const std::string& name, std::type_index type, Factory make);
  template <class T>
  static bool Add(const std::string& name) {
    return Add(name, typeid(T), [] { return std::static_pointer_cast<Component>(std::make_shared<T>()); });
  }
  /// A new component of the named type, or nullptr when the name is unknown.
  static std::shared_ptr<Component> Create(const std::string& name);
  /// The factory registered under name, nullptr when the name is unknown
  /// (kept by scene files' built forms: it stays valid for the program's life).
  static const Factory* Find(const std::string& name);
  /// A new component of the same type as c (nullptr when unregistered).
  static std::shared_ptr<Component> CreateLike(const Component& c);
  static bool Has(const std::string& name);
  static std::vector<std::string> Names();
};

}  // namespace Arena

#define ARENA_REG_CAT2(a, b) a##b
#define ARENA_REG_CAT(a, b) ARENA_REG_CAT2(a, b)
#define ARENA_REGISTER_COMPONENT_AS(Type, Name) \
  static const bool ARENA_REG_CAT(arena_registered_, __LINE__) = ::Arena::ComponentRegistry::Add<Type>(Name);
#define ARENA_REGISTER_COMPONENT(Type) \
  static const bool arena_registered_##Type = ::Arena::ComponentRegistry::Add<Type>(#Type);
