#include "Component/source/Tovi/Utility/SkinNameIndex.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace Tovi::Utility::skin_name_index_test {

// The index only keeps the pointers: stand-in skins are addresses in a
// block of bytes.
const Skin* FakeSkin(const std::vector<char>& block, std::size_t index) {
  return reinterpret_cast<const Skin*>(&block[index]);
}

TEST(SkinNameIndexTest, FindsEveryNameAfterGrowingFromEmptyOrReserved) {
  constexpr std::size_t kCount = 1000;
  std::vector<std::string> names;
  for (std::size_t i = 0; i < kCount; ++i) names.push_back("Skin." + std::to_string(i));
  const std::vector<char> block(kCount);
  for (const std::size_t reserved : std::array<std::size_t, 3>{0, 10, kCount}) {
    SCOPED_TRACE(reserved);
    SkinNameIndex index;
    EXPECT_EQ(index.Find("Skin.0"), nullptr);
    index.Reserve(reserved);
    for (std::size_t i = 0; i < kCount; ++i) EXPECT_TRUE(index.Insert(names[i], FakeSkin(block, i)));
    EXPECT_EQ(index.GetSize(), kCount);
    for (std::size_t i = 0; i < kCount; ++i) EXPECT_EQ(index.Find(names[i]), FakeSkin(block, i));
    EXPECT_EQ(index.Find("Skin.1000"), nullptr);
    EXPECT_EQ(index.Find(""), nullptr);
  }
}

TEST(SkinNameIndexTest, TheFirstSkinOfANameStays) {
  const std::vector<char> block(3);
  SkinNameIndex index;
  EXPECT_TRUE(index.Insert("Plate", FakeSkin(block, 0)));
  EXPECT_FALSE(index.Insert("Plate", FakeSkin(block, 1)));
  // Names differ by bytes, not by prefix or case.
  EXPECT_TRUE(index.Insert("Plat", FakeSkin(block, 2)));
  EXPECT_EQ(index.Find("Plate"), FakeSkin(block, 0));
  EXPECT_EQ(index.Find("Plat"), FakeSkin(block, 2));
  EXPECT_EQ(index.Find("plate"), nullptr);
  EXPECT_EQ(index.GetSize(), 2u);
}

}  // namespace Tovi::Utility::skin_name_index_test
