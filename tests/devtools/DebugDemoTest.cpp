// The tuning panel: what showing reads, what saving writes, and the table of
// texts that are applied or refused (a refused save changes nothing at all).
// The panel is the shipped DebugDemo template, copied into a small match.

#include <cmath>

#include "devtools/DebugDemo.h"
#include "devtools/DebugDemoToggle.h"
#include "devtools/LevelTable.h"
#include "match/GameManager.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Instantiate.h"
#include "platform/scene/Prefabs.h"
#include "support/EngineFixture.h"
#include "targets/TargetScripts.h"
#include "throwing/Player.h"

namespace Arena::Testing {
namespace {

// Opens the tuning panel over a match, types texts into its fields and checks what ScaveButton
// does to the player, the ball template, gravity and the target capsules. In the first fixture
// Build comes before Show, since it finds the panel, its toggle and the player. Opening fills the
// fields from the current values; a save then applies everything and closes the panel, or applies
// nothing and lists the offending fields in refused(). The later fixtures reach the panel through
// pointer input and through the shipped scenes.
nlohmann::json Target(const std::string& name, bool active) {
  return {{"name", name},
          {"active", active},
          {"children",
           {{{"name", "Trigger"},
             {"components",
              {{{"type", "CapsuleCollider"}, {"fields", {{"isTrigger", true}, {"radius", 0.6}, {"height", 1.6}}}},
               {{"type", "TargetScripts"}, {"fields", nlohmann::json::object()}}}}}}}};
}

class DebugDemoTest : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    // The ball template: a root with the body on a child, like the game's ball.
    ballTemplate = GameObject::CreateDetached("TuneBall");
    GameObject* body = GameObject::Create("Body", ballTemplate->transform());
    body->AddComponent<Rigidbody>()->drag = 0.5f;
    // The fixture keeps a pointer to the same object it registers, so TemplateDrag sees what a
    // save writes into the template.
    Prefabs::Put("TuneBall", ballTemplate);
  }
  void TearDown() override {
    // The prefab registry is shared between tests, so TuneBall must not stay behind.
    Prefabs::Clear();
    EngineFixture::TearDown();
  }

  /// A match with the player and, when withTargets, one shown and one hidden catching target.
  void Build(bool withTargets) {
    nlohmann::json objects = {
        {{"name", "Player"},
         {"components",
          {{{"type", "Player"},
            {"fields", {{"fowardPower", 600.0}, {"maxPower", 3.0}, {"ballObj", {{"prefab", "TuneBall"}}}}}}}}}};
    if (withTargets) {
      objects.push_back(Target("PlayerTarget", true));
      objects.push_back(Target("RivalTarget", false));  // hidden during the player's turn
    }
    LoadJson({{"name", "Game1"}, {"objects", objects}});
    // x and z are deliberately not zero: a save has to clear them, and a refused save has to leave
    // them as they are.
    Physics::gravity = {1.0f, -60.0f, 2.0f};
    GameObject* copy = Instantiate(Prefabs::Get("DebugDemo"));
    ASSERT_TRUE(copy);
    // The panel is a child while the toggle sits on the root of the copy, so the toggle stays
    // active and can open the panel again. The true argument includes inactive objects in the
    // search.
    demo = copy->GetComponentInChildren<DebugDemo>(true);
    toggle = copy->GetComponent<DebugDemoToggle>();
    ASSERT_TRUE(demo && toggle);
    Frames(1);
    player = FindObjectOfType<Player>();
    ASSERT_TRUE(player);
  }

  void Show() {
    toggle->Open();
    ASSERT_TRUE(demo->gameObject()->activeSelf());
  }

  // Hidden objects are included, because RivalTarget is inactive and its capsule must be checked
  // too.
  std::vector<CapsuleCollider*> Capsules() {
    return FindObjectsOfType<CapsuleCollider>(true);
  }

  float TemplateDrag() { return ballTemplate->GetComponentInChildren<Rigidbody>(true)->drag; }

