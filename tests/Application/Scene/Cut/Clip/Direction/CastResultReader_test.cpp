#include "Application/Scene/Cut/Clip/Direction/CastResultReader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using Application::Scene::Cut::Clip::CastResultReader;

// A result block with the given main target and targets {id, value, flags,
// direction, key}, written field by field at the block's offsets.
struct Target {
  std::uint32_t id, value, flags;
  std::uint8_t direction, key;
};
std::vector<std::uint8_t> Block(std::uint32_t main, std::uint16_t count, const std::vector<Target>& targets) {
  std::vector<std::uint8_t> b(56 + 20 * targets.size(), 0);
  auto put = [&b](std::size_t at, const void* v, std::size_t n) { std::memcpy(b.data() + at, v, n); };
  put(12, &main, 4);
  put(48, &count, 2);
  for (std::size_t i = 0; i < targets.size(); ++i) {
    put(56 + 20 * i, &targets[i].id, 4);
    put(60 + 20 * i, &targets[i].value, 4);
    put(64 + 20 * i, &targets[i].flags, 4);
    b[70 + 20 * i] = targets[i].direction;
    b[71 + 20 * i] = targets[i].key;
  }
  return b;
}

TEST(CastResultReader, FieldsOfTheFlagWordByKindAndResult) {
  struct Case {
    const char* name;
    std::uint32_t flags;
    bool reaction, kind2, range7To10, dodge, result5, result7Or8;
  };
  // Kind = bits 27-30, result = bits 9-14, composed here from the two numbers.
  auto flags = [](std::uint32_t kind, std::uint32_t result, std::uint32_t low) {
    return (kind << 27) | (result << 9) | low;
  };
  const Case cases[] = {
      {"kind 1 dodge", 0x08000200u, true, false, false, true, false, false},
      {"kind 7 result 5", flags(7, 5, 3), true, false, true, false, true, false},
      {"kind 1 result 8", flags(1, 8, 0), true, false, false, false, false, true},
      {"kind 2 result 7", flags(2, 7, 0), false, true, false, false, false, false},
      {"kind 10 hit", flags(10, 3, 0), false, false, true, false, false, false},
      {"kind 11", flags(11, 1, 0), false, false, false, true, false, false},
      {"kind 0", 0, false, false, false, false, false, false},
  };
  for (const Case& c : cases) {
    const auto block = Block(5, 1, {{100, 7, c.flags, 4, 9}});
    const CastResultReader reader(block.data(), block.size());
    EXPECT_EQ(reader.GetTargetKind(0), (c.flags >> 27) & 15u) << c.name;
    EXPECT_EQ(reader.GetTargetResult(0), (c.flags >> 9) & 63u) << c.name;
    EXPECT_EQ(reader.GetTargetStrength(0), c.flags & 3u) << c.name;
    EXPECT_EQ(reader.GetTargetBits2To5(0), (c.flags >> 2) & 15u) << c.name;
    EXPECT_EQ(reader.GetTargetBits21To23(0), (c.flags >> 21) & 7u) << c.name;
    EXPECT_EQ(reader.IsReaction(0), c.reaction) << c.name;
    EXPECT_EQ(reader.IsKind2(0), c.kind2) << c.name;
    EXPECT_EQ(reader.IsKindRange7To10(0), c.range7To10) << c.name;
    EXPECT_EQ(reader.IsDodge(0), c.dodge) << c.name;
    EXPECT_EQ(reader.IsReactionResult5(0), c.result5) << c.name;
    EXPECT_EQ(reader.IsReactionResult7Or8(0), c.result7Or8) << c.name;
  }
}

TEST(CastResultReader, TargetsAreReadOnlyWithinTheCountAndTheBlock) {
  const auto block = Block(0xC2000001u, 2, {{11, 1, 0x10, 1, 3}, {12, 2, 0x20, 8, 4}});
  const CastResultReader reader(block.data(), block.size());
  EXPECT_EQ(reader.GetMainTargetId(), 0xC2000001u);
  ASSERT_EQ(reader.GetTargetCount(), 2);
  EXPECT_EQ(reader.GetTargetId(1), 12u);
  EXPECT_EQ(reader.GetTargetValue(1), 2u);
  EXPECT_EQ(reader.GetTargetFlags(1), 0x20u);
  EXPECT_EQ(reader.GetTargetDirection(1), 8);
  EXPECT_EQ(reader.GetTargetKey(1), 4);
  // Past the count: nothing.
  EXPECT_EQ(reader.GetTargetId(2), 0u);
  EXPECT_EQ(reader.GetTargetKey(2), 0);

  // A count beyond what the block holds is limited to the block.
  const auto lying = Block(1, 200, {{21, 0, 0, 0, 0}});
  const CastResultReader limited(lying.data(), lying.size());
  EXPECT_EQ(limited.GetTargetCount(), 1);
  EXPECT_EQ(limited.GetTargetId(0), 21u);
  EXPECT_EQ(limited.GetTargetId(150), 0u);

  // No targets: only the main target is read; a null or short block reads 0.
  const auto empty = Block(77, 0, {});
  EXPECT_EQ(CastResultReader(empty.data(), empty.size()).GetMainTargetId(), 77u);
  EXPECT_EQ(CastResultReader(empty.data(), empty.size()).GetTargetCount(), 0);
  EXPECT_EQ(CastResultReader(nullptr, 100).GetMainTargetId(), 0u);
  EXPECT_EQ(CastResultReader(empty.data(), 10).GetMainTargetId(), 0u);
}

}  // namespace
