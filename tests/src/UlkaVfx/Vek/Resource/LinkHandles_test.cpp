// External resources read their images through link handles: attaching by
// handle, holds while image moves are not allowed, moved images followed
// through the handle's observers, and other data given by a new handle.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "src/Memory/FixedAllocatorCompound.h"
#include "src/Memory/MemorySpace.h"
#include "src/Memory/SeparateHeapSpace.h"
#include "src/Vfx/Common/Memory/EffectHandle.h"
#include "src/Vfx/Vek/ExResource/ImageCopyHandle.h"
#include "tests/src/UlkaVfx/Vek/Resource/EffectResourceFixture.h"

namespace YORB::Ulka::Engine::UlkaVfx::Vek::EffectResourceTests {
namespace {

namespace Vek = YORB::Ulka::Engine::Vfx::Vek;
namespace ExR = YORB::Ulka::Engine::Vfx::Vek::ExResource;
namespace UR = YORB::Ulka::Engine::UlkaVfx::Vek::Resource;
namespace W = Corvane::Tools::EffectData;
namespace Mem = YORB::Ulka::Engine::Memory;
namespace Alt = Mem::Alternative;
using Vek::Data::BaseLeaf;
using YORB::Ulka::Engine::Vfx::Common::Memory::Handle;
using YORB::Ulka::Engine::Vfx::IVfxObject::ILinkHandle;
using YORB::Ulka::Engine::Vfx::IVfxObject::ILinkHandleObserver;

// The owner's side of a link handle: a block it keeps (16-byte aligned)
// and a handle over it whose value is the byte count. Moving copies the
// block elsewhere, relocates the handle and poisons the old bytes, so a
// reader left behind reads garbage.
struct OwnedImage {
  static constexpr std::int32_t kCategory = 14;
  struct Free {
    void operator()(std::uint8_t* p) const { ::operator delete[](p, std::align_val_t{16}); }
  };
  using Block = std::unique_ptr<std::uint8_t[], Free>;
  static Block Allocate(std::size_t size) { return Block(new (std::align_val_t{16}) std::uint8_t[size]); }

