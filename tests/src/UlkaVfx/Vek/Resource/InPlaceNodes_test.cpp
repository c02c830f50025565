// Nodes over the loader's block: every kind reads the bytes where they lie,
// follows the block's moves or keeps it locked, gives it back untouched; the
// texture node's second image; replaced data that keeps the leaf a model or
// texture was made for; effect data that keep their own copy of the record.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "src/Memory/ISpace.h"
#include "src/UlkaVfx/Model/BaseModel.h"
#include "src/UlkaVfx/Model/VfxTexture.h"
#include "src/UlkaVfx/Vek/Resource/EffectObjectMaker.h"
#include "src/Vfx/Vek/Core/EffectData.h"
#include "tests/src/UlkaVfx/Vek/Resource/EffectResourceFixture.h"
#include "yorb/Misc/InPlace.h"

namespace {

// The fixture's names.
// NOLINTNEXTLINE(google-build-using-namespace)
using namespace YORB::Ulka::Engine::UlkaVfx::Vek::EffectResourceTests;
namespace Alt = YORB::Ulka::Engine::Memory::Alternative;
namespace ExR = YORB::Ulka::Engine::Vfx::Vek::ExResource;
namespace UR = YORB::Ulka::Engine::UlkaVfx::Vek::Resource;
namespace Vek = YORB::Ulka::Engine::Vfx::Vek;
namespace Res = YORB::Ulka::Engine::Dw::SceneGraph::Resource;
namespace W = Corvane::Tools::EffectData;
namespace Model = YORB::Ulka::Engine::UlkaVfx::Model;

// The loader's side: a relocatable block it keeps (16-byte aligned) that
// counts its pins and listeners. Move copies the bytes elsewhere, poisons
// the old ones and tells every listener the distance, as a compaction
// would; a pinned block does not move. A block that is not resident has no
// address.
struct LoaderBlock final : Alt::IHandle {
  struct Free {
    void operator()(std::uint8_t* p) const { ::operator delete[](p, std::align_val_t{16}); }
  };
  using Bytes = std::unique_ptr<std::uint8_t[], Free>;
  static Bytes Allocate(std::size_t size) {
    return Bytes(new (std::align_val_t{16}) std::uint8_t[std::max<std::size_t>(size, 1)]);
  }

  explicit LoaderBlock(const std::vector<std::uint8_t>& bytes, bool keeps = true)
      : block(Allocate(bytes.size())), size(bytes.size()), keepsListeners(keeps) {
    if (!bytes.empty()) std::memcpy(block.get(), bytes.data(), size);
  }
  void* Address() const override { return resident ? block.get() : nullptr; }
  std::size_t Size() const override { return size; }
  std::uint32_t Alignment() const override { return 16; }
  const char* Category() const override { return "loader"; }
  Alt::IBlock* Block() override { return nullptr; }
  Alt::ISpace* Space() override { return nullptr; }
  void* Lock() override {
    ++locks;
    return Address();
  }
  void Unlock() override { --locks; }
  Alt::IHandle* CreateChild(std::size_t, std::size_t, std::uint32_t, const char*) override { return nullptr; }
  void ReleaseChild(Alt::IHandle*) override {}
  Alt::HandleListenerElement* AddListener(Alt::IHandleListener* listener, void* cookie) override {
    if (!keepsListeners) return nullptr;
    listeners.push_back(std::make_unique<Alt::HandleListenerElement>(listener, cookie));
    return listeners.back().get();
  }
  void RemoveListener(Alt::HandleListenerElement* element) override {
    std::erase_if(listeners, [element](const auto& e) { return e.get() == element; });
  }
  bool Move() {
    if (locks > 0) return false;
    Bytes moved = Allocate(size);
    std::memcpy(moved.get(), block.get(), size);
    std::memset(block.get(), 0xCD, size);
    const std::ptrdiff_t distance = moved.get() - block.get();
    old.push_back(std::move(block));
    block = std::move(moved);
    std::vector<Alt::HandleListenerElement*> told;
    for (const auto& e : listeners) told.push_back(e.get());
    for (Alt::HandleListenerElement* e : told) e->Listener()->Moved(this, e->Cookie(), distance);
    return true;
  }
  bool Holds(const void* p) const {
    const auto* b = static_cast<const std::uint8_t*>(p);
    return b >= block.get() && b < block.get() + size;
  }

