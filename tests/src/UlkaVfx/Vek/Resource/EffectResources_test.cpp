#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "src/Cut/Scheduler/CutLeaf.h"
#include "src/UlkaVfx/Vek/TempLeaf.h"
#include "src/Vfx/Common/Pool/BasePool.h"
#include "src/Vfx/Vek/ExResource/ExModelResource.h"
#include "src/Vfx/Vek/ExResource/ResourceText.h"
#include "tests/src/UlkaVfx/Vek/Resource/EffectResourceFixture.h"

namespace ExR = YORB::Ulka::Engine::Vfx::Vek::ExResource;

namespace Vek = YORB::Ulka::Engine::Vfx::Vek;

namespace UR = YORB::Ulka::Engine::UlkaVfx::Vek::Resource;

namespace Res = YORB::Ulka::Engine::Dw::SceneGraph::Resource;

namespace W = Corvane::Tools::EffectData;

namespace {

using namespace YORB::Ulka::Engine::UlkaVfx::Vek::EffectResourceTests;

// Written files become nodes through the factories in either arrival order;
// references resolve, every table ends built, and creators bound to the
// table nodes make real effects (the resolver is the creator).
TEST_F(Resources, WrittenFilesThroughFactoriesInBothOrders) {
  for (const bool effectsFirst : {true, false}) {
    SCOPED_TRACE(effectsFirst ? "effects first" : "tables first");
    reference->ClearResources();
    std::vector<UR::BaseResourceSgnode*> effects;
    UR::LeafResourceSgnode* leaf = nullptr;
    UR::LeafinsResourceSgnode* ins = nullptr;
    auto makeEffects = [&] {
      for (int i = 0; i < 2; ++i)
        effects.push_back(Make<UR::EffectResourceSgnode>(EffectFile("fx" + std::to_string(i))));
    };
    if (effectsFirst) makeEffects();
    ins = Make<UR::LeafinsResourceSgnode>(LeafinsFile());
    leaf = Make<UR::LeafResourceSgnode>(LeafFile(2));
    if (!effectsFirst) makeEffects();
    ASSERT_NE(leaf, nullptr);
    EXPECT_EQ(leaf->GetType(), ExR::kTagLeaf);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(leaf->GetResourceId().bytes), 3), "tbl");
    for (auto* e : effects) EXPECT_TRUE(e->GetExResource()->IsBuilt()) << e->FormatResult(e->GetResult());
    auto* table = As<ExR::ExLeafResource>(leaf);
    EXPECT_TRUE(table->IsBuilt()) << leaf->FormatResult(leaf->GetResult());
    EXPECT_EQ(table->Uses().size(), 2u);
    EXPECT_TRUE(As<ExR::ExLeafinsResource>(ins)->IsBuilt()) << ins->FormatResult(ins->GetResult());
    EXPECT_EQ(As<ExR::ExLeafinsResource>(ins)->Uses(), std::vector<ExR::ExBaseResource*>{table});

    Creator byLeaf, byIns;
    byLeaf.Initialize(static_cast<ILeafTableNode*>(leaf));
    byIns.Initialize(static_cast<ILeafTableNode*>(ins));
    WrappedEffect* a = Keep(byLeaf.CreateEffect(static_cast<std::int32_t>(W::LeafItemId(2))));
    WrappedEffect* b = Keep(byIns.CreateEffect(static_cast<std::int32_t>(W::LeafinsItemId(1))));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->resolver, &byLeaf);
    EXPECT_EQ(&a->core->Definition(), As<ExR::ExEffectResource>(effects[1])->GetEffectData().get());
    EXPECT_EQ(&b->core->Definition(), As<ExR::ExEffectResource>(effects[0])->GetEffectData().get());
    std::uint8_t ids[2][16] = {};
    std::int32_t found = 0;
    EXPECT_TRUE(byIns.CollectLeafTableIds(static_cast<std::int32_t>(W::LeafinsItemId(2)), ids, 2, &found));
    EXPECT_EQ(found, 1);
    EXPECT_EQ(std::memcmp(ids[0], "tbl", 4), 0);
    EXPECT_FALSE(byLeaf.CollectLeafTableIds(1, ids, 2, &found));
    // Placement: the sample's box (-1..1) under the default matrix leaf.
    float box[2][4] = {};
    float va = 0, vb = 0;
    EXPECT_TRUE(byLeaf.QueryLeafValues(static_cast<std::int32_t>(W::LeafItemId(1)), box, va, vb));
    EXPECT_EQ(box[0][0], -1.0f);
    EXPECT_EQ(box[1][0], 1.0f);
    EXPECT_FALSE(byLeaf.QueryLeafValues(77, box, va, vb));
    std::vector<YORB::Ulka::Engine::Common::ISceneObject::IEffect*> out;
    const std::int32_t several[] = {static_cast<std::int32_t>(W::LeafItemId(1)), 77,
                                    static_cast<std::int32_t>(W::LeafItemId(2))};
    byLeaf.AppendEffectsForIds(several, 3, out);
    EXPECT_EQ(out.size(), 2u);
    for (auto* e : out) Keep(e);
    a->core->Kill();
    b->core->Kill();
    for (auto* e : out) static_cast<WrappedEffect*>(e)->core->Kill();
  }
  EXPECT_EQ(Creator().CreateEffect(1), nullptr);
}

// The cut's effect leaf, bound to a written leaf table's node as the
// scheduler binds it, makes a real effect of the written data and is its
// resolver; the effect plays.
TEST_F(Resources, CutLeafMakesEffectsFromWrittenFiles) {
  Make<UR::EffectResourceSgnode>(EffectFile("fx0"));
  auto* leaf = Make<UR::LeafResourceSgnode>(LeafFile(1));
  YORB::Ulka::Engine::Cut::Scheduler::CutLeaf cutLeaf(nullptr);
  cutLeaf.Initialize(dynamic_cast<ILeafTableNode*>(static_cast<Res::ResourceNode*>(leaf)));
  WrappedEffect* e = Keep(cutLeaf.CreateEffect(static_cast<std::int32_t>(W::LeafItemId(1))));
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->resolver, &cutLeaf);
  e->core->Play();
  std::int64_t ticks = 5000;
  manager->UpdateRoot(ticks);
  manager->UpdateGraph();
  manager->UpdateLate();
  EXPECT_TRUE(e->core->IsPlaying());
  e->core->Kill();
}