  std::shared_ptr<GameObject> ballTemplate;
  DebugDemo* demo = nullptr;
  DebugDemoToggle* toggle = nullptr;
  Player* player = nullptr;
};

TEST_F(DebugDemoTest, StartsHiddenAndCollectsEveryCatchingTargetShownOrNot) {
  Build(true);
  EXPECT_FALSE(demo->gameObject()->activeSelf());
  EXPECT_EQ(demo->targets().size(), 2u);
  EXPECT_EQ(demo->player.get(), player);  // found in the scene: a template copy cannot be given it
}

TEST_F(DebugDemoTest, ShowingFillsTheFieldsWithTheCurrentValuesAndShowingTwiceShowsTheSame) {
  Build(true);
  Show();
  auto texts = [&] {
    return std::vector<std::string>{demo->playerForwardText->text(), demo->addSpeed->text(),
                                    demo->ballDragText->text(), demo->gravityText->text(),
                                    demo->targetRadiusText->text()};
  };
  // In order: the player's fowardPower and maxPower, the drag of the template, gravity's y and the
  // capsule radius, all as Build set them. Whole numbers appear without a decimal point.
  std::vector<std::string> expected{"600", "3", "0.5", "-60", "0.6"};
  EXPECT_EQ(texts(), expected);
  toggle->Close();
  Frames(2);
  Show();
  EXPECT_EQ(texts(), expected);
}

TEST_F(DebugDemoTest, SavingAppliesEveryFieldInPlaceAndHidesThePanel) {
  Build(true);
  Show();
  // A ball already in play keeps its drag: only the template changes.
  GameObject* inPlay = Instantiate(ballTemplate.get());
  demo->playerForwardText->SetText("650");
  demo->addSpeed->SetText("4.5");
  demo->ballDragText->SetText("0.25");
  demo->gravityText->SetText("-30");
  demo->targetRadiusText->SetText("0.8");
  EXPECT_TRUE(demo->ScaveButton());
  EXPECT_FLOAT_EQ(player->fowardPower, 650.0f);
  EXPECT_FLOAT_EQ(player->maxPower, 4.5f);
  EXPECT_FLOAT_EQ(TemplateDrag(), 0.25f);
  EXPECT_FLOAT_EQ(inPlay->GetComponentInChildren<Rigidbody>(true)->drag, 0.5f);
  // Whatever x and z were, gravity is now straight down.
  EXPECT_EQ(Physics::gravity, (Vector3{0.0f, -30.0f, 0.0f}));
  // Covers both capsules, the hidden target's as well.
  for (CapsuleCollider* c : Capsules()) EXPECT_FLOAT_EQ(c->radius, 0.8f) << c->gameObject()->Path();
  EXPECT_FALSE(demo->gameObject()->activeSelf());
  EXPECT_TRUE(demo->refused().empty());
}

// One text put into one field while the other four hold valid numbers, and whether the save should
// then go through.
struct RefuseCase {
  const char* field;  // which field gets the text
  const char* text;
  bool applied;
};

// The base fixture is not parameterised, so the parameter comes in through WithParamInterface
// beside it.
class DebugDemoRefuse : public DebugDemoTest, public ::testing::WithParamInterface<RefuseCase> {};

