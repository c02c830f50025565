#include <gtest/gtest.h>

#include <set>

#include "tests/Application/Scene/Actor/Map/MapFixture.h"

namespace Application::Scene::Actor::Map::Test {

namespace L = Application::Scene::Actor::Map::Layout;
namespace {

using L::TalmereLayoutBlock;
using L::TalmereLayoutManager;

constexpr std::uint32_t kKey = 0x03C20000u;

class StreamingTest : public MapFixture {
 protected:
  // An 8 x 8 grid of 64-unit blocks without resources.
  std::unique_ptr<TalmereLayoutManager> Grid(bool divided) {
    std::vector<Tools::MapData::DivideFolderRecord> folders;
    for (std::int16_t z = 0; z < 8; ++z) {
      for (std::int16_t x = 0; x < 8; ++x) {
        folders.push_back(
            Folder("b" + std::to_string(x) + "_" + std::to_string(z), x * 64.0f, z * 64.0f, 64, x, z));
      }
    }
    Write(kKey, Tools::MapData::WriteLayoutFile({}, TestImage(folders, divided)));
    actor.autoBlocks = true;
    actor.streamingMode = 4;
    actor.baseLayoutName = "0x03C20000";  // the layout's name without a region table
    auto layout = std::make_unique<TalmereLayoutManager>(services, 1);
    layout->StartLoad(kKey, 8192);
    layout->SetFarDistance(64.0f);
    return layout;
  }
  std::set<std::string> Loaded(const TalmereLayoutManager& layout) {
    std::set<std::string> names;
    for (const auto& b : layout.Blocks().List()) {
      if (b->GetState() == TalmereLayoutBlock::kLoaded) names.insert(b->GetName());
    }
    return names;
  }
};

TEST_F(StreamingTest, CameraMovingThroughTheGridLoadsNearAndUnloadsFar) {
  auto layout = Grid(true);
  actor.camera = {32, 5, 32};
  Frames(*layout, 8);
  ASSERT_EQ(layout->GetLoadState(), TalmereLayoutManager::kStreamBlocks);
  layout->SetFarDistance(40.0f);
  actor.radiusBias = 0;
  Frames(*layout, 10);
  const auto first = Loaded(*layout);
  EXPECT_TRUE(first.count("b0_0"));
  EXPECT_TRUE(first.count("b1_1"));
  EXPECT_FALSE(first.count("b7_7"));
  // The list is sorted by distance: the block under the camera first.
  EXPECT_STREQ(layout->Blocks().List().front()->GetName(), "b0_0");
  actor.camera = {7 * 64 + 32, 5, 7 * 64 + 32};
  Frames(*layout, 12);
  const auto second = Loaded(*layout);
  EXPECT_TRUE(second.count("b7_7"));
  EXPECT_FALSE(second.count("b0_0"));
  EXPECT_EQ(layout->Blocks().FindByName("b0_0"), nullptr);  // released after its unload
  EXPECT_FALSE(layout->IsBusy());
}

TEST_F(StreamingTest, AStillCameraCostsNoStreamingPass) {
  auto layout = Grid(true);
  actor.camera = {100, 5, 100};
  Frames(*layout, 20);
  const auto before = layout->Blocks().List().size();
  std::vector<std::uint16_t> priorities;
  for (const auto& b : layout->Blocks().List()) priorities.push_back(b->GetPriority());
  actor.camera = {101, 5, 102};  // same quantised cell
  Frames(*layout, 3);
  EXPECT_EQ(layout->Blocks().List().size(), before);
  std::vector<std::uint16_t> after;
  for (const auto& b : layout->Blocks().List()) after.push_back(b->GetPriority());
  EXPECT_EQ(after, priorities);
}

// Loaded blocks that have settled still take their visibility turns (every
// eighth frame by block id, every frame when forced), and a request on one of
// them is stepped at the next update.
TEST_F(StreamingTest, SettledBlocksKeepTheirVisibilityTurnsAndWakeOnRequests) {
  FakeBaseObject model{2, "model", {}};
  for (int z = 0; z < 8; ++z)
    for (int x = 0; x < 8; ++x)
      content.blockInstances["b" + std::to_string(x) + "_" + std::to_string(z)].push_back(
          std::make_unique<FakeInstance>(&model, "i"));
  auto layout = Grid(true);
  actor.camera = {100, 5, 100};
  Frames(*layout, 20);
  std::vector<TalmereLayoutBlock*> loaded;
  for (const auto& b : layout->Blocks().List()) {
    if (b->GetState() == TalmereLayoutBlock::kLoaded) loaded.push_back(b.get());
  }
  ASSERT_GE(loaded.size(), 4u);
  const auto visibilityUpdates = [](const TalmereLayoutBlock* block) {
    return static_cast<const FakeInstance*>(block->Instances().front())->visibilityUpdates;
  };
  struct Case {
    const char* name;
    bool forced;
    int frames;
  };
  const Case cases[] = {{"by turn", false, 16}, {"forced", true, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    actor.unlimited = c.forced;
    for (int f = 0; f < c.frames; ++f) {
      std::vector<int> before;
      for (const TalmereLayoutBlock* block : loaded) before.push_back(visibilityUpdates(block));
      const std::uint32_t turn = (actor.frame + static_cast<std::uint32_t>(layout->GetLayoutId())) % 8;
      EXPECT_FALSE(layout->UpdateBlocks(nullptr, 0));
      ++actor.frame;
      for (std::size_t i = 0; i < loaded.size(); ++i) {
        const bool ownTurn = static_cast<std::uint32_t>(loaded[i]->GetBlockId()) % 8 == turn;
        EXPECT_EQ(visibilityUpdates(loaded[i]) - before[i], c.forced || ownTurn ? 1 : 0)
            << loaded[i]->GetName() << " frame " << f;
      }
      std::int32_t working = 0;
      for (const auto& b : layout->Blocks().List()) working += b->GetState() != TalmereLayoutBlock::kIdle;
      EXPECT_EQ(layout->GetWorkingBlockCount(), working);
    }
  }
  actor.unlimited = false;
  TalmereLayoutBlock* unloaded = loaded.back();
  unloaded->MarkForUnload();
  EXPECT_TRUE(layout->UpdateBlocks(nullptr, 0));
  EXPECT_NE(unloaded->GetState(), TalmereLayoutBlock::kLoaded);
  unloaded->RequestLoad();
  Frames(*layout, 6);
  EXPECT_EQ(unloaded->GetState(), TalmereLayoutBlock::kLoaded);
}

TEST_F(StreamingTest, UndividedLayoutFindsItsBlocksByCoordinate) {
  auto layout = Grid(false);
  actor.camera = {3 * 64 + 10, 5, 3 * 64 + 10};
  Frames(*layout, 30);
  ASSERT_EQ(layout->GetLoadState(), TalmereLayoutManager::kStreamBlocks);
  EXPECT_EQ(layout->Seamless().CountFilled(), 49u);  // the 7 x 7 window fits inside the grid
  const auto loaded = Loaded(*layout);
  EXPECT_EQ(loaded.size(), 49u);
  EXPECT_TRUE(loaded.count("b3_3"));
  EXPECT_TRUE(loaded.count("b0_0"));
  EXPECT_FALSE(loaded.count("b7_7"));
  EXPECT_EQ(layout->Seamless().GetSlot(0)->GetName(), std::string("b3_3"));
}

TEST_F(StreamingTest, TrackedPointKeepsItsBlocksAndMovesTrigger) {
  auto layout = Grid(true);
  actor.camera = {32, 5, 32};
  Frames(*layout, 8);
  layout->SetFarDistance(10.0f);
  actor.trackedPoints = {{1, "0x03C20000", {6 * 64 + 32, 5, 6 * 64 + 32}, 8.0f}};
  Frames(*layout, 10);
  auto loaded = Loaded(*layout);
  EXPECT_TRUE(loaded.count("b0_0"));
  EXPECT_TRUE(loaded.count("b6_6"));
  EXPECT_FALSE(loaded.count("b3_3"));
  actor.trackedPoints[0].position = {3 * 64 + 32, 5, 3 * 64 + 32};
  Frames(*layout, 10);
  loaded = Loaded(*layout);
  EXPECT_TRUE(loaded.count("b3_3"));
  EXPECT_FALSE(loaded.count("b6_6"));
  actor.trackedPoints[0].layoutName = "another";  // not this layout's point
  Frames(*layout, 2);
  EXPECT_TRUE(Loaded(*layout).count("b3_3"));  // still camera, nothing moved for this layout
}

TEST_F(StreamingTest, AreaEntriesLoadTheirLinkedBlocks) {
  auto layout = Grid(true);
  actor.streamingMode = 1;  // by area
  actor.camera = {32, 5, 32};
  L::DivideFolder area;
  area.name = "area";
  area.areas = {{"", ""}};  // empty layout name: the base layout; empty link: around the camera
  actor.currentArea = &area;
  Frames(*layout, 8);
  layout->SetFarDistance(10.0f);
  actor.camera = {40, 5, 40};
  Frames(*layout, 10);
  EXPECT_TRUE(Loaded(*layout).count("b0_0"));
  L::DivideFolder elsewhere;
  elsewhere.areas = {{"other_layout", ""}};
  actor.currentArea = &elsewhere;  // an area change re-streams without a camera move
  Frames(*layout, 10);
  EXPECT_TRUE(Loaded(*layout).empty());
}

TEST_F(StreamingTest, ReleaseMarkedKeepsResidentAndRequestedBlocks) {
  // The folders outlive the layout's blocks.
  L::DivideFolder resident;
  resident.flags = L::DivideFolder::kResident;
  L::DivideFolder plain;
  L::DivideFolder marked;
  auto layout = Grid(true);
  auto& blocks = layout->Blocks();
  blocks.CreateBlock(resident, 0, false)->StepBlock(0);
  blocks.CreateBlock(plain, 0, false);
  L::TalmereLayoutBlock* m = blocks.CreateBlock(marked, 0, false);
  m->StepBlock(0);
  m->MarkForUnload();
  blocks.ReleaseMarkedBlocks(false, true);
  EXPECT_EQ(blocks.List().size(), 2u);
  EXPECT_EQ(blocks.DeferredDestructionCount(), 1u);
  blocks.ProcessDeferred(false, true);
  EXPECT_EQ(blocks.DeferredDestructionCount(), 0u);
  blocks.ReleaseMarkedBlocks(true, true);
  ASSERT_EQ(blocks.List().size(), 1u);
  EXPECT_TRUE(blocks.List()[0]->IsResident());
  EXPECT_EQ(blocks.FindByFolder(&plain), nullptr);
}

}  // namespace
}  // namespace Application::Scene::Actor::Map::Test