// The tool link's temporary leaf: made by its factory, bound to a written
// leaf-instance table as the preview binds it, it makes the instance items'
// effects (the tool lists the tables' leaves first, leaf tables before
// instance tables), is their resolver and resolves no attachment; it answers
// the creator's constants.
TEST_F(Resources, TheToolLinksTemporaryLeafMakesPreviewEffects) {
  Make<UR::EffectResourceSgnode>(EffectFile("fx0"));
  Make<UR::EffectResourceSgnode>(EffectFile("fx1"));
  auto* leaf = Make<UR::LeafResourceSgnode>(LeafFile(2));
  auto* ins = Make<UR::LeafinsResourceSgnode>(LeafinsFile());
  UR::LeafTableSgnode::ProcessAllLeafNodes(*reference);
  UR::LeafTableSgnode::ProcessAllLeafinsNodes(*reference);
  const Vek::Data::BaseLeaf* leaves[4] = {};
  EXPECT_EQ(leaf->ListLeafData(leaves, 4), 2);
  EXPECT_EQ(ins->ListLeafData(leaves, 4), 2);

  YORB::Ulka::Engine::UlkaVfx::Vek::TempLeafFactory factory;
  std::unique_ptr<YORB::Ulka::Engine::UlkaVfx::Vek::TempLeaf> temp = factory.Create();
  ASSERT_NE(temp, nullptr);
  EXPECT_EQ(temp->CreateEffect(static_cast<std::int32_t>(W::LeafinsItemId(1))), nullptr);  // unbound
  temp->Initialize(static_cast<ILeafTableNode*>(ins));
  std::vector<YORB::Ulka::Engine::Common::ISceneObject::IEffect*> preview;
  const std::int32_t ids[] = {static_cast<std::int32_t>(W::LeafinsItemId(1)), 99,
                              static_cast<std::int32_t>(W::LeafinsItemId(2))};
  temp->AppendEffectsForIds(ids, 0, preview);
  EXPECT_TRUE(preview.empty());
  temp->AppendEffectsForIds(ids, 3, preview);
  ASSERT_EQ(preview.size(), 2u);  // the unknown id makes none
  const std::uint8_t reference0[4] = {};
  for (auto* e : preview) {
    WrappedEffect* w = Keep(e);
    EXPECT_EQ(w->resolver, temp.get());
    EXPECT_EQ(w->resolver->ResolveAttachment(reference0, 0), 0u);
  }
  EXPECT_EQ(&static_cast<WrappedEffect*>(preview[0])->core->Definition(),
            As<ExR::ExEffectResource>(static_cast<UR::BaseResourceSgnode*>(reference->FindResource(
                                          ExR::kTagEffect, ExR::ResourceId::FromText("fx0"))))
                ->GetEffectData()
                .get());
  EXPECT_EQ(temp->GetEffectMemoryCategory(), EffectCreator::kCreatedEffectCategory);
  EXPECT_EQ(temp->ResolverQuery4(), 128);
  EXPECT_FALSE(temp->ResolverQuery5());
  EXPECT_EQ(temp->ResolverQuery6(0, 0), 0);
  EXPECT_FALSE(temp->ResolverQuery7());
  EXPECT_FALSE(temp->ResolverQuery8());
  for (auto* e : preview) static_cast<WrappedEffect*>(e)->core->Kill();
}

// Effects by item id and by position in item-id order; a position at the
// entry count sets the index code.
TEST_F(Resources, EffectsByIdAndByPosition) {
  for (int i = 0; i < 3; ++i) Make<UR::EffectResourceSgnode>(EffectFile("fx" + std::to_string(i)));
  auto* leaf = Make<UR::LeafResourceSgnode>(LeafFile(3));
  auto* table = As<ExR::ExLeafResource>(leaf);
  ASSERT_TRUE(table->IsBuilt());
  Vek::Effect* byIndex = table->CreateEffectByIndex(2);
  ASSERT_NE(byIndex, nullptr);
  EXPECT_EQ(&byIndex->Definition(),
            As<ExR::ExEffectResource>(static_cast<UR::BaseResourceSgnode*>(reference->GetResource(2)))
                ->GetEffectData()
                .get());
  EXPECT_EQ(table->CreateEffectByIndex(3), nullptr);
  EXPECT_EQ(table->GetResult(), ExR::ExLeafResource::kVersion);
  EXPECT_EQ(table->CreateEffect(W::LeafItemId(9)), nullptr);
  EXPECT_EQ(table->GetResult(), ExR::ExLeafResource::kVersion);  // the more serious code stays
  table->ClearResult();
  EXPECT_EQ(table->CreateEffect(W::LeafItemId(9)), nullptr);
  EXPECT_EQ(table->GetResult(), ExR::ExLeafResource::kMissingLeaf);
  byIndex->Kill();
}

// Leaf tables build under a budget of 1 µs (the fake clock ticks once per
// reading): each call builds one item and the next call resumes at the
// item after it.
TEST_F(Resources, LeafTableBuildsUnderBudgetAndResumes) {
  exManager->SetImmediate(false);
  constexpr int kItems = 5;
  for (int i = 0; i < kItems; ++i) Make<UR::EffectResourceSgnode>(EffectFile("fx" + std::to_string(i)));
  auto* leaf = Make<UR::LeafResourceSgnode>(LeafFile(kItems));
  auto* table = As<ExR::ExLeafResource>(leaf);
  // Effects first in the queue: one per call.
  for (int i = 0; i < kItems; ++i) exManager->Process(1);
  EXPECT_EQ(table->GetBuiltCount(), 0u);
  for (int k = 0; k < kItems - 1; ++k) {
    EXPECT_FALSE(exManager->Process(1));
    EXPECT_EQ(table->GetBuiltCount(), static_cast<std::size_t>(k + 1));
    EXPECT_EQ(table->GetResumeIndex(), k + 1);
    EXPECT_FALSE(table->IsBuilt());
    EXPECT_FALSE(leaf->IsIdle());  // the node answers as its resource
  }
  EXPECT_TRUE(exManager->Process(1));
  EXPECT_TRUE(table->IsBuilt());
  EXPECT_TRUE(table->IsIdle());
  EXPECT_TRUE(leaf->IsIdle());
}

