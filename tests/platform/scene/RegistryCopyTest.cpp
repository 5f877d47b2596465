// ComponentRegistry::CreateLike, which copies ask for every component: each
// answer is a new component of the original's own class, made by the factory
// registered for it last, whatever was asked before.
#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/scene/ComponentRegistry.h"

using namespace Arena;

namespace {

class CopyA : public Behaviour {
 public:
  int madeBy = 0;
};
class CopyB : public CopyA {};
class CopyC : public Component {};
class CopyD : public Behaviour {};
class Unregistered : public Behaviour {};

template <class T>
void Register(const char* name, int madeBy) {
  ComponentRegistry::Add(name, typeid(T), [madeBy] {
    auto c = std::make_shared<T>();
    if constexpr (std::is_base_of_v<CopyA, T>) c->madeBy = madeBy;
    return std::static_pointer_cast<Component>(c);
  });
}

TEST(RegistryCopy, EveryCopyIsOfItsOriginalsClassInAnyOrderOfAsking) {
  Register<CopyA>("RegistryCopyA", 1);
  Register<CopyB>("RegistryCopyB", 1);
  Register<CopyC>("RegistryCopyC", 1);
  Register<CopyD>("RegistryCopyD", 1);
  std::vector<std::shared_ptr<Component>> originals{std::make_shared<CopyA>(), std::make_shared<CopyB>(),
                                                    std::make_shared<CopyC>(), std::make_shared<CopyD>()};
  // Each class after each other class, twice over.
  const std::vector<int> order{0, 1, 2, 3, 3, 2, 1, 0, 0, 2, 1, 3, 1, 1, 0, 3, 2, 0};
  for (size_t n = 0; n < order.size(); ++n) {
    const Component& original = *originals[order[n]];
    std::shared_ptr<Component> copy = ComponentRegistry::CreateLike(original);
    ASSERT_NE(copy, nullptr) << "ask " << n;
    EXPECT_EQ(typeid(*copy), typeid(original)) << "ask " << n;
    EXPECT_NE(copy.get(), &original);
  }
  Unregistered none;
  EXPECT_EQ(ComponentRegistry::CreateLike(none), nullptr);
  EXPECT_EQ(ComponentRegistry::CreateLike(none), nullptr);
}

TEST(RegistryCopy, ANewRegistrationOfAClassMakesTheNextCopies) {
  Register<CopyA>("RegistryCopyA", 1);
  CopyA original;
  auto first = std::static_pointer_cast<CopyA>(ComponentRegistry::CreateLike(original));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->madeBy, 1);
  // The same class under a second name: its factory makes the copies from now on.
  Register<CopyA>("RegistryCopyA2", 2);
  auto second = std::static_pointer_cast<CopyA>(ComponentRegistry::CreateLike(original));
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->madeBy, 2);
  // A class first asked for before it was registered is made once it is.
  class Late : public CopyA {};
  Late late;
  EXPECT_EQ(ComponentRegistry::CreateLike(late), nullptr);
  Register<Late>("RegistryCopyLate", 3);
  auto made = ComponentRegistry::CreateLike(late);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(typeid(*made), typeid(Late));
}

}  // namespace