  explicit OwnedImage(const std::vector<std::uint8_t>& bytes)
      : block(Allocate(bytes.size())), size(bytes.size()) {
    std::memcpy(block.get(), bytes.data(), size);
    handle.reset(new (kCategory) Handle(kCategory, block.get(), static_cast<std::uint32_t>(size)));
  }
  void Move() {
    Block moved = Allocate(size);
    std::memcpy(moved.get(), block.get(), size);
    std::memset(block.get(), 0xCD, size);
    handle->Relocate(moved.get() - block.get());
    old.push_back(std::move(block));
    block = std::move(moved);
  }
  bool Holds(const void* p) const {
    const auto* b = static_cast<const std::uint8_t*>(p);
    return b >= block.get() && b < block.get() + size;
  }
  Block block;
  std::size_t size;
  std::vector<Block> old;
  std::unique_ptr<Handle> handle;
};

// An observer of a handle that counts what it is told.
struct CountingObserver final : ILinkHandleObserver {
  ILinkHandleObserver* GetNextObserver(ILinkHandle*) override { return next; }
  void SetNextObserver(ILinkHandle*, ILinkHandleObserver* o) override { next = o; }
  void OnHandleDestroying(ILinkHandle*) override { ++destroying; }
  void OnHandleDetached(ILinkHandle*) override { ++detached; }
  void OnImageMoved(ILinkHandle*, std::intptr_t d) override { moves.push_back(d); }
  ILinkHandleObserver* next = nullptr;
  int destroying = 0;
  int detached = 0;
  std::vector<std::intptr_t> moves;
};

bool Observes(ILinkHandle& handle, const ILinkHandleObserver* observer) {
  auto* h = dynamic_cast<Handle*>(&handle);
  for (ILinkHandleObserver* o = h->GetFirstObserver(); o != nullptr; o = o->GetNextObserver(&handle))
    if (o == observer) return true;
  return false;
}

struct LinkHandles : Resources {};

// Every kind attaches by handle: it reads the owner's block in place, joins
// the handle's observers and leaves them when it goes (the handle stays
// with its owner).
TEST_F(LinkHandles, EveryKindAttachesByHandleAndLeavesItWhenItGoes) {
  W::ModelSection section;
  section.records9 = {{1, 2, 3, {0, 1, 2}}};
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    std::function<std::unique_ptr<ExR::ExBaseResource>(ExR::ExResourceManager&, ILinkHandle*)> make;
    const char* id;
  };
  const std::vector<Case> cases = {
      {"effect", EffectFile("fx0"),
       [](ExR::ExResourceManager& m, ILinkHandle* h) {
         return ExR::ExEffectResource::CreateFromHandle(m, nullptr, h);
       },
       "fx0"},
      {"leaf table", LeafFile(2),
       [](ExR::ExResourceManager& m, ILinkHandle* h) {
         return ExR::ExLeafResource::CreateFromHandle(m, nullptr, h);
       },
       "tbl"},
      {"leaf-instance table", LeafinsFile(),
       [](ExR::ExResourceManager& m, ILinkHandle* h) {
         return ExR::ExLeafinsResource::CreateFromHandle(m, nullptr, h);
       },
       "ins"},
      {"model", W::WriteModelFile({"md1", W::WriteModelSection(section, false), 1, 0}),
       [](ExR::ExResourceManager& m, ILinkHandle* h) {
         return ExR::ExModelResource::CreateFromHandle(m, nullptr, h);
       },
       "md1"},
      {"texture", W::WriteTextureFile({"tex", {1, 2, 3, 4}, 1}),
       [](ExR::ExResourceManager& m, ILinkHandle* h) {
         return ExR::ExTextureResource::CreateFromHandle(m, nullptr, h);
       },
       "tex"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OwnedImage image(c.bytes);
    auto r = c.make(*exManager, image.handle.get());
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->GetImageError(), ExR::ImageError::None) << ExR::DescribeImageError(r->GetImageError());
    EXPECT_EQ(r->GetResourceId(), ExR::ResourceId::FromText(c.id));
    EXPECT_EQ(r->GetLinkHandle(), image.handle.get());
    EXPECT_FALSE(r->OwnsLinkHandle());
    EXPECT_EQ(r->Image().Image().Base(), image.block.get());  // read in place, not copied
    EXPECT_TRUE(Observes(*image.handle, r.get()));
    r.reset();
    EXPECT_EQ(image.handle->GetFirstObserver(), nullptr);
  }
  // No handle: refused with the kind's code, nothing read.
  auto none = ExR::ExEffectResource::CreateFromHandle(*exManager, nullptr, nullptr);
  EXPECT_EQ(none->GetImageError(), ExR::ImageError::NoHandle);
  EXPECT_EQ(none->GetResult(), ExR::ExEffectResource::kVersion);
}

// The copying form attaches through a handle of its own over the copy,
// which goes with the resource.
TEST_F(LinkHandles, TheCopyingFormOwnsItsHandle) {
  const auto bytes = EffectFile("fx0");
  auto r = ExR::ExEffectResource::Create(*exManager, nullptr, bytes.data(), bytes.size());
  ASSERT_NE(r->GetLinkHandle(), nullptr);
  EXPECT_TRUE(r->OwnsLinkHandle());
  EXPECT_EQ(r->GetLinkHandle()->GetValue(), bytes.size());
  EXPECT_NE(r->GetLinkHandle()->GetAddress(), static_cast<const void*>(bytes.data()));
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(r->GetLinkHandle()->GetAddress()) % 16, 0u);
}

// While the effects manager does not allow image moves, a resource holds
// its handle for as long as it reads through it: across a replacement the
// hold moves to the new handle, and it is given back when the resource
// goes. A held copy is not moved.
TEST_F(LinkHandles, HoldsPinTheImageWhileMovesAreNotAllowed) {
  struct Case {
    const char* name;
    std::uint32_t allow;
    int held;
  };
  for (const Case c : {Case{"moves allowed", 1, 0}, Case{"moves not allowed", 0, 1}}) {
    SCOPED_TRACE(c.name);
    manager->allowImageMoves = c.allow;
    OwnedImage first(EffectFile("fx0"));
    OwnedImage second(EffectFile("fx0"));
    auto r = ExR::ExEffectResource::CreateFromHandle(*exManager, nullptr, first.handle.get());
    EXPECT_EQ(first.handle->GetHoldCount(), c.held);
    EXPECT_EQ(r->HoldsLinkHandle(), c.held == 1);
    ASSERT_TRUE(r->ReplaceLinkHandle(second.handle.get()));
    EXPECT_EQ(first.handle->GetHoldCount(), 0);
    EXPECT_EQ(second.handle->GetHoldCount(), c.held);
    r.reset();
    EXPECT_EQ(second.handle->GetHoldCount(), 0);

    auto* node = Make<UR::EffectResourceSgnode>(EffectFile("fx1"));
    ASSERT_NE(node->GetLinkHandle(), nullptr);
    EXPECT_EQ(node->MoveImage(), c.allow != 0);
    EXPECT_TRUE(node->IsDataReady());
  }
}

