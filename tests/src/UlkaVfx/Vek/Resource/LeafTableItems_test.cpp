// Leaf-instance groups, item usable bits and leaf lists, child items, and
// effects of loose leaf-instance items, all from written files through the
// node factories.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "src/Vfx/Vek/BaseActor.h"
#include "tests/src/UlkaVfx/Vek/Resource/EffectResourceFixture.h"

namespace ExR = YORB::Ulka::Engine::Vfx::Vek::ExResource;

namespace Vek = YORB::Ulka::Engine::Vfx::Vek;

namespace UR = YORB::Ulka::Engine::UlkaVfx::Vek::Resource;

namespace W = Corvane::Tools::EffectData;

namespace {

using namespace YORB::Ulka::Engine::UlkaVfx::Vek::EffectResourceTests;
using IEffect = YORB::Ulka::Engine::Common::ISceneObject::IEffect;
using IEffectResolver = YORB::Ulka::Engine::Vfx::IVfxObject::IEffectResolver;

// The engine face of a made group: the members' leaves it was made of.
struct WrappedGroup : WrappedEffect {
  std::vector<const Vek::Data::BaseLeaf*> leaves;
};
IEffect* WrapGroup(const Vek::Data::BaseLeaf* const* leaves, std::size_t count, IEffectResolver* resolver) {
  auto* group = new WrappedGroup;
  group->leaves.assign(leaves, leaves + count);
  group->resolver = resolver;
  return group;
}

constexpr std::uint32_t I1 = W::LeafinsItemId(1), I2 = W::LeafinsItemId(2), I3 = W::LeafinsItemId(3);
constexpr std::uint32_t G1 = W::LeafinsGroupId(1), G2 = W::LeafinsGroupId(2);

// Three instances over the three items of "tbl" and two groups.
W::LeafinsFile GroupFile(std::vector<W::LeafinsFileGroup> groups = {{G1, {I1, I2}}, {G2, {I3, I1}}},
                         std::uint16_t version = 8) {
  W::LeafinsFile f{"grp", version, {}, std::move(groups)};
  for (std::uint32_t i = 1; i <= 3; ++i)
    f.items.push_back({W::LeafinsItemId(i), "tbl", W::LeafItemId(i), {}});
  return f;
}

struct Items : Resources {
  Items() { reference->SetGroupEffectWrapper(&WrapGroup); }
  void MakeEffectsAndTable(int count = 3) {
    for (int i = 0; i < count; ++i) Make<UR::EffectResourceSgnode>(EffectFile("fx" + std::to_string(i)));
    table = Make<UR::LeafResourceSgnode>(LeafFile(count), "tbl");
  }
  UR::LeafinsResourceSgnode* MakeGroups(const W::LeafinsFile& file) {
    groups = Make<UR::LeafinsResourceSgnode>(W::WriteLeafinsFile(file), "grp");
    return groups;
  }
  ExR::ExLeafinsResource* Ins() const { return As<ExR::ExLeafinsResource>(groups); }
  const Vek::Data::BaseLeaf* Instance(std::uint32_t id) const {
    return Ins()->FindOrCreateLeafins(id, false, nullptr);
  }
  std::vector<const Vek::Data::BaseLeaf*> Instances(std::initializer_list<std::uint32_t> ids) const {
    std::vector<const Vek::Data::BaseLeaf*> out;
    for (std::uint32_t id : ids) out.push_back(Instance(id));
    return out;
  }