  Bytes block;
  std::size_t size;
  bool keepsListeners;
  bool resident = true;
  int locks = 0;
  std::vector<std::unique_ptr<Alt::HandleListenerElement>> listeners;
  std::vector<Bytes> old;
};

// A texture object that records the options it is handed, and a maker of
// them (no models).
struct OptionTexture final : Model::BaseTexture {
  bool IsPlaceholder() const override { return false; }
  void SetOption(std::int32_t a, std::int32_t b) override { options.emplace_back(a, b); }
  const Model::VfxTexture* GetVfxTexture() const override { return nullptr; }
  std::vector<std::pair<std::int32_t, std::int32_t>> options;

 protected:
  std::size_t OwnSize() const override { return sizeof(*this); }
};
struct OptionMaker final : UR::IEffectObjectMaker {
  std::unique_ptr<Model::BaseTexture> MakeTexture(const ExR::ExTextureResource&) override {
    auto texture = std::make_unique<OptionTexture>();
    last = texture.get();
    return texture;
  }
  std::unique_ptr<Model::BaseModel> MakeModel(const ExR::ExModelResource&,
                                              const std::vector<const Model::BaseTexture*>&) override {
    return nullptr;
  }
  OptionTexture* last = nullptr;
};

std::vector<std::uint8_t> ModelFile(const std::string& id, std::uint32_t nodes) {
  W::ModelSection section;
  for (std::uint32_t i = 0; i < nodes; ++i) section.records9.push_back({1, 2, 3, {0, 1, 2}});
  return W::WriteModelFile({id, W::WriteModelSection(section, false), 1, 0});
}
std::vector<std::uint8_t> TextureFile(const std::string& id, std::size_t texels) {
  std::vector<std::uint8_t> image(texels);
  for (std::size_t i = 0; i < texels; ++i) image[i] = static_cast<std::uint8_t>(i + 1);
  return W::WriteTextureFile({id, image, 1});
}

// The image's byte count (the relocation table that follows is not part of
// it).
std::size_t ImageSize(const std::vector<std::uint8_t>& file) {
  constexpr std::size_t kImageSizeAt = 16;
  std::uint32_t size = 0;
  std::memcpy(&size, file.data() + kImageSizeAt, sizeof size);
  return size;
}

struct InPlaceNodes : Resources {
  // The nodes go before the blocks they read.
  ~InPlaceNodes() override { reference->ClearResources(); }

  LoaderBlock& Block(const std::vector<std::uint8_t>& bytes, bool keepsListeners = true) {
    blocks.push_back(std::make_unique<LoaderBlock>(bytes, keepsListeners));
    return *blocks.back();
  }
  template <class Node>
  Node* Over(LoaderBlock& block, Res::ResourceAllocationContext* options = nullptr) {
    HoldingFactory<Node> factory(reference.get());
    EXPECT_TRUE(factory.AcceptsHandle());
    EXPECT_TRUE(factory.AcceptsHandleInFile());
    return static_cast<Node*>(
        factory.CreateFromHandle(0, "n", &block, static_cast<std::uint32_t>(block.size), options));
  }
  template <class Node>
  Node* Copied(const std::vector<std::uint8_t>& bytes, Res::ResourceAllocationContext* options) {
    HoldingFactory<Node> factory(reference.get());
    Res::ResourceNode* node = nullptr;
    EXPECT_TRUE(
        factory.Create(&node, 0, "n", bytes.data(), static_cast<std::uint32_t>(bytes.size()), options));
    return static_cast<Node*>(node);
  }

