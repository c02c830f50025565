#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "src/Fw/Base/SceneObjectInterfaces.h"
#include "src/Memory/ISpace.h"
#include "tests/src/UlkaVfx/Vek/Resource/EffectResourceFixture.h"

namespace ExR = YORB::Ulka::Engine::Vfx::Vek::ExResource;

namespace Vek = YORB::Ulka::Engine::Vfx::Vek;

namespace VC = YORB::Ulka::Engine::Vfx::VekControl;

namespace UR = YORB::Ulka::Engine::UlkaVfx::Vek::Resource;

namespace Res = YORB::Ulka::Engine::Dw::SceneGraph::Resource;

namespace W = Corvane::Tools::EffectData;

namespace {

using namespace YORB::Ulka::Engine::UlkaVfx::Vek::EffectResourceTests;
using Set = std::set<const ExR::ExBaseResource*>;

// A second leaf table "tb2" naming fx0, and a leaf-instance table over both
// tables, so fx0 has two referrers that share one referrer.
std::vector<std::uint8_t> SecondLeafFile() {
  W::LeafFile f{"tb2", 8, {}};
  f.items.push_back({W::LeafItemId(1), "fx0", {}});
  return W::WriteLeafFile(f);
}
std::vector<std::uint8_t> DiamondLeafinsFile() {
  return W::WriteLeafinsFile({"ins",
                              7,
                              {{W::LeafinsItemId(1), "tbl", W::LeafItemId(1), {}},
                               {W::LeafinsItemId(2), "tb2", W::LeafItemId(1), {}}}});
}

// Finds resources by (tag, id) among those it was given.
struct MapProvider : ExR::IResourceProvider {
  std::map<std::pair<std::uint32_t, std::string>, ExR::ExBaseResource*> known;
  void Add(ExR::ExBaseResource* r) {
    char text[17] = {};
    std::memcpy(text, r->GetResourceId().words, 16);
    known[{r->GetType(), text}] = r;
  }
  ExR::ExBaseResource* Find(std::uint32_t tag, const ExR::ResourceId& id) override {
    char text[17] = {};
    std::memcpy(text, id.words, 16);
    const auto it = known.find({tag, text});
    return it != known.end() ? it->second : nullptr;
  }
};

// Counts referrer changes and records, at each removal, whether every
// referrer had already let the resource go.
struct CountingObserver : ExR::IResourceObserver {
  int added = 0;
  int removed = 0;
  std::vector<ExR::ExBaseResource*> referrers;
  bool removalsAfterAllUnlinked = true;
  void OnReferrerAdded(ExR::ExBaseResource&, ExR::ExBaseResource&) override { ++added; }
  void OnReferrerRemoved(ExR::ExBaseResource& resource, ExR::ExBaseResource&) override {
    ++removed;
    for (ExR::ExBaseResource* r : referrers)
      if (std::count(r->Uses().begin(), r->Uses().end(), &resource) != 0) removalsAfterAllUnlinked = false;
  }
};

// The resources exactly n referrer steps up, against sets worked out by hand:
// fx0 <- tbl, tb2 <- ins (once, though both lead to it); fx1 <- tbl <- ins.
TEST_F(Resources, PosterityListsOnlyTheLevelAskedAsATable) {
  auto* fx0 = Make<UR::EffectResourceSgnode>(EffectFile("fx0"));
  auto* fx1 = Make<UR::EffectResourceSgnode>(EffectFile("fx1"));
  auto* tbl = Make<UR::LeafResourceSgnode>(LeafFile(2));
  auto* tb2 = Make<UR::LeafResourceSgnode>(SecondLeafFile());
  auto* ins = Make<UR::LeafinsResourceSgnode>(DiamondLeafinsFile());
  ASSERT_TRUE(ins->IsBuilt()) << ins->FormatResult(ins->GetResult());
  const auto* T = tbl->GetExResource();
  const auto* T2 = tb2->GetExResource();
  const auto* I = ins->GetExResource();
  struct Case {
    const char* name;
    UR::BaseResourceSgnode* from;
    std::int32_t levels;
    Set expected;
  };
  const Case cases[] = {
      {"no level", fx0, 0, {}},         {"negative", fx0, -1, {}},    {"referrers", fx0, 1, {T, T2}},
      {"two up, once", fx0, 2, {I}},    {"past the top", fx0, 3, {}}, {"one referrer", fx1, 1, {T}},
      {"two up from fx1", fx1, 2, {I}}, {"table", tbl, 1, {I}},       {"top", ins, 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExR::ExBaseResource* out[8] = {};
    const std::int32_t n = c.from->GetExResource()->GetPosterityResourceReferenceList_(c.levels, out, 8, 0);
    EXPECT_EQ(Set(out, out + n), c.expected);
    EXPECT_EQ(static_cast<std::size_t>(n), c.expected.size());  // no resource twice
  }
  // Windows of one entry give the whole level in order, then nothing.
  ExR::ExBaseResource* all[2] = {};
  ASSERT_EQ(fx0->GetExResource()->GetPosterityResourceReferenceList_(1, all, 2, 0), 2);
  for (std::int32_t start = 0; start < 3; ++start) {
    ExR::ExBaseResource* one = nullptr;
    const std::int32_t n = fx0->GetExResource()->GetPosterityResourceReferenceList_(1, &one, 1, start);
    EXPECT_EQ(n, start < 2 ? 1 : 0);
    if (n == 1) EXPECT_EQ(one, all[start]);
  }
}

// Replaced effect data is built at once and its referrers and theirs build
// again over it in the same call: nothing waits for a queue pass.
TEST_F(Resources, ReplacedEffectRebuildsItsReferrersWithoutAQueuePass) {
  auto* fx0 = Make<UR::EffectResourceSgnode>(EffectFile("fx0"));
  Make<UR::EffectResourceSgnode>(EffectFile("fx1"));
  auto* tbl = Make<UR::LeafResourceSgnode>(LeafFile(2));
  auto* tb2 = Make<UR::LeafResourceSgnode>(SecondLeafFile());
  auto* ins = Make<UR::LeafinsResourceSgnode>(DiamondLeafinsFile());
  ASSERT_TRUE(ins->IsBuilt());
  exManager->SetImmediate(false);
  W::EffectDescription other = W::SampleEffect();
  other.lifeLength = 4321;
  const auto replacement = W::WriteEffectFile({"fx0", W::WriteInstanceRecord(other), {}, 0});
  ASSERT_TRUE(fx0->ReplaceData(replacement.data(), static_cast<std::uint32_t>(replacement.size())));
  EXPECT_TRUE(fx0->IsBuilt());
  EXPECT_TRUE(tbl->IsBuilt());
  EXPECT_TRUE(tb2->IsBuilt());
  EXPECT_TRUE(ins->IsBuilt());
  EXPECT_TRUE(exManager->IsQueueEmpty());
  for (const std::uint32_t item : {W::LeafinsItemId(1), W::LeafinsItemId(2)}) {
    Vek::Effect* e = As<ExR::ExLeafinsResource>(ins)->CreateEffect(item);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Definition().lifeLength, 4321u);
    e->Kill();
  }
}

// While the manager notifies referrer changes, a node holds itself once per
// resource referring to its resource: two referrers added and one removed
// leave one extra hold, and a node let go by its holder lives on until its
// last referrer goes. Without notification nothing is held.
TEST_F(Resources, ReferredNodesStayAliveWhileReferred) {
  for (const bool notify : {false, true}) {
    SCOPED_TRACE(notify ? "notifying" : "quiet");
    reference->ClearResources();
    exManager->SetNotifyReferrers(notify);
    auto* fx0 = Make<UR::EffectResourceSgnode>(EffectFile("fx0"));
    Make<UR::EffectResourceSgnode>(EffectFile("fx1"));
    const std::uint32_t alone = fx0->GetReferenceCount();
    auto* tbl = Make<UR::LeafResourceSgnode>(LeafFile(2));
    auto* tb2 = Make<UR::LeafResourceSgnode>(SecondLeafFile());
    ASSERT_TRUE(tb2->IsBuilt());
    EXPECT_EQ(fx0->GetReferenceCount(), alone + (notify ? 2u : 0u));
    reference->RemoveResource(tb2);  // its only holder: the table goes
    EXPECT_EQ(fx0->GetReferenceCount(), alone + (notify ? 1u : 0u));
    EXPECT_EQ(fx0->GetExResource()->GetReferrerCount(), 1u);
    if (!notify) continue;
    // A leaf-instance table referring to tbl keeps nothing of its own alive.
    auto* ins = Make<UR::LeafinsResourceSgnode>(LeafinsFile());
    ASSERT_TRUE(ins->IsBuilt());
    fx0->AddRef();  // the test's own hold, to watch the node
    reference->RemoveResource(fx0);
    EXPECT_EQ(fx0->GetReferenceCount(), 2u);  // the test's and tbl's
    reference->RemoveResource(ins);
    reference->RemoveResource(tbl);  // tbl goes, and with it its hold on fx0
    EXPECT_EQ(fx0->GetReferenceCount(), 1u);
    EXPECT_EQ(fx0->GetExResource()->GetReferrerCount(), 0u);
    fx0->Release();
  }
}

// A resource that goes tells every referrer first; their removals from its
// referrer list wait until all were told, then each is counted once.
TEST(ResourceGraphUnlink, ReferrersLeaveOnlyAfterAllWereTold) {
  auto manager = std::make_unique<Vek::Manager>(nullptr);
  Vek::Context* context = manager->CreateDefaultContext();
  context->SetControlModuleTable(VC::Controls::EngineControlModuleTable());
  Vek::Effect::Install(*context);
  ExR::ExResourceManager exManager(*context);
  exManager.SetImmediate(true);
  exManager.SetNotifyReferrers(true);
  MapProvider provider;
  auto make = [&](auto create, const std::vector<std::uint8_t>& bytes) {
    auto r = create(exManager, &provider, bytes.data(), bytes.size());
    provider.Add(r.get());
    return r;
  };
  auto fx0 = make(&ExR::ExEffectResource::Create, EffectFile("fx0"));
  auto fx1 = make(&ExR::ExEffectResource::Create, EffectFile("fx1"));
  fx0->ProcessNow();
  fx1->ProcessNow();
  auto tbl = make(&ExR::ExLeafResource::Create, LeafFile(2));
  auto tb2 = make(&ExR::ExLeafResource::Create, SecondLeafFile());
  tbl->ProcessNow();
  tb2->ProcessNow();
  ASSERT_TRUE(tbl->IsBuilt());
  ASSERT_TRUE(tb2->IsBuilt());
  CountingObserver observer;
  observer.referrers = {tbl.get(), tb2.get()};
  fx0->AddObserver(&observer);
  EXPECT_EQ(observer.added, 2);  // a new observer hears of the referrers already there
  provider.known.clear();
  fx0.reset();
  EXPECT_EQ(observer.removed, 2);
  EXPECT_TRUE(observer.removalsAfterAllUnlinked);
  EXPECT_EQ(tbl->Uses(), std::vector<ExR::ExBaseResource*>{fx1.get()});
  EXPECT_TRUE(tb2->Uses().empty());
  EXPECT_FALSE(tb2->IsBuilt());
  tbl.reset();
  tb2.reset();
  fx1.reset();
  manager.reset();
}

// Effects whose data name each other link one way only, so with referred
// nodes holding themselves both still go when let go (the sanitizer's leak
// check would see a cycle); resources naming what they do not depend on link
// as before.
TEST_F(Resources, DataNamingEachOtherLinksOneWayOnly) {
  exManager->SetNotifyReferrers(true);
  const auto record = W::WriteInstanceRecord(W::SampleEffect());
  auto* a = Make<UR::EffectResourceSgnode>(W::WriteEffectFile({"fxa", record, {{"fxb", "veff"}}, 0}));
  auto* b = Make<UR::EffectResourceSgnode>(W::WriteEffectFile({"fxb", record, {{"fxa", "veff"}}, 0}));
  auto* c = Make<UR::EffectResourceSgnode>(W::WriteEffectFile({"fxc", record, {{"fxa", "veff"}}, 0}));
  for (auto* n : {a, b, c}) n->ProcessNow();
  ExR::ExBaseResource* ra = a->GetExResource();
  ExR::ExBaseResource* rb = b->GetExResource();
  ExR::ExBaseResource* rc = c->GetExResource();
  ra->ResolveReferences();  // fxb is there now: linking it would close a cycle
  // b was made after a, so b's link to a closed nothing.
  EXPECT_EQ(rb->Uses(), std::vector<ExR::ExBaseResource*>{ra});
  EXPECT_TRUE(ra->Uses().empty());
  EXPECT_EQ(rc->Uses(), std::vector<ExR::ExBaseResource*>{ra});
  EXPECT_TRUE(rb->DependsOn(*ra));
  EXPECT_FALSE(ra->DependsOn(*rb));
  EXPECT_EQ(ra->FindReference(ExR::kTagEffect, ExR::ResourceId::FromText("fxb")), nullptr);
  EXPECT_EQ(a->GetReferenceCount(), 3u);  // the reference's hold and one per referrer
}

// A resource asked for again while queued moves to the end of the queue,
// which still counts it once; passes that stop after one resource build in
// queue order.
TEST_F(Resources, AskedAgainWhileQueuedMovesToTheEnd) {
  exManager->SetImmediate(false);
  auto* a = Make<UR::EffectResourceSgnode>(EffectFile("fx0"));
  auto* b = Make<UR::EffectResourceSgnode>(EffectFile("fx1"));
  auto* c = Make<UR::EffectResourceSgnode>(EffectFile("fx2"));
  ASSERT_EQ(exManager->QueueLength(), 3u);
  a->RequestProcess();
  EXPECT_EQ(exManager->QueueLength(), 3u);
  exManager->SetContinueCallback([](ExR::ExResourceManager&) { return false; });
  std::vector<UR::BaseResourceSgnode*> order;
  while (!exManager->IsQueueEmpty()) {
    exManager->RunQueuePass();
    for (auto* n : {a, b, c})
      if (n->IsBuilt() && std::find(order.begin(), order.end(), n) == order.end()) order.push_back(n);
  }
  EXPECT_EQ(order, (std::vector<UR::BaseResourceSgnode*>{b, c, a}));
}

// A moved model image marks the model changed and its kind in the manager;
// the model pass applies every changed model and clears all kind bits, also
// bits of kinds it does not apply. Other kinds' moves mark nothing.
TEST_F(Resources, ModelPassAppliesMovedModels) {
  W::ModelSection section;
  section.records9 = {{1, 2, 3, {0, 1, 2}}};
  auto* m1 =
      Make<UR::ModelResourceSgnode>(W::WriteModelFile({"md1", W::WriteModelSection(section, false), 1, 0}));
  auto* m2 =
      Make<UR::ModelResourceSgnode>(W::WriteModelFile({"md2", W::WriteModelSection(section, false), 1, 0}));
  auto* fx = Make<UR::EffectResourceSgnode>(EffectFile("fx0"));
  auto changed = [](UR::BaseResourceSgnode* n) {
    return (n->GetExResource()->GetFlags() & ExR::ExBaseResource::kChanged) != 0;
  };
  EXPECT_EQ(exManager->GetChangedKinds(), 0u);
  fx->GetExResource()->MoveImage();
  EXPECT_FALSE(changed(fx));
  EXPECT_EQ(exManager->GetChangedKinds(), 0u);
  m2->GetExResource()->MoveImage();
  EXPECT_FALSE(changed(m1));
  EXPECT_TRUE(changed(m2));
  EXPECT_EQ(exManager->GetChangedKinds(), ExR::KindBit(ExR::Kind::Model));
  EXPECT_FALSE(m2->IsPlaceholder());  // the moved model still reads its section
  exManager->ApplyModelChanges();
  EXPECT_FALSE(changed(m2));
  EXPECT_EQ(exManager->GetChangedKinds(), 0u);
  exManager->MarkKindChanged(*fx->GetExResource());
  EXPECT_NE(exManager->GetChangedKinds(), 0u);
  exManager->ApplyModelChanges();
  EXPECT_EQ(exManager->GetChangedKinds(), 0u);
}

// A relocatable block as the caller of the handle forms holds it: counts its
// pins.
namespace Alt = YORB::Ulka::Engine::Memory::Alternative;
struct BlockHandle : Alt::IHandle {
  std::vector<std::uint8_t> bytes;
  int locks = 0;
  int lockCalls = 0;
  explicit BlockHandle(std::vector<std::uint8_t> b) : bytes(std::move(b)) {}
  void* Address() const override { return const_cast<std::uint8_t*>(bytes.data()); }
  std::size_t Size() const override { return bytes.size(); }
  std::uint32_t Alignment() const override { return 16; }
  const char* Category() const override { return "test"; }
  Alt::IBlock* Block() override { return nullptr; }
  Alt::ISpace* Space() override { return nullptr; }
  void* Lock() override {
    ++locks;
    ++lockCalls;
    return bytes.data();
  }
  void Unlock() override { --locks; }
  Alt::IHandle* CreateChild(std::size_t, std::size_t, std::uint32_t, const char*) override { return nullptr; }
  void ReleaseChild(Alt::IHandle*) override {}
  Alt::HandleListenerElement* AddListener(Alt::IHandleListener*, void*) override { return nullptr; }
  void RemoveListener(Alt::HandleListenerElement*) override {}
};

// A node made from the loader's handle reads the block in place: a block
// that keeps no listener stays locked while the node lives and is given
// back when it goes. The replacing handle forms pin the caller's block
// while its bytes are copied and give it back: a node's data replaced from
// a handle holding an image of one of the five kinds is the new data (other
// images change nothing).
TEST_F(Resources, HandleFormsCopyThePinnedBlock) {
  HoldingFactory<UR::EffectResourceSgnode> factory(reference.get());
  BlockHandle file(EffectFile("fx0"));
  auto* loaded = static_cast<UR::EffectResourceSgnode*>(
      factory.CreateFromHandle(0, "n", &file, static_cast<std::uint32_t>(file.bytes.size()), nullptr));
  ASSERT_NE(loaded, nullptr);
  EXPECT_TRUE(loaded->ReadsInPlace());
  EXPECT_EQ(file.locks, 1);
  EXPECT_TRUE(loaded->IsDataReady()) << loaded->FormatResult(loaded->GetResult());
  EXPECT_EQ(reference->FindResource(ExR::kTagEffect, ExR::ResourceId::FromText("fx0")), loaded);
  EXPECT_EQ(factory.CreateFromHandle(0, "n", nullptr, 0, nullptr), nullptr);
  reference->RemoveResource(loaded);
  EXPECT_EQ(file.locks, 0);

  auto* node = Make<UR::EffectResourceSgnode>(file.bytes);
  ASSERT_NE(node, nullptr);

  W::EffectDescription other = W::SampleEffect();
  other.lifeLength = 777;
  BlockHandle replacement(W::WriteEffectFile({"fx0", W::WriteInstanceRecord(other), {}, 0}));
  EXPECT_TRUE(UR::BaseResourceSgnode::ReplaceNodeImage(node, &replacement));
  EXPECT_EQ(replacement.locks, 0);
  EXPECT_EQ(As<ExR::ExEffectResource>(node)->GetEffectData()->lifeLength, 777u);
  std::vector<std::uint8_t> foreign = replacement.bytes;
  std::memcpy(foreign.data() + 4, "abcd", 4);
  BlockHandle notOurs(foreign);
  EXPECT_FALSE(UR::BaseResourceSgnode::ReplaceNodeImage(node, &notOurs));
  EXPECT_EQ(notOurs.locks, 0);
  EXPECT_EQ(As<ExR::ExEffectResource>(node)->GetEffectData()->lifeLength, 777u);
  EXPECT_FALSE(UR::BaseResourceSgnode::ReplaceNodeImage(node, nullptr));
  EXPECT_FALSE(UR::BaseResourceSgnode::ReplaceNodeImage(nullptr, &replacement));
  // The node's own form: pinned, copied and unpinned the same way.
  other.lifeLength = 555;
  BlockHandle again(W::WriteEffectFile({"fx0", W::WriteInstanceRecord(other), {}, 0}));
  EXPECT_TRUE(node->Replace(&again));
  EXPECT_EQ(again.locks, 0);
  EXPECT_EQ(again.lockCalls, 1);
  EXPECT_EQ(As<ExR::ExEffectResource>(node)->GetEffectData()->lifeLength, 555u);
  EXPECT_FALSE(node->Replace(nullptr));
  EXPECT_TRUE(node->IsIdle());
  EXPECT_FALSE(node->HasError());
}

// A reference bound to a world's scene graph asks the graph's own look-up
// after its held nodes, and searches the graph's root last.
namespace FwSo = YORB::Ulka::Engine::Fw::SceneObject;
struct FakeGraph : FwSo::IResourceSceneGraph {
  Res::ResourceNode* answer = nullptr;
  Res::ResourceNode* root = nullptr;
  int lookups = 0;
  FwSo::ResourceAsyncType CreateResourceNode(Res::ResourceNode**, const Res::ResourceUid&, const char*,
                                             const void*, std::uint32_t, Res::ResourceNode*,
                                             FwSo::ResourceNodeFactoryArg*) override {
    return FwSo::ResourceAsyncType::kNotYet;
  }
  Res::ResourceNode* CreateResourceNodeByName(const char*, const void*, std::uint32_t,
                                              Res::ResourceNode*) override {
    return nullptr;
  }
  void DetachResourceNode(Res::ResourceNode*) override {}
  Res::ResourceNode* FindChildResource(const Res::ResourceUid&, std::uint32_t, Res::ResourceNode*) override {
    return nullptr;
  }
  Res::ResourceNode* FindResource(const Res::ResourceUid&, std::uint32_t) override {
    ++lookups;
    return answer;
  }
  Res::ResourceNode* FindChildByName(const char*, Res::ResourceNode*) override { return nullptr; }
  Res::ResourceNode* GetRoot() override { return root; }
};

TEST_F(Resources, BoundSceneGraphIsAskedAfterTheHeldNodes) {
  auto* fx0 = Make<UR::EffectResourceSgnode>(EffectFile("fx0"));
  UR::UlkaResourceReference search(*exManager, true);
  FakeGraph graph;
  const ExR::ResourceId id0 = ExR::ResourceId::FromText("fx0");
  EXPECT_EQ(search.FindResource(ExR::kTagEffect, id0), nullptr);  // nothing bound
  search.BindSceneGraph(&graph);
  graph.answer = fx0;
  EXPECT_EQ(search.FindResource(ExR::kTagEffect, id0), fx0);
  EXPECT_EQ(search.Find(ExR::kTagEffect, id0), fx0->GetExResource());
  EXPECT_EQ(graph.lookups, 2);
  // The graph's look-up knows nothing: its root (included itself) is searched.
  graph.answer = nullptr;
  graph.root = fx0;
  search.BindSceneGraph(&graph);
  EXPECT_EQ(search.FindResource(ExR::kTagEffect, id0), fx0);
  // A reference holding the node finds it without asking the graph.
  reference->BindSceneGraph(&graph);
  const int before = graph.lookups;
  EXPECT_EQ(reference->FindResource(ExR::kTagEffect, id0), fx0);
  EXPECT_EQ(graph.lookups, before);
  search.BindSceneGraph(nullptr);
  reference->BindSceneGraph(nullptr);
  EXPECT_EQ(search.FindResource(ExR::kTagEffect, id0), nullptr);
}

}  // namespace