  UR::LeafResourceSgnode* table = nullptr;
  UR::LeafinsResourceSgnode* groups = nullptr;
};

// A version-8 table's groups are built in either arrival order of the
// files; a group item makes one group effect of its members' instances in
// member order, with the creator as resolver, and answers the placement of
// its first member that has one.
TEST_F(Items, GroupsBuildInBothArrivalOrdersAndMakeGroupEffects) {
  for (const bool groupsFirst : {true, false}) {
    SCOPED_TRACE(groupsFirst ? "groups first" : "groups last");
    reference->ClearResources();
    if (groupsFirst) MakeGroups(GroupFile());
    MakeEffectsAndTable();
    if (!groupsFirst) MakeGroups(GroupFile());
    ASSERT_TRUE(Ins()->IsBuilt()) << groups->FormatResult(groups->GetResult());
    EXPECT_EQ(Ins()->GetGroupCount(), 2u);
    EXPECT_EQ(Ins()->GetBuiltGroupCount(), 2u);

    Creator creator;
    creator.Initialize(static_cast<ILeafTableNode*>(groups));
    struct Case {
      std::uint32_t group;
      std::vector<const Vek::Data::BaseLeaf*> members;
    } cases[] = {{G1, Instances({I1, I2})}, {G2, Instances({I3, I1})}};
    for (const Case& c : cases) {
      auto* made = static_cast<WrappedGroup*>(Keep(creator.CreateEffect(static_cast<std::int32_t>(c.group))));
      ASSERT_NE(made, nullptr) << c.group;
      EXPECT_EQ(made->leaves, c.members);
      EXPECT_EQ(made->resolver, &creator);
    }
    // The group answers the placement as its members do.
    float box[2][4] = {}, groupBox[2][4] = {};
    float a = 0, b = 0, ga = 0, gb = 0;
    const bool member = creator.QueryLeafValues(static_cast<std::int32_t>(I3), box, a, b) ||
                        creator.QueryLeafValues(static_cast<std::int32_t>(I1), box, a, b);
    EXPECT_EQ(creator.QueryLeafValues(static_cast<std::int32_t>(G2), groupBox, ga, gb), member);
    if (member) {
      EXPECT_EQ(std::memcmp(box, groupBox, sizeof(box)), 0);
    }
    // Only instance items name leaf tables.
    std::uint8_t ids[1][16] = {};
    std::int32_t found = 0;
    EXPECT_FALSE(creator.CollectLeafTableIds(static_cast<std::int32_t>(G1), ids, 1, &found));
  }
}

// Groups that cannot be made, and tables whose group fields are not read or
// are refused: each case with the table's state and codes.
TEST_F(Items, GroupCasesAsATable) {
  MakeEffectsAndTable();
  const auto wrongKind = GroupFile({{W::LeafinsItemId(7), {I1}}});
  const auto sameIdAsItem = GroupFile({{G1, {I1}}, {G1, {I2}}});
  auto outside = W::WriteLeafinsFile(GroupFile({{G1, {I1, I2}}}));
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    bool built;
    std::size_t groupCount;
    std::uint16_t buildCode;   // after the build
    std::uint16_t effectCode;  // after asking G1 for an effect
  } cases[] = {
      {"a member that is no instance item", W::WriteLeafinsFile(GroupFile({{G1, {I1, W::LeafinsItemId(9)}}})),
       false, 1, ExR::ExLeafinsResource::kGroupReference, ExR::ExLeafinsResource::kMissingGroup},
      {"a member of another kind", W::WriteLeafinsFile(GroupFile({{G1, {I1, W::LeafItemId(1)}}})), false, 1,
       ExR::ExLeafinsResource::kGroupReference, ExR::ExLeafinsResource::kMissingGroup},
      {"no members", W::WriteLeafinsFile(GroupFile({{G1, {}}})), false, 1,
       ExR::ExLeafinsResource::kGroupReference, ExR::ExLeafinsResource::kMissingGroup},
      {"version 7 ignores its groups", W::WriteLeafinsFile(GroupFile({{G1, {I1}}}, 7)), true, 0, 0,
       ExR::ExLeafinsResource::kMissingGroup},
      {"a group id of the instance kind", W::WriteLeafinsFile(wrongKind), false, 0,
       ExR::ExLeafinsResource::kVersion, ExR::ExLeafinsResource::kVersion},
      {"two groups of one id", W::WriteLeafinsFile(sameIdAsItem), false, 0, ExR::ExLeafinsResource::kVersion,
       ExR::ExLeafinsResource::kVersion},
      // Refused data is not built at all (it used to be accepted and built).
      {"an instance item of the leaf kind",
       W::WriteLeafinsFile({"grp", 8, {{W::LeafItemId(1), "tbl", 1, {}}}}), false, 0,
       ExR::ExLeafinsResource::kVersion, ExR::ExLeafinsResource::kVersion},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* node = Make<UR::LeafinsResourceSgnode>(c.bytes, "grp");
    auto* ins = As<ExR::ExLeafinsResource>(node);
    EXPECT_EQ(ins->IsBuilt(), c.built);
    EXPECT_EQ(ins->GetGroupCount(), c.groupCount);
    EXPECT_EQ(ins->GetResult(), c.buildCode) << node->FormatResult(node->GetResult());
    ins->ClearResult();
    Creator creator;
    creator.Initialize(static_cast<ILeafTableNode*>(node));
    EXPECT_EQ(creator.CreateEffect(static_cast<std::int32_t>(G1)), nullptr);
    EXPECT_EQ(ins->GetResult(), c.effectCode);
    reference->RemoveResource(node);
  }
  // A member array reaching past the image is refused with the table.
  std::uint32_t groupsAt = 0;
  constexpr std::size_t kRoot = ExR::kFrameSize + ExR::kRootBlockSize + 4;
  std::memcpy(&groupsAt, outside.data() + kRoot + ExR::LeafRoot::kGroupsAt, 4);
  const std::int32_t huge = 1 << 28;
  std::memcpy(outside.data() + groupsAt + ExR::GroupItem::kMemberCountAt, &huge, 4);
  auto* refused = Make<UR::LeafinsResourceSgnode>(outside, "grp");
  EXPECT_EQ(refused->GetResult(), ExR::ExLeafinsResource::kVersion);
  EXPECT_FALSE(refused->GetExResource()->IsBuilt());
}