  std::vector<std::unique_ptr<LoaderBlock>> blocks;
  OptionMaker maker;
};

// Every kind made from the loader's block reads it where it lies: the link
// handle and the resource's view are over the block, the node listens to it
// without pinning it, and gives it back (listener gone, no lock, bytes as
// they were) when it goes.
TEST_F(InPlaceNodes, EveryKindReadsTheLoadersBlockWhereItLies) {
  struct Case {
    const char* name;
    std::uint32_t tag;
    std::vector<std::uint8_t> bytes;
    std::function<UR::BaseResourceSgnode*(InPlaceNodes&, LoaderBlock&)> make;
  };
  const Case cases[] = {
      {"effect", ExR::kTagEffect, EffectFile("fx0"),
       [](InPlaceNodes& t, LoaderBlock& b) { return t.Over<UR::EffectResourceSgnode>(b); }},
      {"leaf table", ExR::kTagLeaf, LeafFile(1),
       [](InPlaceNodes& t, LoaderBlock& b) { return t.Over<UR::LeafResourceSgnode>(b); }},
      {"leaf-instance table", ExR::kTagLeafins, LeafinsFile(),
       [](InPlaceNodes& t, LoaderBlock& b) { return t.Over<UR::LeafinsResourceSgnode>(b); }},
      {"model", ExR::kTagModel, ModelFile("mdl", 1),
       [](InPlaceNodes& t, LoaderBlock& b) { return t.Over<UR::ModelResourceSgnode>(b); }},
      {"texture", ExR::kTagTexture, TextureFile("tex", 8),
       [](InPlaceNodes& t, LoaderBlock& b) { return t.Over<UR::TextureResourceSgnode>(b); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoaderBlock& block = Block(c.bytes);
    UR::BaseResourceSgnode* node = c.make(*this, block);
    ASSERT_NE(node, nullptr);
    ASSERT_NE(node->GetExResource(), nullptr);
    EXPECT_EQ(node->GetResult() >> UR::BaseResourceSgnode::kOwnShift, 0u);
    EXPECT_TRUE(node->ReadsInPlace());
    EXPECT_EQ(node->GetImageBlock(), &block);
    EXPECT_EQ(node->GetLinkHandle()->GetAddress(), block.Address());
    EXPECT_EQ(node->GetExResource()->Image().Image().Base(), block.Address());
    EXPECT_EQ(node->GetType(), c.tag);
    EXPECT_EQ(node->GetDataSize(), c.bytes.size());
    EXPECT_EQ(block.locks, 0);
    EXPECT_EQ(block.listeners.size(), 1u);
    EXPECT_FALSE(node->MoveImage());  // the loader's space moves it
    reference->ClearResources();
    EXPECT_EQ(block.locks, 0);
    EXPECT_TRUE(block.listeners.empty());
    EXPECT_EQ(std::vector<std::uint8_t>(block.block.get(), block.block.get() + block.size), c.bytes);
  }
}

// The lock rule: while image moves are allowed and the block keeps a
// listener, a move of the loader's block is followed (the link handle and
// the resource's view go where the bytes now lie, the old ones poisoned,
// and effects are still made); while moves are not allowed, or the block
// keeps no listener, the block stays locked for the node's life and does
// not move. The lock goes with the node.
TEST_F(InPlaceNodes, LoaderBlocksMoveOrStayLockedAsATable) {
  struct Case {
    const char* name;
    std::uint32_t allow;
    bool keepsListeners;
    bool moves;
  };
  for (const Case c : {Case{"moves allowed", 1, true, true}, Case{"moves not allowed", 0, true, false},
                       Case{"block keeps no listener", 1, false, false}}) {
    SCOPED_TRACE(c.name);
    manager->allowImageMoves = c.allow;
    LoaderBlock& fxBlock = Block(EffectFile("fx0"), c.keepsListeners);
    LoaderBlock& tableBlock = Block(LeafFile(1), c.keepsListeners);
    auto* fx = Over<UR::EffectResourceSgnode>(fxBlock);
    auto* table = Over<UR::LeafResourceSgnode>(tableBlock);
    ASSERT_NE(fx, nullptr);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(tableBlock.locks, c.moves ? 0 : 1);
    EXPECT_EQ(table->GetExResource()->HoldsLinkHandle(), c.allow == 0);
    const void* before = tableBlock.Address();
    EXPECT_EQ(tableBlock.Move(), c.moves);
    EXPECT_EQ(fxBlock.Move(), c.moves);
    EXPECT_EQ(tableBlock.Address() != before, c.moves);
    EXPECT_EQ(table->GetLinkHandle()->GetAddress(), tableBlock.Address());
    EXPECT_EQ(table->GetExResource()->Image().Image().Base(), tableBlock.Address());
    EXPECT_EQ(fx->GetExResource()->Image().Image().Base(), fxBlock.Address());
    EXPECT_NE(Keep(table->CreateEffect(static_cast<std::int32_t>(W::LeafItemId(1)), nullptr)), nullptr);
    reference->ClearResources();
    EXPECT_EQ(tableBlock.locks, 0);
    EXPECT_EQ(fxBlock.locks, 0);
    EXPECT_TRUE(tableBlock.listeners.empty());
  }
}

// A block the node cannot read (no bytes, no address, or a size of 0
// asked) gives the node its own code 2 with type 0 and no resource; a
// missing block makes no node.
TEST_F(InPlaceNodes, BlocksWithoutBytesGiveTheNodesOwnCode) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    bool resident;
    bool askNothing;
  };
  const Case cases[] = {{"no bytes", {}, true, false},
                        {"not resident", EffectFile("fx0"), false, false},
                        {"size 0 asked", EffectFile("fx0"), true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoaderBlock& block = Block(c.bytes);
    block.resident = c.resident;
    HoldingFactory<UR::EffectResourceSgnode> factory(reference.get());
    const auto size = c.askNothing ? 0u : static_cast<std::uint32_t>(block.size);
    auto* node =
        static_cast<UR::EffectResourceSgnode*>(factory.CreateFromHandle(0, "n", &block, size, nullptr));
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->GetResult(),
              std::uint32_t{UR::BaseResourceSgnode::kNoImage} << UR::BaseResourceSgnode::kOwnShift);
    EXPECT_EQ(node->GetType(), 0u);
    EXPECT_EQ(node->GetExResource(), nullptr);
    EXPECT_FALSE(node->ReadsInPlace());
    EXPECT_EQ(block.locks, 0);
    EXPECT_TRUE(block.listeners.empty());
    reference->ClearResources();
  }
  HoldingFactory<UR::EffectResourceSgnode> factory(reference.get());
  EXPECT_EQ(factory.CreateFromHandle(0, "n", nullptr, 16, nullptr), nullptr);
}

// A big-endian file in the loader's block is turned to this machine's order
// where it lies (once: its order byte then says little-endian) and builds as
// the native file does.
TEST_F(InPlaceNodes, BigEndianBlocksAreTurnedWhereTheyLie) {
  constexpr std::size_t kByteOrderAt = 12;
  Over<UR::EffectResourceSgnode>(Block(EffectFile("fx0")));
  Over<UR::EffectResourceSgnode>(Block(EffectFile("fx1")));
  const std::vector<std::uint8_t> big = W::ToBigEndian(LeafFile(2));
  ASSERT_EQ(big[kByteOrderAt], 1);
  LoaderBlock& block = Block(big);
  auto* table = Over<UR::LeafResourceSgnode>(block);
  ASSERT_NE(table, nullptr);
  EXPECT_TRUE(table->IsBuilt()) << table->FormatResult(table->GetResult());
  EXPECT_EQ(block.block[kByteOrderAt], 0);
  const std::vector<std::uint8_t> native = LeafFile(2);
  EXPECT_EQ(std::vector<std::uint8_t>(block.block.get(), block.block.get() + block.size), native);
  EXPECT_NE(Keep(table->CreateEffect(static_cast<std::int32_t>(W::LeafItemId(2)), nullptr)), nullptr);
}

// The texture node's second image (the creation options'): listened to
// unless it is the node's own block; its moves reach the texture object's
// option as (kSecondImageMoved, distance) once the object exists; the
// listener goes with the node.
TEST_F(InPlaceNodes, TheTextureNodesSecondImageAsATable) {
  using Pair = std::pair<std::int32_t, std::int32_t>;
  reference->SetObjectMaker(&maker);
  enum class Second { None, Other, Own };
  struct Case {
    const char* name;
    Second second;
    bool inPlace;
  };
  for (const Case c :
       {Case{"none", Second::None, false}, Case{"another block, copied node", Second::Other, false},
        Case{"another block, node in place", Second::Other, true},
        Case{"the node's own block", Second::Own, true}}) {
    SCOPED_TRACE(c.name);
    maker.last = nullptr;
    const std::vector<std::uint8_t> file = TextureFile("tex", 8);
    LoaderBlock& own = Block(file);
    LoaderBlock& other = Block(std::vector<std::uint8_t>(64, 7));
    Res::ResourceAllocationContext options;
    options.secondaryData = c.second == Second::Other ? &other : c.second == Second::Own ? &own : nullptr;
    auto* node = c.inPlace ? Over<UR::TextureResourceSgnode>(own, &options)
                           : Copied<UR::TextureResourceSgnode>(file, &options);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->GetSecondImage(), options.secondaryData);
    EXPECT_EQ(node->ListensToSecondImage(), c.second == Second::Other);
    EXPECT_EQ(other.listeners.size(), c.second == Second::Other ? 1u : 0u);
    EXPECT_EQ(own.listeners.size(), c.inPlace ? 1u : 0u);
    other.Move();  // no object yet: nothing to tell
    ASSERT_NE(node->GetTextureObject(), nullptr);
    ASSERT_NE(maker.last, nullptr);
    const std::uint8_t* before = other.block.get();
    other.Move();
    own.Move();
    const std::vector<Pair> told =
        c.second == Second::Other ? std::vector<Pair>{{UR::TextureResourceSgnode::kSecondImageMoved,
                                                       static_cast<std::int32_t>(other.block.get() - before)}}
                                  : std::vector<Pair>{};
    EXPECT_EQ(maker.last->options, told);
    reference->ClearResources();
    EXPECT_TRUE(other.listeners.empty());
    EXPECT_TRUE(own.listeners.empty());
  }
  reference->SetObjectMaker(nullptr);
}

