// KnownCast gives dynamic_cast's answer, for the first object of a class (which
// fills its table) and for every later one (which reads it).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/KnownCast.h"

using namespace Arena;

namespace {

class Plain : public Component {};
class Moving : public Behaviour {};
class Runner : public Moving {};
// Another base before Component, so the Component part of a Mixed is not at
// its start, and a second base beside it, found by a cross cast.
struct Padding {
  virtual ~Padding() = default;
  double room[3] = {};
};
struct Tagged {
  virtual ~Tagged() = default;
  int mark = 7;
};
class Mixed : public Padding, public Behaviour, public Tagged {};

struct Case {
  const char* name;
  std::function<std::shared_ptr<Component>()> make;
};

template <class T>
void ExpectSameAsDynamicCast(const Case& c) {
  // Three objects of the class: the first fills the table, the others read it.
  std::vector<std::shared_ptr<Component>> objects{c.make(), c.make(), c.make()};
  for (int pass = 0; pass < 2; ++pass)
    for (auto& o : objects)
      EXPECT_EQ(KnownCast<T>(o.get()), dynamic_cast<T*>(o.get())) << c.name << " as " << typeid(T).name();
}

TEST(KnownCast, GivesDynamicCastsAnswerForEveryObjectOfEveryClass) {
  const std::vector<Case> cases = {
      {"Plain", [] { return std::make_shared<Plain>(); }},
      {"Moving", [] { return std::make_shared<Moving>(); }},
      {"Runner", [] { return std::make_shared<Runner>(); }},
      {"Mixed", [] { return std::make_shared<Mixed>(); }},
  };
  for (const Case& c : cases) {
    ExpectSameAsDynamicCast<Behaviour>(c);
    ExpectSameAsDynamicCast<Moving>(c);
    ExpectSameAsDynamicCast<Runner>(c);
    ExpectSameAsDynamicCast<Tagged>(c);
    ExpectSameAsDynamicCast<Mixed>(c);
  }
}

TEST(KnownCast, ACrossCastLandsOnTheRightPartOfEachObject) {
  std::vector<std::shared_ptr<Mixed>> objects;
  for (int i = 0; i < 4; ++i) {
    objects.push_back(std::make_shared<Mixed>());
    objects.back()->mark = i;
  }
  for (int i = 0; i < 4; ++i) {
    Component* c = objects[i].get();
    Tagged* t = KnownCast<Tagged>(c);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t, static_cast<Tagged*>(objects[i].get()));
    EXPECT_EQ(t->mark, i);
  }
}

TEST(KnownCast, NullStaysNull) {
  Component* none = nullptr;
  EXPECT_EQ(KnownCast<Behaviour>(none), nullptr);
}

}  // namespace
