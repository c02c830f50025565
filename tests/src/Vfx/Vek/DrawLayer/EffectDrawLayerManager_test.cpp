#include <gtest/gtest.h>

#include <vector>

#include "src/Vfx/Vek/DrawLayer/EffectDrawLayerManager.h"

namespace YORB::Ulka::Engine::Vfx::Vek::DrawLayer {
namespace {

TEST(DrawLayerManager, MirrorsTheWorldPlusTheEffectsDefault) {
  const WorldLayerInfo world[3] = {
      {"OPAQUE", 7, 0x00, {0, 0, 0}, {0, 1, 2}, 3},
      {"EFF", 9, 0x0C, {1, 0, 5}, {31, 4, 30}, 6},
      {"UI", 2, 0x80, {0, 1, 0}, {3, 3, 3}, 1},
  };
  DrawLayerManager manager;
  ASSERT_TRUE(manager.Initialize(world, 3));
  EXPECT_EQ(manager.GetLayerCount(), 3);
  const DrawLayerRecord* def = manager.GetLayer(static_cast<std::int8_t>(255));
  ASSERT_NE(def, nullptr);
  EXPECT_EQ(def->index, 255);
  EXPECT_EQ(def->isDefault, 1);
  EXPECT_EQ(def->information, 9);
  EXPECT_EQ(def->priorityBit, 2);
  EXPECT_EQ(def->exclusive, 1);
  EXPECT_EQ(def->flagC, 1);
  EXPECT_EQ(def->counts[0], 1u);  // a shift of 31 counts 1
  EXPECT_EQ(def->counts[1], 16u);
  EXPECT_EQ(def->counts[2], 1u << 30);
  EXPECT_EQ(def->defaultOrder, 6);
  EXPECT_EQ(def->width, 1280u);
  EXPECT_EQ(def->height, 720u);
  EXPECT_EQ(manager.GetLayer(0)->priorityBit, 8);
  EXPECT_EQ(manager.GetLayer(0)->counts[2], 4u);
  EXPECT_EQ(manager.GetLayer(2)->priorityBit, 7);
  EXPECT_EQ(manager.GetLayer(2)->isDefault, 0);
  EXPECT_EQ(manager.GetLayer(3), nullptr);
  EXPECT_EQ(manager.GetLayer(-2), nullptr);
}

TEST(DrawLayerManager, RefusesWorldsBeyond128Layers) {
  std::vector<WorldLayerInfo> world(129, WorldLayerInfo{"L", 0, 0, {0, 0, 0}, {0, 0, 0}, 0});
  DrawLayerManager manager;
  EXPECT_TRUE(manager.Initialize(world.data(), 128));
  EXPECT_NE(manager.GetLayer(127), nullptr);
  EXPECT_FALSE(manager.Initialize(world.data(), 129));
  EXPECT_EQ(manager.GetLayer(0), nullptr);
  EXPECT_EQ(manager.GetLayerCount(), 0);
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Vfx::Vek::DrawLayer
