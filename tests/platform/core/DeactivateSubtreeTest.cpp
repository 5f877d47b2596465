// Switching a parent off and on again runs OnDisable / OnEnable on the whole
// subtree and stops the routines of the children, not only of the parent.

#include <gtest/gtest.h>

#include "platform/core/Behaviour.h"
#include "support/EngineFixture.h"

namespace Arena::Testing {
namespace {

// Counts its own OnEnable and OnDisable calls and the steps of an endless routine, so the tests
// can compare totals around a SetActive on an ancestor. The totals are read with no frame in
// between, so the calls must come from within SetActive itself.
class Counter : public Behaviour {
 public:
  int enables = 0, disables = 0, steps = 0;
  void OnEnable() override { ++enables; }
  void OnDisable() override { ++disables; }
  Coroutine Tick() {
    // Never ends by itself, so a step count that stands still means the routine was stopped.
    for (;;) {
      ++steps;
      co_await NextFrame{};
    }
  }
};

class DeactivateSubtreeTest : public EngineFixture {};

TEST_F(DeactivateSubtreeTest, ChildrenLeaveAndRejoinWithTheirParent) {
  GameObject* panel = GameObject::Create("Panel");
  GameObject* card = GameObject::Create("Card", panel->transform());
  // Two levels below the panel, so reaching only direct children would not be enough.
  GameObject* list = GameObject::Create("List", card->transform());
  auto* c = list->AddComponent<Counter>();
  c->StartCoroutine(c->Tick());
  Frames(2);
  EXPECT_EQ(c->enables, 1);
  panel->SetActive(false);
  EXPECT_EQ(c->disables, 1);
  int steps = c->steps;
  Frames(3);
  EXPECT_EQ(c->steps, steps) << "the child's routine stopped with its parent";
  panel->SetActive(true);
  EXPECT_EQ(c->enables, 2);
}

TEST_F(DeactivateSubtreeTest, ChildrenSwitchedOffThemselvesStayOff) {
  GameObject* panel = GameObject::Create("Panel");
  GameObject* off = GameObject::Create("Off", panel->transform());
  auto* c = off->AddComponent<Counter>();
  off->SetActive(false);
  EXPECT_EQ(c->disables, 1);
  // Already inactive through its own switch, so it gets no second OnDisable.
  panel->SetActive(false);
  EXPECT_EQ(c->disables, 1);
  // Its own switch is still off, so enables stays at the 1 from its creation.
  panel->SetActive(true);
  EXPECT_EQ(c->enables, 1);
}

}  // namespace
}  // namespace Arena::Testing