// Usable bits by item kind: a table answers only for its own kinds and for
// items with something built; an unusable group makes no effect (code 13).
TEST_F(Items, UsableBitsByItemKind) {
  MakeEffectsAndTable();
  MakeGroups(GroupFile());
  struct Case {
    const char* name;
    UR::LeafTableSgnode* node;
    std::uint32_t id;
    bool answers;
  } cases[] = {
      {"leaf item", table, W::LeafItemId(1), true},
      {"unknown leaf item", table, W::LeafItemId(9), false},
      {"instance id on a leaf table", table, I1, false},
      {"instance item", groups, I2, true},
      {"group item", groups, G1, true},
      {"leaf id on an instance table", groups, W::LeafItemId(1), false},
      {"unknown group", groups, W::LeafinsGroupId(9), false},
      {"kind 5", groups, (5u << 16) | 1, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.node->MakeItemUnusable(static_cast<std::int32_t>(c.id)), c.answers) << c.name;
    EXPECT_EQ(c.node->MakeItemUsable(static_cast<std::int32_t>(c.id)), c.answers) << c.name;
  }
  auto* leaf = As<ExR::ExLeafResource>(table)->FindOrCreateLeaf(W::LeafItemId(2), false, nullptr);
  ASSERT_TRUE(table->MakeItemUnusable(static_cast<std::int32_t>(W::LeafItemId(2))));
  EXPECT_FALSE(leaf->IsUsableSelf());
  ASSERT_TRUE(groups->MakeItemUnusable(static_cast<std::int32_t>(G1)));
  Creator creator;
  creator.Initialize(static_cast<ILeafTableNode*>(groups));
  EXPECT_EQ(creator.CreateEffect(static_cast<std::int32_t>(G1)), nullptr);
  EXPECT_EQ(Ins()->GetResult(), ExR::ExLeafinsResource::kGroupEffect);
  ASSERT_TRUE(groups->MakeItemUsable(static_cast<std::int32_t>(G1)));
  EXPECT_NE(Keep(creator.CreateEffect(static_cast<std::int32_t>(G1))), nullptr);
  EXPECT_EQ(Ins()->GetResult(), 0);
  // Without a group wrapper no group effect is made.
  reference->SetGroupEffectWrapper(nullptr);
  EXPECT_EQ(creator.CreateEffect(static_cast<std::int32_t>(G1)), nullptr);
  EXPECT_EQ(Ins()->GetResult(), ExR::ExLeafinsResource::kGroupEffect);
}

// The leaf list: the built leaves (instances) of the first `capacity`
// entries in item-id order. Items without actor ids count none.
TEST_F(Items, LeafListsAndActorIds) {
  MakeEffectsAndTable();
  MakeGroups(GroupFile());
  auto* leaves = As<ExR::ExLeafResource>(table);
  const Vek::Data::BaseLeaf* expected[] = {leaves->FindOrCreateLeaf(W::LeafItemId(1), false, nullptr),
                                           leaves->FindOrCreateLeaf(W::LeafItemId(2), false, nullptr),
                                           leaves->FindOrCreateLeaf(W::LeafItemId(3), false, nullptr)};
  for (const std::int32_t capacity : {0, 2, 3, 5}) {
    const Vek::Data::BaseLeaf* out[5] = {};
    const std::int32_t n = table->ListLeafData(out, capacity);
    EXPECT_EQ(n, std::min(capacity, 3)) << capacity;
    for (std::int32_t i = 0; i < n; ++i) EXPECT_EQ(out[i], expected[i]) << capacity;
  }
  const Vek::Data::BaseLeaf* out[3] = {};
  ASSERT_EQ(groups->ListLeafData(out, 3), 3);
  EXPECT_EQ(std::vector<const Vek::Data::BaseLeaf*>(out, out + 3), Instances({I1, I2, I3}));
  const std::uint8_t* id = reinterpret_cast<const std::uint8_t*>(1);
  EXPECT_EQ(groups->GetItemActorIdCount(static_cast<std::int32_t>(G1)), 0);
  EXPECT_EQ(groups->GetItemActorId(static_cast<std::int32_t>(G1), 0, &id), 0);
  EXPECT_EQ(id, nullptr);
  EXPECT_EQ(table->GetItemActorIdCount(static_cast<std::int32_t>(W::LeafItemId(9))), 0);
}