// The effect tool link replaces the data of a model or texture made for one
// leaf: the leaf given with the replacement becomes the resource's, and the
// node's later replacements (its own bytes, or through ReplaceNodeData)
// keep it; a replacement for no leaf clears it. The resource reads the new
// data each time.
TEST_F(InPlaceNodes, ReplacedDataKeepsTheLeafItWasMadeFor) {
  auto* fx = Make<UR::EffectResourceSgnode>(EffectFile("fx0"));
  const Vek::Data::BaseLeaf* leaf = As<ExR::ExEffectResource>(fx)->GetLeaf().get();
  ASSERT_NE(leaf, nullptr);
  struct Case {
    const char* name;
    std::vector<std::uint8_t> first;
    std::vector<std::uint8_t> second;
    std::function<UR::BaseResourceSgnode*(InPlaceNodes&, LoaderBlock&)> make;
  };
  const Case cases[] = {
      {"model", ModelFile("mdl", 1), ModelFile("mdl", 2),
       [](InPlaceNodes& t, LoaderBlock& b) { return t.Over<UR::ModelResourceSgnode>(b); }},
      {"texture", TextureFile("tex", 8), TextureFile("tex", 16),
       [](InPlaceNodes& t, LoaderBlock& b) { return t.Over<UR::TextureResourceSgnode>(b); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(c.first.size(), c.second.size());
    UR::BaseResourceSgnode* node = c.make(*this, Block(c.first));
    ASSERT_NE(node, nullptr);
    const ExR::ExBaseResource* resource = node->GetExResource();
    EXPECT_EQ(resource->GetOwnerLeaf(), nullptr);
    struct Step {
      const char* name;
      std::function<bool()> replace;
      const std::vector<std::uint8_t>* bytes;
      const Vek::Data::BaseLeaf* leaf;
    };
    const auto size = [](const std::vector<std::uint8_t>& v) { return static_cast<std::uint32_t>(v.size()); };
    const Step steps[] = {
        {"for the leaf", [&] { return node->ReplaceDataForLeaf(c.second.data(), size(c.second), leaf); },
         &c.second, leaf},
        {"the node's own", [&] { return node->ReplaceData(c.first.data(), size(c.first)); }, &c.first, leaf},
        {"through ReplaceNodeData",
         [&] { return UR::BaseResourceSgnode::ReplaceNodeData(node, c.second.data(), size(c.second)); },
         &c.second, leaf},
        {"for no leaf", [&] { return node->ReplaceDataForLeaf(c.first.data(), size(c.first), nullptr); },
         &c.first, nullptr},
    };
    for (const Step& s : steps) {
      SCOPED_TRACE(s.name);
      EXPECT_TRUE(s.replace());
      EXPECT_EQ(node->GetExResource(), resource);  // the resource stays
      EXPECT_EQ(resource->GetOwnerLeaf(), s.leaf);
      EXPECT_EQ(resource->GetDataSize(), ImageSize(*s.bytes));
      EXPECT_FALSE(node->ReadsInPlace());  // replacements are the node's copies
    }
  }
}

// Effect data keep their own copy of the effect's record: a move of the
// loader's block leaves the built data as it was (same object, same bytes,
// never inside the block), effects made before and after still work.
TEST_F(InPlaceNodes, AMovedBlockLeavesEffectDataOnTheirOwnCopy) {
  LoaderBlock& block = Block(EffectFile("fx0"));
  auto* fx = Over<UR::EffectResourceSgnode>(block);
  ASSERT_NE(fx, nullptr);
  ASSERT_TRUE(fx->IsDataReady());
  const auto* effect = As<ExR::ExEffectResource>(fx);
  const Vek::Data::Effect* data = effect->GetEffectData().get();
  const Yorb::Misc::InPlace& record = data->Record().Image();
  const std::vector<std::uint8_t> bytes(record.Base(), record.Base() + record.Size());
  EXPECT_FALSE(block.Holds(record.Base()));
  WrappedEffect* first = Keep(fx->CreateEffect(nullptr));
  ASSERT_NE(first, nullptr);
  ASSERT_TRUE(block.Move());
  EXPECT_EQ(effect->GetEffectData().get(), data);
  EXPECT_FALSE(block.Holds(data->Record().Image().Base()));
  EXPECT_EQ(
      std::vector<std::uint8_t>(data->Record().Image().Base(), data->Record().Image().Base() + record.Size()),
      bytes);
  EXPECT_EQ(first->core->GetEffectData(), data);
  WrappedEffect* second = Keep(fx->CreateEffect(nullptr));
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->core->GetEffectData(), data);
}

}  // namespace
