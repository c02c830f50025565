// The debug pages' text dumps.

#include "src/Vfx/Vek/Debug/Dumps.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "src/Vfx/Common/Memory/MemoryMap.h"
#include "src/Vfx/Vek/Debug/StateManager.h"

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

TEST(Dumps, ResourcePageAndThreadPage) {
  White out;
  ResourceDumpRecord record;
  record.kinds[static_cast<std::size_t>(ResourceKind::kVeff)] = {2, 300, 200};
  record.kinds[static_cast<std::size_t>(ResourceKind::kLeafins)] = {1, 20, 10};
  // Summary (64 high), then one line per kind in the order veff, model,
  // texture, leaf, leafins.
  EXPECT_EQ(DumpResourcePage(&out, record, 16, 0), 64 + 5 * 16);
  ASSERT_EQ(out.lines.size(), 8u);
  EXPECT_EQ(out.lines[0].second,
            "resource intermediate data         count(   3), size(     320), bin(     210)");
  EXPECT_EQ(out.lines[3].second, "veff           count(   2), size(     300), bin(     200)");
  EXPECT_EQ(out.lines[4].second.substr(0, 5), "model");
  EXPECT_EQ(out.lines[7].second, "leafins        count(   1), size(      20), bin(      10)");
  struct Case {
    const char* name;
    std::vector<ThreadTimingRecord> threads;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"no threads", {}, {"multi thread off"}},
      {"one thread", {{1, 2, 3, 4}}, {"multi thread off"}},
      {"two threads",
       {{1, 2, 3, 4}, {10, 20, 30, 400000}},
       {"multi thread on", "effect thread count(2)", "thread.    root.   graph.    calc.   pdraw.",
        "      0       1,       2,       3,       4", "      1      10,      20,      30,  400000"}},
  };
  for (const Case& c : cases) {
    out.lines.clear();
    EXPECT_EQ(DumpThreads(&out, c.threads, 0, 100), 100 + 16 * static_cast<std::int32_t>(c.lines.size()))
        << c.name;
    std::vector<std::string> texts;
    for (const auto& line : out.lines) texts.push_back(line.second);
    EXPECT_EQ(texts, c.lines) << c.name;
  }
}

TEST(Dumps, EffectAndUnitColumns) {
  White out;
  EffectDumpRecord effect;
  effect.line = {nullptr, 7, 10, "m"};
  effect.contextList = 2;
  effect.flag = 1u << 21;
  effect.invisible = 0;
  effect.signal = 3;
  effect.playing = false;
  effect.alpha = 0.5f;
  effect.delayFrames = 600000;  // two seconds
  effect.frameRate = 60.9f;
  effect.elapsed = 12500;
  EXPECT_EQ(DumpEffect(&out, effect, 0, 0), 64);
  ASSERT_EQ(out.lines.size(), 4u);
  EXPECT_NE(out.lines[1].second.find("node(x........), rid(...)"), std::string::npos);
  EXPECT_EQ(out.lines[2].second,
            "process(Root), flag(x00200000), invisible(x0000), signal(x03), play(1), cull(1), alpha(0.500), "
            "draw(1), "
            "wait( 120)");
  EXPECT_EQ(out.lines[3].second, "stime(2.5)");
  effect.contextList = 4;
  effect.invisible = 2;
  effect.playing = true;
  out.lines.clear();
  DumpEffect(&out, effect, 0, 0);
  EXPECT_EQ(out.lines[2].second.rfind("process(All)", 0), 0u);
  EXPECT_NE(out.lines[2].second.find("play(0)"), std::string::npos);
  EXPECT_NE(out.lines[2].second.find("draw(0)"), std::string::npos);

  TimingGroup timing;
  timing.SampleSlots({1, 1, 1, 1, 1, 1}, 4, 9);
  UnitDumpRecord unit;
  unit.unitList = 3;
  unit.flag = 0x1f;
  unit.elapsed = 5000;
  out.lines.clear();
  EXPECT_EQ(DumpUnit(&out, timing, unit, 0, 0), 48);
  EXPECT_NE(out.lines[0].second.find("total(   10,   10), draw(    4,    4), gpu(    9,    9)"),
            std::string::npos);
  EXPECT_NE(out.lines[1].second.find("memo(...)"), std::string::npos);
  EXPECT_EQ(out.lines[2].second, "process(Calc), flag(x1f), stime(1.0)");
  unit.root = true;
  out.lines.clear();
  DumpUnit(&out, timing, unit, 0, 0);
  EXPECT_NE(out.lines[0].second.find("), size(      0), root"), std::string::npos);
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Vfx::Vek::Debug