// A moved image is read at its new place: ids, items and builds follow.
TEST_F(Resources, MovedImageIsRebased) {
  Make<UR::EffectResourceSgnode>(EffectFile("fx0"));
  auto* leaf = Make<UR::LeafResourceSgnode>(LeafFile(1));
  auto* table = As<ExR::ExLeafResource>(leaf);
  const auto* before = table->Image().Image().Base();
  table->MoveImage();
  EXPECT_NE(table->Image().Image().Base(), before);
  EXPECT_EQ(std::memcmp(table->Image().RootId(ExR::LeafRoot::kIdAt).words, "tbl", 4), 0);
  Vek::Effect* e = table->CreateEffect(W::LeafItemId(1));
  ASSERT_NE(e, nullptr);
  e->Kill();
}

// Replacing an effect's data drops the leaves built on it and the instances
// built on those leaves (two levels up) and builds both again over the new
// data; an effect made before keeps its data alive until it goes.
TEST_F(Resources, ReplacedEffectDataRebuildsReferrersTwoLevelsUp) {
  auto* fx0 = Make<UR::EffectResourceSgnode>(EffectFile("fx0"));
  Make<UR::EffectResourceSgnode>(EffectFile("fx1"));
  auto* leaf = Make<UR::LeafResourceSgnode>(LeafFile(2));
  auto* ins = Make<UR::LeafinsResourceSgnode>(LeafinsFile());
  auto* insTable = As<ExR::ExLeafinsResource>(ins);
  ASSERT_TRUE(insTable->IsBuilt());
  Vek::Effect* old = insTable->CreateEffect(W::LeafinsItemId(1));
  ASSERT_NE(old, nullptr);
  const Vek::Data::Leaf* oldLeaf =
      As<ExR::ExLeafResource>(leaf)->FindOrCreateLeaf(W::LeafItemId(1), false, nullptr);
  const auto* oldData = As<ExR::ExEffectResource>(fx0)->GetEffectData().get();
  W::EffectDescription other = W::SampleEffect();
  other.lifeLength = 1234;
  const auto replacement = W::WriteEffectFile({"fx0", W::WriteInstanceRecord(other), {}, 0});
  ASSERT_TRUE(fx0->ReplaceData(replacement.data(), static_cast<std::uint32_t>(replacement.size())));
  const auto* newData = As<ExR::ExEffectResource>(fx0)->GetEffectData().get();
  ASSERT_NE(newData, nullptr);
  EXPECT_NE(newData, oldData);
  EXPECT_EQ(newData->lifeLength, 1234u);
  EXPECT_TRUE(As<ExR::ExLeafResource>(leaf)->IsBuilt());
  EXPECT_NE(As<ExR::ExLeafResource>(leaf)->FindOrCreateLeaf(W::LeafItemId(1), false, nullptr), oldLeaf);
  EXPECT_TRUE(insTable->IsBuilt());
  Vek::Effect* fresh = insTable->CreateEffect(W::LeafinsItemId(1));
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(&fresh->Definition(), newData);
  EXPECT_EQ(&old->Definition(), oldData);  // still alive for the old effect
  old->Kill();
  fresh->Kill();
}

// Files of all five kinds written big-endian load equal to the native ones
// (an effect's instance record is a block of its own in one order).
TEST_F(Resources, BigEndianFilesLoadEqualToNative) {
  Make<UR::EffectResourceSgnode>(EffectFile("fx0"));
  Make<UR::EffectResourceSgnode>(EffectFile("fx1"));
  const auto leafBig = W::ToBigEndian(LeafFile(2));
  ASSERT_FALSE(leafBig.empty());
  ASSERT_NE(leafBig, LeafFile(2));
  auto* leaf = Make<UR::LeafResourceSgnode>(leafBig);
  auto* ins = Make<UR::LeafinsResourceSgnode>(W::ToBigEndian(LeafinsFile()));
  EXPECT_TRUE(As<ExR::ExLeafResource>(leaf)->IsBuilt()) << leaf->FormatResult(leaf->GetResult());
  EXPECT_TRUE(As<ExR::ExLeafinsResource>(ins)->IsBuilt()) << ins->FormatResult(ins->GetResult());
  EXPECT_EQ(leaf->GetType(), ExR::kTagLeaf);
  W::ModelSection section;
  section.records9 = {{1, 2, 3, {0, 1, 2}}};
  auto* model = Make<UR::ModelResourceSgnode>(
      W::ToBigEndian(W::WriteModelFile({"mdl", W::WriteModelSection(section, true), 1, 0})));
  EXPECT_FALSE(model->IsPlaceholder()) << model->FormatResult(model->GetResult());
  const std::vector<std::uint8_t> texels = {1, 2, 3, 4, 5, 6, 7, 8};
  auto* texture = Make<UR::TextureResourceSgnode>(W::ToBigEndian(W::WriteTextureFile({"tex", texels, 1})));
  auto* t = As<ExR::ExTextureResource>(texture);
  ASSERT_TRUE(t->IsBuilt());
  EXPECT_EQ(std::vector<std::uint8_t>(t->GetTextureImage().Base(), t->GetTextureImage().Base() + 8), texels);
  // Effects, with references and (version 20) their own leaf, native and
  // big-endian: the same id, references, data and own leaf.
  const auto record = W::WriteInstanceRecord(W::SampleEffect());
  const W::EffectFile effects[] = {
      {"fx2", record, {{"mdl", "vmdl"}, {"tex", "vtex"}}, 7},
      {"fx3",
       record,
       {{"tex", "vtex"}},
       9,
       20,
       {{"YORB/Ulka/Engine/Vfx/VekControl/Controls/LeafLife", -3, 2}}},
  };
  for (const W::EffectFile& file : effects) {
    SCOPED_TRACE(file.id);
    const auto native = W::WriteEffectFile(file);
    const auto big = W::ToBigEndian(native);
    ASSERT_FALSE(big.empty());
    ASSERT_NE(big, native);
    auto* a = Make<UR::EffectResourceSgnode>(native);
    auto* b = Make<UR::EffectResourceSgnode>(big);
    ASSERT_TRUE(b->IsDataReady()) << b->FormatResult(b->GetResult());
    auto* ra = As<ExR::ExEffectResource>(a);
    auto* rb = As<ExR::ExEffectResource>(b);
    EXPECT_EQ(rb->GetResourceId(), ra->GetResourceId());
    EXPECT_EQ(b->GetReferenceIds(), a->GetReferenceIds());
    EXPECT_EQ(b->GetReferenceTypes(), a->GetReferenceTypes());
    EXPECT_EQ(rb->GetEffectData()->lifeLength, ra->GetEffectData()->lifeLength);
    EXPECT_EQ(rb->GetEffectData()->Units().size(), ra->GetEffectData()->Units().size());
    EXPECT_EQ(rb->GetEffectData()->Controls().size(), ra->GetEffectData()->Controls().size());
    ASSERT_NE(rb->GetLeaf(), nullptr);
    EXPECT_EQ(rb->GetLeaf()->GetControlCount(), ra->GetLeaf()->GetControlCount());
    if (file.version >= 20) EXPECT_EQ(rb->GetLeaf()->GetControlCount(), 1);
    EXPECT_EQ(
        std::vector<std::uint8_t>(rb->Image().Image().Base(), rb->Image().Image().Base() + native.size()),
        native);  // turned to this machine's order in the copy
  }
}