// A moved image is followed: the handle tells every observer once with the
// distance, the resource reads where the bytes now lie (the old ones are
// poisoned), effects are still made from it, and a moved model is marked
// changed until the model pass.
TEST_F(LinkHandles, AMovedImageIsFollowedThroughTheHandlesObservers) {
  OwnedImage fx(EffectFile("fx0"));
  OwnedImage table(LeafFile(1));
  struct Finder : ExR::IResourceProvider {
    ExR::ExBaseResource* Find(std::uint32_t tag, const ExR::ResourceId& id) override {
      return tag == ExR::kTagEffect && effect != nullptr && effect->GetResourceId() == id ? effect : nullptr;
    }
    ExR::ExBaseResource* effect = nullptr;
  } finder;
  auto effect = ExR::ExEffectResource::CreateFromHandle(*exManager, &finder, fx.handle.get());
  finder.effect = effect.get();
  effect->ProcessNow();
  auto leaves = ExR::ExLeafResource::CreateFromHandle(*exManager, &finder, table.handle.get());
  leaves->ProcessNow();
  ASSERT_TRUE(leaves->IsBuilt());
  CountingObserver other;
  table.handle->AddObserver(&other);

  const std::uint8_t* before = table.block.get();
  table.Move();
  fx.Move();
  ASSERT_EQ(other.moves.size(), 1u);
  EXPECT_EQ(other.moves[0], table.block.get() - before);
  EXPECT_EQ(leaves->Image().Image().Base(), table.block.get());
  EXPECT_EQ(effect->Image().Image().Base(), fx.block.get());
  EXPECT_NE(leaves->FindItemInTree(W::LeafItemId(1)), 0u);
  Vek::Effect* made = leaves->CreateEffect(W::LeafItemId(1));
  ASSERT_NE(made, nullptr);
  made->Kill();
  EXPECT_EQ(exManager->GetChangedKinds(), 0u);  // no model moved

  W::ModelSection section;
  section.records9 = {{1, 2, 3, {0, 1, 2}}};
  OwnedImage md(W::WriteModelFile({"md1", W::WriteModelSection(section, false), 1, 0}));
  auto model = ExR::ExModelResource::CreateFromHandle(*exManager, nullptr, md.handle.get());
  model->ProcessNow();
  md.Move();
  EXPECT_NE(model->GetFlags() & ExR::ExBaseResource::kChanged, 0);
  EXPECT_TRUE(md.Holds(model->GetModelData().Base()));
  EXPECT_FALSE(model->IsPlaceholder());
  exManager->ApplyModelChanges();
  EXPECT_EQ(model->GetFlags() & ExR::ExBaseResource::kChanged, 0);
  table.handle->RemoveObserver(&other);
}

// A node's image moves with its handle: the resource and any other observer
// of the node's handle are told, and what the node makes still works.
TEST_F(LinkHandles, ANodesMovedImageTellsItsHandlesObservers) {
  auto* fx = Make<UR::EffectResourceSgnode>(EffectFile("fx0"));
  auto* table = Make<UR::LeafResourceSgnode>(LeafFile(1));
  CountingObserver other;
  table->GetLinkHandle()->AddObserver(&other);
  const void* before = table->GetLinkHandle()->GetAddress();
  ASSERT_TRUE(table->MoveImage());
  ASSERT_TRUE(fx->MoveImage());
  ASSERT_EQ(other.moves.size(), 1u);
  EXPECT_EQ(static_cast<const std::uint8_t*>(table->GetLinkHandle()->GetAddress()) -
                static_cast<const std::uint8_t*>(before),
            other.moves[0]);
  EXPECT_EQ(table->GetExResource()->Image().Image().Base(), table->GetLinkHandle()->GetAddress());
  EXPECT_NE(Keep(table->CreateEffect(static_cast<std::int32_t>(W::LeafItemId(1)), nullptr)), nullptr);
  table->GetLinkHandle()->RemoveObserver(&other);
}

