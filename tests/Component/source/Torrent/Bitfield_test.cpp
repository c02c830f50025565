#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <set>
#include <string>

#include "Component/source/Torrent/Bitfield.h"

namespace Component::Torrent::bitfield_test {

// "1101" style: bit i is the i-th character.
void Fill(Bitfield& field, const std::string& bits) {
  field.Resize(static_cast<std::uint32_t>(bits.size()));
  for (std::uint32_t i = 0; i < bits.size(); ++i)
    if (bits[i] == '1') field.Set(i);
}

TEST(BitfieldTest, ResizeSetBytesMasksSpareBitsAndCounts) {
  Bitfield field;
  field.Resize(10);
  EXPECT_EQ(field.GetByteCount(), 2u);
  EXPECT_EQ(field.GetLastByteMask(), 0xC0);
  const std::uint8_t ones[2] = {0xFF, 0xFF};
  ASSERT_TRUE(field.SetBytes(0, ones, 2));
  EXPECT_EQ(field.GetData()[0], 0xFF);
  EXPECT_EQ(field.GetData()[1], 0xC0);
  EXPECT_EQ(field.GetSetCount(), 10u);
  EXPECT_FALSE(field.SetBytes(1, ones, 2));
  EXPECT_TRUE(field.IsAll(Bitfield::kAll));
}

TEST(BitfieldTest, SetCountsEachBitOnceAndIgnoresIndexesOutOfRange) {
  Bitfield field;
  field.Resize(9);
  field.Set(8);
  field.Set(8);
  field.Set(9);
  field.Set(4000000000u);
  EXPECT_EQ(field.GetSetCount(), 1u);
  EXPECT_TRUE(field.Test(8));
  EXPECT_FALSE(field.Test(9));
  EXPECT_EQ(field.GetData()[1], 0x80);
  EXPECT_EQ(field.CountMissing(), 8u);
  Bitfield empty;
  EXPECT_TRUE(empty.IsAll(Bitfield::kAll));
  EXPECT_TRUE(empty.IsAll(Bitfield::kNone));
  EXPECT_FALSE(empty.IsAll(7));
  EXPECT_FALSE(empty.Test(0));
}

TEST(BitfieldTest, GetBytesReportsTheByteCountForASmallBuffer) {
  Bitfield field;
  Fill(field, "1010101011");
  std::uint8_t out[2] = {};
  std::uint32_t length = 2;
  ASSERT_TRUE(field.GetBytes(0, out, &length));
  EXPECT_EQ(out[0], 0xAA);
  EXPECT_EQ(out[1], 0xC0);
  length = 3;
  EXPECT_FALSE(field.GetBytes(0, out, &length));
  EXPECT_EQ(length, 2u);
  EXPECT_FALSE(field.GetBytes(0, out, nullptr));
  Bitfield copy;
  copy.Assign(field);
  EXPECT_EQ(copy.GetSetCount(), 6u);
  copy.Assign(copy);
  EXPECT_EQ(copy.GetSetCount(), 6u);
}

struct FindCase {
  const char* mine;
  const char* other;
  int mode;
  std::uint32_t start;
  bool wrap;
  std::uint32_t expected;
};

TEST(BitfieldTest, FindNextWalksFromTheStartAndWrapsOnlyWhenAsked) {
  const FindCase cases[] = {
      {"1100", "1111", Bitfield::kOtherHasThisLacks, 0, false, 2},
      {"1100", "1111", Bitfield::kOtherHasThisLacks, 3, false, 3},
      {"1101", "1111", Bitfield::kOtherHasThisLacks, 3, true, 2},
      {"1101", "1111", Bitfield::kOtherHasThisLacks, 3, false, 4},
      {"1111", "1111", Bitfield::kOtherHasThisLacks, 0, true, 4},
      {"0011", "0001", Bitfield::kThisHasOtherLacks, 0, false, 2},
      {"1100", "1111", 5, 0, true, 4},
      {"000000000001", "000000000001", Bitfield::kThisHasOtherLacks, 0, true, 12},
      {"0000000000010", "0000000000011", Bitfield::kOtherHasThisLacks, 2, true, 12},
  };
  for (const auto& c : cases) {
    Bitfield mine;
    Bitfield other;
    Fill(mine, c.mine);
    Fill(other, c.other);
    EXPECT_EQ(mine.FindNext(c.mode, other, c.start, c.wrap), c.expected) << c.mine << " " << c.other;
  }
}

// Whatever the random numbers, a pick is a bit of the asked kind: the first
// such bit of a byte that holds one, and every such byte can come out.
std::set<std::uint32_t> FirstOfEachByte(const Bitfield& field, bool set) {
  std::set<std::uint32_t> firsts;
  for (std::uint32_t byte = 0; byte * 8 < field.GetBitCount(); ++byte) {
    for (std::uint32_t i = byte * 8; i < byte * 8 + 8 && i < field.GetBitCount(); ++i) {
      if (field.Test(i) == set) {
        firsts.insert(i);
        break;
      }
    }
  }
  return firsts;
}

TEST(BitfieldTest, PickRandomGivesOnlyBitsOfTheKindAndReachesEveryByte) {
  std::mt19937 generator(7);
  const Bitfield::RandomSource random = [&generator] { return static_cast<std::uint32_t>(generator()); };
  for (std::uint32_t bits : {1u, 7u, 8u, 13u, 64u, 70001u}) {
    Bitfield field;
    field.Resize(bits);
    for (std::uint32_t i = 0; i < bits; i += 3) field.Set(i);
    std::set<std::uint32_t> clear;
    std::set<std::uint32_t> set;
    for (int draw = 0; draw < 4000; ++draw) {
      const std::uint32_t c = field.PickRandom(Bitfield::kClearBit, random);
      if (c != bits) {
        ASSERT_LT(c, bits);
        ASSERT_FALSE(field.Test(c));
        clear.insert(c);
      }
      const std::uint32_t s = field.PickRandom(Bitfield::kSetBit, random);
      ASSERT_LT(s, bits);
      ASSERT_TRUE(field.Test(s));
      set.insert(s);
      ASSERT_LT(field.PickRandom(Bitfield::kAnyBit, random), bits);
    }
    const auto firstSet = FirstOfEachByte(field, true);
    const auto firstClear = FirstOfEachByte(field, false);
    for (auto s : set) ASSERT_TRUE(firstSet.count(s)) << s;
    for (auto c : clear) ASSERT_TRUE(firstClear.count(c)) << c;
    if (bits <= 64) {
      EXPECT_EQ(set, firstSet) << bits;
      EXPECT_EQ(clear, firstClear) << bits;
    } else {
      EXPECT_GT(*set.rbegin(), bits - 1000) << "late bytes are reachable";
    }
  }
}

TEST(BitfieldTest, PickRandomFindsTheOnlyClearBitAndNothingInAFullField) {
  Bitfield field;
  field.Resize(21);
  for (std::uint32_t i = 0; i < 21; ++i)
    if (i != 17) field.Set(i);
  for (int draw = 0; draw < 50; ++draw) EXPECT_EQ(field.PickRandom(Bitfield::kClearBit), 17u);
  field.Set(17);
  EXPECT_EQ(field.PickRandom(Bitfield::kClearBit), 21u);
  EXPECT_EQ(field.PickRandom(9), 21u);
  Bitfield empty;
  EXPECT_EQ(empty.PickRandom(Bitfield::kAnyBit), 0u);
}

}  // namespace Component::Torrent::bitfield_test
