/*
 * Checks how a curve is evaluated and which JSON forms it can be loaded from. The codec tests go
 * through Load, which decodes one JSON value into a fresh curve and hands it back. Saved output
 * goes through the same helper, so save and load are held to agree.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/tween/AnimationCurve.h"

using namespace Arena;

namespace {

// Fields that only read json, for codec tests.
class JsonFields : public Fields {
 public:
  explicit JsonFields(Mode m) : Fields(m) {}
  GameObject* ResolveObject(const nlohmann::json&) override { return nullptr; }
  nlohmann::json RefToJson(const GameObject*) override { return nullptr; }
};

AnimationCurve Load(const nlohmann::json& j) {
  JsonFields f(Fields::Mode::Load);
  AnimationCurve c;
  FieldCodec<AnimationCurve>::Load(j, c, f);
  return c;
}

TEST(AnimationCurve, HermiteBetweenKeysAndClampedOutside) {
  // The line climbs 4 over 2 s, a slope of 2: time 0.5 gives 1 and 1.5 gives 3. Outside the keys
  // the end values 0 and 4 hold.
  AnimationCurve line = AnimationCurve::Linear(0, 0, 2, 4);
  EXPECT_NEAR(line.Evaluate(0.5f), 1.0f, 1e-5f);
  EXPECT_NEAR(line.Evaluate(1.5f), 3.0f, 1e-5f);
  EXPECT_EQ(line.Evaluate(-1.0f), 0.0f);
  EXPECT_EQ(line.Evaluate(3.0f), 4.0f);
  // Flat tangents: smoothstep, 0.5 at the middle, 0.15625 at a quarter.
  AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 1, 1);
  EXPECT_NEAR(ease.Evaluate(0.5f), 0.5f, 1e-5f);
  // 3t^2 - 2t^3 at 0.25 is 0.1875 - 0.03125.
  EXPECT_NEAR(ease.Evaluate(0.25f), 0.15625f, 1e-5f);
  // An infinite tangent holds the value: a step.
  AnimationCurve step({{0, 1, 0, INFINITY}, {1, 5, INFINITY, 0}});
  EXPECT_EQ(step.Evaluate(0.99f), 1.0f);
  EXPECT_EQ(step.Evaluate(1.0f), 5.0f);
  EXPECT_EQ(AnimationCurve{}.Evaluate(0.3f), 0.0f);
  AnimationCurve c;
  c.AddKey({1, 2});
  c.AddKey({0, 0});
  c.AddKey({1, 3});  // same time: replaces
  ASSERT_EQ(c.length(), 2);
  EXPECT_EQ(c.keys[0].time, 0.0f);
  EXPECT_EQ(c.keys[1].value, 3.0f);
}

TEST(AnimationCurve, SceneFileForms) {
  EXPECT_EQ(Load("linear"), AnimationCurve::Linear(0, 0, 1, 1));
  EXPECT_EQ(Load("easeInOut"), AnimationCurve::EaseInOut(0, 0, 1, 1));
  AnimationCurve a = Load(nlohmann::json::parse(R"([[1, 1], [0, 0, 0, 2]])"));
  ASSERT_EQ(a.length(), 2);
  // The four numbers are time, value, in tangent and out tangent.
  EXPECT_EQ(a.keys[0], (Keyframe{0, 0, 0, 2}));  // sorted by time
  AnimationCurve b = Load(nlohmann::json::parse(
      R"({"keys": [{"time": 0, "value": 0, "outTangent": "inf"}, {"time": 1, "value": 1, "inTangent": 1}]})"));
  EXPECT_TRUE(std::isinf(b.keys[0].outTangent));
  EXPECT_EQ(b.keys[1].inTangent, 1.0f);

  // The infinite tangent has to survive the round trip too, though JSON has no number for it.
  JsonFields save(Fields::Mode::Save);
  EXPECT_EQ(Load(FieldCodec<AnimationCurve>::Save(b, save)), b);
}

TEST(AnimationCurve, BadFileFormsAreFieldErrors) {
  const char* bad[] = {R"("bouncy")", R"(5)", R"([[0]])", R"([[0, "a"]])", R"({"key": []})", R"([[0, 1, "up", 0]])"};
  for (const char* text : bad) EXPECT_THROW(Load(nlohmann::json::parse(text)), FieldError) << text;
}

}  // namespace
