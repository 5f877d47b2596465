/*
 * Covers reading an integer out of mixed text, writing floats as text, and the bounds and
 * repeatability of seeded random numbers.
 */
#include <gtest/gtest.h>

#include "platform/core/Random.h"
#include "platform/core/Strings.h"

using namespace Arena;

// Digits are gathered from the whole text and the rest is dropped, so "a1b2c3" gives 123.
TEST(Strings, DigitsOnlyParse) {
  struct Case {
    const char* in;
    std::optional<int> want;
  };
  const Case cases[] = {
      {"Game2", 2},
      {"Game12", 12},
      {"+1", 1},
      {"CommodityA 3", 3},
      {"a1b2c3", 123},
      {"007", 7},
      {"", std::nullopt},             // nothing left: no number (StrToInt gives 0)
      {"Main", std::nullopt},
      {"2147483647", 2147483647},
      {"2147483648", std::nullopt},   // beyond 32 bits: no number (StrToInt gives 0)
      {"-5", 5},                      // the sign is not a digit
      {"١٢", std::nullopt},           // only ASCII digits count
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Strings::TryDigitsOnly(c.in), c.want) << c.in;
    // A 0 from StrToInt can mean "007"-style digits worth zero or no number at all; only
    // TryDigitsOnly tells them apart.
    EXPECT_EQ(Strings::StrToInt(c.in), c.want.value_or(0)) << c.in;
  }
}

TEST(Strings, FormatFloatIsShortest) {
  EXPECT_EQ(Strings::FormatFloat(0.2f), "0.2");
  EXPECT_EQ(Strings::FormatFloat(1.0f), "1");
  EXPECT_EQ(Strings::FormatFloat(-3.5f), "-3.5");
  EXPECT_EQ(Strings::FormatFloat(-0.0f), "0");
}

TEST(Strings, FormatGeneralKeepsSevenSignificantDigits) {
  EXPECT_EQ(Strings::FormatFloat(1.2f * 5.0f * 1.2f), "7.2000003") << "the float product itself";
  EXPECT_EQ(Strings::FormatGeneral(1.2f * 5.0f * 1.2f), "7.2");
  EXPECT_EQ(Strings::FormatGeneral(100.0f / 3.0f), "33.33333");
  EXPECT_EQ(Strings::FormatGeneral(25.0f), "25");
  EXPECT_EQ(Strings::FormatGeneral(1.5f), "1.5");
  EXPECT_EQ(Strings::FormatGeneral(-0.0f), "0");
}

TEST(RandomTest, BoundsAndSeeding) {
  Random::InitState(7);
  int seen[3] = {0, 0, 0};
  for (int i = 0; i < 3000; ++i) {
    int v = Random::Range(3, 6);
    ASSERT_GE(v, 3);
    ASSERT_LT(v, 6);
    seen[v - 3]++;
    float f = Random::Range(0.5f, 1.5f);
    ASSERT_GE(f, 0.5f);
    ASSERT_LE(f, 1.5f);
  }
  // 3000 draws over three values average 1000 each, so 800 leaves room for chance.
  for (int s : seen) EXPECT_GT(s, 800);
  // An empty integer range yields its lower bound, although the upper bound is otherwise excluded.
  EXPECT_EQ(Random::Range(4, 4), 4);
  Random::InitState(99);
  int a = Random::Range(0, 1000000);
  // Seeding again restarts the sequence, so the first draw must repeat.
  Random::InitState(99);
  EXPECT_EQ(Random::Range(0, 1000000), a);
}
