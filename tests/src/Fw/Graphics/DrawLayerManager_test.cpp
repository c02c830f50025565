#include "src/Fw/Graphics/DrawLayerManager.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "tests/src/Fw/SceneObject/SceneObjectDoubles.h"

namespace {

namespace SO = YORB::Ulka::Engine::Fw::SceneObject;

using namespace YORB::Ulka::Engine::Fw::SceneObject::SceneObjectTest;
namespace DL = SO::DrawLayer;

DL::DrawLayerRecord Layer(const char* name, std::int8_t group, std::uint8_t id, std::uint32_t viewMask) {
  DL::DrawLayerRecord r{};
  r.name = name;
  r.group = group;
  r.id = id;
  r.viewMask = viewMask;
  return r;
}

// The application's nine layers, all in group 0 and view 1.
struct ApplicationTable {
  std::array<DL::DrawLayerRecord, 9> records;
  std::array<DL::DrawLayerRule, 9> rules;
  std::array<const DL::DrawLayerRecord*, 9> recordPointers;
  std::array<const DL::DrawLayerRule*, 9> rulePointers;
  DL::DrawLayerTable table;
  int bgObject = 0;

  ApplicationTable() {
    const char* names[9] = {"SKY", "WTR", "BGLOW", "EFFLOW", "BG", "CHR", "WATER", "EFF", "EFFCAM"};
    for (std::uint8_t i = 0; i < 9; ++i) {
      records[i] = Layer(names[i], 0, i, 1);
      recordPointers[i] = &records[i];
      rules[i] = (i % 2 == 0 && i <= 6) ? DL::DrawLayerRule{9, 8, 2, 1} : DL::DrawLayerRule{9, 8, 0, 0};
      rulePointers[i] = &rules[i];
    }
    rules[1] = {9, 8, 3, 0};
    records[2].switchB = records[4].switchB = 1;
    for (int i : {4, 5, 6, 7, 8}) records[i].switchC = 1;
    for (int i : {4, 5, 6}) records[i].switchD = 1;
    records[5].switchE = 1;
    records[4].layerObject = &bgObject;
    table = {9, 9, recordPointers.data(), rulePointers.data(), 0x1234};
  }
};

TEST(DrawLayerManager, InitializeBuildsLayersAndRulesFromTheTable) {
  ApplicationTable app;
  DrawManagerDouble draw;
  DL::DrawLayerManager layers;
  layers.Initialize(&app.table, &draw);
  ASSERT_EQ(draw.layers.size(), 9u);
  EXPECT_EQ(draw.layers[4].name, "BG");
  EXPECT_TRUE(draw.layers[4].switches.b && draw.layers[4].switches.c && draw.layers[4].switches.d);
  EXPECT_EQ(draw.layers[4].switches.layerObject, &app.bgObject);
  EXPECT_TRUE(draw.layers[5].switches.e);
  EXPECT_FALSE(draw.layers[0].switches.c);
  EXPECT_TRUE(draw.layers[0].switches.a);
  // Rules go over with their first two bytes swapped.
  EXPECT_EQ(draw.rules[1], (std::vector<std::uint8_t>{8, 9, 3, 0}));
  EXPECT_EQ(layers.GetLayerRule(1)->b2, 3);
  EXPECT_EQ(layers.FindLayer("EFF"), 7);
  EXPECT_EQ(layers.GetTableWord(), 0x1234u);
  EXPECT_EQ(layers.GetLayerRecord(256 + 3), &app.records[3]);
}

TEST(DrawLayerManager, UpdateReportsTakingPartLayersAndNeedsDrawables) {
  ApplicationTable app;
  DrawManagerDouble draw;
  DL::DrawLayerManager layers;
  layers.Initialize(&app.table, &draw);
  std::uint32_t bits = 0xFFFF;
  EXPECT_FALSE(layers.Update(1, &bits));  // nothing to draw yet
  EXPECT_EQ(bits, 0x1FFu);
  draw.layers[5].items = 3;
  EXPECT_TRUE(layers.Update(1, &bits));
  EXPECT_EQ(layers.GetActiveItemCount(), 3);
  EXPECT_FALSE(layers.Update(2, &bits));  // another view
  EXPECT_EQ(bits, 0u);
}

TEST(DrawLayerManager, EachRecordSwitchesItsOwnLayer) {
  ApplicationTable app;
  app.records[5].group = 3;  // "CHR" in a group of its own
  DrawManagerDouble draw;
  DL::DrawLayerManager layers;
  layers.Initialize(&app.table, &draw);
  draw.layers[0].items = 1;
  draw.layers[5].items = 10;
  layers.SetGroupEnabled(3, 0);
  std::uint32_t bits = 0;
  ASSERT_TRUE(layers.Update(1, &bits));
  EXPECT_EQ(bits, 0x1FFu & ~(1u << 5));
  EXPECT_FALSE(draw.layers[5].active);
  EXPECT_TRUE(draw.layers[0].active);
  EXPECT_EQ(layers.GetActiveItemCount(), 1);
}

TEST(DrawLayerManager, GroupsAndIdsTakenModulo32) {
  DL::DrawLayerRecord record = Layer("X", 33, 40, 1);
  const DL::DrawLayerRecord* records[] = {&record};
  DL::DrawLayerTable table{1, 0, records, nullptr, 0};
  DL::DrawLayerManager layers;
  layers.Initialize(&table, nullptr);
  std::uint32_t bits = 0;
  layers.Update(1, &bits);
  EXPECT_EQ(bits, 1u << 8);
  layers.SetGroupEnabled(1, 2);  // only exactly 1 sets the bit
  EXPECT_FALSE(layers.IsGroupEnabled(33));
  layers.Update(1, &bits);
  EXPECT_EQ(bits, 0u);
  layers.SetGroupEnabled(1, 1);
  EXPECT_TRUE(layers.IsGroupEnabled(1));

  DL::DrawLayerTable empty{0, 0, nullptr, nullptr, 0};
  layers.Initialize(&empty, nullptr);
  EXPECT_FALSE(layers.Update(1, &bits));
  EXPECT_EQ(bits, 0u);
}

}  // namespace