// An effect node released while a table refers to it: the table drops its
// leaves on it and unlinks (an effect made before keeps its data); a new
// node of the same id makes the table whole again.
TEST_F(Resources, ReleasedEffectNodeDropsItsLeaves) {
  auto* fx = Make<UR::EffectResourceSgnode>(EffectFile("fx0"));
  auto* leaf = Make<UR::LeafResourceSgnode>(LeafFile(1));
  auto* table = As<ExR::ExLeafResource>(leaf);
  ASSERT_TRUE(table->IsBuilt());
  Vek::Effect* before = table->CreateEffect(W::LeafItemId(1));
  ASSERT_NE(before, nullptr);
  reference->RemoveResource(fx);
  EXPECT_FALSE(table->IsBuilt());
  EXPECT_TRUE(table->Uses().empty());
  EXPECT_EQ(table->GetBuiltCount(), 0u);
  EXPECT_EQ(table->CreateEffect(W::LeafItemId(1)), nullptr);
  EXPECT_GT(exManager->RetiredCount(), 0u);
  before->Kill();
  Make<UR::EffectResourceSgnode>(EffectFile("fx0"));
  EXPECT_TRUE(table->IsBuilt());
  Vek::Effect* after = table->CreateEffect(W::LeafItemId(1));
  ASSERT_NE(after, nullptr);
  after->Kill();
}

// Every resource keeps its links in three lists of the manager's link pool,
// holding what Uses() and Referrers() hold in the same order; the pool's
// figures follow the graph as resources come, link and go, and nothing is
// left waiting once a resource has unlinked from its referrers.
TEST_F(Resources, LinksLiveInTheManagersLinkPool) {
  namespace Pool = YORB::Ulka::Engine::Vfx::Common::Pool;
  Pool::UsIntPool* pool = exManager->GetLinkPool();
  ASSERT_NE(pool, nullptr);
  ASSERT_NE(exManager->GetUnitPool(), nullptr);
  const std::uint32_t unit = ExR::ExResourceManager::PoolUnit(ExR::ExResourceManager::kDefaultCapacity);
  EXPECT_EQ(unit, 26208u);
  EXPECT_GT(pool->GetCapacity(), 0u);
  EXPECT_LE(Pool::BasePool::GetRequiredSize(pool->GetCapacity(), pool->GetItemSize()),
            unit * ExR::ExResourceManager::kLinkPoolBytesPerUnit);
  const std::uint32_t emptyHeads = pool->GetHeadsUsed();
  const std::uint32_t emptyNodes = pool->GetNodesUsed();

  const auto listed = [&](const ExR::ExBaseResource& r, ExR::ExBaseResource::LinkList which) {
    std::vector<const ExR::ExBaseResource*> out;
    const std::uint32_t list = r.GetLinkList(which);
    for (std::uint32_t n = list != 0 ? pool->GetFirstNode(list) : 0; n != 0; n = pool->GetNextNode(n))
      out.push_back(reinterpret_cast<const ExR::ExBaseResource*>(pool->GetValue(n)));
    return out;
  };
  std::vector<UR::BaseResourceSgnode*> nodes = {
      Make<UR::EffectResourceSgnode>(EffectFile("fx0")), Make<UR::EffectResourceSgnode>(EffectFile("fx1")),
      Make<UR::LeafResourceSgnode>(LeafFile(2)), Make<UR::LeafinsResourceSgnode>(LeafinsFile())};
  const auto check = [&](const char* when) {
    SCOPED_TRACE(when);
    std::uint32_t lists = 0, links = 0;
    for (UR::BaseResourceSgnode* node : nodes) {
      const ExR::ExBaseResource* r = node->GetExResource();
      ASSERT_NE(r, nullptr);
      for (auto which : {ExR::ExBaseResource::LinkList::Uses, ExR::ExBaseResource::LinkList::UsedBy,
                         ExR::ExBaseResource::LinkList::Deferred})
        EXPECT_NE(r->GetLinkList(which), 0u);
      lists += 3;
      const std::vector<const ExR::ExBaseResource*> uses(r->Uses().begin(), r->Uses().end());
      const std::vector<const ExR::ExBaseResource*> referrers(r->Referrers().begin(), r->Referrers().end());
      EXPECT_EQ(listed(*r, ExR::ExBaseResource::LinkList::Uses), uses);
      EXPECT_EQ(listed(*r, ExR::ExBaseResource::LinkList::UsedBy), referrers);
      EXPECT_TRUE(listed(*r, ExR::ExBaseResource::LinkList::Deferred).empty());
      links += static_cast<std::uint32_t>(uses.size() + referrers.size());
    }
    EXPECT_EQ(pool->GetHeadsUsed(), emptyHeads + lists);
    EXPECT_EQ(pool->GetNodesUsed(), emptyNodes + links);
    EXPECT_TRUE(pool->Check());
  };
  // The table uses both effects, the instance table uses the table.
  ASSERT_EQ(nodes[2]->GetExResource()->Uses().size(), 2u);
  ASSERT_EQ(nodes[3]->GetExResource()->Uses().size(), 1u);
  check("all four linked");
  // The effect going unlinks the table from it (through the deferred list).
  reference->RemoveResource(nodes[0]);
  nodes.erase(nodes.begin());
  check("one effect gone");
  EXPECT_EQ(nodes[1]->GetExResource()->Uses().size(), 1u);
  reference->RemoveResource(nodes.back());
  nodes.pop_back();
  check("the instance table gone");
}

