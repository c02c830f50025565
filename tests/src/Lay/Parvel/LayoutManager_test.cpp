#include "src/Lay/Parvel/LayoutManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/Dw/SceneGraph/DefaultResourceNode.h"
#include "tests/src/Lay/Parvel/LayoutFixture.h"

namespace LayApi = YORB::Ulka::Engine::Lay::Parvel::API;

namespace Lay = YORB::Ulka::Engine::Lay::Parvel;

namespace L = YORB::Ulka::Engine::Lay::Parvel::Layout;

namespace {

using namespace LayoutTesting;
using Lay::LayoutBlockCoordinate;
namespace Kind = Lay::ObjectKind;

// A 4 x 4 grid of 100-unit blocks: every block a divide-map folder holding a
// block-only instance "cell_x_z" of a shared Null object; a whole-life
// PositionMarker "hero"; a shared folder "pair" and a second folder "again"
// both listing the block-only instance "shared".
struct GridLayout {
  LayoutFiles::LayoutWriter writer;
  std::vector<std::string> blockNames;
  GridLayout() {
    writer.info.package = "pkg";
    writer.info.project = "grid";
    LayoutFiles::Settings settings;
    settings.blockCount = {4, 1, 4};
    writer.AddSettings(settings);
    const LayoutFiles::RecordRef marker = writer.AddBaseObject(Kind::kNull, "marker");
    Place(writer, Kind::kPositionMarker, "hero");
    LayoutFiles::Instance shared;
    shared.name = "shared";
    shared.base = marker;
    const LayoutFiles::RecordRef sharedRef = writer.AddInstance(shared);
    writer.AddSharedFolder("pair", {sharedRef});
    writer.AddSharedFolder("again", {sharedRef});
    for (int x = 0; x < 4; ++x)
      for (int z = 0; z < 4; ++z) {
        const std::string name = "cell_" + std::to_string(x) + "_" + std::to_string(z);
        LayoutFiles::Instance cell;
        cell.name = name;
        cell.base = marker;
        cell.translation = {100.0f * float(x) + 50.0f, 0.0f, 100.0f * float(z) + 50.0f};
        const LayoutFiles::RecordRef placed = writer.AddInstance(cell);
        // Written in the order z-major to show the rebuild keeps the file's order.
        blockNames.push_back("block_" + name);
        writer.AddDivideMap(blockNames.back(), x, 0, z, {placed});
      }
  }
};

TEST_F(LayoutFixture, AWrittenGridSetsUpWholeLifeInstancesAndRecordsItsBlocks) {
  GridLayout grid;
  L::LayoutManager* manager = Load(grid.writer.Write());
  ASSERT_NE(manager, nullptr) << "set-up failed";
  EXPECT_NE(manager->GetLayoutId(), 0u);
  EXPECT_STREQ(manager->GetLayoutInfo()->package, "pkg");
  EXPECT_STREQ(manager->GetLayoutInfo()->project, "grid");
  EXPECT_EQ(manager->GetLayoutInfo()->text, nullptr);
  // Whole-life: only "hero" is made at set-up, into the root folder.
  EXPECT_EQ(manager->GetRootSharedFolder()->GetInstanceObjectCount(), 1u);
  EXPECT_NE(Instance(manager, "hero"), nullptr);
  EXPECT_EQ(manager->GetBuiltBlockCount(), 0);
  EXPECT_EQ(manager->GetInstanceObjectCount(), 0);  // instances only in folders are not counted
  // The instance listed by two folders is made once and shared.
  ASSERT_EQ(manager->GetSharedFolderCount(), 2);
  L::ILayoutInstanceObject* first = manager->FindSharedFolderByName("pair")->GetInstanceObject(0);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(manager->FindSharedFolderByName("again")->GetInstanceObject(0), first);
  EXPECT_EQ(first->GetRefCount(), 2);
  // Sixteen rebuild entries in file order; blocks are built on demand.
  std::vector<LayoutBlockCoordinate> coordinates;
  manager->GetBlockRebuildCoordinates(coordinates);
  ASSERT_EQ(coordinates.size(), 16u);
  for (std::size_t i = 0; i < coordinates.size(); ++i) {
    EXPECT_EQ(coordinates[i].x, static_cast<std::int16_t>(i / 4));
    EXPECT_EQ(coordinates[i].z, static_cast<std::int16_t>(i % 4));
    EXPECT_STREQ(manager->GetBlockName(coordinates[i]), grid.blockNames[i].c_str());
  }
  // Base objects are the library's, one per definition record, of their kind.
  L::ILayoutBaseObject* marker = manager->FindBaseObjectByName("marker");
  ASSERT_NE(marker, nullptr);
  EXPECT_STREQ(marker->GetObjectId(), "marker");
  EXPECT_NE(dynamic_cast<L::LayoutBaseObject*>(marker), nullptr);
  EXPECT_EQ(manager->GetBaseObjectCount(), 2);
}

TEST_F(LayoutFixture, ABlockSetNameRebuildsEveryDivideMapFolderInOrder) {
  GridLayout grid;
  const LayoutFiles::Bytes file = grid.writer.Write();
  struct Case {
    const char* name;
    const char* blockSet;
    std::int32_t blocks;
  };
  const Case cases[] = {{"no name", nullptr, 0}, {"empty name", "", 0}, {"any name", "all", 16}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Held<ResourceNode> node(MakeLayoutNode(file));
    L::ILayoutManager* manager = LayApi::GetLayoutSystem()->CreateLayoutManager();
    ASSERT_NE(manager, nullptr);
    ASSERT_EQ(manager->SetupFromResource(node.Get(), nullptr), true);
    if (c.blockSet != nullptr && c.blockSet[0] != '\0') {
      std::vector<LayoutBlockCoordinate> coordinates;
      manager->GetBlockRebuildCoordinates(coordinates);
      for (const LayoutBlockCoordinate& coordinate : coordinates)
        EXPECT_TRUE(manager->RebuildBlock(coordinate));
    }
    EXPECT_EQ(manager->GetBuiltBlockCount(), c.blocks);
    EXPECT_EQ(manager->GetInstanceObjectCount(), c.blocks);
    for (std::int32_t i = 0; i < manager->GetBuiltBlockCount(); ++i) {
      const LayoutBlockCoordinate at = *manager->GetBlock(i)->GetCoordinate();
      EXPECT_EQ(at.x * 4 + at.z, i) << "built in the folders' order";
    }
    if (c.blocks == 16) {
      L::ILayoutInstanceObject* cell = manager->FindInstanceObjectByName("cell_2_3");
      ASSERT_NE(cell, nullptr);
      EXPECT_EQ(cell->GetBlock(), manager->GetBlockAt({2, 0, 3}));
      // Rebuilding one block again makes a new block at the same cell.
      EXPECT_TRUE(manager->RebuildBlock({2, 0, 3}));
      EXPECT_EQ(manager->GetBuiltBlockCount(), 16);
    }
    LayApi::GetLayoutSystem()->DestroyLayoutManager(manager);
  }
}

TEST_F(LayoutFixture, SetupLayoutWithABlockSetNameRebuildsTheBlocks) {
  GridLayout grid;
  const LayoutFiles::Bytes file = grid.writer.Write();
  Held<ResourceNode> node(MakeLayoutNode(file));
  struct Reference : YORB::Ulka::Engine::Fw::SceneObject::IReferenceResource {
    std::int32_t GetCount() const override { return 0; }
    ResourceNode* GetAt(std::int32_t) const override { return nullptr; }
    ResourceNode* Find(std::uint32_t, const YORB::Ulka::Engine::Fw::SceneObject::ResourceUid&) override {
      return nullptr;
    }
    void Insert(ResourceNode*, std::int32_t) override { ++inserted; }
    void Remove(ResourceNode*) override {}
    void Clear() override {}
    bool AddListener(YORB::Ulka::Engine::Fw::SceneObject::IReferenceResourceListener*) override {
      return false;
    }
    bool RemoveListener(YORB::Ulka::Engine::Fw::SceneObject::IReferenceResourceListener*) override {
      return false;
    }
    int inserted = 0;
  };
  auto* reference = new Reference();
  Lay::API::Interfaces::LayoutSetupParams params;
  params.resourceNode = node.Get();
  params.referenceResource = reference;
  params.blockSetName = "all";
  L::ILayoutManager* manager = LayApi::GetLayoutSystem()->CreateAndSetupLayout(&params);
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(params.referenceResource, nullptr);  // taken by the manager
  EXPECT_EQ(manager->GetReferenceResource(), reference);
  EXPECT_EQ(reference->inserted, 1);
  EXPECT_EQ(manager->GetBuiltBlockCount(), 16);
  // A set-up that fails leaves no manager in the world (and owns the reference).
  Lay::API::Interfaces::LayoutSetupParams failing;
  failing.referenceResource = new Reference();
  const std::int32_t before = LayApi::GetLayoutWorld()->GetLayoutManagerCount();
  EXPECT_EQ(LayApi::GetLayoutSystem()->CreateAndSetupLayout(&failing), nullptr);
  EXPECT_EQ(LayApi::GetLayoutWorld()->GetLayoutManagerCount(), before);
  LayApi::GetLayoutSystem()->DestroyLayoutManager(manager);
}

TEST_F(LayoutFixture, AnExcludedLightIsLeftOutAtSetUpAndMadeWhenItsBlockIsBuilt) {
  LayoutFiles::LayoutWriter writer;
  LayoutFiles::Settings settings;
  writer.AddSettings(settings);
  // Light type 1 made before its instance: excluded; type 0: made.
  const LayoutFiles::RecordRef excluded = writer.AddLight("lamp", 1);
  const LayoutFiles::RecordRef plain = writer.AddLight("sun", 0);
  LayoutFiles::Instance lamp;
  lamp.name = "lamp";
  lamp.base = excluded;
  lamp.wholeLife = true;
  LayoutFiles::Instance sun;
  sun.name = "sun";
  sun.base = plain;
  sun.wholeLife = true;
  const LayoutFiles::RecordRef lampRef = writer.AddInstance(lamp);
  writer.AddInstance(sun);
  // Type 1, but the instance comes first: the base object is not made yet, so it is not excluded.
  LayoutFiles::Instance early;
  early.name = "early";
  early.wholeLife = true;
  const LayoutFiles::RecordRef earlyRef = writer.AddInstance(early);
  const LayoutFiles::RecordRef late = writer.AddLight("late", 1);
  writer.AddDivideMap("lamp_block", 1, 0, 1, {lampRef});
  LayoutFiles::Bytes file = writer.Write();
  // The early instance's base pointer refers to "late" (added after it).
  const std::uint32_t earlyAt = writer.RecordOffset(earlyRef) + 60 + LayoutFiles::kFileHeaderSize;
  LayoutFiles::PutU32(file, earlyAt, writer.RecordOffset(late));
  L::LayoutManager* manager = Load(file);
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(Instance(manager, "lamp"), nullptr);
  EXPECT_NE(Instance(manager, "sun"), nullptr);
  EXPECT_NE(Instance(manager, "early"), nullptr);
  EXPECT_NE(dynamic_cast<Lay::LightInstanceObjectProperty*>(Instance(manager, "sun")->GetInstanceProperty()),
            nullptr);
  ASSERT_TRUE(manager->RebuildBlock({1, 0, 1}));
  L::LayoutInstanceObject* made = Instance(manager, "lamp");
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetBlock(), manager->GetBlockAt({1, 0, 1}));
}