// A relocatable space of the memory system for the nodes' copies; freed
// and moved bytes are overwritten, so a reader left behind reads garbage.
struct ImageSpace {
  static constexpr std::size_t kRegion = 1 << 20;
  ImageSpace() {
    parent = Mem::MemorySpace::Create(Mem::SpaceKind::kSystemHeap, 0, nullptr, nullptr);
    descriptors = std::make_unique<Alt::FixedAllocatorCompound>(parent, sizeof(Alt::SeparateHeapBlock),
                                                                256 * sizeof(Alt::SeparateHeapBlock));
    links = std::make_unique<Alt::FixedAllocatorCompound>(parent, sizeof(Alt::HandleListenerElement),
                                                          256 * sizeof(Alt::HandleListenerElement));
    space = Alt::SeparateHeapSpace::Create(kRegion, nullptr, parent, descriptors.get(), links.get(), "vfx");
    space->SetFillFunction([](void* at, int, std::size_t n) { std::memset(at, 0xCD, n); });
  }
  ~ImageSpace() {
    Alt::SeparateHeapSpace::Destroy(space);
    links.reset();
    descriptors.reset();
    Mem::MemorySpace::Destroy(parent);
  }
  Mem::MemorySpace* parent;
  std::unique_ptr<Alt::FixedAllocatorCompound> descriptors;
  std::unique_ptr<Alt::FixedAllocatorCompound> links;
  Alt::SeparateHeapSpace* space;
};

// Nodes keep their copies in the reference's image space: a compaction that
// moves a copy relocates the node's link handle by the distance, observers
// of the handle are told, the resource reads where the bytes now lie and
// effects are still made. While image moves are not allowed the copies stay
// locked and the compaction leaves them; the lock goes with the node.
TEST_F(LinkHandles, NodesFollowTheirImageSpacesCompaction) {
  struct Case {
    const char* name;
    std::uint32_t allow;
    bool moves;
  };
  for (const Case c : {Case{"moves allowed", 1, true}, Case{"moves not allowed", 0, false}}) {
    SCOPED_TRACE(c.name);
    ImageSpace images;
    manager->allowImageMoves = c.allow;
    reference->SetImageSpace(images.space);
    Alt::IHandle* gap = images.space->Allocate(4096, 16, "gap");
    auto* fx = Make<UR::EffectResourceSgnode>(EffectFile("fx0"));
    auto* table = Make<UR::LeafResourceSgnode>(LeafFile(1));
    ASSERT_NE(table->GetImageBlock(), nullptr);
    EXPECT_EQ(table->GetLinkHandle()->GetAddress(), table->GetImageBlock()->Address());
    EXPECT_FALSE(table->MoveImage());  // the space moves it
    CountingObserver other;
    table->GetLinkHandle()->AddObserver(&other);
    const auto* before = static_cast<const std::uint8_t*>(table->GetLinkHandle()->GetAddress());
    images.space->Free(gap);
    images.space->Compact();
    const auto* after = static_cast<const std::uint8_t*>(table->GetImageBlock()->Address());
    EXPECT_EQ(after != before, c.moves);
    EXPECT_EQ(table->GetLinkHandle()->GetAddress(), after);
    EXPECT_EQ(fx->GetLinkHandle()->GetAddress(), fx->GetImageBlock()->Address());
    EXPECT_EQ(table->GetExResource()->Image().Image().Base(), after);
    EXPECT_EQ(other.moves,
              c.moves ? std::vector<std::intptr_t>{after - before} : std::vector<std::intptr_t>{});
    EXPECT_NE(Keep(table->CreateEffect(static_cast<std::int32_t>(W::LeafItemId(1)), nullptr)), nullptr);
    table->GetLinkHandle()->RemoveObserver(&other);
    // The nodes give their blocks back when they go.
    reference->ClearResources();
    reference->SetImageSpace(nullptr);
    EXPECT_EQ(images.space->DescriptorCount(), 1u);
  }
}