// The pools' unit from the capacity, as a table; below 10 there are no
// pools (the unit would wrap round), and resources are still made, with no
// list handles.
TEST_F(Resources, PoolsAreSizedFromTheCapacity) {
  const struct {
    const char* name;
    std::uint32_t capacity;
    std::uint32_t unit;
  } cases[] = {{"default", 262144u, 26208u},
               {"framework", 393216u, 39312u},
               {"zero", 0u, 0u},
               {"nine", 9u, 0u},
               {"ten", 10u, 0u},
               {"hundred", 100u, 0u},
               {"largest", 0xFFFFFFFFu, 429496720u}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ExR::ExResourceManager::PoolUnit(c.capacity), c.unit);
  }
  ExR::ExResourceManager small(
      *context, [this] { return ++now; }, 9u);
  EXPECT_EQ(small.GetLinkPool(), nullptr);
  EXPECT_EQ(small.GetUnitPool(), nullptr);
  small.SetImmediate(true);
  const std::vector<std::uint8_t> file = EffectFile("fx0");
  auto effect = ExR::ExEffectResource::Create(small, nullptr, file.data(), file.size());
  ASSERT_NE(effect, nullptr);
  EXPECT_EQ(effect->GetLinkList(ExR::ExBaseResource::LinkList::Uses), 0u);
  EXPECT_EQ(effect->GetImageError(), ExR::ImageError::None);
}

// The level rule: a code replaces the current one unless the current one is
// more serious; node results carry their own codes in the high half.
TEST_F(Resources, ResultLevelRule) {
  auto* fx = Make<UR::EffectResourceSgnode>(EffectFile("fx0"));
  auto* r = fx->GetExResource();
  struct Case {
    const char* name;
    std::uint16_t first, second, expected;
  } cases[] = {
      {"first code always taken", 0, 2, 2},        {"more serious replaces", 2, 1, 1},
      {"equally serious replaces", 1, 3, 3},       {"less serious dropped", 1, 2, 1},
      {"outside the table is level 100", 2, 9, 2}, {"after 0 anything", 0, 9, 9},
  };
  for (const Case& c : cases) {
    r->ClearResult();
    r->SetResult(c.first);
    r->SetResult(c.second);
    EXPECT_EQ(r->GetResult(), c.expected) << c.name;
  }
  EXPECT_EQ(fx->GetResultLevel(0x20000), 1);
  EXPECT_EQ(fx->GetResultLevel(0x30000), 2);
  EXPECT_EQ(fx->GetResultLevel(0x40000), 100);
  EXPECT_NE(fx->FormatResult(0x40000).find("unknown error number.\n"), std::string::npos);
  EXPECT_NE(fx->FormatResult(0x40000).find("[rid(fx0)]"), std::string::npos);
  EXPECT_EQ(r->FormatResult(0), "[ExBaseResource(fx0)]normal end. (正常終了)    \n");
  EXPECT_EQ(r->FormatResult(1).rfind("[ExEffectResource(fx0)] veffbin version error.", 0), 0u);
  // The node's own lines, and its report: the own code's level, else the
  // resource's.
  const struct {
    std::uint32_t number;
    const char* line;
  } own[] = {
      {0x10000,
       "[rid(fx0)] not supplied with memory. not create ExResource. (深刻なメモリ不足により一切何もできない) "
       "   \n"},
      {0x20000,
       "[rid(fx0)] not supplied with memory. not create vfx handle. (深刻なメモリ不足により一切何もできない) "
       "   \n"},
      {0x30000, "[rid(fx0)] zero byte binary.（この resource binary なんですか？）    \n"},
  };
  for (const auto& o : own) EXPECT_EQ(fx->FormatResult(o.number), o.line);
  r->ClearResult();
  r->SetResult(ExR::ExEffectResource::kCreate);
  EXPECT_EQ(fx->ReportResult(), 2);
  fx->SetResult(UR::BaseResourceSgnode::kNoResource);
  EXPECT_EQ(fx->ReportResult(), 1);
  auto* empty = Make<UR::EffectResourceSgnode>({});
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->GetResult(), 0x20000u);
  EXPECT_EQ(empty->GetType(), 0u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(empty->GetResourceId().bytes), 16),
            std::string(15, ' ') + '\0');
  EXPECT_EQ(empty->ReportResult(), 1);
  // Without a resource: an error, idle, and nothing to replace.
  EXPECT_TRUE(empty->HasError());
  EXPECT_TRUE(empty->IsIdle());
  const auto file = EffectFile("fx9");
  EXPECT_FALSE(empty->ReplaceData(file.data(), static_cast<std::uint32_t>(file.size())));
}

std::vector<std::uint8_t> Damaged(std::vector<std::uint8_t> b, std::size_t at, std::uint32_t value) {
  std::memcpy(b.data() + at, &value, 4);
  return b;
}