TEST_F(LayoutFixture, TeardownBringsEveryFactoryStatisticAndTheLayoutMemoryBack) {
  const std::uint64_t live = LiveLayoutBlocks();
  {
    GridLayout grid;
    L::LayoutManager* manager = Load(grid.writer.Write());
    ASSERT_NE(manager, nullptr);
    for (std::int16_t x = 0; x < 4; ++x) EXPECT_TRUE(manager->RebuildBlock({x, 0, 1}));
    EXPECT_GT(LiveLayoutBlocks(), live);
    L::FactoryStatistics blocks;
    ASSERT_TRUE(Factory()->GetStatistics("Block", &blocks));
    EXPECT_EQ(blocks.current, 4);
    written_.clear();
  }
  std::vector<const char*> names;
  Factory()->GetStatisticsNames(names);
  ASSERT_EQ(names.size(), 9u);
  for (const char* name : names) {
    L::FactoryStatistics statistics{-1, -1, -1, -1};
    ASSERT_TRUE(Factory()->GetStatistics(name, &statistics)) << name;
    EXPECT_EQ(statistics.current, 0) << name;
    EXPECT_EQ(statistics.increments, statistics.decrements) << name;
  }
  EXPECT_EQ(LiveLayoutBlocks(), live);
}

// A unit tree written with the layout: a root unit with a door (a null
// object) and a child unit with a bulb (a light), placed once for the
// layout's whole life with an override entry per member.
TEST_F(LayoutFixture, AWrittenUnitTreeExpandsThroughTheFactoryAndTearsDownToZero) {
  const std::uint64_t live = LiveLayoutBlocks();
  {
    LayoutFiles::LayoutWriter writer;
    writer.AddSettings({});
    const LayoutFiles::RecordRef crate = writer.AddBaseObject(Kind::kNull, "crate");
    const LayoutFiles::RecordRef lamp = writer.AddLight("lamp", 0);
    Tools::LayoutData::UnitDescription root;
    root.unitId = 1;
    root.translation[0] = 1.0f;
    Tools::LayoutData::UnitMemberDescription door;
    door.id = "door";
    door.definitionRecord = crate.index;
    door.memberId = 7;
    door.translation[2] = 2.0f;
    root.members.push_back(door);
    Tools::LayoutData::UnitDescription room;
    room.unitId = 2;
    room.translation[1] = 3.0f;
    Tools::LayoutData::UnitMemberDescription bulb;
    bulb.id = "bulb";
    bulb.definitionRecord = lamp.index;
    bulb.memberId = 8;
    room.members.push_back(bulb);
    root.children.push_back(room);
    LayoutFiles::Instance house;
    house.name = "house";
    house.base = writer.AddUnitTree("house_tree", root);
    house.wholeLife = true;
    house.translation = {10.0f, 0.0f, 0.0f};
    house.members = {{0, 0x05, 0, 7}, {0, 0x05, 0, 8}};
    writer.AddInstance(house);
    L::LayoutManager* manager = Load(writer.Write());
    ASSERT_NE(manager, nullptr) << "set-up failed";
    L::LayoutInstanceObject* placed = Instance(manager, "house");
    ASSERT_NE(placed, nullptr);
    L::ILayoutUnitInfo* unit = placed->GetUnitInfo();
    ASSERT_NE(unit, nullptr) << "the unit tree was not expanded";
    EXPECT_EQ(unit->GetUnitId(), 1);
    ASSERT_EQ(unit->GetInstanceObjectCount(), 1u);
    ASSERT_EQ(unit->GetChildUnitInfoCount(), 1u);
    L::ILayoutUnitInfo* child = unit->GetChildUnitInfo(0);
    EXPECT_EQ(child->GetUnitId(), 2);
    ASSERT_EQ(child->GetInstanceObjectCount(), 1u);
    L::ILayoutInstanceObject* doorObject = unit->GetInstanceObject(0);
    EXPECT_STREQ(doorObject->GetName(), "door");
    EXPECT_TRUE(doorObject->IsOfType(Kind::kNull));
    YORB::Ulka::Engine::Math::Vector t;
    doorObject->GetLocalTranslation(t);
    EXPECT_FLOAT_EQ(t.z, 2.0f);
    // The light member gets the light kind's instance property from its creator.
    auto* bulbObject = dynamic_cast<L::LayoutInstanceObject*>(child->GetInstanceObject(0));
    ASSERT_NE(bulbObject, nullptr);
    EXPECT_NE(bulbObject->GetLightProperty(), nullptr);
    L::FactoryStatistics unitInfos;
    ASSERT_TRUE(Factory()->GetStatistics("UnitInfo", &unitInfos));
    EXPECT_EQ(unitInfos.current, 2);
    L::FactoryStatistics instances;
    ASSERT_TRUE(Factory()->GetStatistics("InstObj", &instances));
    EXPECT_EQ(instances.current, 3);
    written_.clear();
  }
  std::vector<const char*> names;
  Factory()->GetStatisticsNames(names);
  for (const char* name : names) {
    L::FactoryStatistics statistics{-1, -1, -1, -1};
    ASSERT_TRUE(Factory()->GetStatistics(name, &statistics)) << name;
    EXPECT_EQ(statistics.current, 0) << name;
  }
  EXPECT_EQ(LiveLayoutBlocks(), live);
}

