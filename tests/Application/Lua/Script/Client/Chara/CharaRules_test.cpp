#include "Application/Lua/Script/Client/Chara/CharaRules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace Application::Lua::Script::Client::Chara::chara_rules_test {

using Kind = ExtraStatCallback::Kind;

constexpr float kPi = 3.14159265f;
constexpr double kTwoPiD = 6.2831854820251465;

TEST(CharaRulesTest, AngleWrap) {
  struct Case {
    float in;
    float out;
  };
  const std::vector<Case> cases = {
      {0.0f, 0.0f},
      {1.0f, 1.0f},
      {-3.0f, -3.0f},
      {3.14159265f, -3.14159265f},
      {-3.14159265f, 3.14159265f},
      {4.0f, static_cast<float>(4.0 - kTwoPiD)},
      {7.0f, static_cast<float>(7.0 - kTwoPiD)},
      {-7.0f, static_cast<float>(-7.0 + kTwoPiD)},
      {20.0f, static_cast<float>(20.0 - 3 * kTwoPiD)},
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(WrapAngle(c.in), c.out) << c.in;
  EXPECT_EQ(WrapAngle(kPi), -kPi) << "pi itself wraps to -pi";
}

TEST(CharaRulesTest, OrientationTowardAPoint) {
  EXPECT_NEAR(OrientationToward(0, 0, 0, 0, 5), 0.0f, 1e-6f) << "straight ahead";
  EXPECT_NEAR(OrientationToward(0, 0, 0, 5, 0), kPi / 2, 1e-6f) << "to the right (+x)";
  EXPECT_NEAR(OrientationToward(1, 1, kPi / 2, 2, 1), 0.0f, 1e-6f) << "already facing it";
  EXPECT_NEAR(OrientationToward(0, 0, 3.0f, 0, -5), WrapAngle(kPi - 3.0f), 1e-6f);
  EXPECT_NEAR(OrientationToward(0, 0, -3.0f, 0, 5), 3.0f, 1e-6f);
}

TEST(CharaRulesTest, SubStatusFields) {
  const std::uint32_t word = 0xE4000000u | (1u << 17) | (0x9u << 12) | (0x0u << 8) | 0x81u;
  struct WasteCase {
    std::int32_t kind;
    std::int32_t value;
  };
  for (const WasteCase& c :
       std::vector<WasteCase>{{0, 3}, {1, 2}, {5, 1}, {6, 0}, {2, 0}, {3, 0}, {4, 0}, {7, 0}, {-1, 0}})
    EXPECT_EQ(SubStatWaste(word, c.kind), c.value) << c.kind;
  EXPECT_TRUE(SubStatGuard(word, 1));
  EXPECT_FALSE(SubStatGuard(word, 2));
  EXPECT_FALSE(SubStatGuard(word, 3));
  EXPECT_EQ(SubStatChant(word, 1), 9);
  EXPECT_EQ(SubStatChant(word, 2), std::nullopt) << "bits 8-11 are 0";
  EXPECT_EQ(SubStatChant(0, 1), std::nullopt);
  EXPECT_EQ(SubStatChant(word, 3), std::nullopt);
  EXPECT_TRUE(SubStatBreakage(word, 1)) << "part 1 is bit 7";
  EXPECT_TRUE(SubStatBreakage(word, 8)) << "part 8 is bit 0";
  EXPECT_FALSE(SubStatBreakage(word, 2));
  EXPECT_FALSE(SubStatBreakage(word, 0));
  EXPECT_FALSE(SubStatBreakage(word, 9));
}

TEST(CharaRulesTest, MainStatusClasses) {
  struct Case {
    std::int32_t mode;
    std::vector<std::int32_t> members;
  };
  const std::vector<Case> cases = {
      {1, {1, 3}}, {2, {2, 81}},       {4, {30, 31, 32}}, {8, {50, 51}},
      {16, {70}},  {32, {11, 13, 14}}, {64, {12}},        {128, {15, 91}},
  };
  for (const Case& c : cases) {
    for (std::int32_t s = 0; s <= 100; ++s) {
      const bool member = std::find(c.members.begin(), c.members.end(), s) != c.members.end();
      EXPECT_EQ(IsMainStatMode(s, c.mode), member) << "mode " << c.mode << " value " << s;
    }
  }
  EXPECT_FALSE(IsMainStatMode(1, 3)) << "not a single listed bit";
  EXPECT_FALSE(IsMainStatMode(1, 0));
}

TEST(CharaRulesTest, SubStatusModeDecoding) {
  EXPECT_EQ(DecodeSubStatMode(0xA5, 0), (SubStatMode{0xA5, {}}));
  EXPECT_EQ(DecodeSubStatMode(0xA5, 3), (SubStatMode{0x05, {true, false, true}}));
  EXPECT_EQ(DecodeSubStatMode(0xA5, 7), (SubStatMode{0x01, {true, false, true, false, false, true, false}}));
  EXPECT_EQ(DecodeSubStatMode(0xA5, 8),
            (SubStatMode{std::nullopt, {true, false, true, false, false, true, false, true}}));
}

TEST(CharaRulesTest, ExtraStatusCallbacksInOrder) {
  struct Case {
    const char* name;
    std::uint32_t from;
    std::uint32_t to;
    std::vector<ExtraStatCallback> calls;
  };
  const std::vector<Case> cases = {
      {"only the low byte", 0x00000005u, 0x00000007u, {{Kind::kExtraStat, 0, 7, 5}}},
      {"bits 8, 9 and 16 with the low byte",
       0x00000001u,
       0x00010302u,
       {{Kind::kExtraStat, 0, 2, 1},
        {Kind::kNetStatUser, 1, 1, 0},
        {Kind::kNetStatUser, 2, 1, 0},
        {Kind::kNetStatSystem, 1, 1, 0}}},
      {"bit 9 cleared", 0x00000200u, 0x00000000u, {{Kind::kNetStatUser, 2, 0, 1}}},
      {"other bits are silent", 0x00000000u, 0xFF00F000u, {}},
      {"nothing changed", 0x12345678u, 0x12345678u, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(ExtraStatCallbacks(c.from, c.to), c.calls) << c.name;
}

}  // namespace Application::Lua::Script::Client::Chara::chara_rules_test
