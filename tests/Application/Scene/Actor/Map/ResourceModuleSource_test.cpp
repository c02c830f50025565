#include <gtest/gtest.h>

#include "Application/Scene/Actor/Map/RegionInfoListener.h"
#include "Application/Scene/Actor/Map/ResourceModuleFileSource.h"
#include "tests/Application/Scene/Actor/Map/MapFixture.h"
#include "tests/support/ResourceTestFiles.h"

namespace MapTest {
namespace {

using L::TalmereLayoutBlock;
using L::TalmereLayoutManager;

constexpr std::uint32_t kModuleLayoutKey = 0x03C10000u;

// The map loading over the program's resource module, reading written files
// from a temporary data root.
class ResourceModuleSourceTest : public ::testing::Test {
 protected:
  ResourceModuleSourceTest() {
    services.loader = &loader;
    services.content = &content;
    services.actor = &actor;
    services.ticks = &ticks;
    services.log = &log;
  }
  void Write(std::uint32_t key, const std::vector<std::uint8_t>& bytes) {
    root.WriteId(key, std::string(bytes.begin(), bytes.end()));
  }
  void Frame(TalmereLayoutManager& layout) {
    files.Pump();
    layout.StepLoadState();
    layout.UpdateBlocks(nullptr, 0);
    ++actor.frame;
  }

  ResourceTest::DataRoot root;
  ResourceTest::Files files;
  R::ResourceModuleFileSource source{files.Module()};
  FakeGraph graph;
  R::ResourceLoader loader{source, graph};
  FakeContent content;
  FakeActor actor;
  Ticks ticks;
  Log log;
  L::LayoutServices services;
};

TEST_F(ResourceModuleSourceTest, RegionTableAndLayoutLoadThroughTheModule) {
  const auto samples = Tools::MapData::WriteSampleMaps();
  Write(R::kRegionTableFileKey, samples[0].bytes);
  R::RegionInfoListener listener(loader, &log);
  for (int i = 0; i < 5 && listener.Poll() == R::RegionInfoListener::State::kWaiting; ++i) files.Pump();
  ASSERT_EQ(listener.GetState(), R::RegionInfoListener::State::kFilled);
  ASSERT_NE(listener.FindRegion(1000), nullptr);

  Write(kModuleLayoutKey, Tools::MapData::WriteLayoutFile({{"blk_a", "", 0}, {"wall", "bxt", 0x10}},
                                                          TestImage({Folder("blk_a", 0, 0, 64)}, false)));
  Write(0x10, std::vector<std::uint8_t>(32, 1));
  FakeBaseObject plate(1, "plate", {{"wall", R::kTypeTexture}});
  content.blockInstances["blk_a"].push_back(std::make_unique<FakeInstance>(&plate, "plate_1"));
  TalmereLayoutManager layout(services, 1);
  layout.StartLoad(kModuleLayoutKey, 8192);
  for (int i = 0; i < 20; ++i) Frame(layout);
  EXPECT_EQ(layout.GetLoadState(), TalmereLayoutManager::kAllBlocksRequested);
  ASSERT_EQ(layout.Blocks().List().size(), 1u);
  EXPECT_EQ(layout.Blocks().List()[0]->GetState(), TalmereLayoutBlock::kLoaded);
  EXPECT_EQ(plate.resolves, 1);
  EXPECT_TRUE(log.messages.empty());
}

TEST_F(ResourceModuleSourceTest, MissingFilesEndFailedThroughTheModule) {
  R::RegionInfoListener listener(loader, &log);
  for (int i = 0; i < 5 && listener.Poll() == R::RegionInfoListener::State::kWaiting; ++i) files.Pump();
  EXPECT_EQ(listener.GetState(), R::RegionInfoListener::State::kFailed);
  TalmereLayoutManager layout(services, 1);
  layout.StartLoad(kModuleLayoutKey, 8192);
  for (int i = 0; i < 6; ++i) Frame(layout);
  EXPECT_EQ(layout.GetLoadState(), TalmereLayoutManager::kFailed);
  ASSERT_EQ(log.messages.size(), 2u);
  EXPECT_NE(log.messages[1].find("0x03C10000"), std::string::npos);
}

}  // namespace
}  // namespace MapTest