// Damaged files are refused with clear codes; nothing is read outside them.
TEST_F(Resources, DamagedFilesRefused) {
  const auto fx = EffectFile("fx0");
  const auto leafFile = LeafFile(1);
  std::uint32_t byteCount = 0;
  std::memcpy(&byteCount, fx.data() + ExR::kByteCountAt, 4);
  constexpr std::size_t kRoot = ExR::kFrameSize + ExR::kRootBlockSize + 4;
  std::uint32_t recordAt = 0;
  std::memcpy(&recordAt, fx.data() + kRoot + ExR::EffectRoot::kRecordAt, 4);
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    std::uint32_t result;
    ExR::ImageError image;
  } effectCases[] = {
      {"empty", {}, 0x20000, ExR::ImageError::None},
      {"short", std::vector<std::uint8_t>(fx.begin(), fx.begin() + 10), 1, ExR::ImageError::TooShort},
      {"magic", Damaged(fx, 0, 0), 1, ExR::ImageError::BadMagic},
      {"format version 3", Damaged(fx, ExR::kFormatVersionAt, 3), 1, ExR::ImageError::NewerFormat},
      {"byte count past the end", Damaged(fx, ExR::kByteCountAt, 1u << 30), 1, ExR::ImageError::ByteCount},
      {"relocation count", Damaged(fx, byteCount, 1u << 28), 1, ExR::ImageError::Relocation},
      {"relocated slot outside", Damaged(fx, byteCount + 4, byteCount + 64), 1, ExR::ImageError::Relocation},
      {"record outside", Damaged(fx, kRoot + ExR::EffectRoot::kRecordSizeAt, 1u << 30), 1,
       ExR::ImageError::None},
      {"damaged record kind", Damaged(fx, recordAt, 0), 1, ExR::ImageError::None},
      {"damaged record size", Damaged(fx, recordAt + 4, 1u << 30), 1, ExR::ImageError::None},
  };
  for (Case& c : effectCases) {
    auto* node = Make<UR::EffectResourceSgnode>(c.bytes);
    ASSERT_NE(node, nullptr) << c.name;
    auto* r = node->GetExResource();
    if (c.result >= 0x10000) {
      EXPECT_EQ(node->GetResult(), c.result) << c.name;
      EXPECT_EQ(node->GetType(), 0u) << c.name;
      continue;
    }
    EXPECT_EQ(r->GetImageError(), c.image) << c.name;
    EXPECT_FALSE(r->IsBuilt()) << c.name;
    if (c.result != 0) {
      EXPECT_EQ(node->GetResult(), c.result) << c.name;
    }
    EXPECT_TRUE(node->HasFailed() || !r->IsBuilt()) << c.name;
  }
  // A leaf table of version 6 or 9 is refused with code 5; one whose item
  // count runs past the image too.
  for (const auto& bytes :
       {W::WriteLeafFile({"tbl", 6, {}}), W::WriteLeafFile({"tbl", 9, {}}),
        Damaged(leafFile, ExR::kFrameSize + ExR::kRootBlockSize + 4 + ExR::LeafRoot::kItemCountAt,
                1u << 20)}) {
    auto* node = Make<UR::LeafResourceSgnode>(bytes);
    EXPECT_EQ(node->GetResult(), ExR::ExLeafResource::kVersion);
    EXPECT_FALSE(node->GetExResource()->IsBuilt());
  }
  // A model of format version 3 keeps the placeholder.
  W::ModelSection section;
  section.records9 = {{1, 2, 3, {0, 1, 2}}};
  auto model = W::WriteModelFile({"mdl", W::WriteModelSection(section, false), 1, 0});
  auto* good = Make<UR::ModelResourceSgnode>(model);
  EXPECT_FALSE(good->IsPlaceholder()) << good->FormatResult(good->GetResult());
  auto* newer = Make<UR::ModelResourceSgnode>(Damaged(model, ExR::kFormatVersionAt, 3));
  EXPECT_TRUE(newer->IsPlaceholder());
  EXPECT_EQ(newer->GetResult(), ExR::ExModelResource::kRefused);
  EXPECT_EQ(newer->GetExResource()->GetImageError(), ExR::ImageError::NewerFormat);
}

// An effect naming a model and a texture finds the ones that are loaded
// and the shared dummies for the ones that are not (none before they are
// made); the dummies are never linked to what asks for them.
TEST_F(Resources, ModelsAndTexturesNoResourceAnswersForAreTheDummies) {
  W::ModelSection section;
  section.records9 = {{1, 2, 3, {0, 1, 2}}};
  auto* model =
      Make<UR::ModelResourceSgnode>(W::WriteModelFile({"mdl", W::WriteModelSection(section, false), 1, 0}));
  auto* effect =
      Make<UR::EffectResourceSgnode>(W::WriteEffectFile({"fx0",
                                                         W::WriteInstanceRecord(W::SampleEffect()),
                                                         {{"mdl", "vmdl"}, {"gone", "vmdl"}, {"tex", "vtex"}},
                                                         0}));
  auto* r = As<ExR::ExEffectResource>(effect);
  const auto id = [](const char* text) { return ExR::ResourceId::FromText(text); };
  EXPECT_EQ(r->FindModelOrDummy(id("gone")), nullptr);  // no dummy yet
  ExR::ExModelResource* dummyModel = ExR::ExModelResource::CreateDummyExModelResource_Static(*exManager);
  ExR::ExTextureResource* dummyTexture =
      ExR::ExTextureResource::CreateDummyExTextureResource_Static(*exManager);
  EXPECT_EQ(r->FindModelOrDummy(id("mdl")), model->GetExResource());
  EXPECT_EQ(r->FindModelOrDummy(id("gone")), dummyModel);
  EXPECT_EQ(r->FindTextureOrDummy(id("tex")), dummyTexture);
  EXPECT_TRUE(dummyModel->Referrers().empty());
  EXPECT_TRUE(dummyTexture->Referrers().empty());
  ExR::ExModelResource::ReleaseDummyExModelResource_Static();
  ExR::ExTextureResource::ReleaseDummyExTextureResource_Static();
  EXPECT_EQ(r->FindTextureOrDummy(id("tex")), nullptr);
}

