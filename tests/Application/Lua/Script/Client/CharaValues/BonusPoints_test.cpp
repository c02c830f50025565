#include "Application/Lua/Script/Client/CharaValues/BonusPoints.h"

#include <gtest/gtest.h>

#include <bitset>
#include <random>
#include <string>

#include "Application/Lua/Script/Client/CharaValues/CharaValueMethods.h"
#include "Component/source/Lua/EngineFixture.h"

namespace Application::Lua::Script::Client::CharaValues::bonus_points_test {

namespace GE = Component::Lua::GameEngine;

// The reference: every value's low 14 bits laid end to end in one bit
// string, cut into 32-bit words.
std::vector<std::int32_t> ReferencePack(const std::vector<std::int64_t>& values) {
  std::bitset<kBonusPointValues * kBonusPointBits> bits;
  std::size_t n = 0;
  for (std::int64_t v : values)
    for (std::size_t j = 0; j < kBonusPointBits; ++j)
      bits[n++] = ((static_cast<std::uint64_t>(v) >> j) & 1u) != 0;
  std::vector<std::int32_t> words;
  for (std::size_t w = 0; (w + 1) * 32 <= n; ++w) {
    std::uint32_t word = 0;
    for (std::size_t j = 0; j < 32; ++j) word |= static_cast<std::uint32_t>(bits[w * 32 + j]) << j;
    words.push_back(static_cast<std::int32_t>(word));
  }
  return words;
}

TEST(BonusPoints, PackingAgreesWithTheBitStringReference) {
  std::mt19937 random(7);
  std::uniform_int_distribution<std::int64_t> any(-100000, 100000);
  for (int round = 0; round < 50; ++round) {
    std::vector<std::int64_t> values(round % 17);
    for (auto& v : values) v = any(random);
    SCOPED_TRACE(values.size());
    const std::vector<std::int32_t> words = EncodeBonusPoints(values);
    EXPECT_EQ(words, ReferencePack(values));
    if (values.size() != kBonusPointValues) continue;
    ASSERT_EQ(words.size(), kBonusPointWords);
    const std::vector<std::int64_t> wide(words.begin(), words.end());
    const auto back = DecodeBonusPoints(wide);
    for (std::size_t i = 0; i < kBonusPointValues; ++i)
      EXPECT_EQ(back[i], static_cast<std::int32_t>(static_cast<std::uint64_t>(values[i]) & 0x3FFF));
  }
  EXPECT_EQ(EncodeBonusPoints(std::vector<std::int64_t>(15, 1)).size(), 6u);
}

TEST(BonusPoints, DamageAttributeBits) {
  struct Case {
    std::int64_t word, bit;
    bool expected;
  };
  const Case cases[] = {{5, 1, true},  {5, 2, false},  {5, 3, true},
                        {5, 33, true}, {-1, 32, true}, {1, 0, false}};
  for (const Case& c : cases)
    EXPECT_EQ(ContainsDamageAttribute(c.word, c.bit), c.expected) << c.word << "/" << c.bit;
}

// The script methods on a control that registers them.
class ValueControl : public GE::engine_fixture::TestControl {
 public:
  void RegisterMethods(const GE::RegistrationContext& context) override {
    RegisterCharaValueMethods(context);
  }
};

class CharaValueMethodsTest : public GE::engine_fixture::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    auto* control = new ValueControl;
    engine.AddGlobalControl(Yorb::Misc::Utf8String("chara"), control);
    engine.SetControlActive(control, true);
  }
};

TEST_F(CharaValueMethodsTest, ScriptsPackAndUnpackSixteenValues) {
  ASSERT_TRUE(
      Run("local v = {}\n"
          "for i = 1, 16 do v[i] = i * 1000 + 3 end\n"
          "local w = {chara:_encodeBonusPoint(v)}\n"
          "count = #w\n"
          "local back = chara:_decodeBonusPoint(w[1], w[2], w[3], w[4], w[5], w[6], w[7])\n"
          "same = #back == 16\n"
          "for i = 1, 16 do if back[i] ~= v[i] then same = false end end\n"
          "same = tostring(same)\n"
          "fifteen = select('#', chara:_encodeBonusPoint({1,2,3,4,5,6,7,8,9,10,11,12,13,14,15}))\n"
          "hit = tostring(chara:_containsDamageAttribute(5, 3, 0))\n"
          "miss = tostring(chara:_containsDamageAttribute(5, 2, 0))\n"));
  EXPECT_EQ(Number("count"), 7);
  EXPECT_EQ(Text("same"), "true");
  EXPECT_EQ(Number("fifteen"), 6);
  EXPECT_EQ(Text("hit"), "true");
  EXPECT_EQ(Text("miss"), "false");
  EXPECT_TRUE(errors->runtime.empty());
}

}  // namespace Application::Lua::Script::Client::CharaValues::bonus_points_test