TEST_P(DebugDemoRefuse, ANonNumberRefusesTheWholeSaveAndMarksItsField) {
  const RefuseCase& c = GetParam();
  Build(true);
  Show();
  // Every value differs from what Build set, so a save that applied even one field before refusing
  // would show up below.
  demo->playerForwardText->SetText("650");
  demo->addSpeed->SetText("4.5");
  demo->ballDragText->SetText("0.25");
  demo->gravityText->SetText("-30");
  demo->targetRadiusText->SetText("0.8");
  std::map<std::string, InputField*> fields{{"forward", demo->playerForwardText.get()},
                                            {"power", demo->addSpeed.get()},
                                            {"drag", demo->ballDragText.get()},
                                            {"gravity", demo->gravityText.get()},
                                            {"radius", demo->targetRadiusText.get()}};
  // The field string of a case must be one of the five keys above; at throws for any other.
  InputField* field = fields.at(c.field);
  field->SetText(c.text);
  // Read before the save, since a refusal overwrites the colour and reopening has to bring this
  // one back.
  Color before = field->GetComponent<Graphic>()->color;

  EXPECT_EQ(demo->ScaveButton(), c.applied);
  if (c.applied) {
    EXPECT_FALSE(demo->gameObject()->activeSelf());
    EXPECT_TRUE(demo->refused().empty());
    return;
  }
  // Nothing changed, not even the fields that held numbers.
  EXPECT_FLOAT_EQ(player->fowardPower, 600.0f);
  EXPECT_FLOAT_EQ(player->maxPower, 3.0f);
  EXPECT_FLOAT_EQ(TemplateDrag(), 0.5f);
  EXPECT_EQ(Physics::gravity, (Vector3{1.0f, -60.0f, 2.0f}));
  for (CapsuleCollider* cap : Capsules()) EXPECT_FLOAT_EQ(cap->radius, 0.6f);
  // The panel stays open with exactly that field marked.
  EXPECT_TRUE(demo->gameObject()->activeSelf());
  ASSERT_EQ(demo->refused().size(), 1u);
  EXPECT_EQ(demo->refused()[0].get(), field);
  EXPECT_EQ(field->GetComponent<Graphic>()->color, demo->refusedColor);
  // Showing again takes the mark away.
  toggle->Close();
  // Opening refills the fields from the match, so the refused text is replaced as well as its
  // mark.
  Show();
  EXPECT_EQ(field->GetComponent<Graphic>()->color, before);
  EXPECT_TRUE(demo->refused().empty());
}

// A text must be a finite number from end to end, with blanks around it allowed. 1e40 is refused
// because a float ends near 3.4e38. The limits depend on the field: drag may be 0 but not
// negative, the radius must be above 0, and forward and gravity may be negative.
INSTANTIATE_TEST_SUITE_P(
    Texts, DebugDemoRefuse,
    ::testing::Values(RefuseCase{"forward", "abc", false}, RefuseCase{"forward", "", false},
                      RefuseCase{"forward", "12abc", false}, RefuseCase{"forward", "-", false},
                      RefuseCase{"power", ".", false}, RefuseCase{"power", "nan", false},
                      RefuseCase{"gravity", "inf", false}, RefuseCase{"gravity", "1e40", false},
                      RefuseCase{"drag", "-0.1", false}, RefuseCase{"radius", "0", false},
                      RefuseCase{"radius", "-0.5", false},
                      // Numbers as people type them are fine.
                      RefuseCase{"forward", " 700 ", true}, RefuseCase{"gravity", "-9.81", true},
                      RefuseCase{"power", "2e1", true}, RefuseCase{"drag", "0", true},
                      RefuseCase{"forward", "-.5", true}));

TEST_F(DebugDemoTest, EveryRefusedFieldIsMarkedAtOnce) {
  Build(true);
  Show();
  demo->playerForwardText->SetText("x");
  demo->gravityText->SetText("down");
  EXPECT_FALSE(demo->ScaveButton());
  // The save does not stop at the first bad text. The list follows the order of the fields,
  // forward before gravity, not the order of typing.
  ASSERT_EQ(demo->refused().size(), 2u);
  EXPECT_EQ(demo->refused()[0].get(), demo->playerForwardText.get());
  EXPECT_EQ(demo->refused()[1].get(), demo->gravityText.get());
  // Put right, the next save goes through and the marks go.
  demo->playerForwardText->SetText("610");
  demo->gravityText->SetText("-50");
  EXPECT_TRUE(demo->ScaveButton());
  EXPECT_FLOAT_EQ(player->fowardPower, 610.0f);
  EXPECT_EQ(demo->playerForwardText->GetComponent<Graphic>()->color,
            demo->gravityText->GetComponent<Graphic>()->color);
}