// ReplaceLinkHandle re-points the resource: it leaves the old handle (which
// stays with its owner), reads the new data, its referrers drop what they
// built on the old data and build again, and links to what the new data
// names replace the old links. The leaf form keeps the leaf given.
TEST_F(LinkHandles, ReplaceLinkHandleRepointsEveryLink) {
  OwnedImage fx0(EffectFile("fx0"));
  OwnedImage fx1(EffectFile("fx1"));
  OwnedImage table(LeafFile(2));
  struct Finder : ExR::IResourceProvider {
    ExR::ExBaseResource* Find(std::uint32_t tag, const ExR::ResourceId& id) override {
      for (ExR::ExBaseResource* r : known)
        if (r->GetType() == tag && r->GetResourceId() == id) return r;
      return nullptr;
    }
    std::vector<ExR::ExBaseResource*> known;
  } finder;
  auto e0 = ExR::ExEffectResource::CreateFromHandle(*exManager, &finder, fx0.handle.get());
  auto e1 = ExR::ExEffectResource::CreateFromHandle(*exManager, &finder, fx1.handle.get());
  finder.known = {e0.get(), e1.get()};
  e0->ProcessNow();
  e1->ProcessNow();
  auto leaves = ExR::ExLeafResource::CreateFromHandle(*exManager, &finder, table.handle.get());
  leaves->ProcessNow();
  ASSERT_TRUE(leaves->IsBuilt());
  ASSERT_EQ(leaves->Uses().size(), 2u);

  // The effect's data comes from a new handle: its referrer builds again
  // over the new data and stays linked.
  W::EffectDescription longer = W::SampleEffect();
  longer.lifeLength = 777;
  OwnedImage replacement(W::WriteEffectFile({"fx0", W::WriteInstanceRecord(longer), {}, 0}));
  const Vek::Data::Leaf* oldLeaf = leaves->FindOrCreateLeaf(W::LeafItemId(1), false, nullptr);
  ASSERT_TRUE(e0->ReplaceLinkHandle(replacement.handle.get()));
  EXPECT_EQ(e0->GetLinkHandle(), replacement.handle.get());
  EXPECT_EQ(fx0.handle->GetFirstObserver(), nullptr);
  EXPECT_TRUE(Observes(*replacement.handle, e0.get()));
  EXPECT_EQ(e0->GetEffectData()->lifeLength, 777u);
  EXPECT_TRUE(leaves->IsBuilt());
  const Vek::Data::Leaf* newLeaf = leaves->FindOrCreateLeaf(W::LeafItemId(1), false, nullptr);
  ASSERT_NE(newLeaf, nullptr);
  EXPECT_NE(newLeaf, oldLeaf);
  EXPECT_EQ(e0->GetReferrerCount(), 1u);

  // The table's data comes from a new handle naming only fx1: the link to
  // fx0 goes, the one to fx1 stays, and the owner leaf is kept.
  W::LeafFile onlyOne{"tbl", 8, {{W::LeafItemId(5), "fx1", {}}}};
  OwnedImage other(W::WriteLeafFile(onlyOne));
  const auto* owner = reinterpret_cast<const BaseLeaf*>(newLeaf);
  ASSERT_TRUE(leaves->ReplaceLinkHandleWithLeaf(other.handle.get(), owner));
  EXPECT_EQ(leaves->GetOwnerLeaf(), owner);
  leaves->ProcessNow();
  EXPECT_TRUE(leaves->IsBuilt());
  EXPECT_EQ(leaves->Uses(), (std::vector<ExR::ExBaseResource*>{e1.get()}));
  EXPECT_EQ(e0->GetReferrerCount(), 0u);
  EXPECT_EQ(e1->GetReferrerCount(), 1u);
  EXPECT_NE(leaves->FindOrCreateLeaf(W::LeafItemId(5), false, nullptr), nullptr);
  ASSERT_TRUE(leaves->ReplaceLinkHandle(table.handle.get()));
  EXPECT_EQ(leaves->GetOwnerLeaf(), nullptr);

  // Refusals: no handle changes nothing; a handle over data of another kind
  // is read and refused with the kind's code.
  EXPECT_FALSE(e1->ReplaceLinkHandle(nullptr));
  EXPECT_EQ(e1->GetLinkHandle(), fx1.handle.get());
  EXPECT_FALSE(e1->ReplaceLinkHandle(table.handle.get()));
  EXPECT_EQ(e1->GetImageError(), ExR::ImageError::BadMagic);
  EXPECT_EQ(e1->GetResult(), ExR::ExEffectResource::kVersion);
}