// Items carry the ids of the actors (and targets) their effects bind to: a
// leaf and an instance answer them in order (an empty id is a slot without
// actor, 16 bytes the longest id), a group answers its members' in turn; a
// big-endian file answers the same bytes; an item with ids and no control
// list keeps the default root controls and makes effects.
TEST_F(Items, ItemsCarryTheirActorAndTargetIds) {
  for (int i = 0; i < 2; ++i) Make<UR::EffectResourceSgnode>(EffectFile("fx" + std::to_string(i)));
  const std::string longest = "camera-target-01";
  auto tableFile = [&](const char* id) {
    W::LeafFile f{id, 8, {{W::LeafItemId(1), "fx0", {}}, {W::LeafItemId(2), "fx1", {}}}};
    f.items[0].actorIds = {W::ActorReferenceId(2), "", longest};
    f.items[0].targetIds = {"t"};
    return W::WriteLeafFile(f);
  };
  auto instanceFile = [&](const char* id, const char* table) {
    W::LeafinsFile f{
        id, 8, {{I1, table, W::LeafItemId(1), {}}, {I2, table, W::LeafItemId(2), {}}}, {{G1, {I1, I2}}}};
    f.items[0].actorIds = {W::ActorReferenceId(5)};
    f.items[1].actorIds = {"x", "yz"};
    return W::WriteLeafinsFile(f);
  };
  auto bytes = [](const std::uint8_t* id, std::int32_t length) {
    return id == nullptr ? std::string("(none)") : std::string(reinterpret_cast<const char*>(id), length);
  };
  struct Order {
    const char* name;
    const char* table;
    const char* instances;
    bool big;
  } orders[] = {{"native", "tbl", "grp", false}, {"big-endian", "tblB", "grpB", true}};
  for (const Order& o : orders) {
    SCOPED_TRACE(o.name);
    auto maybeBig = [&](std::vector<std::uint8_t> b) { return o.big ? W::ToBigEndian(std::move(b)) : b; };
    auto* leafNode = Make<UR::LeafResourceSgnode>(maybeBig(tableFile(o.table)), o.table);
    auto* insNode =
        Make<UR::LeafinsResourceSgnode>(maybeBig(instanceFile(o.instances, o.table)), o.instances);
    ASSERT_TRUE(As<ExR::ExLeafinsResource>(insNode)->IsBuilt())
        << insNode->FormatResult(insNode->GetResult());

    const auto item1 = static_cast<std::int32_t>(W::LeafItemId(1));
    ASSERT_EQ(leafNode->GetItemActorIdCount(item1), 3);
    const std::uint8_t* id = nullptr;
    const std::int32_t first = leafNode->GetItemActorId(item1, 0, &id);
    EXPECT_EQ(bytes(id, first), W::ActorReferenceId(2));
    EXPECT_EQ(leafNode->GetItemActorId(item1, 1, &id), 0);
    EXPECT_EQ(id, nullptr);
    const std::int32_t third = leafNode->GetItemActorId(item1, 2, &id);
    EXPECT_EQ(bytes(id, third), longest);
    const Vek::Data::Leaf* leaf =
        As<ExR::ExLeafResource>(leafNode)->FindOrCreateLeaf(W::LeafItemId(1), false, nullptr);
    ASSERT_NE(leaf, nullptr);
    EXPECT_EQ(leaf->GetTargetIdCount(), 1);
    EXPECT_EQ(leaf->FindActorIdBytes(reinterpret_cast<const std::uint8_t*>(longest.data()), longest.size()),
              2);
    EXPECT_EQ(leafNode->GetItemActorIdCount(static_cast<std::int32_t>(W::LeafItemId(2))), 0);

    EXPECT_EQ(insNode->GetItemActorIdCount(static_cast<std::int32_t>(I1)), 1);
    const std::int32_t own = insNode->GetItemActorId(static_cast<std::int32_t>(I1), 0, &id);
    EXPECT_EQ(bytes(id, own), W::ActorReferenceId(5));
    // The group: I1's one id, then I2's two.
    ASSERT_EQ(insNode->GetItemActorIdCount(static_cast<std::int32_t>(G1)), 3);
    const std::int32_t last = insNode->GetItemActorId(static_cast<std::int32_t>(G1), 2, &id);
    EXPECT_EQ(bytes(id, last), "yz");
    EXPECT_EQ(insNode->GetItemActorId(static_cast<std::int32_t>(G1), 3, &id), 0);
    EXPECT_EQ(id, nullptr);

    // The creator as resolver: an id's first four bytes name owner id + 100,
    // which the context's finder turns into an actor. The effect's slots
    // follow the item's ids: the first binds, the empty one and the unknown
    // one stay empty.
    struct OwnerCreator : EffectCreator {
      std::uint32_t ResolveAttachment(const std::uint8_t* id, std::int32_t) override {
        std::uint32_t reference = 0;
        std::memcpy(&reference, id, sizeof reference);
        return reference + 100;
      }
    } creator;
    Vek::BaseActor actor;
    context->SetActorFinder([&actor](std::uint32_t owner) -> YORB::Ulka::Engine::Vfx::IVfxObject::IActor* {
      return owner == 102 ? &actor : nullptr;
    });
    creator.Initialize(static_cast<ILeafTableNode*>(leafNode));
    WrappedEffect* made = Keep(creator.CreateEffect(item1));
    ASSERT_NE(made, nullptr);
    ASSERT_EQ(made->core->GetActorSlotCount(), 3u);
    EXPECT_EQ(made->core->GetActor(0), &actor);
    EXPECT_EQ(made->core->GetActor(1), nullptr);
    EXPECT_EQ(made->core->GetActor(2), nullptr);
    made->core->Kill();
    context->SetActorFinder(nullptr);
  }
}