// The manager's own queue pass under each bound (the fixture's clock moves
// one microsecond a reading): without a mode, with a zero time budget and
// with no callback the whole queue is built; a 1 µs budget builds one
// resource a pass; a callback stops the pass when it answers false. An empty
// queue answers at once without reading the clock.
TEST_F(Resources, QueuePassBoundsAsATable) {
  exManager->SetImmediate(false);
  int callbacks = 0;
  struct Case {
    const char* name;
    std::function<void()> set;
    std::size_t builtInFirstPass;
  } cases[] = {
      {"no mode", [] {}, 3},
      {"time budget 0", [&] { exManager->SetTimeBudget(0); }, 3},
      {"time budget 1 us", [&] { exManager->SetTimeBudget(1); }, 1},
      {"no callback", [&] { exManager->SetContinueCallback(nullptr); }, 3},
      {"callback allowing two",
       [&] {
         callbacks = 0;
         exManager->SetContinueCallback([&callbacks](ExR::ExResourceManager&) { return ++callbacks < 2; });
       },
       2},
  };
  int round = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.set();
    std::vector<ExR::ExBaseResource*> made;
    for (int i = 0; i < 3; ++i)
      made.push_back(As<ExR::ExBaseResource>(
          Make<UR::EffectResourceSgnode>(EffectFile("q" + std::to_string(round) + "_" + std::to_string(i)))));
    ++round;
    ASSERT_EQ(exManager->QueueLength(), 3u);
    EXPECT_EQ(exManager->RunQueuePass(), c.builtInFirstPass == 3);
    std::size_t built = 0;
    for (const ExR::ExBaseResource* r : made) built += r->IsBuilt() ? 1 : 0;
    EXPECT_EQ(built, c.builtInFirstPass);
    // In queue order: the first ones are built.
    for (std::size_t i = 0; i < made.size(); ++i) EXPECT_EQ(made[i]->IsBuilt(), i < c.builtInFirstPass) << i;
    EXPECT_EQ(exManager->IsQueueEmpty(), c.builtInFirstPass == 3);
    while (!exManager->IsQueueEmpty()) exManager->Process(1 << 20);
    EXPECT_TRUE(exManager->AreAllReady());
    const std::int64_t before = now;
    EXPECT_TRUE(exManager->RunQueuePass());
    EXPECT_EQ(now, before);
  }
}

// Building every listed leaf table (then every leaf-instance table) at once
// takes them out of the queue built; the effects they name stay queued.
TEST_F(Resources, AllLeafTablesOfTheManagerBuiltAtOnce) {
  Make<UR::EffectResourceSgnode>(EffectFile("fx0"));
  Make<UR::EffectResourceSgnode>(EffectFile("fx1"));
  exManager->SetImmediate(false);
  Make<UR::EffectResourceSgnode>(EffectFile("fx9"));  // stays queued
  auto* table = As<ExR::ExLeafResource>(Make<UR::LeafResourceSgnode>(LeafFile(2), "tbl"));
  auto* ins = As<ExR::ExLeafinsResource>(Make<UR::LeafinsResourceSgnode>(LeafinsFile(), "ins"));
  ASSERT_EQ(exManager->QueueLength(), 3u);
  ExR::ExResourceManager::ProcessAllLeafinsTables(*exManager);
  EXPECT_FALSE(ins->IsBuilt());  // its leaf table is not built yet
  ExR::ExResourceManager::ProcessAllLeafTables(*exManager);
  EXPECT_TRUE(table->IsBuilt());
  ExR::ExResourceManager::ProcessAllLeafinsTables(*exManager);
  EXPECT_TRUE(ins->IsBuilt());
  EXPECT_EQ(exManager->QueueLength(), 1u);
}

// A build that makes no effect data leaves the queue with its code and is
// not built (it used to be marked built).
TEST_F(Resources, FailedEffectBuildIsNotBuilt) {
  exManager->SetImmediate(false);
  W::EffectDescription broken = W::SampleEffect();
  broken.controls[0].classPath = "No/Such/Module";
  auto* node =
      Make<UR::EffectResourceSgnode>(W::WriteEffectFile({"fx0", W::WriteInstanceRecord(broken), {}, 0}));
  auto* r = As<ExR::ExEffectResource>(node);
  EXPECT_FALSE(r->IsIdle());
  EXPECT_TRUE(exManager->Process(1000));
  EXPECT_TRUE(r->IsIdle());
  EXPECT_FALSE(r->IsBuilt());
  EXPECT_EQ(r->GetResult(), ExR::ExEffectResource::kVersion);
  EXPECT_FALSE(r->GetDataError().empty());
  EXPECT_EQ(r->GetEffectData(), nullptr);
}

// The reference: chained references first, held nodes, then the root;
// no-hold references hold nothing; GetResource past the count is null.
TEST_F(Resources, ReferenceSearchOrder) {
  UR::UlkaResourceReference empty(*exManager);
  EXPECT_EQ(empty.FindResource(ExR::kTagEffect, ExR::ResourceId::FromText("fx0")), nullptr);
  auto* fx = Make<UR::EffectResourceSgnode>(EffectFile("fx0"));
  UR::UlkaResourceReference chained(*exManager), outer(*exManager), noHold(*exManager, true);
  chained.AddResource(fx, 0);
  outer.AddChainedReference(&chained);
  EXPECT_EQ(outer.FindResource(ExR::kTagEffect, ExR::ResourceId::FromText("fx0")), fx);
  EXPECT_EQ(outer.Find(ExR::kTagEffect, ExR::ResourceId::FromText("fx0")), fx->GetExResource());
  noHold.AddResource(fx, 0);
  EXPECT_EQ(noHold.GetResourceCount(), 0);
  EXPECT_EQ(chained.GetResource(chained.GetResourceCount()), nullptr);
  noHold.BindSceneGraphRoot(fx);
  EXPECT_EQ(noHold.FindResource(ExR::kTagEffect, ExR::ResourceId::FromText("fx0")), fx);
  EXPECT_EQ(fx->GetReferenceCount(), 2u);  // the test's reference and `chained`
}

