// The debug pages' text dumps.

#include "src/Vfx/Vek/Debug/Dumps.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "src/Vfx/Common/Memory/MemoryMap.h"

namespace YORB::Ulka::Engine::Vfx::Vek::Debug {
namespace {

struct White : ITextOutput {
  std::vector<std::pair<std::int32_t, std::string>> lines;
  void DrawText(std::int32_t x, std::int32_t, const char* text, const TextColour& colour,
                std::int32_t) override {
    if (colour.r == 1.0f) lines.emplace_back(x, text);
  }
};

TEST(Dumps, MemoryListsOnlyCategoriesThatEverRecorded) {
  Common::Memory::MemoryMap map(16, 0, false);
  int blocks[3];
  ASSERT_EQ(map.Record(&blocks[0], 5, 100), 0);
  ASSERT_EQ(map.Record(&blocks[1], 5, 28), 0);
  ASSERT_EQ(map.Record(&blocks[2], 72, 16), 0);
  ASSERT_TRUE(map.Forget(&blocks[2]));
  White out;
  EXPECT_EQ(DumpMemory(&out, map, 10, 0), 64);
  ASSERT_EQ(out.lines.size(), 4u);
  EXPECT_EQ(out.lines[1].first, 138);
  EXPECT_EQ(out.lines[1].second, "total        128          2          3");
  EXPECT_EQ(out.lines[2].second, "  5          128          2          2");
  EXPECT_EQ(out.lines[3].second, " 72            0          0          1");
}

TEST(Dumps, ResourcesKindsAndEffectLines) {
  White out;
  int pool = 0;
  const std::vector<ResourceKindTotals> kinds = {{2, 100, 50}, {1, 10, 5}};
  EXPECT_EQ(DumpResources(&out, kinds, {&pool, 3, 10, 12, 64}, {nullptr, 0, 0, 0, 0}, 0, 100), 164);
  ASSERT_EQ(out.lines.size(), 3u);
  EXPECT_EQ(out.lines[0].second,
            "resource intermediate data         count(   3), size(     110), bin(      55)");
  char expected[200];
  std::snprintf(
      expected, sizeof expected,
      "reference pool(%p)              key/linkkey(     3/    10), count/max/cap(    16/    12/    64)",
      static_cast<void*>(&pool));
  EXPECT_EQ(out.lines[1].second, expected);
  out.lines.clear();
  EXPECT_EQ(DumpResourceKind(&out, ResourceKind::kTexture, {4, 8, 16}, 0, 0), 16);
  EXPECT_EQ(out.lines[0].second, "texture        count(   4), size(       8), bin(      16)");
  out.lines.clear();
  EffectLineRecord a{&pool, -1, 1234, nullptr};
  EffectLineRecord b{nullptr, 0x1234, 5, "memo"};
  EXPECT_EQ(DumpGroup(&out, &kinds, {a, b}, 0, 0), 48);
  ASSERT_EQ(out.lines.size(), 3u);
  std::snprintf(expected, sizeof expected,
                "Effect(%p), LeafId(xffffffff), size(   1234), memo(unknown), filename(...)",
                static_cast<void*>(&pool));
  EXPECT_EQ(out.lines[1].second, expected);
  EXPECT_EQ(out.lines[1].first, 16);
  EXPECT_NE(out.lines[2].second.find("LeafId(x00001234), size(      5), memo(memo)"), std::string::npos);
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Vfx::Vek::Debug
