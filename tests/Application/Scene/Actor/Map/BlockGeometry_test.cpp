#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>

#include "Application/Scene/Actor/Map/BaseObjectResourceBindInfo.h"
#include "Application/Scene/Actor/Map/BlockAABBQuadTree.h"
#include "Application/Scene/Actor/Map/DisableObjectManager.h"
#include "Application/Scene/Actor/Map/InstanceContainers.h"
#include "Application/Scene/Actor/Map/SeamlessBlocks.h"
#include "tests/Application/Scene/Actor/Map/MapFixture.h"

namespace Application::Scene::Actor::Map::Test {

namespace L = Application::Scene::Actor::Map::Layout;
namespace R = Application::Scene::Actor::Map::Resource;
namespace {

using L::BlockAABB;
using L::DivideFolder;
using L::LayoutBlockAABBQuadTree;
using L::MapVector;

DivideFolder Box(float x0, float z0, float w, float d, std::uint8_t priority = 0, std::uint8_t flags = 0) {
  DivideFolder f;
  f.boxMin = {x0, 0, z0};
  f.boxMax = {x0 + w, 10, z0 + d};
  f.priority = priority;
  f.flags = flags;
  return f;
}

// The reference: every box in insertion order, highest priority first found.
const DivideFolder* BruteForce(const std::vector<DivideFolder>& folders, const MapVector& p) {
  const DivideFolder* best = nullptr;
  std::int32_t bestPriority = -1;
  for (const DivideFolder& f : folders) {
    const BlockAABB box(f);
    if (box.priority > bestPriority && !box.exclusion1 && !box.exclusion2 && box.Contains(p)) {
      best = &f;
      bestPriority = box.priority;
    }
  }
  return best;
}

TEST(BlockQuadTree, MatchesBruteForceOverRandomBoxesAndPoints) {
  std::mt19937 random(71);
  std::uniform_real_distribution<float> position(-500, 500);
  std::uniform_real_distribution<float> extent(5, 120);
  std::uniform_int_distribution<int> priority(0, 3);
  std::uniform_int_distribution<int> flag(0, 9);
  std::vector<DivideFolder> folders;
  for (int i = 0; i < 300; ++i) {
    const std::uint8_t flags = flag(random) == 0 ? DivideFolder::kExclusion2 : 0;
    folders.push_back(Box(position(random), position(random), extent(random), extent(random),
                          static_cast<std::uint8_t>(priority(random)), flags));
  }
  LayoutBlockAABBQuadTree tree;
  for (const auto& f : folders) tree.AddBlock(f);
  tree.Build(128.0f);
  EXPECT_GE(tree.CountBlocks(), folders.size());  // boxes on split lines sit in several leaves
  for (int i = 0; i < 3000; ++i) {
    const MapVector p{position(random), 5.0f, position(random)};
    const DivideFolder* expected = BruteForce(folders, p);
    const BlockAABB* found = tree.Root()->FindBest(p, -1, false);
    ASSERT_EQ(found != nullptr ? found->folder : nullptr, expected) << p.x << "," << p.z;
  }
}

TEST(BlockQuadTree, SplitsAtTheSeventeenthBoxExceptAtDepthFive) {
  std::vector<DivideFolder> folders;
  for (int i = 0; i < 17; ++i) folders.push_back(Box(static_cast<float>(i) * 10, 0, 5, 5));
  L::BlockAABBQuadTree node({0, 0, 0}, {200, 10, 200}, 0);
  std::vector<std::unique_ptr<BlockAABB>> boxes;
  for (const auto& f : folders) boxes.push_back(std::make_unique<BlockAABB>(f));
  for (int i = 0; i < 16; ++i) node.Insert(boxes[static_cast<std::size_t>(i)].get());
  EXPECT_TRUE(node.Children().empty());
  node.Insert(boxes[16].get());
  EXPECT_EQ(node.Children().size(), 4u);
  EXPECT_TRUE(node.OwnList().empty());
  L::BlockAABBQuadTree deep({0, 0, 0}, {200, 10, 200}, 5);
  for (const auto& b : boxes) deep.Insert(b.get());
  EXPECT_TRUE(deep.Children().empty());
  EXPECT_EQ(deep.OwnList().size(), 17u);
}

TEST(BlockQuadTree, TiesExclusionAndNearestFallback) {
  std::vector<DivideFolder> folders{Box(0, 0, 10, 10), Box(5, 5, 10, 10),
                                    Box(100, 0, 10, 10, 0, DivideFolder::kExclusion2),
                                    Box(200, 0, 10, 10, 0, DivideFolder::kExclusion1)};
  LayoutBlockAABBQuadTree tree;
  for (const auto& f : folders) tree.AddBlock(f);
  tree.Build(50.0f);
  EXPECT_EQ(tree.FindBlock({7, 5, 7}, false)->folder, &folders[0]);  // equal priority: first inserted
  EXPECT_EQ(tree.FindBlock({105, 5, 5}, true)->folder, &folders[2]);
  // Exclusion flag 2 hides the box from the search but not from the fallback.
  EXPECT_EQ(tree.FindBlock({105, 5, 5}, false)->folder, &folders[2]);
  // Exclusion flag 1 hides it from both; the nearest other box is too far.
  EXPECT_EQ(tree.FindBlock({205, 5, 5}, false), nullptr);
  EXPECT_EQ(tree.FindBlock({30, 5, 5}, false)->folder, &folders[1]);  // within the margin
  EXPECT_EQ(tree.FindBlock({80, 5, 300}, false), nullptr);            // beyond it
  L::BestBlockRecord best;
  tree.FindNearestBlock({7, 5, 7}, best, &tree, 8192, false);
  EXPECT_EQ(best.box->folder, &folders[0]);
  EXPECT_EQ(best.distance, 0.0f);
  L::BestBlockRecord far;
  tree.FindNearestBlock({5000, 5, 5}, far, &tree, 8192, false);
  EXPECT_EQ(far.box, nullptr);
}

TEST(BlockQuadTree, OrientedBoxTestsInItsOwnSpace) {
  DivideFolder f = Box(-100, -100, 200, 200);
  L::OrientedBoxRecord obb;
  obb.rotation = {0, 0.78539816f, 0};  // 45 degrees about y
  obb.scale = {10, 10, 10};
  f.orientedBox = obb;
  const BlockAABB box(f);
  EXPECT_TRUE(box.Contains({0, 0, 13}));  // inside the rotated square
  EXPECT_FALSE(box.Contains({9, 0, 9}));  // a corner of the unrotated one
  EXPECT_NEAR(box.Distance({0, 0, 0}), 0.0f, 1e-6f);
}

TEST(SeamlessBlocks, RingOrderMatchesAnIndependentWalk) {
  for (std::int32_t width : {1, 3, 7, 31}) {
    const auto order = L::SeamlessRingOrder(width);
    const std::int32_t rings = width / 2;
    ASSERT_EQ(order.size(), static_cast<std::size_t>((2 * rings + 1) * (2 * rings + 1))) << width;
    std::set<std::pair<int, int>> seen;
    for (std::size_t i = 0; i < order.size(); ++i) {
      const auto& o = order[i];
      EXPECT_EQ(o.ring, std::max(std::abs(o.dx), std::abs(o.dz)));  // Chebyshev ring
      if (i > 0) EXPECT_GE(o.ring, order[i - 1].ring);
      EXPECT_TRUE(seen.insert({o.dx, o.dz}).second);
    }
  }
  const auto order = L::SeamlessRingOrder(7);
  EXPECT_EQ(order.size(), 49u);
  EXPECT_EQ(std::make_pair(order[1].dx, order[1].dz), std::make_pair(-1, 0));
  EXPECT_EQ(std::make_pair(order[2].dx, order[2].dz), std::make_pair(-1, 1));
  // Ring 2: (-2,0), (-2,2), then the cells between the diagonal and its axes.
  EXPECT_EQ(std::make_pair(order[9].dx, order[9].dz), std::make_pair(-2, 0));
  EXPECT_EQ(std::make_pair(order[10].dx, order[10].dz), std::make_pair(-2, 2));
  EXPECT_EQ(std::make_pair(order[11].dx, order[11].dz), std::make_pair(-1, 2));
  EXPECT_EQ(std::make_pair(order[12].dx, order[12].dz), std::make_pair(-2, 1));
  L::SeamlessBlocks table;
  EXPECT_TRUE(table.WidthsChanged());
  EXPECT_FALSE(table.WidthsChanged());
  EXPECT_EQ(table.GetSlot(961), nullptr);
  table.SetSlot(961, nullptr, 0);
  EXPECT_EQ(table.CountFilled(), 0u);
}

TEST(DisableObjects, KindMaskAndLists) {
  using M = Application::Scene::Actor::Map::Instance::DisableObjectManager;
  struct Case {
    std::uint32_t mask;
    std::vector<std::int32_t> disabled;
  };
  const Case cases[] = {
      {0x1FF, {}}, {0, {1, 2, 15, 6, 7, 8, 9, 11, 13}}, {0x1FE, {1}}, {0x004, {1, 2, 6, 7, 8, 9, 11, 13}}};
  for (const Case& c : cases) {
    M manager;
    manager.SetKindMask(c.mask);
    for (std::int32_t type = 0; type < 25; ++type) {
      const bool expectDisabled = std::find(c.disabled.begin(), c.disabled.end(), type) != c.disabled.end();
      EXPECT_EQ(manager.IsKindAllowed(type), !expectDisabled) << c.mask << " " << type;
    }
  }
  M manager;
  EXPECT_TRUE(manager.DisableModel("lay", 2, "m"));
  EXPECT_FALSE(manager.DisableModel("lay", 2, "m"));
  EXPECT_FALSE(manager.IsModelAllowed("lay", 2, "m"));
  EXPECT_TRUE(manager.IsModelAllowed("lay", 1, "m"));
  manager.DisableKind(4);
  manager.AddLayout("lay");
  EXPECT_TRUE(manager.EnableKind(4));
  EXPECT_FALSE(manager.EnableKind(4));
  EXPECT_EQ(manager.ModelCount(), 1u);
  EXPECT_EQ(manager.LayoutCount(), 1u);
}

TEST(MarkerEvent, SixtyBytesWithTheIdCut) {
  namespace I = Application::Scene::Actor::Map::Instance;
  const std::string longId(40, 'm');
  const std::string id31(31, 'k');
  for (const std::string& id : {longId, id31}) {
    I::MarkerEventFields fields;
    fields.layoutId = -2;
    fields.blockId = 3;
    fields.index = 9;
    fields.loadKey = 0x03C10000u;
    fields.id = id.c_str();
    fields.position[1] = 2.5f;
    const auto event = I::BuildMarkerEvent(fields);
    static_assert(std::tuple_size_v<decltype(event)> == 60);
    EXPECT_EQ(event[0], 0xFE);
    EXPECT_EQ(event[2], 3);
    EXPECT_EQ(event[4], 9);
    EXPECT_EQ(R::ReadU32(event.data() + 8), 0x03C10000u);
    const std::string got(reinterpret_cast<const char*>(event.data() + 12));
    EXPECT_EQ(got, id.substr(0, 31));
    float y;
    std::memcpy(&y, event.data() + 48, 4);
    EXPECT_EQ(y, 2.5f);
  }
}

TEST(DivideFolderRecord, WrittenFoldersReadBackAndDamagedOnesAreRefused) {
  Tools::MapData::DivideFolderRecord record =
      Folder("blk_long_name_of_more_than_thirty_one", 10, 20, 30, -3, 4);
  record.words = {1, 2, 3};
  record.areas = {{"lay", "link"}};
  record.attribute = 96;
  record.priority = 97;
  record.flags = 0x19;
  record.secondAttribute = 99;
  record.hasOrientedBox = true;
  record.orientedBox.scale = {2, 3, 4};
  std::vector<std::uint32_t> offsets;
  const auto image = Tools::MapData::WriteDivideFolders({record}, offsets);
  const auto folder = L::ReadDivideFolder(image.data(), image.size(), offsets[0]);
  ASSERT_TRUE(folder);
  EXPECT_EQ(folder->name, record.name.substr(0, 31));
  EXPECT_EQ(folder->x, -3);
  EXPECT_EQ(folder->z, 4);
  EXPECT_EQ(folder->boxMax.x, 40.0f);
  EXPECT_EQ(folder->words, (std::vector<std::uint32_t>{1, 2, 3}));
  ASSERT_EQ(folder->areas.size(), 1u);
  EXPECT_EQ(folder->areas[0].linkName, "link");
  EXPECT_EQ(folder->priority, 97);
  EXPECT_TRUE(folder->IsResident());
  ASSERT_TRUE(folder->orientedBox);
  EXPECT_EQ(folder->orientedBox->scale.z, 4.0f);
  struct Case {
    const char* what;
    std::size_t at;
    std::uint32_t value;
  };
  const Case cases[] = {{"name offset", 8, 0xFFFFFF00u},
                        {"word count", 84, 0x40000000u},
                        {"word list", 80, 0xFFFFFFF0u},
                        {"area count", 92, 0x10000000u},
                        {"oriented box", 100, 0xFFFFFFC0u}};
  for (const Case& c : cases) {
    auto damaged = image;
    for (int i = 0; i < 4; ++i)
      damaged[c.at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(c.value >> (8 * i));
    EXPECT_FALSE(L::ReadDivideFolder(damaged.data(), damaged.size(), 0)) << c.what;
  }
  EXPECT_FALSE(L::ReadDivideFolder(image.data(), 100, 0));
}

}  // namespace
}  // namespace Application::Scene::Actor::Map::Test

namespace Application::Scene::Actor::Map::Test {
namespace {

TEST(BindInfo, EntriesNamesAndOrder) {
  FakeBaseObject effect(15, "fx", {});
  FakeBaseObject model(2, "model", {});
  L::BaseObjectResourceBindInfo fx(nullptr, &effect);
  EXPECT_EQ(fx.AddEntry(1, {}, "first", 5, nullptr), 0);
  EXPECT_EQ(fx.AddEntry(2, {}, "second", 5, nullptr), 0);  // effect entries go to the front
  EXPECT_STREQ(fx.EntryAt(0)->name.data(), "second");
  EXPECT_STREQ(fx.EntryAt(1)->name.data(), "first");
  L::BaseObjectResourceBindInfo info(nullptr, &model);
  EXPECT_EQ(info.AddEntry(1, {}, "a_texture_name_longer_than_15", R::kTypeTexture, nullptr), 0);
  EXPECT_EQ(info.AddEntry(2, {}, "b", R::kTypeTexture, nullptr), 1);
  EXPECT_STREQ(info.EntryAt(0)->name.data(), "a_texture_name_");
  EXPECT_EQ(info.FindEntry("a_texture_name_other", R::kTypeTexture), 0);  // first 15 characters
  EXPECT_EQ(info.FindEntry("b", R::kTypeLayout), -1);
  EXPECT_EQ(info.IsReady(), 2);
  EXPECT_TRUE(info.IsReloadRequested());
  EXPECT_EQ(info.GetResourceNode(7), nullptr);
  EXPECT_FALSE(info.OnReferenceRequest("tex", R::kTypeTexture));  // no block: nothing taken
  // The entry operations by index; a missing index answers none and changes nothing.
  info.SetEntryBuildHandle(1, 77);
  info.SetPending(1);
  EXPECT_EQ(info.GetEntryBuildHandle(1), 77u);
  EXPECT_TRUE(info.IsPending(1));
  info.ClearPending(1);
  EXPECT_FALSE(info.IsPending(1));
  EXPECT_EQ(info.GetEntryFileKey(1), 2u);
  EXPECT_EQ(info.GetEntryType(1), R::kTypeTexture);
  EXPECT_STREQ(info.GetEntryName(1), "b");
  EXPECT_STREQ(info.GetEntryPath(1), "");
  EXPECT_EQ(info.GetEntryResource(1), nullptr);
  info.SetPending(9);
  info.SetEntryBuildHandle(9, 5);
  EXPECT_FALSE(info.IsPending(9));
  EXPECT_EQ(info.GetEntryBuildHandle(9), 0u);
  EXPECT_EQ(info.GetEntryName(9), nullptr);
  EXPECT_EQ(info.GetEntryType(9), 0u);
  info.ResetEntry(1);
  EXPECT_EQ(info.GetEntryBuildHandle(1), 0u);
  info.ResetEntry(0);
  EXPECT_STREQ(info.EntryAt(0)->name.data(), "");
}

}  // namespace
}  // namespace Application::Scene::Actor::Map::Test

namespace Application::Scene::Actor::Map::Test {
namespace {

// Instances added in a random order of types keep the order a multimap from
// type to instance gives (by type, then as added), through removals and adds
// after reads; the per-type copies and counts follow it.
TEST(InstanceContainers, EntriesKeepTheOrderOfAMultimapByType) {
  namespace I = Application::Scene::Actor::Map::Instance;
  std::vector<std::unique_ptr<FakeBaseObject>> bases;
  for (std::int32_t type = 1; type <= 6; ++type)
    bases.push_back(std::make_unique<FakeBaseObject>(type, "base" + std::to_string(type),
                                                     std::vector<FakeBaseObject::Res>{}));
  std::mt19937 random(7);
  std::vector<std::unique_ptr<FakeInstance>> instances;
  for (int i = 0; i < 200; ++i)
    instances.push_back(
        std::make_unique<FakeInstance>(bases[random() % bases.size()].get(), "i" + std::to_string(i)));
  I::InstanceMapContainer container;
  std::multimap<std::int32_t, L::IMapInstance*> reference;
  const auto add = [&](FakeInstance* instance) {
    container.AddInstance(instance);
    reference.emplace(instance->GetBaseObject()->GetKind(), instance);
  };
  const auto expectSameOrder = [&](const char* step) {
    SCOPED_TRACE(step);
    std::vector<L::IMapInstance*> all;
    container.CollectByType(all, I::InstanceMapContainer::kAnyType);
    std::vector<L::IMapInstance*> expected;
    for (const auto& [type, instance] : reference) expected.push_back(instance);
    EXPECT_EQ(all, expected);
    for (std::int32_t type = 1; type <= 6; ++type) {
      I::InstanceVectorContainer copy;
      container.CopyTo(type, copy);
      std::vector<L::IMapInstance*> ofType;
      const auto [first, last] = reference.equal_range(type);
      for (auto it = first; it != last; ++it) ofType.push_back(it->second);
      EXPECT_EQ(copy.Entries(), ofType) << "type " << type;
    }
  };
  for (int i = 0; i < 150; ++i) add(instances[static_cast<std::size_t>(i)].get());
  expectSameOrder("added");
  for (int i = 0; i < 150; i += 7) {
    container.RemoveInstance(instances[static_cast<std::size_t>(i)].get());
    for (auto it = reference.begin(); it != reference.end(); ++it) {
      if (it->second == instances[static_cast<std::size_t>(i)].get()) {
        reference.erase(it);
        break;
      }
    }
  }
  expectSameOrder("removed");
  for (int i = 150; i < 200; ++i) add(instances[static_cast<std::size_t>(i)].get());
  expectSameOrder("added after reads");
  container.Clear();
  reference.clear();
  expectSameOrder("cleared");
}

TEST(InstanceContainers, SearchesByTypeAndName) {
  namespace I = Application::Scene::Actor::Map::Instance;
  FakeBaseObject light(4, "lamp_base", {});
  FakeBaseObject marker(5, "marker_base", {});
  FakeInstance lamp1(&light, "lamp");
  FakeInstance lamp2(&light, "lamp_2");
  FakeInstance spot(&marker, "lamp");  // same id, another type
  I::InstanceMapContainer container;
  EXPECT_EQ(container.FindInstanceByName("lamp"), nullptr);  // empty
  for (FakeInstance* i : {&lamp1, &spot, &lamp2}) container.AddInstance(i);
  struct Case {
    std::int32_t type;
    const char* name;
    L::IMapInstance* found;
  };
  const Case cases[] = {{4, "lamp", &lamp1},  {5, "lamp", &spot},     {4, "lamp_2", &lamp2},
                        {6, "lamp", nullptr}, {5, "lamp_2", nullptr}, {4, "Lamp", nullptr}};
  for (const Case& c : cases) EXPECT_EQ(container.FindInstance(c.type, c.name), c.found) << c.type << c.name;
  EXPECT_EQ(container.FindInstanceByName("lamp"), &lamp1);
  std::vector<L::IMapInstance*> out;
  container.CollectByType(out, I::InstanceMapContainer::kAnyType);
  EXPECT_EQ(out.size(), 3u);
  out.clear();
  container.CollectByTypeAndBaseName(out, "lamp_base", 4);
  EXPECT_EQ(out, (std::vector<L::IMapInstance*>{&lamp1, &lamp2}));
  out.clear();
  container.CollectByTypeAndBaseName(out, nullptr, 5);
  EXPECT_EQ(out, (std::vector<L::IMapInstance*>{&spot}));
  container.RemoveInstance(&lamp1);
  EXPECT_EQ(container.FindInstance(4, "lamp"), nullptr);
}

// A unit tree's owner instance with its members (members report the owner
// and their position in its unit).
class UnitInstance : public FakeInstance {
 public:
  using FakeInstance::FakeInstance;
  L::IMapInstance* GetUnitOwner() const override { return owner; }
  std::int32_t GetUnitPosition() const override { return position; }
  void CollectUnitMembers(std::vector<L::IMapInstance*>& out) const override {
    out.insert(out.end(), members.begin(), members.end());
  }
  bool HasTypeObject() const override { return typeObject; }
  L::IMapInstance* owner = nullptr;
  std::int32_t position = 0;
  std::vector<L::IMapInstance*> members;
  bool typeObject = false;
};

TEST(InstanceContainers, UnitTreesBringTheirMembersAndAreSearchedByOwner) {
  namespace I = Application::Scene::Actor::Map::Instance;
  FakeBaseObject treeBase(18, "tree_base", {});
  FakeBaseObject lightBase(4, "lamp_base", {});
  FakeBaseObject soundBase(6, "se_base", {});
  UnitInstance tree(&treeBase, "camp");
  UnitInstance lampA(&lightBase, "lamp_a");
  UnitInstance lampB(&lightBase, "lamp_b");
  UnitInstance fire(&soundBase, "fire");
  UnitInstance loose(&lightBase, "loose");
  for (auto [member, position] : {std::pair{&lampA, 1}, {&lampB, 2}, {&fire, 3}}) {
    member->owner = &tree;
    member->position = position;
    tree.members.push_back(member);
  }
  lampB.typeObject = true;
  loose.typeObject = true;

  I::InstanceMapContainer container;
  container.AddLayoutInstances({&tree, &loose});
  EXPECT_EQ(container.Size(), 5u) << "the tree's members come with it";
  EXPECT_EQ(container.FindUnitOwnerByName("camp"), &tree);
  EXPECT_EQ(container.FindUnitOwnerByName("loose"), nullptr);

  struct Case {
    const char* name;
    const char* owner;
    std::int32_t type;
    std::int32_t position;
    std::vector<L::IMapInstance*> expected;
  };
  const std::vector<Case> cases = {
      {"any type, any position", "camp", I::InstanceSearches::kAnyType, 0, {&lampA, &lampB, &fire}},
      {"lights only", "camp", 4, 0, {&lampA, &lampB}},
      {"the second member", "camp", I::InstanceSearches::kAnyType, 2, {&lampB}},
      {"type and position must both match", "camp", 6, 2, {}},
      {"an unknown owner", "other", I::InstanceSearches::kAnyType, 0, {}},
  };
  for (const Case& c : cases) {
    std::vector<L::IMapInstance*> out;
    container.CollectByTypeAndUnitOwner(out, c.owner, c.type, c.position);
    EXPECT_EQ(out, c.expected) << c.name;
  }
  std::vector<L::IMapInstance*> out;
  container.CollectByUnitOwner(out, "camp");
  EXPECT_EQ(out.size(), 3u);
  out.clear();
  container.CollectByTypeAndBaseName(out, "tree_base", 18);
  EXPECT_EQ(out, (std::vector<L::IMapInstance*>{&tree, &lampA, &lampB, &fire}))
      << "a tree brings its members";
  EXPECT_EQ(container.CountWithTypeObject(4), 2u);

  I::InstanceVectorContainer lights;
  container.CopyTo(4, lights);
  EXPECT_EQ(lights.Entries(), (std::vector<L::IMapInstance*>{&lampA, &lampB, &loose}));
  EXPECT_EQ(lights.FindUnitOwnerByName("camp"), &tree) << "copied entries keep their owner";
  I::InstanceVectorContainer sounds;
  sounds.AddLayoutInstancesOfType(6, {&tree, &loose});
  EXPECT_EQ(sounds.Entries(), (std::vector<L::IMapInstance*>{&fire})) << "members of the type only";
  I::KindCounters all{};
  I::KindCounters made{};
  lights.CountByKind(all, made);
  EXPECT_EQ(all[4], 3u);
  EXPECT_EQ(made[4], 2u);
  EXPECT_EQ(lights.CountWithTypeObject(), 2u);
  lights.RemoveInstance(&lampB);
  EXPECT_EQ(lights.Entries(), (std::vector<L::IMapInstance*>{&lampA, &loose}));
}

}  // namespace
}  // namespace Application::Scene::Actor::Map::Test