// Effect roots of version 20 and later carry the effect's own leaf: its
// controls replace the default leaf's; a list this context cannot make, or
// none, leaves the default leaf; a leaf item outside the image refuses the
// file.
TEST_F(Resources, Version20RootsCarryTheEffectsOwnLeaf) {
  constexpr const char* kLife = "YORB/Ulka/Engine/Vfx/VekControl/Controls/LeafLife";
  auto file = [](std::uint16_t version, std::vector<W::LeafControl> controls) {
    W::EffectFile f{"fx0", W::WriteInstanceRecord(W::SampleEffect()), {}, 0};
    f.version = version;
    f.leafControls = std::move(controls);
    return W::WriteEffectFile(f);
  };
  auto* plain = Make<UR::EffectResourceSgnode>(file(19, {}));
  ASSERT_TRUE(plain->GetExResource()->IsBuilt());
  const std::int32_t defaults = As<ExR::ExEffectResource>(plain)->GetLeaf()->GetControlCount();
  struct Case {
    const char* name;
    std::uint16_t version;
    std::vector<W::LeafControl> controls;
    std::vector<std::string> expected;  // class paths; empty: the default leaf
  } cases[] = {
      {"version 19 ignores a leaf", 19, {{kLife, -3, 2}}, {}},
      {"version 20 with its controls", 20, {{kLife, -3, 2}}, {kLife}},
      {"version 21 with its controls", 21, {{kLife, -3, 2}}, {kLife}},
      {"version 20 without controls", 20, {}, {}},
      {"version 20 with an unknown module", 20, {{"No/Such/Module", -3, 2}}, {}},
  };
  for (const Case& c : cases) {
    reference->ClearResources();
    auto* node = Make<UR::EffectResourceSgnode>(file(c.version, c.controls));
    auto* effect = As<ExR::ExEffectResource>(node);
    ASSERT_TRUE(effect->IsBuilt()) << c.name << ": " << node->FormatResult(node->GetResult());
    const auto& leaf = *effect->GetLeaf();
    if (c.expected.empty()) {
      EXPECT_EQ(leaf.GetControlCount(), defaults) << c.name;
      continue;
    }
    ASSERT_EQ(leaf.GetControlCount(), static_cast<std::int32_t>(c.expected.size())) << c.name;
    for (std::size_t i = 0; i < c.expected.size(); ++i)
      EXPECT_STREQ(leaf.GetControl(static_cast<std::int32_t>(i))->classPath, c.expected[i].c_str()) << c.name;
    Vek::Effect* made = effect->CreateEffect();
    ASSERT_NE(made, nullptr) << c.name;
    made->Kill();
  }
  auto outside = file(20, {{kLife, -3, 2}});
  constexpr std::size_t kRoot = ExR::kFrameSize + ExR::kRootBlockSize + 4;
  const std::uint32_t far = 1u << 30;
  std::memcpy(outside.data() + kRoot + ExR::EffectRoot::kLeafRecordAt + ExR::LeafRoot::kItemsAt, &far, 4);
  auto* refused = Make<UR::EffectResourceSgnode>(outside);
  EXPECT_EQ(refused->GetResult(), ExR::ExEffectResource::kVersion);
  EXPECT_FALSE(refused->GetExResource()->IsBuilt());
}

// A chained reference that goes first is no longer searched by the
// references it was chained to.
TEST_F(Resources, ChainedReferenceThatGoesIsNoLongerSearched) {
  auto* fx = Make<UR::EffectResourceSgnode>(EffectFile("fx0"));
  UR::UlkaResourceReference outer(*exManager);
  auto chained = std::make_unique<UR::UlkaResourceReference>(*exManager);
  chained->AddResource(fx, 0);
  outer.AddChainedReference(chained.get());
  EXPECT_EQ(outer.FindResource(ExR::kTagEffect, ExR::ResourceId::FromText("fx0")), fx);
  chained.reset();
  EXPECT_EQ(outer.FindResource(ExR::kTagEffect, ExR::ResourceId::FromText("fx0")), nullptr);
}

// The resource debug texts: a tag's letters and bytes, a line with and
// without its message.
TEST(ResourceTexts, TypesAndLinesAsATable) {
  struct Case {
    std::uint32_t tag;
    const char* expected;
  } types[] = {
      {ExR::kTagLeaf, "rtype(leaf[6c,65,61,66])"}, {ExR::kTagTexture, "rtype(vtex[76,74,65,78])"},
      {0x76667872, "rtype(vfxr[76,66,78,72])"},    {0, "rtype(....[00,00,00,00])"},
      {0x41FF0A42, "rtype(A..B[41,ff,0a,42])"},
  };
  for (const Case& c : types) EXPECT_EQ(ExR::FormatResourceType(c.tag), c.expected) << c.expected;
  const auto id = ExR::ResourceId::FromText("fx0");
  EXPECT_EQ(ExR::FormatResourceLine("missing", ExR::kTagEffect, id),
            "missing rid(fx0), rtype(veff[76,65,66,66])");
  EXPECT_EQ(ExR::FormatResourceLine(nullptr, ExR::kTagEffect, id), "rid(fx0), rtype(veff[76,65,66,66])");
  EXPECT_EQ(ExR::FormatResourceLine(nullptr, ExR::kTagModel, ExR::ResourceId::FromText("0123456789abcdef")),
            "rid(0123456789abcdef), rtype(vmdl[76,6d,64,6c])");
}

}  // namespace

namespace {

// A type tag from its four characters, first character highest.
std::uint32_t TagOf(const char (&text)[5]) {
  return std::uint32_t{static_cast<std::uint8_t>(text[0])} << 24 |
         std::uint32_t{static_cast<std::uint8_t>(text[1])} << 16 |
         std::uint32_t{static_cast<std::uint8_t>(text[2])} << 8 | static_cast<std::uint8_t>(text[3]);
}

}  // namespace

// Every node kind names its kind by its tag, also when its data failed.
TEST_F(Resources, NodesNameTheirKind) {
  W::ModelSection section;
  section.records9 = {{1, 2, 3, {0, 1, 2}}};
  struct Case {
    const char* name;
    UR::BaseResourceSgnode* node;
    char tag[5];
  };
  const Case cases[] = {
      {"effect", Make<UR::EffectResourceSgnode>(EffectFile("fx0")), "veff"},
      {"leaf table", Make<UR::LeafResourceSgnode>(LeafFile(1)), "leaf"},
      {"leaf-instance table", Make<UR::LeafinsResourceSgnode>(LeafinsFile()), "vins"},
      {"model",
       Make<UR::ModelResourceSgnode>(W::WriteModelFile({"m", W::WriteModelSection(section, false), 1, 0})),
       "vmdl"},
      {"texture", Make<UR::TextureResourceSgnode>(W::WriteTextureFile({"t", {1, 2, 3, 4}, 1})), "vtex"},
      {"leaf table without data", Make<UR::LeafResourceSgnode>({}), "leaf"},
      {"leaf-instance table without data", Make<UR::LeafinsResourceSgnode>({}), "vins"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(c.node, nullptr);
    EXPECT_EQ(c.node->GetKindTag(), TagOf(c.tag));
  }
}