// A resource made without a provider resolves through the manager's world
// reference; when that reference changes, resources that resolved through
// the previous one forget it, and a resource with a provider of its own
// keeps it.
TEST_F(LinkHandles, ResourcesWithoutAProviderResolveThroughTheWorldReference) {
  Make<UR::EffectResourceSgnode>(EffectFile("fx0"));
  OwnedImage table(LeafFile(1));
  struct NoneFound : ExR::IResourceProvider {
    ExR::ExBaseResource* Find(std::uint32_t, const ExR::ResourceId&) override { return nullptr; }
  } own;
  auto alone = ExR::ExLeafResource::CreateFromHandle(*exManager, nullptr, table.handle.get());
  EXPECT_EQ(alone->GetProvider(), nullptr);
  exManager->SetWorldResourceReference(reference.get());
  auto leaves = ExR::ExLeafResource::CreateFromHandle(*exManager, nullptr, table.handle.get());
  auto ownProvider = ExR::ExLeafResource::CreateFromHandle(*exManager, &own, table.handle.get());
  EXPECT_EQ(leaves->GetProvider(), reference.get());
  leaves->ProcessNow();
  EXPECT_TRUE(leaves->IsBuilt());
  ownProvider->ProcessNow();
  EXPECT_FALSE(ownProvider->IsBuilt());
  exManager->SetWorldResourceReference(nullptr);
  EXPECT_EQ(leaves->GetProvider(), nullptr);
  EXPECT_EQ(ownProvider->GetProvider(), &own);
}

// A handle that goes while a resource reads through it closes the view:
// nothing reads the block afterwards, and the resource says why.
TEST_F(LinkHandles, AHandleThatGoesClosesTheView) {
  auto image = std::make_unique<OwnedImage>(LeafFile(1));
  auto leaves = ExR::ExLeafResource::CreateFromHandle(*exManager, nullptr, image->handle.get());
  image->handle.reset();
  EXPECT_EQ(leaves->GetLinkHandle(), nullptr);
  EXPECT_EQ(leaves->GetImageError(), ExR::ImageError::NoHandle);
  EXPECT_EQ(leaves->Image().Image().Size(), 0u);
  image.reset();
  EXPECT_EQ(leaves->FindItemInTree(W::LeafItemId(1)), 0u);
}

// Result codes: a more serious code (smaller level) is never replaced by a
// less serious one, any code replaces 0, an equally serious one replaces
// its peer, and a code past a kind's table has level 100.
TEST_F(LinkHandles, ResultCodesKeepTheMostSeriousLevel) {
  OwnedImage table(LeafFile(1));
  auto leaves = ExR::ExLeafResource::CreateFromHandle(*exManager, nullptr, table.handle.get());
  struct Case {
    const char* name;
    std::uint16_t first;
    std::uint16_t second;
    std::uint16_t kept;
  };
  const Case cases[] = {
      {"any code replaces 0", 0, ExR::ExLeafResource::kBindFailed, ExR::ExLeafResource::kBindFailed},
      {"level 1 over level 2", ExR::ExLeafResource::kVersion, ExR::ExLeafResource::kMissingItem,
       ExR::ExLeafResource::kVersion},
      {"level 2 gives way to level 1", ExR::ExLeafResource::kMissingItem, ExR::ExLeafResource::kNoPool,
       ExR::ExLeafResource::kNoPool},
      {"level 4 gives way to level 3", ExR::ExLeafResource::kBindFailed, ExR::ExLeafResource::kMissingLeaf,
       ExR::ExLeafResource::kMissingLeaf},
      {"equal levels replace", ExR::ExLeafResource::kMissingItem, ExR::ExLeafResource::kMissingResource,
       ExR::ExLeafResource::kMissingResource},
      {"past the table (level 100) never replaces", ExR::ExLeafResource::kBindFailed, 99,
       ExR::ExLeafResource::kBindFailed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    leaves->ClearResult();
    leaves->SetResult(c.first);
    leaves->SetResult(c.second);
    EXPECT_EQ(leaves->GetResult(), c.kept);
  }
  EXPECT_EQ(leaves->GetResultLevel(99), ExR::ExBaseResource::kNormalLevel);
  EXPECT_EQ(leaves->FormatResult(99), "[ExBaseResource(tbl)] 99\n");
}

}  // namespace
}  // namespace YORB::Ulka::Engine::UlkaVfx::Vek::EffectResourceTests
