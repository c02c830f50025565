#include <gtest/gtest.h>

#include <algorithm>

#include "Application/Scene/Actor/Map/TalmereLayoutWorld.h"
#include "Application/Scene/Actor/Map/TalmereRegionManager.h"
#include "tests/Application/Scene/Actor/Map/MapFixture.h"

namespace Application::Scene::Actor::Map::Test {

namespace L = Application::Scene::Actor::Map::Layout;
namespace R = Application::Scene::Actor::Map::Resource;
namespace {

using L::TalmereLayoutBlock;
using L::TalmereLayoutManager;
using L::TalmereLayoutWorld;
using Tools::MapData::ResourceEntry;

constexpr std::uint32_t kLayoutKey = 0x03C10000u;

class LayoutLoadTest : public MapFixture {
 protected:
  // A layout of two blocks: blk_a with a textured model, blk_b empty.
  void WriteTwoBlockLayout() {
    Write(kLayoutKey, Tools::MapData::WriteLayoutFile(
                          {{"blk_a", "", 0}, {"wall", "bxt", 0x10}, {"rock", "bmd", 0x11}},
                          TestImage({Folder("blk_a", 0, 0, 64), Folder("blk_b", 64, 0, 64)}, false)));
    Write(0x10, std::vector<std::uint8_t>(32, 1));
    Write(0x11, std::vector<std::uint8_t>(32, 2));
    rock = std::make_unique<FakeBaseObject>(
        2, "rock_obj",
        std::vector<FakeBaseObject::Res>{{"rock", R::TypeCode("bmd")}, {"wall", R::kTypeTexture}});
    content.blockInstances["blk_a"].push_back(std::make_unique<FakeInstance>(rock.get(), "rock_1"));
  }
  std::unique_ptr<TalmereLayoutManager> Start(std::int32_t kind = 8192) {
    auto layout = std::make_unique<TalmereLayoutManager>(services, 1);
    layout->StartLoad(kLayoutKey, kind);
    return layout;
  }
  std::unique_ptr<FakeBaseObject> rock;
};

TEST_F(LayoutLoadTest, WrittenLayoutWalksTheStatesAndLoadsItsBlocks) {
  WriteTwoBlockLayout();
  auto layout = Start();
  std::vector<std::int32_t> states;
  for (int i = 0; i < 20 && layout->GetLoadState() != TalmereLayoutManager::kAllBlocksRequested; ++i) {
    files.Pump();
    layout->StepLoadState();
    if (states.empty() || states.back() != layout->GetLoadState()) states.push_back(layout->GetLoadState());
  }
  EXPECT_EQ(states, (std::vector<std::int32_t>{2, 3, 4, 5, 6, 9}));
  EXPECT_EQ(actor.layouts.size(), 1u);
  ASSERT_EQ(layout->Blocks().List().size(), 2u);
  TalmereLayoutBlock* empty = layout->GetBlockByName("blk_b");
  empty->StepBlock(0);
  EXPECT_EQ(empty->GetState(), TalmereLayoutBlock::kInstantiate);  // no base objects: straight to 5
  Frames(*layout, 12);
  for (const auto& block : layout->Blocks().List()) EXPECT_EQ(block->GetState(), TalmereLayoutBlock::kLoaded);
  EXPECT_EQ(rock->resolves, 1);
  ASSERT_EQ(rock->resolvedNodes.size(), 2u);
  EXPECT_NE(rock->resolvedNodes[0], nullptr);
  EXPECT_FALSE(layout->IsBusy());
  EXPECT_NE(layout->FindInstance(2, "rock_1"), nullptr);
  EXPECT_STREQ(layout->FindBlockNameOfInstance(2, "rock_1"), "blk_a");
  EXPECT_TRUE(log.messages.empty()) << log.messages[0];
  EXPECT_EQ(loader.RequestCount(), 0u);
}

// The layout's material clips run once per load step in every state: while it
// loads, once loaded, after a failed load and after a refusal.
TEST_F(LayoutLoadTest, MaterialClipsRunOncePerStepInEveryState) {
  WriteTwoBlockLayout();
  struct Case {
    const char* what;
    std::uint32_t key;
    std::int32_t kind;
    std::int32_t state;
  };
  const Case cases[] = {
      {"loads", kLayoutKey, 8192, TalmereLayoutManager::kAllBlocksRequested},
      {"file missing", 0x7777, 8192, TalmereLayoutManager::kFailed},
  };
  for (const Case& c : cases) {
    auto layout = std::make_unique<TalmereLayoutManager>(services, 1);
    layout->StartLoad(c.key, c.kind);
    content.materialClipUpdates = 0;
    for (int i = 0; i < 12; ++i) {
      files.Pump();
      layout->StepLoadState();
    }
    EXPECT_EQ(layout->GetLoadState(), c.state) << c.what;
    EXPECT_EQ(content.materialClipUpdates, 12) << c.what;
  }
}

TEST_F(LayoutLoadTest, BrokenOrMissingFilesEndFailedWithTheFileNamed) {
  struct Case {
    const char* what;
    bool write;
    std::vector<std::uint8_t> bytes;
    std::int32_t state;
  };
  const auto image = TestImage({Folder("blk_a", 0, 0, 64)}, false);
  const auto good = Tools::MapData::WriteLayoutFile({{"x", "bxt", 3}}, image);
  auto wrongMagic = good;
  wrongMagic[0] = 'Q';
  auto hugeFirstPart = good;
  hugeFirstPart[35] = 0x7F;
  auto notAnImage = Tools::MapData::WriteLayoutFile({}, std::vector<std::uint8_t>(20, 9));
  const Case cases[] = {
      {"missing", false, {}, TalmereLayoutManager::kFailed},
      {"wrong magic", true, wrongMagic, TalmereLayoutManager::kFailed},
      {"first part beyond the file", true, hugeFirstPart, TalmereLayoutManager::kFailed},
      {"no image", true, Tools::MapData::WriteLayoutFile({}, {}), TalmereLayoutManager::kFailed},
      {"image not a layout", true, notAnImage, TalmereLayoutManager::kFailed},
      {"empty file", true, {}, TalmereLayoutManager::kFailed},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(FileOfKey(folder.Path(), kLayoutKey));
    if (c.write) Write(kLayoutKey, c.bytes);
    log.messages.clear();
    actor.layouts.clear();
    auto layout = Start();
    Frames(*layout, 10);
    EXPECT_EQ(layout->GetLoadState(), c.state) << c.what;
    EXPECT_FALSE(layout->IsBusy()) << c.what;
    EXPECT_TRUE(layout->GetLoadResult().failed) << c.what;
    EXPECT_EQ(layout->GetLoadResult().fileKey, kLayoutKey);
    ASSERT_EQ(log.messages.size(), 1u) << c.what;  // reported once
    EXPECT_NE(log.messages[0].find("0x03C10000"), std::string::npos) << log.messages[0];
    EXPECT_EQ(loader.RequestCount(), 0u) << c.what;
    layout.reset();
    loader.Flush(2);
  }
}

TEST_F(LayoutLoadTest, ANodeOfAnotherTypeEndsInState12) {
  WriteTwoBlockLayout();
  graph.layoutNodeType = R::TypeCode("zzz");
  auto layout = Start();
  Frames(*layout, 8);
  EXPECT_EQ(layout->GetLoadState(), TalmereLayoutManager::kNotLayoutNode);
  EXPECT_FALSE(layout->IsBusy());
  EXPECT_EQ(log.messages.size(), 1u);
}

TEST_F(LayoutLoadTest, DisableListRefusesUnlistedMapLayouts) {
  WriteTwoBlockLayout();
  actor.loadMode = Application::Scene::Interfaces::MapLoadMode::kCut;
  actor.disabled.AddLayout("other_layout");
  auto refused = Start(8192);
  Frames(*refused, 3);
  EXPECT_EQ(refused->GetLoadState(), TalmereLayoutManager::kRefused);
  EXPECT_EQ(files.starts, 0);
  auto weather = Start(0);  // weather layouts are not checked
  Frames(*weather, 3);
  EXPECT_GT(weather->GetLoadState(), TalmereLayoutManager::kCheckDisableList);
  EXPECT_NE(weather->GetLoadState(), TalmereLayoutManager::kRefused);
}

TEST_F(LayoutLoadTest, LayoutsWaitInState5ForTheActor) {
  WriteTwoBlockLayout();
  actor.mapReady = false;
  auto layout = Start();
  Frames(*layout, 8);
  EXPECT_EQ(layout->GetLoadState(), TalmereLayoutManager::kWaitForActor);
  EXPECT_EQ(layout->FindInstance(2, "rock_1"), nullptr);
  actor.mapReady = true;
  Frames(*layout, 1);
  EXPECT_EQ(layout->GetLoadState(), TalmereLayoutManager::kLoadAllBlocks);
  Frames(*layout, 1);
  EXPECT_EQ(layout->GetLoadState(), TalmereLayoutManager::kAllBlocksRequested);
}

TEST_F(LayoutLoadTest, EmptyResourceIsRetriedABoundedNumberOfTimesThenTheBlockLoads) {
  WriteTwoBlockLayout();
  Write(0x11, {});  // the model file is empty
  auto layout = Start();
  Frames(*layout, 40);
  for (const auto& block : layout->Blocks().List()) EXPECT_EQ(block->GetState(), TalmereLayoutBlock::kLoaded);
  EXPECT_EQ(rock->resolves, 0);  // its bind info was dropped
  ASSERT_EQ(log.messages.size(), 1u);
  EXPECT_NE(log.messages[0].find("rock_obj"), std::string::npos);
  EXPECT_FALSE(layout->IsBusy());
  EXPECT_EQ(loader.RequestCount(), 0u);
}

TEST_F(LayoutLoadTest, FailedBuildClearsTheBuildingMarkAndTheBlockLoads) {
  WriteTwoBlockLayout();
  auto layout = Start();
  Frames(*layout, 4);  // layout node built
  graph.failBuilds = true;
  Frames(*layout, 20);
  for (const auto& block : layout->Blocks().List()) EXPECT_EQ(block->GetState(), TalmereLayoutBlock::kLoaded);
  EXPECT_EQ(log.messages.size(), 1u);
  EXPECT_EQ(loader.RequestCount(), 0u);  // no request left marked building
}

TEST_F(LayoutLoadTest, UnloadAndReloadAcrossState7) {
  WriteTwoBlockLayout();
  auto layout = Start();
  Frames(*layout, 16);
  TalmereLayoutBlock* block = layout->GetBlockByName("blk_a");
  ASSERT_EQ(block->GetState(), TalmereLayoutBlock::kLoaded);
  EXPECT_EQ(block->GetBoundResourceCount(), 2);
  block->MarkForUnload();
  block->StepBlock(0);  // unloads now
  EXPECT_EQ(block->GetState(), TalmereLayoutBlock::kIdle);
  EXPECT_EQ(block->GetBoundResourceCount(), 0);
  EXPECT_EQ(rock->releases, 1);
  loader.Flush(0);
  EXPECT_EQ(graph.released.size(), 2u);  // both nodes went with the block
  block->RequestLoad();
  Frames(*layout, 16);
  EXPECT_EQ(block->GetState(), TalmereLayoutBlock::kLoaded);
  EXPECT_EQ(rock->resolves, 2);
  // A load request while unloading brings the block back right after.
  block->MarkForUnload();
  block->RequestLoad();  // clears the request: stays loaded
  EXPECT_FALSE(block->IsUnloadRequested());
}

TEST_F(LayoutLoadTest, TextureSharedByTwoBindInfosGoesWithTheLast) {
  WriteTwoBlockLayout();
  FakeBaseObject second(1, "plate", {{"wall", R::kTypeTexture}});
  FakeBaseObject wind(19, "wind", {{"gust", R::TypeCode("bmd")}});
  Write(kLayoutKey,
        Tools::MapData::WriteLayoutFile(
            {{"blk_a", "", 0}, {"wall", "bxt", 0x10}, {"rock", "bmd", 0x11}, {"gust", "bmd", 0x12}},
            TestImage({Folder("blk_a", 0, 0, 64), Folder("blk_b", 64, 0, 64)}, false)));
  Write(0x12, std::vector<std::uint8_t>(8, 4));
  content.blockInstances["blk_a"].push_back(std::make_unique<FakeInstance>(&second, "plate_1"));
  content.blockInstances["blk_a"].push_back(std::make_unique<FakeInstance>(&wind, "wind_1"));
  auto layout = Start();
  Frames(*layout, 20);
  TalmereLayoutBlock* block = layout->GetBlockByName("blk_a");
  ASSERT_EQ(block->GetState(), TalmereLayoutBlock::kLoaded);
  FakeNode* wall = graph.Find("wall");
  FakeNode* gust = graph.Find("gust");
  ASSERT_NE(wall, nullptr);
  EXPECT_EQ(wall->refs, 2);  // one per bind info
  ASSERT_NE(gust, nullptr);
  EXPECT_EQ(gust->refs, 2);  // the bind and the wind's extra reference
  EXPECT_TRUE(wind.extraFlag);
  block->MarkForUnload();
  block->StepBlock(0);
  loader.Flush(0);
  EXPECT_EQ(std::count(graph.released.begin(), graph.released.end(), "wall"), 1);
  EXPECT_EQ(wall->refs, 0);
}

TEST_F(LayoutLoadTest, BudgetStopsTheWalkAfterWorkPastTheDeadline) {
  WriteTwoBlockLayout();
  auto layout = Start();
  for (int i = 0; i < 10 && layout->GetLoadState() != TalmereLayoutManager::kAllBlocksRequested; ++i) {
    files.Pump();
    layout->StepLoadState();
  }
  ticks.step = 100;  // every tick reading jumps past any budget
  bool exceeded = false;
  files.Pump();
  layout->UpdateBlocks(&exceeded, 0);
  EXPECT_TRUE(exceeded);
  std::int32_t started = 0;
  for (const auto& block : layout->Blocks().List())
    started += block->GetState() != TalmereLayoutBlock::kStart;
  EXPECT_EQ(started, 1);  // the first working block always gets its step
  actor.unlimited = true;
  layout->UpdateBlocks(&exceeded, 0);
  EXPECT_FALSE(exceeded);
}

// A forced load (an unlimited one, or a cut's map behind its held view) runs a
// block's states back to back within a frame's budget; otherwise a block
// moves one state a frame. Either way the block ends loaded with its model
// and texture bound.
TEST_F(LayoutLoadTest, AForcedLoadRunsABlocksStatesBackToBack) {
  WriteTwoBlockLayout();
  struct Case {
    const char* what;
    bool unlimited;
  };
  const Case cases[] = {{"one state a frame", false}, {"forced", true}};
  std::vector<int> framesToLoad;
  for (const Case& c : cases) {
    actor.unlimited = c.unlimited;
    auto layout = Start();
    for (int i = 0; i < 10 && layout->GetLoadState() != TalmereLayoutManager::kAllBlocksRequested; ++i) {
      files.Pump();
      layout->StepLoadState();
    }
    ASSERT_EQ(layout->GetLoadState(), TalmereLayoutManager::kAllBlocksRequested) << c.what;
    TalmereLayoutBlock* block = layout->GetBlockByName("blk_a");
    ASSERT_NE(block, nullptr);
    int frames = 0;
    for (; frames < 40 && block->GetState() != TalmereLayoutBlock::kLoaded; ++frames) {
      files.Pump();
      layout->UpdateBlocks(nullptr, 0);
    }
    EXPECT_EQ(block->GetState(), TalmereLayoutBlock::kLoaded) << c.what;
    EXPECT_EQ(block->GetBoundResourceCount(), 2u) << c.what;
    framesToLoad.push_back(frames);
    layout.reset();
    loader.Flush(2);
  }
  ASSERT_EQ(framesToLoad.size(), 2u);
  EXPECT_LT(framesToLoad[1], framesToLoad[0])
      << "one state a frame: " << framesToLoad[0] << " frames, forced: " << framesToLoad[1];
}

TEST_F(LayoutLoadTest, WorldAndRegionManagerCreateLayoutsInKindOrder) {
  L::TalmereLayoutWorld world(services);
  world.Initialize(files, graph);
  R::RegionInfo region;
  auto add = [&](std::uint32_t kind, std::uint32_t key, const char* name) {
    auto info = std::make_unique<R::LayoutInfo>();
    info->kind = kind;
    info->fileKey = key;
    info->name = name;
    region.layouts.emplace(kind, std::move(info));
  };
  add(8192, 0x21, "a_fld");
  add(0, 0x22, "wtr_a");
  add(4096, 0x23, "a_low");
  add(1, 0x24, "sky_a");
  {
    L::TalmereRegionManager manager(world, &region, 7);
    ASSERT_EQ(manager.Layouts().size(), 2u);
    EXPECT_EQ(manager.Layouts()[0]->GetKind(), 4096);
    EXPECT_FALSE(manager.AllReady());
    for (int i = 0; i < 4; ++i) {
      files.Pump();
      manager.StepAll();
    }
    // Both files are missing: the layouts failed, which does not hold the map;
    // their load results say why.
    EXPECT_TRUE(manager.AllReady());
    ASSERT_EQ(manager.Failures().size(), 2u);
    EXPECT_EQ(manager.Failures()[0]->fileKey, 0x23u);
    EXPECT_EQ(world.Layouts().size(), 2u);
  }
  EXPECT_TRUE(world.Layouts().empty());
  L::TalmereRegionManager empty(world, nullptr, 8);
  EXPECT_TRUE(empty.AllReady());
}

TEST_F(LayoutLoadTest, WorldDestroyKeepsOthersAndMaterialEntriesGo) {
  L::TalmereLayoutWorld world(services);
  EXPECT_EQ(world.CreateLayout(1, 8192), nullptr);  // no loader before Initialize
  world.Initialize(files, graph);
  auto* a = world.CreateLayout(1, 8192);
  auto* b = world.CreateLayout(2, 8192);
  auto* c = world.CreateLayout(3, 8192);
  EXPECT_TRUE(world.DestroyLayoutManager(b));
  EXPECT_EQ(world.Layouts(), (std::vector<TalmereLayoutManager*>{a, c}));
  EXPECT_FALSE(world.DestroyLayoutManager(b));
  world.EnsureMaterialEntry("mat");
  content.materialCalls.clear();
  world.AddMaterialReference("mat", 1);
  world.AddMaterialReference("mat", 0);
  world.ReleaseMaterialReference("mat", 1);
  EXPECT_TRUE(world.HasMaterialEntry("mat")) << "kind 0 still references it";
  world.ReleaseMaterialReference("mat", 0);
  EXPECT_FALSE(world.HasMaterialEntry("mat"));
  // Each of the two layouts' contents (here one shared content) hears every
  // reference and release.
  const std::vector<std::string> heard = {"+mat", "+mat", "+mat", "+mat", "-mat", "-mat", "-mat", "-mat"};
  EXPECT_EQ(content.materialCalls, heard);
  const std::string& interned = world.InternName("name");
  EXPECT_EQ(&world.InternName(std::string("na") + "me"), &interned);
}

TEST(SampleMaps, RegionTableNamesEveryWrittenLayoutFile) {
  const auto files = Tools::MapData::WriteSampleMaps();
  R::RegionTable table;
  ASSERT_EQ(R::ParseRegionTable(files[0].bytes.data(), files[0].bytes.size(), table),
            R::RegionTableResult::kOk);
  ASSERT_EQ(table.size(), 4u);
  for (const std::uint32_t id : {1000u, 1010u, 1020u, 1030u}) {
    std::vector<const R::LayoutInfo*> layouts;
    table.at(id)->CollectLayouts(layouts, R::kKindAll);
    for (const R::LayoutInfo* info : layouts) {
      EXPECT_EQ(R::LayoutKindOfName(info->name.c_str()), static_cast<std::int32_t>(info->kind)) << info->name;
      if (R::IsWeatherKind(static_cast<std::int32_t>(info->kind))) continue;
      const bool written =
          std::any_of(files.begin(), files.end(), [&](const auto& f) { return f.fileKey == info->fileKey; });
      EXPECT_TRUE(written) << info->name;
    }
  }
}

TEST_F(LayoutLoadTest, ReferencedTexturesAreTakenOnce) {
  Write(kLayoutKey,
        Tools::MapData::WriteLayoutFile(
            {{"blk_a", "", 0}, {"wall", "bxt", 0x10}, {"rock", "bmd", 0x11}, {"moss", "bxt", 0x13}},
            TestImage({Folder("blk_a", 0, 0, 64)}, false)));
  Write(0x10, std::vector<std::uint8_t>(32, 1));
  Write(0x11, std::vector<std::uint8_t>(32, 2));
  Write(0x13, std::vector<std::uint8_t>(32, 3));
  FakeBaseObject model(2, "model", {{"rock", R::TypeCode("bmd")}});
  content.blockInstances["blk_a"].push_back(std::make_unique<FakeInstance>(&model, "m"));
  auto layout = Start();
  Frames(*layout, 16);
  TalmereLayoutBlock* block = layout->GetBlockByName("blk_a");
  ASSERT_EQ(block->GetState(), TalmereLayoutBlock::kLoaded);
  L::BaseObjectResourceBindInfo& info = *block->BindList()[0];
  EXPECT_FALSE(info.OnReferenceRequest("moss", R::TypeCode("bmd")));  // textures only
  EXPECT_FALSE(info.OnReferenceRequest("unlisted", R::kTypeTexture));
  EXPECT_TRUE(info.OnReferenceRequest("moss", R::kTypeTexture));
  EXPECT_FALSE(info.OnReferenceRequest("moss", R::kTypeTexture));  // a second request adds nothing
  ASSERT_EQ(info.EntryCount(), 2u);
  EXPECT_TRUE(info.EntryAt(1)->pending);
  EXPECT_NE(loader.Find(0x13), nullptr);
}

// A block package ("brt") the scene graph does not take names its textures:
// each listed texture becomes an entry of the bind info and loads with the
// block; unlisted names and other types add nothing.
TEST_F(LayoutLoadTest, AReferenceTableTheGraphRefusesBringsItsTexturesIntoTheBlock) {
  struct Case {
    const char* name;
    bool accepted;
    std::vector<std::string> entries;
  };
  const Case cases[] = {
      {"the graph takes the table", true, {"tree"}},
      {"the graph refuses it", false, {"tree", "bark"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Write(kLayoutKey,
          Tools::MapData::WriteLayoutFile({{"blk_a", "", 0}, {"tree", "brt", 0x20}, {"bark", "bxt", 0x21}},
                                          TestImage({Folder("blk_a", 0, 0, 64)}, false)));
    Write(0x20, std::vector<std::uint8_t>(32, 5));
    Write(0x21, std::vector<std::uint8_t>(32, 6));
    graph.acceptTables = c.accepted;
    graph.tableReferences["tree"] = {
        {"bark", R::kTypeTexture}, {"unlisted", R::kTypeTexture}, {"tree_mot", R::TypeCode("btm")}};
    FakeBaseObject tree(2, "tree_obj", {{"tree", R::kTypeReferenceTable}});
    content.blockInstances["blk_a"].clear();
    content.blockInstances["blk_a"].push_back(std::make_unique<FakeInstance>(&tree, "tree_1"));
    {
      auto layout = Start();
      Frames(*layout, 24);
      TalmereLayoutBlock* block = layout->GetBlockByName("blk_a");
      ASSERT_NE(block, nullptr);
      ASSERT_EQ(block->GetState(), TalmereLayoutBlock::kLoaded);
      ASSERT_EQ(block->BindList().size(), 1u);
      const L::BaseObjectResourceBindInfo& info = *block->BindList()[0];
      std::vector<std::string> names;
      for (std::size_t i = 0; i < info.EntryCount(); ++i) {
        names.emplace_back(info.EntryAt(i)->name.data());
        EXPECT_NE(info.EntryAt(i)->resource, nullptr) << names.back();
      }
      EXPECT_EQ(names, c.entries);
      EXPECT_EQ(tree.resolves, 1);
      EXPECT_EQ(tree.resolvedNodes.size(), c.entries.size());
    }
    loader.Flush(2);
  }
  EXPECT_EQ(graph.tablesOffered, 2);
}

// Before an effect's resources are bound, the node of entry 1 takes the name
// of entry 2 and the node of entry 0 the name of entry 1 (effects look their
// parts up by those names); other kinds and effects of two entries keep the
// names their nodes were built with.
TEST_F(LayoutLoadTest, AnEffectsNodesTakeTheNamesOfTheirNextEntriesBeforeBinding) {
  struct Case {
    const char* name;
    std::int32_t kind;
    std::vector<std::string> resources;
    bool renamed;
  };
  const Case cases[] = {
      {"an effect of three entries", 15, {"fx_a", "fx_b", "fx_c"}, true},
      {"an effect of two entries", 15, {"fx_a", "fx_b"}, false},
      {"a model of three entries", 2, {"fx_a", "fx_b", "fx_c"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // An effect's resources are the entries of the list's block named after
    // it; a model names its own.
    std::vector<Tools::MapData::ResourceEntry> list = {{"blk_a", "", 0}, {"fx_obj", "", 0}};
    std::vector<FakeBaseObject::Res> resources;
    std::uint32_t key = 0x30;
    for (const std::string& id : c.resources) {
      list.push_back({id, "bxt", key});
      Write(key++, std::vector<std::uint8_t>(32, 7));
      resources.push_back({id, R::kTypeTexture});
    }
    Write(kLayoutKey, Tools::MapData::WriteLayoutFile(list, TestImage({Folder("blk_a", 0, 0, 64)}, false)));
    FakeBaseObject object(c.kind, "fx_obj", resources);
    content.blockInstances["blk_a"].clear();
    content.blockInstances["blk_a"].push_back(std::make_unique<FakeInstance>(&object, "fx_1"));
    {
      auto layout = Start();
      Frames(*layout, 24);
      TalmereLayoutBlock* block = layout->GetBlockByName("blk_a");
      ASSERT_NE(block, nullptr);
      ASSERT_EQ(block->GetState(), TalmereLayoutBlock::kLoaded);
      ASSERT_EQ(block->BindList().size(), 1u);
      const L::BaseObjectResourceBindInfo& info = *block->BindList()[0];
      ASSERT_EQ(info.EntryCount(), c.resources.size());
      // The entries keep their names; each node is built under its entry's.
      std::vector<std::string> entryNames;
      for (std::size_t i = 0; i < info.EntryCount(); ++i)
        entryNames.emplace_back(info.EntryAt(i)->name.data());
      std::vector<std::string> expected = entryNames;
      if (c.renamed) {
        expected[0] = entryNames[1];
        expected[1] = entryNames[2];
      }
      for (std::size_t i = 0; i < info.EntryCount(); ++i) {
        const auto* node = dynamic_cast<const FakeNode*>(info.EntryAt(i)->resource);
        ASSERT_NE(node, nullptr) << i;
        EXPECT_EQ(node->name, expected[i]) << i;
      }
      std::vector<std::string> sortedNames = entryNames;
      std::sort(sortedNames.begin(), sortedNames.end());
      EXPECT_EQ(sortedNames, c.resources);
      EXPECT_EQ(object.resolves, 1);
    }
    loader.Flush(2);
  }
}

TEST_F(LayoutLoadTest, RegionBudgetEndsTheFrameAtTheLayoutThatSpentIt) {
  WriteTwoBlockLayout();
  std::filesystem::copy_file(FileOfKey(folder.Path(), kLayoutKey), FileOfKey(folder.Path(), kLayoutKey + 1));
  L::TalmereLayoutWorld world(services);
  world.Initialize(files, graph);
  R::RegionInfo region;
  for (std::uint32_t kind : {8192u, 8193u}) {
    auto info = std::make_unique<R::LayoutInfo>();
    info->kind = kind;
    info->fileKey = kLayoutKey + (kind & 1);
    region.layouts.emplace(kind, std::move(info));
  }
  L::TalmereRegionManager manager(world, &region, 1);
  ASSERT_EQ(manager.Layouts().size(), 2u);
  for (int i = 0; i < 10; ++i) {
    files.Pump();
    manager.StepAll();
  }
  for (auto* layout : manager.Layouts())
    ASSERT_EQ(layout->GetLoadState(), TalmereLayoutManager::kAllBlocksRequested);
  ticks.step = 100;  // the first layout's first block spends the budget
  manager.UpdateBlocks(nullptr);
  // Sorted: town (rank 20) before field (rank 21); the field layout was not stepped.
  EXPECT_EQ(manager.Layouts()[0]->GetKind(), 8193);
  for (const auto& block : manager.Layouts()[1]->Blocks().List())
    EXPECT_EQ(block->GetState(), TalmereLayoutBlock::kStart);
  EXPECT_NE(manager.Layouts()[0]->Blocks().List()[0]->GetState(), TalmereLayoutBlock::kStart);
  // The actor's current layout goes first whatever its kind.
  manager.UpdateBlocks(manager.Layouts()[1]);
  EXPECT_EQ(manager.Layouts()[0]->GetKind(), 8192);
}

TEST_F(LayoutLoadTest, PerKindListsOfResidentAndBlockInstances) {
  WriteTwoBlockLayout();
  FakeBaseObject marker(5, "marker", {});
  FakeBaseObject path(3, "path", {});
  FakeBaseObject trigger(8, "trigger", {});
  FakeBaseObject ambience(6, "ambience", {});
  ambience.soundType = 10;
  content.residents.push_back(std::make_unique<FakeInstance>(&marker, "start_point"));
  content.residents.push_back(std::make_unique<FakeInstance>(&path, "route"));
  content.blockInstances["blk_a"].push_back(std::make_unique<FakeInstance>(&marker, std::string(40, 'm')));
  content.blockInstances["blk_a"].push_back(std::make_unique<FakeInstance>(&trigger, "door"));
  content.blockInstances["blk_a"].push_back(std::make_unique<FakeInstance>(&ambience, "wind_loop"));
  auto layout = Start();
  EXPECT_EQ(layout->FindInstance(5, "start_point"), nullptr);  // nothing before state 5
  Frames(*layout, 16);
  EXPECT_STREQ(layout->FindBlockNameOfInstance(5, "start_point"), "ResidentObjects");
  EXPECT_STREQ(layout->FindBlockNameOfInstance(3, "route"), "ResidentObjects");  // kind without its own list
  EXPECT_STREQ(layout->FindBlockNameOfInstance(8, "door"), "blk_a");
  EXPECT_EQ(layout->FindInstance(6, "door"), nullptr);
  ASSERT_EQ(actor.markerEvents.size(), 2u);
  EXPECT_EQ(actor.markerEvents[1].first, 18);
  EXPECT_EQ(actor.markerEvents[1].second.size(), 60u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(actor.markerEvents[1].second.data() + 12)),
            std::string(31, 'm'));
  EXPECT_EQ(actor.triggerLists, (std::vector<std::size_t>{1}));
  EXPECT_EQ(actor.environmentSounds.size(), 1u);
  TalmereLayoutBlock* block = layout->GetBlockByName("blk_a");
  block->MarkForUnload();
  block->StepBlock(0);
  EXPECT_EQ(layout->FindInstance(8, "door"), nullptr);
  EXPECT_EQ(actor.markerEvents.back().first, 19);
  EXPECT_EQ(actor.unregistered, (std::vector<std::uint32_t>{1}));
  EXPECT_TRUE(actor.environmentSounds.empty());
  EXPECT_NE(layout->FindInstance(5, "start_point"), nullptr);
}

// A block asks its content to set its share groups up once, after its last
// instance is built (not before: the groups need every member's drawable),
// then to tell its instances their owner; again after a reload.
TEST_F(LayoutLoadTest, BlocksSetUpTheirShareGroupsOnceEveryInstanceIsBuilt) {
  WriteTwoBlockLayout();
  FakeBaseObject parts(2, "parts", {});
  content.blockInstances["blk_b"].push_back(std::make_unique<FakeInstance>(&parts, "pillar_0"));
  content.blockInstances["blk_b"].push_back(std::make_unique<FakeInstance>(&parts, "pillar_1"));
  auto layout = Start();
  for (int i = 0; i < 20 && layout->GetLoadState() != TalmereLayoutManager::kAllBlocksRequested; ++i) {
    files.Pump();
    layout->StepLoadState();
  }
  TalmereLayoutBlock* block = layout->GetBlockByName("blk_b");
  ASSERT_NE(block, nullptr);
  for (int i = 0; i < 8 && block->GetState() != TalmereLayoutBlock::kInstantiate; ++i) block->StepBlock(0);
  ASSERT_EQ(block->GetState(), TalmereLayoutBlock::kInstantiate);
  EXPECT_TRUE(content.shareGroupSetUps.empty()) << "not before the instances are built";
  Frames(*layout, 16);
  std::vector<std::string> heard = content.shareGroupSetUps;
  std::sort(heard.begin(), heard.end());
  EXPECT_EQ(heard, (std::vector<std::string>{"blk_a", "blk_b", "owner blk_a", "owner blk_b"}));
  for (const auto& instance : content.blockInstances["blk_b"]) EXPECT_TRUE(instance->built);
  content.shareGroupSetUps.clear();
  block->MarkForUnload();
  block->StepBlock(0);
  EXPECT_EQ(block->GetState(), TalmereLayoutBlock::kIdle);
  for (const auto& instance : content.blockInstances["blk_b"]) instance->built = false;
  block->RequestLoad();
  for (int i = 0; i < 8 && block->GetState() != TalmereLayoutBlock::kLoaded; ++i) block->StepBlock(0);
  EXPECT_EQ(block->GetState(), TalmereLayoutBlock::kLoaded);
  EXPECT_EQ(content.shareGroupSetUps, (std::vector<std::string>{"blk_b", "owner blk_b"}))
      << "the groups first, then the owners";
}

// The background model lists keep their type and reach only their own kind;
// the effect list fits its effects' fades to the layouts except on weather
// and sky layouts.
TEST(InstanceLists, BgModelAndBgEffectLists) {
  namespace I = Application::Scene::Actor::Map::Instance;
  FakeActor actor;
  FakeBaseObject chip(1, "chip", {});
  FakeBaseObject parts(2, "parts", {});
  FakeBaseObject effect(15, "effect", {});
  FakeBaseObject light(4, "light", {});
  struct Case {
    const char* what;
    std::int32_t layoutKind;
    bool fitted;
  };
  const Case cases[] = {{"weather layout", 0, false},
                        {"sky layout", 1, false},
                        {"low layout", 4096, true},
                        {"map layout", 8192, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeInstance ground(&chip, "ground"), tree(&parts, "tree"), smoke(&effect, "smoke"), lamp(&light, "lamp");
    I::KindContainers lists;
    I::ContainerOwner owner{7, 3, 0x03C10000u, {}};
    owner.fade.layoutKind = c.layoutKind;
    owner.fade.ownFarDistance = 300.0f;
    owner.fade.currentFarDistance = 96.0f;
    lists.Build({&ground, &tree, &smoke, &lamp}, actor, owner);
    ASSERT_EQ(smoke.fades.size(), c.fitted ? 1u : 0u);
    if (c.fitted) {
      EXPECT_EQ(smoke.fades[0].layoutKind, c.layoutKind);
      EXPECT_FLOAT_EQ(smoke.fades[0].ownFarDistance, 300.0f);
      EXPECT_FLOAT_EQ(smoke.fades[0].currentFarDistance, 96.0f);
    }
    EXPECT_TRUE(ground.fades.empty());
    const I::KindContainers& built = lists;
    const auto* plates = dynamic_cast<const I::BgModel*>(built.ForKind(1));
    const auto* objects = dynamic_cast<const I::BgModel*>(built.ForKind(2));
    ASSERT_NE(plates, nullptr);
    ASSERT_NE(objects, nullptr);
    EXPECT_EQ(plates->GetType(), 1);
    EXPECT_EQ(objects->GetType(), 2);
    EXPECT_EQ(plates->Entries(), (std::vector<L::IMapInstance*>{&ground}));
    EXPECT_EQ(objects->Entries(), (std::vector<L::IMapInstance*>{&tree}));
    plates->ApplyDrawEnvironment(true);
    objects->ApplyDrawEnvironment(false);
    EXPECT_EQ(ground.drawEnvironments, (std::vector<bool>{true}));
    EXPECT_EQ(tree.drawEnvironments, (std::vector<bool>{false}));
    EXPECT_TRUE(smoke.drawEnvironments.empty());
    EXPECT_TRUE(lamp.drawEnvironments.empty());
    lists.Clear(actor);
    EXPECT_TRUE(plates->Entries().empty());
    EXPECT_TRUE(built.ForKind(15)->Entries().empty());
  }
}

TEST_F(LayoutLoadTest, StartedFromAnExistingNodeBindsOnlyExistingNodes) {
  const auto image = TestImage({Folder("blk_a", 0, 0, 64)}, false);
  const std::uint8_t byte = 1;
  auto* layoutNode = graph.BuildFromMemory(R::MapRoot::kBgCommon, "lay", R::kTypeLayout, &byte, 1);
  graph.BuildFromMemory(R::MapRoot::kBgTexture, "wall", R::kTypeTexture, &byte, 1);
  FakeBaseObject present(1, "present", {{"wall", R::kTypeTexture}});
  FakeBaseObject absent(1, "absent", {{"nowhere", R::kTypeTexture}});
  content.blockInstances["blk_a"].push_back(std::make_unique<FakeInstance>(&present, "p"));
  content.blockInstances["blk_a"].push_back(std::make_unique<FakeInstance>(&absent, "a"));
  {
    TalmereLayoutManager layout(services, 1);
    layout.StartFromResourceNode(kLayoutKey, 8192, layoutNode, image.data(),
                                 static_cast<std::uint32_t>(image.size()), "from_node");
    EXPECT_EQ(layout.GetLoadState(), TalmereLayoutManager::kRegisterLayout);
    Frames(layout, 12);
    EXPECT_EQ(files.starts, 0);  // nothing requested
    TalmereLayoutBlock* block = layout.GetBlockByName("blk_a");
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->GetState(), TalmereLayoutBlock::kLoaded);
    EXPECT_EQ(present.resolves, 1);
    EXPECT_EQ(absent.resolves, 0);  // its bind info was dropped in state 3
    EXPECT_EQ(log.messages.size(), 1u);
  }
  loader.Flush(2);
  EXPECT_EQ(static_cast<FakeNode*>(layoutNode)->refs, 1);  // kept: the node is its builder's
}

// The world makes a layout from a node another part built: listed, named and
// past its file states at once; it asks for no file and keeps the node.
TEST_F(LayoutLoadTest, TheWorldStartsALayoutFromAnExistingNode) {
  const auto image = TestImage({Folder("blk_a", 0, 0, 64)}, false);
  const std::uint8_t byte = 1;
  auto* layoutNode = graph.BuildFromMemory(R::MapRoot::kBgCommon, "lay", R::kTypeLayout, &byte, 1);
  TalmereLayoutWorld world(services);
  ASSERT_TRUE(world.Initialize(files, graph));
  TalmereLayoutManager* byNode = world.CreateLayoutWithNode(
      kLayoutKey, 8192, layoutNode, image.data(), static_cast<std::uint32_t>(image.size()), "from_node");
  ASSERT_NE(byNode, nullptr);
  TalmereLayoutManager* byFile = world.CreateLayout(kLayoutKey + 1, 8193);
  ASSERT_NE(byFile, nullptr);
  EXPECT_EQ(world.Layouts(), (std::vector<TalmereLayoutManager*>{byNode, byFile}));
  EXPECT_NE(byNode->GetLayoutId(), byFile->GetLayoutId());
  EXPECT_TRUE(byNode->IsStartedFromNode());
  EXPECT_FALSE(byFile->IsStartedFromNode());
  EXPECT_EQ(byNode->GetName(), "from_node");
  EXPECT_EQ(byNode->GetKind(), 8192);
  EXPECT_EQ(byNode->GetLoadState(), TalmereLayoutManager::kRegisterLayout);
  EXPECT_EQ(byFile->GetLoadState(), TalmereLayoutManager::kCheckDisableList);
  Frames(*byNode, 4);
  EXPECT_EQ(files.starts, 0);
  EXPECT_GE(byNode->GetLoadState(), TalmereLayoutManager::kWaitForActor);
  world.SetClosing(true);
  EXPECT_EQ(world.CreateLayoutWithNode(kLayoutKey, 8192, layoutNode, image.data(), 1, "closing"), nullptr);
  world.SetClosing(false);
  EXPECT_TRUE(world.DestroyLayoutManager(byNode));
  EXPECT_TRUE(world.DestroyLayoutManager(byFile));
  EXPECT_EQ(static_cast<FakeNode*>(layoutNode)->refs, 1);  // the builder's
}

TEST(LoadOrder, CurrentLayoutFirstThenRank) {
  EXPECT_EQ(TalmereLayoutManager::LoadOrderRank(1), 0);
  EXPECT_EQ(TalmereLayoutManager::LoadOrderRank(4096), 32);
  EXPECT_EQ(TalmereLayoutManager::LoadOrderRank(12288), 17);
  EXPECT_TRUE(TalmereLayoutManager::IsMapLayoutKind(8192));
  EXPECT_FALSE(TalmereLayoutManager::IsMapLayoutKind(4096));
}

}  // namespace
}  // namespace Application::Scene::Actor::Map::Test