// Id lists the reader cannot back are refused with the item: an id longer
// than 16 bytes, a list running past the image, a negative count. Nothing is
// read outside the image (the sanitizers watch).
TEST_F(Items, DamagedIdListsRefuseTheirItem) {
  Make<UR::EffectResourceSgnode>(EffectFile("fx0"));
  W::LeafFile f{"bad", 8, {{W::LeafItemId(1), "fx0", {}}}};
  f.items[0].actorIds = {"a"};
  const std::vector<std::uint8_t> good = W::WriteLeafFile(f);
  std::uint32_t item = 0;
  {
    auto* probe = Make<UR::LeafResourceSgnode>(good, "probe");
    item = As<ExR::ExLeafResource>(probe)->FindItemInTree(W::LeafItemId(1));
    ASSERT_NE(item, 0u);
    EXPECT_EQ(probe->GetItemActorIdCount(static_cast<std::int32_t>(W::LeafItemId(1))), 1);
    reference->RemoveResource(probe);
  }
  auto patched = [&](std::uint32_t at, std::uint32_t value) {
    std::vector<std::uint8_t> b = good;
    std::memcpy(b.data() + at, &value, sizeof value);
    return b;
  };
  W::LeafFile tooLong = f;
  tooLong.items[0].actorIds = {std::string(17, 'a')};
  std::uint32_t list = 0;
  std::memcpy(&list, good.data() + item + ExR::LeafItem::kActorIdsAt, sizeof list);
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
  } cases[] = {
      {"an id of 17 bytes", W::WriteLeafFile(tooLong)},
      {"a length past 16 in place", patched(list + ExR::ObjectIdEntry::kLengthAt, 0xFFFF)},
      {"a count past the image", patched(item + ExR::LeafItem::kActorIdCountAt, 1u << 20)},
      {"a negative count", patched(item + ExR::LeafItem::kTargetIdCountAt, 0xFFFFFFFFu)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* node = Make<UR::LeafResourceSgnode>(c.bytes, "bad");
    auto* table = As<ExR::ExLeafResource>(node);
    EXPECT_EQ(table->FindOrCreateLeaf(W::LeafItemId(1), false, nullptr), nullptr);
    EXPECT_EQ(node->GetItemActorIdCount(static_cast<std::int32_t>(W::LeafItemId(1))), 0);
    EXPECT_FALSE(table->IsBuilt());
    reference->RemoveResource(node);
  }
}

// A leaf-instance build under a 1 µs budget (one item or group per call)
// resumes at the next item, then runs the group pass, which resumes at the
// next group.
TEST_F(Items, BudgetedBuildResumesInTheGroupPass) {
  MakeEffectsAndTable();
  exManager->SetImmediate(false);
  MakeGroups(GroupFile());
  struct Step {
    std::size_t instances, groups;
    bool inGroupPass;
    std::uint16_t resume;
  } steps[] = {{1, 0, false, 1}, {2, 0, false, 2}, {3, 0, true, 0}, {3, 1, true, 1}};
  for (const Step& s : steps) {
    EXPECT_FALSE(exManager->Process(1));
    EXPECT_EQ(Ins()->GetBuiltCount(), s.instances);
    EXPECT_EQ(Ins()->GetBuiltGroupCount(), s.groups);
    EXPECT_EQ(Ins()->IsInGroupPass(), s.inGroupPass);
    EXPECT_EQ(Ins()->GetResumeIndex(), s.resume);
    EXPECT_FALSE(Ins()->IsBuilt());
  }
  EXPECT_TRUE(exManager->Process(1));
  EXPECT_TRUE(Ins()->IsBuilt());
  EXPECT_EQ(Ins()->GetBuiltGroupCount(), 2u);
}