TEST_F(DebugDemoTest, WithoutCatchingTargetsTheRadiusKeepsItsTextAndCountsForNothing) {
  Build(false);
  // Set before opening, to show that opening leaves this field alone when there is no capsule to
  // read. The same text would refuse a save if there were targets; here it is ignored.
  demo->targetRadiusText->SetText("whatever");
  Show();
  EXPECT_EQ(demo->targetRadiusText->text(), "whatever");
  demo->gravityText->SetText("-20");
  EXPECT_TRUE(demo->ScaveButton());
  EXPECT_EQ(Physics::gravity, (Vector3{0.0f, -20.0f, 0.0f}));
}

TEST_F(DebugDemoTest, TheSaveButtonOfTheTemplateCallsScaveButton) {
  Build(true);
  Show();
  demo->gravityText->SetText("-42");
  // Find passes over hidden objects, so the panel has to be open first. "(Clone)" is the suffix
  // Instantiate gave the copy, and the rest of the path must match the names in the template.
  auto* save = GameObject::Find("DebugDemo(Clone)/Panel/Card/Save");
  ASSERT_TRUE(save);
  // Goes through the button's own press, so a template whose button is no longer connected to
  // ScaveButton fails here.
  save->GetComponent<Button>()->Press();
  EXPECT_EQ(Physics::gravity, (Vector3{0.0f, -42.0f, 0.0f}));
  EXPECT_FALSE(demo->gameObject()->activeSelf());
}

TEST_F(DebugDemoTest, F2OpensAndClosesAndFiveQuickCornerTapsOpen) {
  Build(true);
  Input::QueueKey(KeyCode::F2, true);
  Frames(1);
  EXPECT_TRUE(demo->gameObject()->activeSelf());
  // The key is released for a frame so that the next press is a new one; each press switches the
  // panel over.
  Input::QueueKey(KeyCode::F2, false);
  Frames(1);
  Input::QueueKey(KeyCode::F2, true);
  Frames(1);
  EXPECT_FALSE(demo->gameObject()->activeSelf());

  // Four taps, a pause longer than the window, then one more: still hidden.
  for (int i = 0; i < 4; ++i) {
    toggle->CornerTap();
    Frames(6);
  }
  Seconds(2.5);
  // This would be the fifth tap, but the 2.5 s pause has ended the first series, so it counts as
  // the first of a new one. The four taps below make it 1 + 4 = 5 and open the panel.
  toggle->CornerTap();
  EXPECT_FALSE(demo->gameObject()->activeSelf());
  for (int i = 0; i < 4; ++i) {
    Frames(6);
    toggle->CornerTap();
  }
  EXPECT_TRUE(demo->gameObject()->activeSelf());
}

}  // namespace
}  // namespace Arena::Testing

