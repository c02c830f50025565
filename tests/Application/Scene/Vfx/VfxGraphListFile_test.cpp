#include "Application/Scene/Vfx/VfxGraphListFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "tools/EffectGraph/GraphListWriter.h"

namespace Application::Scene::Vfx {
namespace {

using Tools::EffectGraph::GraphListItem;
using Tools::EffectGraph::WriteGraphList;
using Bytes = std::vector<std::uint8_t>;

void PutU32(Bytes& bytes, std::size_t at, std::uint32_t value) {
  for (std::size_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

Bytes TwoGraphs() {
  return *WriteGraphList({{0x00123456, "lamp"}, {0xCAFE0001, std::string(23, 's')}});
}

TEST(VfxGraphListFile, WrittenListsReadBackAndDamagedOnesAreRefused) {
  std::vector<GraphListEntry> entries;
  const Bytes good = TwoGraphs();
  ASSERT_EQ(good.size(), 64u + 2 * 32u);
  ASSERT_TRUE(ReadGraphList(good.data(), good.size(), entries));
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].id, 0x00123456u);
  EXPECT_EQ(entries[0].name, "lamp");
  EXPECT_EQ(entries[1].id, 0xCAFE0001u);
  EXPECT_EQ(entries[1].name, std::string(23, 's'));

  const Bytes empty = *WriteGraphList({});
  EXPECT_TRUE(ReadGraphList(empty.data(), empty.size(), entries));
  EXPECT_TRUE(entries.empty());

  struct Case {
    const char* label;
    std::function<void(Bytes&)> damage;
  };
  const Case cases[] = {
      {"size field is not the loaded size",
       [](Bytes& b) { PutU32(b, 32, static_cast<std::uint32_t>(b.size() + 1)); }},
      {"magic", [](Bytes& b) { b[19] = 'b'; }},
      {"version", [](Bytes& b) { b[28] = '1'; }},
      {"one entry more than the file holds", [](Bytes& b) { PutU32(b, 36, 3); }},
      {"a count whose table size wraps", [](Bytes& b) { PutU32(b, 36, 0x08000002); }},
      {"largest count", [](Bytes& b) { PutU32(b, 36, 0xFFFFFFFF); }},
      {"a name without its terminator", [](Bytes& b) { std::memset(b.data() + 64 + 32 + 8, 'x', 24); }},
      {"shorter than the header",
       [](Bytes& b) {
         b.resize(40);
         PutU32(b, 32, 40);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Bytes damaged = good;
    c.damage(damaged);
    entries = {{1, "stale"}};
    EXPECT_FALSE(ReadGraphList(damaged.data(), damaged.size(), entries));
    EXPECT_TRUE(entries.empty());
  }
  EXPECT_FALSE(ReadGraphList(nullptr, 0, entries));
}

TEST(VfxGraphListFile, TheWriterRefusesNamesAnEntryCannotHold) {
  EXPECT_FALSE(WriteGraphList({{1, std::string(24, 'n')}}).has_value());
  EXPECT_FALSE(WriteGraphList({{1, std::string("a\0b", 3)}}).has_value());
}

}  // namespace
}  // namespace Application::Scene::Vfx