// The leaf table going drops the instances built on it and their groups
// (an effect made before keeps its data); a new table makes all whole.
TEST_F(Items, GroupsGoWithTheirMembersLeafTable) {
  MakeEffectsAndTable();
  MakeGroups(GroupFile());
  ASSERT_TRUE(Ins()->IsBuilt());
  reference->RemoveResource(table);
  EXPECT_FALSE(Ins()->IsBuilt());
  EXPECT_EQ(Ins()->GetBuiltCount(), 0u);
  EXPECT_EQ(Ins()->GetBuiltGroupCount(), 0u);
  table = Make<UR::LeafResourceSgnode>(LeafFile(3), "tbl");
  EXPECT_TRUE(Ins()->IsBuilt()) << groups->FormatResult(groups->GetResult());
  EXPECT_EQ(Ins()->GetBuiltGroupCount(), 2u);
}

// Big-endian leaf-instance tables with groups load equal to native ones.
TEST_F(Items, BigEndianGroupsLoadEqualToNative) {
  MakeEffectsAndTable();
  const auto native = W::WriteLeafinsFile(GroupFile());
  const auto big = W::ToBigEndian(native);
  ASSERT_FALSE(big.empty());
  ASSERT_NE(big, native);
  groups = Make<UR::LeafinsResourceSgnode>(big, "grp");
  ASSERT_TRUE(Ins()->IsBuilt()) << groups->FormatResult(groups->GetResult());
  Creator creator;
  creator.Initialize(static_cast<ILeafTableNode*>(groups));
  auto* made = static_cast<WrappedGroup*>(Keep(creator.CreateEffect(static_cast<std::int32_t>(G2))));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->leaves, Instances({I3, I1}));
}

// ---- child items ---------------------------------------------------------------

// The expected depth-first order of a written item tree: an item, its
// children, then the next item.
void DepthFirst(const std::vector<W::LeafFileItem>& items, std::vector<const W::LeafFileItem*>& out) {
  for (const auto& item : items) {
    out.push_back(&item);
    DepthFirst(item.children, out);
  }
}

W::LeafFile Tree() {
  W::LeafFile f{"tree", 8, {}};
  W::LeafFileItem a{W::LeafItemId(1), "fxA", {}};
  W::LeafFileItem b{W::LeafItemId(2), "fxB", {}};
  b.children = {{W::LeafItemId(4), "fxD", {}}};
  a.children = {b, {W::LeafItemId(7), "fxChild7", {}}};
  f.items = {a, {W::LeafItemId(5), "fxE", {}}, {W::LeafItemId(7), "fxTop7", {}}};
  return f;
}

// The effect id of the item record found for `id`, "" for none.
std::string FoundEffect(const ExR::ExLeafResource& t, std::uint32_t id) {
  const std::uint32_t at = t.FindItemInTree(id);
  if (at == 0) return "";
  char text[17] = {};
  EXPECT_TRUE(t.Image().Image().Read(at + ExR::LeafItem::kEffectIdAt, text));
  return text;
}

// Items are found anywhere in the tree, depth first, so a child is found
// before a later top-level item of the same id; big-endian files find the
// same; a child array pointing back at the top level ends the walk.
TEST_F(Items, ChildItemsFoundDepthFirst) {
  const W::LeafFile tree = Tree();
  std::vector<const W::LeafFileItem*> order;
  DepthFirst(tree.items, order);
  const auto native = W::WriteLeafFile(tree);
  const auto big = W::ToBigEndian(native);
  ASSERT_FALSE(big.empty());
  for (const auto* bytes : {&native, &big}) {
    SCOPED_TRACE(bytes == &native ? "native" : "big-endian");
    auto* node = Make<UR::LeafResourceSgnode>(*bytes, "tree");
    const auto& t = *As<ExR::ExLeafResource>(node);
    for (const W::LeafFileItem* item : order) {
      // The first item of that id in depth-first order.
      const auto first = std::find_if(order.begin(), order.end(),
                                      [&](const W::LeafFileItem* i) { return i->id == item->id; });
      EXPECT_EQ(FoundEffect(t, item->id), (*first)->effectId) << item->id;
    }
    EXPECT_EQ(FoundEffect(t, W::LeafItemId(99)), "");
    EXPECT_EQ(t.GetItemCount(), 3u);  // children are not top-level items
    reference->RemoveResource(node);
  }
  // D (the grandchild) names the top-level array as its children.
  auto cyclic = native;
  auto* node = Make<UR::LeafResourceSgnode>(native, "tree");
  const auto& t = *As<ExR::ExLeafResource>(node);
  const std::uint32_t d = t.FindItemInTree(W::LeafItemId(4));
  ASSERT_NE(d, 0u);
  const std::uint32_t top = t.Image().Root<std::uint32_t>(ExR::LeafRoot::kItemsAt);
  const std::int32_t three = 3;
  std::memcpy(cyclic.data() + d + ExR::LeafItem::kChildrenAt, &top, 4);
  std::memcpy(cyclic.data() + d + ExR::LeafItem::kChildCountAt, &three, 4);
  auto* loop = Make<UR::LeafResourceSgnode>(cyclic, "tree");
  const auto& l = *As<ExR::ExLeafResource>(loop);
  EXPECT_EQ(FoundEffect(l, W::LeafItemId(99)), "");
  EXPECT_EQ(FoundEffect(l, W::LeafItemId(5)), "fxE");
}

