#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "Application/Scene/Actor/Map/RegionInfoListener.h"
#include "Application/Scene/Actor/Map/ResourceModuleFileSource.h"
#include "Component/source/Resource/FileThread.h"
#include "Component/source/Resource/ResourceModule.h"
#include "tests/Application/Scene/Actor/Map/MapFixture.h"
#include "tests/support/ResourceTestFiles.h"
#include "yorb/Thread/ThreadManager.h"

namespace Application::Scene::Actor::Map::Test {

namespace L = Application::Scene::Actor::Map::Layout;
namespace R = Application::Scene::Actor::Map::Resource;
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
}  // namespace Application::Scene::Actor::Map::Test

namespace Application::Scene::Actor::Map::Test {
namespace {

// The split reads and block reads run on the running file thread while the
// scene side polls (also run under the thread sanitizer).
TEST(ResourceModuleSourceThreaded, LayoutAndBlocksLoadWhileTheFileThreadRuns) {
  ResourceTest::DataRoot root;
  std::vector<Tools::MapData::DivideFolderRecord> folders;
  std::vector<Tools::MapData::ResourceEntry> entries;
  for (int i = 0; i < 8; ++i) {
    const std::string name = "blk" + std::to_string(i);
    folders.push_back(Folder(name, i * 64.0f, 0, 64, static_cast<std::int16_t>(i), 0));
    entries.push_back({"tex" + std::to_string(i), "bxt", 0x20u + static_cast<std::uint32_t>(i)});
    root.WriteId(0x20u + static_cast<std::uint32_t>(i), std::string(256, static_cast<char>('a' + i)));
  }
  const auto layoutFile = Tools::MapData::WriteLayoutFile(entries, TestImage(folders, false));
  root.WriteId(kModuleLayoutKey, std::string(layoutFile.begin(), layoutFile.end()));

  Yorb::Thread::ThreadManager threads;
  Component::Resource::FileThread fileThread(100, 1000);
  ASSERT_TRUE(threads.Add(&fileThread, 0));
  {
    Component::Resource::ResourceModule module(&fileThread, 1000);
    {
      R::ResourceModuleFileSource source(module);
      FakeGraph graph;
      R::ResourceLoader loader(source, graph);
      FakeContent content;
      FakeActor actor;
      Ticks ticks;
      Log log;
      std::vector<std::unique_ptr<FakeBaseObject>> bases;
      for (int i = 0; i < 8; ++i) {
        bases.push_back(std::make_unique<FakeBaseObject>(
            1, "plate" + std::to_string(i),
            std::vector<FakeBaseObject::Res>{{"tex" + std::to_string(i), R::kTypeTexture}}));
        content.blockInstances["blk" + std::to_string(i)].push_back(
            std::make_unique<FakeInstance>(bases.back().get(), "p"));
      }
      L::LayoutServices services;
      services.loader = &loader;
      services.content = &content;
      services.actor = &actor;
      services.ticks = &ticks;
      services.log = &log;
      auto layout = std::make_unique<TalmereLayoutManager>(services, 1);
      layout->StartLoad(kModuleLayoutKey, 8192);
      auto loaded = [&] {
        if (layout->GetLoadState() >= TalmereLayoutManager::kFailed) return true;
        const auto& blocks = layout->Blocks().List();
        return blocks.size() == 8 && std::all_of(blocks.begin(), blocks.end(), [](const auto& b) {
                 return b->GetState() == TalmereLayoutBlock::kLoaded;
               });
      };
      // Bounded against a hang, not a timing check.
      const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
      while (!loaded() && std::chrono::steady_clock::now() < limit) {
        module.Update();
        layout->StepLoadState();
        layout->UpdateBlocks(nullptr, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      ASSERT_TRUE(loaded());
      EXPECT_EQ(layout->GetLoadState(), TalmereLayoutManager::kAllBlocksRequested);
      for (const auto& base : bases) EXPECT_EQ(base->resolves, 1);
      EXPECT_TRUE(log.messages.empty());
      layout.reset();
      loader.Flush(2);
    }
    module.ReleaseAll();
  }
  threads.Remove(&fileThread);
}

}  // namespace
}  // namespace Application::Scene::Actor::Map::Test