namespace {

// Owns resources the way a node does, and notes the order in which the
// manager has them released.
struct RecordingOwner : ExR::IResourceOwner {
  std::vector<std::unique_ptr<ExR::ExBaseResource>> owned;
  std::vector<ExR::Kind> released;
  void Own(std::unique_ptr<ExR::ExBaseResource> r) {
    ASSERT_NE(r, nullptr);
    r->SetOwner(this);
    owned.push_back(std::move(r));
  }
  void ReleaseResource(ExR::ExBaseResource& resource) override {
    released.push_back(resource.GetKind());
    for (auto& r : owned)
      if (r.get() == &resource) r.reset();
  }
};

}  // namespace

// Every owned resource goes through its owner, textures first, then models,
// effects, leaf tables and leaf-instance tables, whatever order they were
// made in; what nobody owns is left to its maker.
TEST_F(Resources, ReleaseAllReleasesOwnedResourcesKindByKind) {
  W::ModelSection section;
  section.records9 = {{1, 2, 3, {0, 1, 2}}};
  const auto model = W::WriteModelFile({"mdl", W::WriteModelSection(section, false), 1, 0});
  const auto texture = W::WriteTextureFile({"tex", {1, 2, 3, 4}, 1});
  const auto effect = EffectFile("fx0");
  const auto leaf = LeafFile(1);
  const auto leafins = LeafinsFile();
  struct Case {
    const char* name;
    std::vector<ExR::Kind> madeInOrder;
  };
  const Case cases[] = {
      {"made in release order",
       {ExR::Kind::Texture, ExR::Kind::Model, ExR::Kind::Effect, ExR::Kind::Leaf, ExR::Kind::Leafins}},
      {"made in reverse order",
       {ExR::Kind::Leafins, ExR::Kind::Leaf, ExR::Kind::Effect, ExR::Kind::Model, ExR::Kind::Texture}},
      {"mixed, two of a kind",
       {ExR::Kind::Effect, ExR::Kind::Texture, ExR::Kind::Leafins, ExR::Kind::Model, ExR::Kind::Effect}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingOwner owner;
    int effects = 0;
    for (const ExR::Kind kind : c.madeInOrder) {
      switch (kind) {
        case ExR::Kind::Texture:
          owner.Own(
              ExR::ExTextureResource::Create(*exManager, reference.get(), texture.data(), texture.size()));
          break;
        case ExR::Kind::Model:
          owner.Own(ExR::ExModelResource::Create(*exManager, reference.get(), model.data(), model.size()));
          break;
        case ExR::Kind::Effect: {
          const auto bytes = EffectFile("fx" + std::to_string(effects++));
          owner.Own(ExR::ExEffectResource::Create(*exManager, reference.get(), bytes.data(), bytes.size()));
          break;
        }
        case ExR::Kind::Leaf:
          owner.Own(ExR::ExLeafResource::Create(*exManager, reference.get(), leaf.data(), leaf.size()));
          break;
        default:
          owner.Own(
              ExR::ExLeafinsResource::Create(*exManager, reference.get(), leafins.data(), leafins.size()));
          break;
      }
    }
    // One nobody owns: its maker keeps it.
    auto unowned = ExR::ExEffectResource::Create(*exManager, reference.get(), effect.data(), effect.size());
    ASSERT_NE(unowned, nullptr);

    std::vector<ExR::Kind> expected = c.madeInOrder;
    const ExR::Kind order[] = {ExR::Kind::Texture, ExR::Kind::Model, ExR::Kind::Effect, ExR::Kind::Leaf,
                               ExR::Kind::Leafins};
    std::stable_sort(expected.begin(), expected.end(), [&order](ExR::Kind a, ExR::Kind b) {
      return std::find(std::begin(order), std::end(order), a) <
             std::find(std::begin(order), std::end(order), b);
    });
    EXPECT_EQ(exManager->ReleaseAll(), c.madeInOrder.size());
    EXPECT_EQ(owner.released, expected);
    for (const auto& r : owner.owned) EXPECT_EQ(r, nullptr);
    EXPECT_EQ(exManager->CountOfKind(ExR::Kind::Effect), 1u);  // the unowned one
    EXPECT_EQ(exManager->ReleaseAll(), 0u);                    // nothing owned is left
  }
}

// Released through their nodes: the nodes stay (their holders keep them)
// and answer as nodes without a resource; the holds a node kept for its
// resource's referrers are given back, so a node only referrers kept goes.
TEST_F(Resources, ReleaseAllLeavesNodesWithoutResources) {
  exManager->SetNotifyReferrers(true);
  auto* fx0 = Make<UR::EffectResourceSgnode>(EffectFile("fx0"));
  Make<UR::EffectResourceSgnode>(EffectFile("fx1"));
  auto* tbl = Make<UR::LeafResourceSgnode>(LeafFile(2));
  auto* ins = Make<UR::LeafinsResourceSgnode>(LeafinsFile());
  ASSERT_TRUE(ins->IsBuilt());
  // A second effect node only its referrer keeps.
  auto* fx2 = Make<UR::EffectResourceSgnode>(EffectFile("fx2"));
  W::LeafFile lone{"tb3", 8, {{W::LeafItemId(1), "fx2", {}}}};
  auto* tb3 = Make<UR::LeafResourceSgnode>(W::WriteLeafFile(lone));
  ASSERT_TRUE(tb3->IsBuilt());
  reference->RemoveResource(fx2);
  EXPECT_EQ(fx2->GetReferenceCount(), 1u);  // tb3's
  fx0->AddRef();                            // the test's, to watch the node
  tbl->AddRef();
  const std::uint32_t fx0Holders = fx0->GetReferenceCount();

  EXPECT_EQ(exManager->ReleaseAll(), 6u);
  for (UR::BaseResourceSgnode* node :
       {static_cast<UR::BaseResourceSgnode*>(fx0), static_cast<UR::BaseResourceSgnode*>(tbl),
        static_cast<UR::BaseResourceSgnode*>(ins)}) {
    EXPECT_EQ(node->GetExResource(), nullptr);
    EXPECT_FALSE(node->IsBuilt());
    EXPECT_TRUE(node->HasFailed());
    node->ProcessNow();  // nothing to process
    node->Rebuild();
  }
  EXPECT_EQ(tbl->CreateEffect(1, nullptr), nullptr);
  EXPECT_EQ(fx0->CreateEffect(nullptr), nullptr);
  // fx0's hold for its referrer tbl went with the resources.
  EXPECT_EQ(fx0->GetReferenceCount(), fx0Holders - 1u);
  for (std::size_t k = 0; k < 7; ++k) EXPECT_EQ(exManager->CountOfKind(static_cast<ExR::Kind>(k)), 0u) << k;
  // A second release finds nothing; the node's own ReleaseCore again is
  // harmless.
  EXPECT_EQ(exManager->ReleaseAll(), 0u);
  fx0->ReleaseCore();
  fx0->Release();
  tbl->Release();
}