// ---- loose leaf-instance items ------------------------------------------------

std::vector<std::uint8_t> LooseItem(const std::string& table, std::uint32_t leafItem) {
  std::vector<std::uint8_t> item(ExR::LeafinsItem::kSize);
  std::memcpy(item.data() + ExR::LeafinsItem::kLeafTableIdAt, table.data(), table.size());
  std::memcpy(item.data() + ExR::LeafinsItem::kLeafItemIdAt, &leafItem, 4);
  return item;
}

// A creator bound to no table makes effects of loose instance items, each
// through the leaf table it names (found through the given node's
// resources), skipping items that make none; a bound creator makes none.
TEST_F(Items, LooseInstanceItemsMakeEffectsThroughTheirLeafTables) {
  MakeEffectsAndTable();
  MakeGroups(GroupFile());
  std::vector<std::uint8_t> items;
  for (const auto& [id, leafItem] :
       std::vector<std::pair<std::string, std::uint32_t>>{{"tbl", W::LeafItemId(2)},
                                                          {"none", W::LeafItemId(1)},
                                                          {"tbl", W::LeafItemId(9)},
                                                          {"tbl", W::LeafItemId(1)}}) {
    const auto item = LooseItem(id, leafItem);
    items.insert(items.end(), item.begin(), item.end());
  }
  Creator loose;
  std::vector<IEffect*> out{nullptr};  // what was there stays
  loose.AppendEffectsForInstanceItems(groups, items.data(), 4, out);
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0], nullptr);
  auto* leaves = As<ExR::ExLeafResource>(table);
  for (const auto& [at, leafItem] : {std::pair{1, 2u}, std::pair{2, 1u}}) {
    auto* made = Keep(out[static_cast<std::size_t>(at)]);
    EXPECT_EQ(made->resolver, &loose);
    EXPECT_EQ(&made->core->Definition(),
              leaves->FindOrCreateLeaf(W::LeafItemId(leafItem), false, nullptr)->GetDefinition());
    made->core->Kill();
  }
  loose.AppendEffectsForInstanceItems(groups, items.data(), 0, out);
  EXPECT_EQ(out.size(), 3u);
  Creator bound;
  bound.Initialize(static_cast<ILeafTableNode*>(groups));
  EXPECT_EQ(bound.CreateEffectForInstanceItem(groups, items.data()), nullptr);
}

// ---- building for one referenced resource, node operations ----------------------

// A referenced resource's arrival builds only the items that name it: the
// leaves of the items naming one effect, then (leaf-instance table) the
// instances over a leaf table and the groups they complete.
TEST_F(Items, CreateLeavesForBuildsOnlyTheItemsNamingTheResource) {
  exManager->SetImmediate(false);
  W::LeafFile tbl{"tbl", 8, {}};
  const char* effectOf[] = {"fx0", "fx1", "fx0"};
  for (std::uint32_t i = 0; i < 3; ++i) tbl.items.push_back({W::LeafItemId(i + 1), effectOf[i], {}});
  table = Make<UR::LeafResourceSgnode>(W::WriteLeafFile(tbl), "tbl");
  std::vector<UR::EffectResourceSgnode*> effects;
  for (const char* id : {"fx0", "fx1"}) {
    effects.push_back(Make<UR::EffectResourceSgnode>(EffectFile(id)));
    effects.back()->ProcessNow();
  }
  auto* leaves = As<ExR::ExLeafResource>(table);
  ASSERT_EQ(leaves->GetBuiltCount(), 0u);
  std::uint8_t fx0[16] = {'f', 'x', '0'};
  table->CreateLeavesFor(fx0);
  // The items whose effect id is fx0: the first and the third.
  std::size_t naming = 0;
  for (const auto& item : tbl.items) naming += item.effectId == "fx0";
  EXPECT_EQ(leaves->GetBuiltCount(), naming);
  EXPECT_NE(leaves->FindOrCreateLeaf(W::LeafItemId(3), false, nullptr), nullptr);
  EXPECT_EQ(leaves->FindOrCreateLeaf(W::LeafItemId(2), false, nullptr), nullptr);
  EXPECT_FALSE(leaves->IsBuilt());
  std::uint8_t fx1[16] = {'f', 'x', '1'};
  table->CreateLeavesFor(fx1);
  EXPECT_TRUE(leaves->IsBuilt());

  MakeGroups(GroupFile());
  EXPECT_EQ(Ins()->GetBuiltCount(), 0u);
  std::uint8_t other[16] = {'o', 't', 'h'};
  groups->CreateLeavesFor(other);
  EXPECT_EQ(Ins()->GetBuiltCount(), 0u);
  std::uint8_t tblId[16] = {'t', 'b', 'l'};
  groups->CreateLeavesFor(tblId);
  EXPECT_EQ(Ins()->GetBuiltCount(), 3u);
  EXPECT_EQ(Ins()->GetBuiltGroupCount(), 2u);
  EXPECT_TRUE(Ins()->IsBuilt());
}