// Grid: origin (-100, 0, 200), blocks 50 x 10 x 25, 4 x 2 x 8.
LayoutFiles::Bytes SmallGrid() {
  LayoutFiles::LayoutWriter writer;
  LayoutFiles::Settings settings;
  settings.origin = {-100.0f, 0.0f, 200.0f};
  settings.blockSize = {50.0f, 10.0f, 25.0f};
  settings.blockCount = {4, 2, 8};
  settings.layoutOffset = {1000.0f, 0.0f, 0.0f};
  writer.AddSettings(settings);
  return writer.Write();
}

TEST_F(LayoutFixture, GridQueriesAsATable) {
  L::LayoutManager* manager = Load(SmallGrid());
  ASSERT_NE(manager, nullptr);
  struct Case {
    const char* name;
    bool grid2D;
    YORB::Ulka::Engine::Math::Vector position;
    bool inside;
    LayoutBlockCoordinate coordinate;
  };
  const Case cases[] = {
      {"origin", true, {-100, 0, 200, 1}, true, {0, 0, 0}},
      {"inside", true, {-26, 5, 251, 1}, true, {1, 0, 2}},
      {"far edge counts as inside", true, {100, 0, 400, 1}, true, {4, 0, 8}},
      {"past the far edge", true, {100.5f, 0, 400, 1}, false, {4, 0, 8}},
      {"below origin on x", true, {-100.5f, 0, 250, 1}, false, {0, 0, 2}},
      {"below origin on z", true, {-90, 0, 199, 1}, false, {0, 0, 0}},
      {"y ignored in 2D", true, {-90, -500, 210, 1}, true, {0, -50, 0}},
      {"y tested in 3D", false, {-90, -500, 210, 1}, false, {0, -50, 0}},
      {"y inside in 3D", false, {-90, 15, 210, 1}, true, {0, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    manager->SetGrid2D(c.grid2D ? 1u : 0u);
    LayoutBlockCoordinate out;
    EXPECT_EQ(manager->PositionToBlockCoordinate(out, c.position), c.inside);
    EXPECT_EQ(out, c.coordinate);
    // The layout offset moves the layout in the world.
    YORB::Ulka::Engine::Math::Vector world = c.position;
    world.x += 1000.0f;
    EXPECT_EQ(manager->ContainsPosition(world), c.inside);
  }
  L::LayoutBox bounds;
  manager->GetGridBounds(bounds);
  EXPECT_FLOAT_EQ(bounds.maximum.x, 100.0f);
  EXPECT_FLOAT_EQ(bounds.maximum.z, 400.0f);
  EXPECT_EQ(LayApi::GetLayoutWorld()->FindLayoutManagerAt({950, 0, 250, 1}), manager);
}

TEST_F(LayoutFixture, BlocksAreMadeOnlyInsideTheGrid) {
  L::LayoutManager* manager = Load(SmallGrid());
  ASSERT_NE(manager, nullptr);
  struct Case {
    const char* name;
    LayoutBlockCoordinate coordinate;
    bool made;
  };
  const Case cases[] = {{"first cell", {0, 0, 0}, true},
                        {"last cell", {3, 0, 7}, true},
                        {"the far edge a position maps to", {4, 0, 8}, false},
                        {"x at the count", {4, 0, 0}, false},
                        {"z at the count", {0, 0, 8}, false},
                        {"negative", {-1, 0, 0}, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    L::ILayoutBlock* block = manager->CreateBlockAt(c.coordinate);
    EXPECT_EQ(block != nullptr, c.made);
    if (block != nullptr) {
      EXPECT_EQ(manager->CreateBlockAt(c.coordinate), nullptr) << "one block per cell";
    }
  }
}

TEST_F(LayoutFixture, FileCoordinatesOutsideTheGridMakeNoBlock) {
  LayoutFiles::LayoutWriter writer;
  LayoutFiles::Settings settings;
  settings.blockCount = {2, 1, 2};
  writer.AddSettings(settings);
  const LayoutFiles::RecordRef cell = Place(writer, Kind::kNull, "cell", false);
  writer.AddDivideMap("wrapping", 0x10000, 0, 0, {cell});  // would alias cell (0, 0) as 16 bits
  writer.AddDivideMap("inside", 1, 0, 1, {cell});
  // (A 16-bit block outside the grid refuses the whole image: the counts
  // disagree with the divide map; LayoutImage_test has those cases.)
  L::LayoutManager* manager = Load(writer.Write());
  ASSERT_NE(manager, nullptr);
  std::vector<LayoutBlockCoordinate> coordinates;
  manager->GetBlockRebuildCoordinates(coordinates);
  EXPECT_EQ(coordinates.size(), 1u);  // the 16-bit-overflowing one is not recorded
  EXPECT_FALSE(manager->RebuildBlock({2, 0, 0}));
  EXPECT_TRUE(manager->RebuildBlock({1, 0, 1}));
  EXPECT_EQ(manager->GetBuiltBlockCount(), 1);
}

TEST_F(LayoutFixture, UnloadBlockReportsAtMostEightResourcesPerBaseObject) {
  LayoutFiles::LayoutWriter writer;
  writer.AddSettings(LayoutFiles::Settings{});
  const LayoutFiles::RecordRef many = Place(writer, Kind::kNull, "many", false);
  const LayoutFiles::RecordRef few = Place(writer, Kind::kNull, "few", false);
  writer.AddDivideMap("b", 0, 0, 0, {many, few});
  L::LayoutManager* manager = Load(writer.Write());
  ASSERT_NE(manager, nullptr);
  ASSERT_TRUE(manager->RebuildBlock({0, 0, 0}));
  std::vector<YORB::Ulka::Engine::Dw::SceneGraph::Resource::DefaultResourceNode*> nodes;
  auto bind = [&](const char* name, int count) {
    auto* base = dynamic_cast<L::LayoutBaseObject*>(manager->FindBaseObjectByName(name));
    ASSERT_NE(base, nullptr);
    for (int i = 0; i < count; ++i) {
      nodes.push_back(new YORB::Ulka::Engine::Dw::SceneGraph::Resource::DefaultResourceNode(
          "r", 1u, static_cast<const void*>(nullptr), 0u));
      nodes.back()->AddRef();
      base->SetResource(base->AddResourceSlot(L::LayoutBaseObject::MakeKey(std::to_string(i).c_str())),
                        nodes.back());
    }
  };
  bind("many", 11);
  bind("few", 2);
  std::vector<L::UnloadedBaseObject> out;
  EXPECT_FALSE(manager->UnloadBlock({1, 0, 0}, out));
  ASSERT_TRUE(manager->UnloadBlock({0, 0, 0}, out));
  ASSERT_EQ(out.size(), 2u);
  for (const L::UnloadedBaseObject& record : out) {
    const bool isMany = std::string(record.name) == "many";
    EXPECT_EQ(record.count, isMany ? 11u : 2u);
    for (std::size_t i = 0; i < L::UnloadedBaseObject::kResourceSlots; ++i)
      EXPECT_EQ(record.resources[i] != nullptr, isMany || i < 2) << record.name << " " << i;
  }
  EXPECT_EQ(manager->GetBuiltBlockCount(), 0);
  written_.clear();
  for (auto* node : nodes) node->Release();
}

TEST_F(LayoutFixture, TransformEntriesReuseFreedSlotsAndRefuseWhenFull) {
  L::LayoutManager* manager = Load(LayoutFiles::LayoutWriter().Write());
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(manager->AllocateTransformEntry(3), -1);
  EXPECT_EQ(manager->AllocateTransformEntry(2), 0);
  EXPECT_FLOAT_EQ(manager->GetTransformScale(0)[1], 1.0f);
  EXPECT_EQ(manager->AllocateTransformEntry(0), 0);
  EXPECT_FLOAT_EQ(manager->GetTransformTranslation(0)[0], 0.0f);
  EXPECT_TRUE(manager->FreeTransformEntry(2, 0));
  EXPECT_EQ(manager->AllocateTransformEntry(2), 0);
  EXPECT_EQ(manager->GetTransformTranslation(0x8000), nullptr);
  // Indices are 15 bits: the 32769th entry is refused instead of aliasing one in use.
  for (std::size_t i = 1; i < L::LayoutManager::kMaxTransformEntries; ++i)
    ASSERT_EQ(manager->AllocateTransformEntry(1), static_cast<std::int32_t>(i - 1));
  EXPECT_EQ(manager->AllocateTransformEntry(1),
            static_cast<std::int32_t>(L::LayoutManager::kMaxTransformEntries - 1));
  EXPECT_EQ(manager->AllocateTransformEntry(1), -1);
}

struct CountingListener : L::ILayoutManagerListener {
  std::vector<std::string>* log;
  const char* name;
  L::ILayoutManager* leaveFrom = nullptr;
  CountingListener(std::vector<std::string>* l, const char* n) : log(l), name(n) {}
  void OnFinalize(L::ILayoutManager*) override { log->push_back(std::string(name) + " finalize"); }
  void OnDestroyBlock(L::ILayoutManager*, L::ILayoutBlock*) override {
    log->push_back(std::string(name) + " block");
  }
  void OnCreateInstanceObject(L::ILayoutManager*, L::ILayoutBlock*,
                              L::ILayoutInstanceObject* instance) override {
    log->push_back(std::string(name) + " create " + instance->GetName());
  }
  void OnDestroySharedFolder(L::ILayoutManager*, L::ILayoutInstanceSharedFolder* folder) override {
    log->push_back(std::string(name) + " folder " + folder->GetName());
  }
};

TEST_F(LayoutFixture, ListenersHearBlocksFoldersAndTheTeardownInOrder) {
  GridLayout grid;
  L::LayoutManager* manager = Load(grid.writer.Write());
  ASSERT_NE(manager, nullptr);
  std::vector<std::string> log;
  CountingListener a(&log, "a");
  CountingListener b(&log, "b");
  manager->AddManagerListener(&a);
  manager->AddManagerListener(&b);
  manager->RemoveManagerListener(nullptr);  // absent: nothing changes
  EXPECT_EQ(manager->GetManagerListenerCount(), 2);
  ASSERT_TRUE(manager->RebuildBlock({0, 0, 0}));
  EXPECT_EQ(log, (std::vector<std::string>{"a create cell_0_0", "b create cell_0_0"}));
  log.clear();
  manager->Finalize();
  manager->Finalize();  // the second does nothing
  EXPECT_EQ(log, (std::vector<std::string>{"a finalize", "b finalize", "a folder pair", "b folder pair",
                                           "a folder again", "b folder again", "a block", "b block"}));
  EXPECT_EQ(manager->GetManagerListenerCount(), 0);
}

// An instance property that asks for the global time and counts what it is told.
class CountingProperty : public L::LayoutInstanceObjectPropertyBase {
 public:
  // No creator files this type: the factory leaves the object to its owner.
  std::uint32_t GetType() const override { return 12; }
  bool NeedsGlobalTimeUpdate() const override { return true; }
  void UpdateGlobalTime(std::uint64_t time) override { times.push_back(time); }
  void SetVisible(bool visible) override {
    ++refreshes;
    LayoutInstanceObjectPropertyBase::SetVisible(visible);
  }
  std::vector<std::uint64_t> times;
  int refreshes = 0;
};

TEST_F(LayoutFixture, UpdateStepsOnlyInstancesThatNeedItAndPostUpdateRefreshesOnRequest) {
  GridLayout grid;
  L::LayoutManager* manager = Load(grid.writer.Write());
  ASSERT_NE(manager, nullptr);
  L::LayoutInstanceObject* hero = Instance(manager, "hero");
  CountingProperty property;
  hero->SetInstanceProperty(&property);
  manager->RequestRebind();
  const YORB::Ulka::Engine::Common::FrameTicks step(3);
  LayApi::GetLayoutSystem()->Update(step);
  EXPECT_EQ(property.times, std::vector<std::uint64_t>{3});
  EXPECT_EQ(manager->GetUpdateListSize(), 1u);
  EXPECT_EQ(property.refreshes, 1);  // the first post-update refreshes every instance
  LayApi::GetLayoutSystem()->Update(step);
  EXPECT_EQ(property.times.size(), 2u);
  EXPECT_EQ(property.refreshes, 1);
  manager->RequestPostUpdate();
  LayApi::GetLayoutSystem()->Update(step);
  EXPECT_EQ(property.refreshes, 2);
  EXPECT_EQ(LayApi::GetLayoutWorld()->GetGlobalTime().GetTicks(), 9);
  hero->SetInstanceProperty(nullptr);
}

TEST_F(LayoutFixture, DumpDebugInfoListsTheLayout) {
  GridLayout grid;
  L::LayoutManager* manager = Load(grid.writer.Write());
  ASSERT_NE(manager, nullptr);
  std::vector<std::string> lines;
  manager->DumpDebugInfo(lines);
  ASSERT_GE(lines.size(), 9u);
  EXPECT_EQ(lines[3], "Resource Node RefCount: 2");
  EXPECT_EQ(lines[4], "Package: pkg");
  EXPECT_EQ(lines[5], "Project: grid");
  EXPECT_EQ(lines.back(), "SharedFolder: 2");
}

TEST(LayoutClassCodeTest, SumsTheBytesAsSignedValues) {
  EXPECT_EQ(Lay::LayoutClassCode("Root/RootObject"), 1486);
  EXPECT_EQ(Lay::LayoutClassCode(""), 0);
  EXPECT_EQ(Lay::LayoutClassCode(nullptr), 0);
  EXPECT_EQ(Lay::LayoutClassCode("\xff"), -1);
}

}  // namespace
