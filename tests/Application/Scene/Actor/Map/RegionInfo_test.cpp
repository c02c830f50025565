#include <gtest/gtest.h>

#include "Application/Scene/Actor/Map/RegionInfoListener.h"
#include "tests/Application/Scene/Actor/Map/MapFixture.h"

namespace Application::Scene::Actor::Map::Test {

namespace R = Application::Scene::Actor::Map::Resource;
namespace {

using R::LayoutKindOfName;

TEST(LayoutKindOfName, FirstMatchInTestOrderDecides) {
  struct Case {
    const char* name;
    std::int32_t kind;
  };
  const Case cases[] = {
      {"wtr_man0_low", 0},     // the prefix wins
      {"sky_man0_fld", 1},     //
      {"man0_low_fld", 4096},  // "_low" before "_fld"
      {"man0_fld", 8192},      {"man0_twn", 8193},  {"man0_dun", 8194}, {"man0_ind", 8195},
      {"man0_air_lin", 16385},  // "_lin" before "_air"
      {"man0_air", 16384},     {"man0l000", 12288}, {"xsky_a", 12288},  {"", 12288},
  };
  for (const Case& c : cases) EXPECT_EQ(LayoutKindOfName(c.name), c.kind) << c.name;
}

std::vector<Tools::MapData::RegionRecord> TwoRegions() {
  Tools::MapData::RegionRecord a{7, 1, 2, "region_a", {}};
  a.layouts = {{11, 8192, 0x100, 0, "a_fld"},
               {3, 0, 0x200, 0, "wtr_a3"},
               {4, 0, 0x201, 0, "wtr_a4"},
               {12, 4096, 0x300, 0, "a_low"},
               {13, 1, 0x400, 0, "sky_a"}};
  Tools::MapData::RegionRecord b{2, 0, 0, "region_b", {}};
  b.layouts = {{21, 8193, 0x500, 0, "b_twn"}};
  return {a, b};
}

TEST(RegionTable, WrittenTableReadsBackInKindOrder) {
  const auto bytes = Tools::MapData::WriteRegionTable(TwoRegions());
  R::RegionTable table;
  ASSERT_EQ(R::ParseRegionTable(bytes.data(), bytes.size(), table), R::RegionTableResult::kOk);
  ASSERT_EQ(table.size(), 2u);
  const R::RegionInfo& a = *table.at(7);
  EXPECT_EQ(a.name, "region_a");
  std::vector<const R::LayoutInfo*> all;
  a.CollectLayouts(all, R::kKindAll);
  std::vector<std::string> names;
  for (const auto* l : all) names.push_back(l->name);
  EXPECT_EQ(names, (std::vector<std::string>{"wtr_a3", "wtr_a4", "sky_a", "a_low", "a_fld"}));
  EXPECT_EQ(a.WeatherFileKey(0), 0x200u);
  EXPECT_EQ(a.WeatherFileKey(4), 0x201u);
  EXPECT_EQ(a.WeatherFileKey(9), 0u);
  EXPECT_EQ(a.SkyFileKey(), 0x400u);
  EXPECT_EQ(a.LayoutKindOfId(99), 12288);
  EXPECT_EQ(*a.LayoutNameOfFileKey(0x300), "a_low");
}

TEST(RegionTable, DamagedTablesLeaveItEmpty) {
  const auto good = Tools::MapData::WriteRegionTable(TwoRegions());
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    R::RegionTableResult result;
  };
  auto with = [&](std::size_t at, std::uint8_t v) {
    auto b = good;
    b[at] = v;
    return b;
  };
  auto truncated = good;
  truncated.resize(good.size() - 48);
  auto countTooBig = with(36, 200);  // region count beyond the records
  auto layoutsTooMany = good;
  layoutsTooMany[64 + 12] = 0xFF;  // first region claims 255 layouts
  const Case cases[] = {
      {"empty", {}, R::RegionTableResult::kTooSmall},
      {"magic", with(0, 'X'), R::RegionTableResult::kBadMagic},
      {"version", with(26, '9'), R::RegionTableResult::kBadMagic},
      {"size word", with(32, 1), R::RegionTableResult::kSizeMismatch},
      {"truncated", truncated, R::RegionTableResult::kSizeMismatch},
      {"region count", countTooBig, R::RegionTableResult::kRecordsBeyondSize},
      {"layout count", layoutsTooMany, R::RegionTableResult::kRecordsBeyondSize},
  };
  for (const Case& c : cases) {
    R::RegionTable table;
    EXPECT_EQ(R::ParseRegionTable(c.bytes.data(), c.bytes.size(), table), c.result) << c.what;
    EXPECT_TRUE(table.empty()) << c.what;
  }
}

class RegionListenerTest : public MapFixture {};

TEST_F(RegionListenerTest, FillsOnceFromTheLoader) {
  Write(R::kRegionTableFileKey, Tools::MapData::WriteRegionTable(TwoRegions()));
  R::RegionInfoListener listener(loader, &log);
  for (int i = 0; i < 5 && listener.Poll() == R::RegionInfoListener::State::kWaiting; ++i) files.Pump();
  ASSERT_EQ(listener.GetState(), R::RegionInfoListener::State::kFilled);
  EXPECT_EQ(loader.RequestCount(), 0u);  // released after the read
  EXPECT_EQ(files.Outstanding(), 0u);
  EXPECT_EQ(*listener.LayoutNameOfFileKeyAnyRegion(0x500, 7), "b_twn");
  EXPECT_EQ(listener.FindRegion(0), nullptr);
  EXPECT_EQ(R::LayoutNameOfId(0, &listener, 7, ""), "null");
  EXPECT_EQ(R::LayoutNameOfId(0x100, &listener, 7, ""), "a_fld");
  EXPECT_EQ(R::LayoutNameOfId(0x999, &listener, 7, "data/map/ffxiv/man0l000.lay"), "man0l000");
  EXPECT_EQ(R::LayoutPathOfId("data/map/ffxiv/man0l000.lay"), "ffxiv/man0l000.lay");
  EXPECT_TRUE(log.messages.empty());
}

TEST_F(RegionListenerTest, MissingOrBrokenTableFailsWithTheFileNamed) {
  struct Case {
    const char* what;
    bool write;
    std::vector<std::uint8_t> bytes;
  };
  auto bad = Tools::MapData::WriteRegionTable(TwoRegions());
  bad[32] ^= 1;
  const Case cases[] = {
      {"missing", false, {}}, {"size word", true, bad}, {"foreign", true, std::vector<std::uint8_t>(80, 7)}};
  for (const Case& c : cases) {
    std::filesystem::remove(FileOfKey(folder.Path(), R::kRegionTableFileKey));
    if (c.write) Write(R::kRegionTableFileKey, c.bytes);
    log.messages.clear();
    R::RegionInfoListener listener(loader, &log);
    for (int i = 0; i < 5 && listener.Poll() == R::RegionInfoListener::State::kWaiting; ++i) files.Pump();
    EXPECT_EQ(listener.GetState(), R::RegionInfoListener::State::kFailed) << c.what;
    ASSERT_EQ(log.messages.size(), 1u) << c.what;
    EXPECT_NE(log.messages[0].find("0x03C00000"), std::string::npos) << log.messages[0];
    EXPECT_TRUE(listener.Table().empty());
    EXPECT_EQ(loader.RequestCount(), 0u) << c.what;
  }
}

}  // namespace
}  // namespace Application::Scene::Actor::Map::Test