// The effect node's own effect, data readiness and leaf switch; the
// references every node lists; the tool link's image helpers.
TEST_F(Items, EffectNodeOperationsAndImageHelpers) {
  const auto bytes = W::WriteEffectFile(
      {"fx0", W::WriteInstanceRecord(W::SampleEffect()), {{"mdl", "vmdl"}, {"tex", "vtex"}}, 77});
  auto* fx = Make<UR::EffectResourceSgnode>(bytes);
  ASSERT_TRUE(fx->IsDataReady());
  Creator resolver;
  auto* made = Keep(fx->CreateEffect(&resolver));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->resolver, &resolver);
  made->core->Kill();
  const auto& leaf = *As<ExR::ExEffectResource>(fx)->GetLeaf();
  fx->DisableLeaf();
  EXPECT_FALSE(leaf.IsUsableSelf());
  fx->EnableLeaf();
  EXPECT_TRUE(leaf.IsUsableSelf());

  EXPECT_EQ(fx->GetReferencedResourceCount(), 2);
  EXPECT_EQ(fx->GetReferenceIds(), (std::vector<ExR::ResourceId>{ExR::ResourceId::FromText("mdl"),
                                                                 ExR::ResourceId::FromText("tex")}));
  EXPECT_EQ(fx->GetReferenceTypes(), (std::vector<std::uint32_t>{ExR::kTagModel, ExR::kTagTexture}));
  MakeEffectsAndTable(2);
  EXPECT_EQ(table->GetReferenceIds(), (std::vector<ExR::ResourceId>{ExR::ResourceId::FromText("fx0"),
                                                                    ExR::ResourceId::FromText("fx1")}));

  std::uint8_t id[16] = {};
  const auto leafBytes = LeafFile(1);
  UR::BaseResourceSgnode::GetImageResourceId(id, leafBytes.data(),
                                             static_cast<std::uint32_t>(leafBytes.size()));
  EXPECT_EQ(std::memcmp(id, "tbl\0", 4), 0);
  EXPECT_EQ(UR::BaseResourceSgnode::GetImageDataWord(bytes.data(), static_cast<std::uint32_t>(bytes.size())),
            77u);
  const std::vector<std::uint8_t> garbage(64, 0x5A);
  EXPECT_FALSE(UR::BaseResourceSgnode::ReplaceNodeData(fx, garbage.data(),
                                                       static_cast<std::uint32_t>(garbage.size())));
  EXPECT_TRUE(fx->IsDataReady());
  W::EffectDescription longer = W::SampleEffect();
  longer.lifeLength = 4321;
  const auto replacement = W::WriteEffectFile({"fx0", W::WriteInstanceRecord(longer), {}, 0});
  ASSERT_TRUE(UR::BaseResourceSgnode::ReplaceNodeData(fx, replacement.data(),
                                                      static_cast<std::uint32_t>(replacement.size())));
  EXPECT_EQ(As<ExR::ExEffectResource>(fx)->GetEffectData()->lifeLength, 4321u);
}

// The tool link's pass over a reference: the leaf tables it holds are built
// now, then the leaf-instance tables.
TEST_F(Items, ProcessAllLeafNodesBuildsTheHeldTables) {
  exManager->SetImmediate(false);
  MakeEffectsAndTable();
  MakeGroups(GroupFile());
  for (std::int32_t i = 0; i < reference->GetResourceCount(); ++i) {
    auto* node = static_cast<UR::BaseResourceSgnode*>(reference->GetResource(i));
    if (node->GetKindTag() == ExR::kTagEffect) node->ProcessNow();
  }
  EXPECT_FALSE(table->IsBuilt());
  UR::LeafTableSgnode::ProcessAllLeafinsNodes(*reference);
  EXPECT_FALSE(groups->IsBuilt());  // its leaf table is not built yet
  UR::LeafTableSgnode::ProcessAllLeafNodes(*reference);
  UR::LeafTableSgnode::ProcessAllLeafinsNodes(*reference);
  EXPECT_TRUE(table->IsBuilt());
  EXPECT_TRUE(groups->IsBuilt());
}

}  // namespace