namespace Arena::Testing {
namespace {

// The panel as a match scene includes it, driven through the pointer.
class DebugDemoInScene : public EngineFixture {};

TEST_F(DebugDemoInScene, FiveTapsOnTheCornerOpenThePanelWithoutThrowingABall) {
  LoadJson({{"name", "Game1"},
            {"objects",
             {{{"name", "Player"}, {"components", {{{"type", "Player"}, {"fields", {{"fowardPower", 640.0}}}}}}},
              {{"name", "DebugDemo"},
               {"components",
                {{{"type", "PrefabInstance"}, {"fields", {{"prefab", {{"prefab", "DebugDemo"}}}}}}}}}}}});
  Frames(1);
  auto* player = FindObjectOfType<Player>();
  ASSERT_TRUE(player);
  // With balls in hand, a throw started by mistake would show as a changed count.
  player->ballCount = 3;
  // The outer DebugDemo is the scene's object with the PrefabInstance, the inner one the copy it
  // made. Find returns null for the hidden panel.
  EXPECT_EQ(GameObject::Find("DebugDemo/DebugDemo/Panel"), nullptr);  // hidden once the first frame is over
  for (int i = 0; i < 5; ++i) {
    Input::QueuePointerPress({20.0f, 940.0f});
    Frames(1);
    // Released where it was pressed but one frame later: a tap without any drag. The few frames
    // after it keep all five inside the time window.
    Input::QueuePointerRelease({20.0f, 940.0f});
    Frames(3);
  }
  EXPECT_EQ(player->ballCount, 3) << "a tap on the corner started a throw";
  auto* demo = FindObjectOfType<DebugDemo>();
  ASSERT_TRUE(demo) << "the panel did not open";
  // 640 is the value this scene gives its player, so the panel has read the running match.
  EXPECT_EQ(demo->playerForwardText->text(), "640");
  // A press on the open panel belongs to the panel, not to a throw either.
  Input::QueuePointerPress({270.0f, 300.0f});
  Frames(1);
  // The pointer is let go 400 pixels above the press, an upward drag that must not count as a
  // throw while the panel covers the screen.
  Input::QueuePointerRelease({270.0f, 700.0f});
  Frames(3);
  EXPECT_EQ(player->ballCount, 3) << "a drag over the panel threw a ball";
}

}  // namespace
}  // namespace Arena::Testing

namespace Arena::Testing {
namespace {

class DebugDemoShipped : public EngineFixture {
 protected:
  void TearDown() override {
    EngineFixture::TearDown();
    // The instance is static and would carry over from these full match scenes into the next test.
    GameManager::instance.ResetForTests();
  }
};

TEST_F(DebugDemoShipped, EveryMatchSceneCarriesTheHiddenPanelAndItShowsTheMatchsValues) {
  // Comes before the first load so that the match scenes find the level table in place.
  ASSERT_TRUE(LevelTable::EnsureInHolder());
  for (const char* scene : {"Game1", "Game2", "Game3", "Game4"}) {
    std::string error;
    ASSERT_TRUE(Engine::Get().LoadSceneNow(scene, &error)) << error;
    Frames(2);
    // This search skips inactive objects: null means hidden here, and the same call after Open
    // must find the panel.
    EXPECT_EQ(FindObjectOfType<DebugDemo>(), nullptr) << scene << ": the panel is not hidden";
    auto* toggle = FindObjectOfType<DebugDemoToggle>();
    ASSERT_TRUE(toggle) << scene;
    toggle->Open();
    auto* demo = FindObjectOfType<DebugDemo>();
    ASSERT_TRUE(demo) << scene;
    auto* player = FindObjectOfType<Player>();
    ASSERT_TRUE(player) << scene;
    // The text is read back and compared exactly, so a display that rounded the value would fail,
    // as would a text that is no number.
    EXPECT_EQ(DebugDemo::ReadNumber(demo->playerForwardText->text()), player->fowardPower) << scene;
    EXPECT_EQ(DebugDemo::ReadNumber(demo->addSpeed->text()), player->maxPower) << scene;
    // Compared with the live value rather than a constant, since each pass ends by saving a
    // gravity of its own.
    EXPECT_EQ(DebugDemo::ReadNumber(demo->gravityText->text()), Physics::gravity.y) << scene;
    auto drag = DebugDemo::ReadNumber(demo->ballDragText->text());
    EXPECT_TRUE(drag) << scene << ": no ball drag shown";
    // Scenes without catching targets have no radius to show, so the check is left out for them.
    if (!demo->targets().empty()) {
      EXPECT_TRUE(DebugDemo::ReadNumber(demo->targetRadiusText->text())) << scene << ": no radius shown";
    }
    demo->gravityText->SetText("-30");
    EXPECT_TRUE(demo->ScaveButton()) << scene;
    EXPECT_EQ(Physics::gravity, (Vector3{0.0f, -30.0f, 0.0f})) << scene;
  }
}

}  // namespace
}  // namespace Arena::Testing
