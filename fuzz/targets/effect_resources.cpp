// Effect resource files: the input is a run of files, each a kind byte
// (effect, leaf, leaf instance, model, texture), a 32-bit length and the
// file; every file becomes a node through its factory (images checked,
// references linked, built), then effects are made by item id and by
// position from the tables (groups through a group wrapper), the item
// operations (usable bits, actor ids, leaf lists, the item tree) and loose
// instance items run, model and texture nodes make their drawing objects on
// a headless device (texture use, replacement, sprites), and everything is
// released (every third input through the manager's ReleaseAll first).
// Images move under the resources reading them: half the inputs keep the
// nodes' copies in a relocatable space that is compacted after the files
// are read (some with image moves not allowed, so the copies stay pinned),
// the others move each copy once; a table's copy moves again after its
// effects were made. In the space, files whose kind byte has bit 3 set are
// loaded into blocks of it that their nodes read in place.

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/D3D9/D3D9Device.h"
#include "platform/D3D9/Direct3D9.h"
#include "src/Memory/FixedAllocatorCompound.h"
#include "src/Memory/MemorySpace.h"
#include "src/Memory/SeparateHeapSpace.h"
#include "src/UlkaVfx/Draw/Sprite.h"
#include "src/UlkaVfx/Model/BaseModel.h"
#include "src/UlkaVfx/Vek/EffectCreator.h"
#include "src/UlkaVfx/Vek/Resource/EffectObjectMaker.h"
#include "src/UlkaVfx/Vek/Resource/EffectResourceNodeFactories.h"
#include "src/UlkaVfx/Vek/Resource/EffectResourceSgnode.h"
#include "src/UlkaVfx/Vek/Resource/UlkaResourceReference.h"
#include "src/Vfx/SceneObject/IEffect.h"
#include "src/Vfx/Vek/Core/Context.h"
#include "src/Vfx/Vek/Core/Manager.h"
#include "src/Vfx/Vek/Effect/Effect.h"
#include "src/Vfx/Vek/ExResource/ExEffectResource.h"
#include "src/Vfx/Vek/ExResource/ExLeafResource.h"
#include "src/Vfx/Vek/ExResource/ExResourceManager.h"
#include "src/Vfx/VekControl/Controls/EngineControlModules.h"
#include "tests/src/UlkaVfx/Vek/EffectDoubles.h"

namespace CorvaneTestDoubles = YORB::Ulka::Engine::UlkaVfx::Vek::CorvaneTestDoubles;

namespace {
namespace Vek = YORB::Ulka::Engine::Vfx::Vek;
namespace UR = YORB::Ulka::Engine::UlkaVfx::Vek::Resource;
namespace UF = YORB::Ulka::Engine::UlkaVfx::Vek::Factory;
namespace Res = YORB::Ulka::Engine::Dw::SceneGraph::Resource;
namespace ExR = Vek::ExResource;

template <class Node>
struct Holding : UF::EffectNodeFactory<Node> {
  using UF::EffectNodeFactory<Node>::EffectNodeFactory;
  void OnNodeCreated(Node* node) override {
    this->GetReference()->AddResource(node, this->GetReference()->GetResourceCount());
  }
};

// A group effect stand-in: every member leaf makes its effect at once.
using FuzzGroup = CorvaneTestDoubles::NeutralEffect;
std::vector<std::unique_ptr<FuzzGroup>>* groupsMade = nullptr;

YORB::Ulka::Engine::Common::ISceneObject::IEffect* MakeGroup(
    const Vek::Data::BaseLeaf* const* leaves, std::size_t count,
    YORB::Ulka::Engine::Vfx::IVfxObject::IEffectResolver*) {
  for (std::size_t i = 0; i < count; ++i)
    if (Vek::Effect* e = Vek::Effect::CreateForLeaf(*leaves[i], nullptr)) e->Kill();
  groupsMade->push_back(std::make_unique<FuzzGroup>());
  return groupsMade->back().get();
}

struct Creator : YORB::Ulka::Engine::UlkaVfx::Vek::EffectCreator {};

// A relocatable space for the nodes' copies; moved and freed bytes are
// overwritten, so a reader left behind reads garbage.
namespace Mem = YORB::Ulka::Engine::Memory;
namespace Alt = Mem::Alternative;
struct ImageSpace {
  static constexpr std::size_t kRegion = 4u << 20;
  static constexpr std::size_t kBlocks = 4096;
  ImageSpace() {
    parent = Mem::MemorySpace::Create(Mem::SpaceKind::kSystemHeap, 0, nullptr, nullptr);
    descriptors = std::make_unique<Alt::FixedAllocatorCompound>(parent, sizeof(Alt::SeparateHeapBlock),
                                                                kBlocks * sizeof(Alt::SeparateHeapBlock));
    links = std::make_unique<Alt::FixedAllocatorCompound>(parent, sizeof(Alt::HandleListenerElement),
                                                          kBlocks * sizeof(Alt::HandleListenerElement));
    space = Alt::SeparateHeapSpace::Create(kRegion, nullptr, parent, descriptors.get(), links.get(), "fuzz");
    if (space != nullptr)
      space->SetFillFunction([](void* at, int, std::size_t n) { std::memset(at, 0xCD, n); });
  }
  ~ImageSpace() {
    if (space != nullptr) Alt::SeparateHeapSpace::Destroy(space);
    links.reset();
    descriptors.reset();
    Mem::MemorySpace::Destroy(parent);
  }
  Mem::MemorySpace* parent;
  std::unique_ptr<Alt::FixedAllocatorCompound> descriptors;
  std::unique_ptr<Alt::FixedAllocatorCompound> links;
  Alt::SeparateHeapSpace* space = nullptr;
};

// A node over a copy of the bytes, or (with a loader's space) over a block
// of that space that holds them, read in place; the blocks are freed after
// every node went.
template <class Node>
void Make(UR::UlkaResourceReference& reference, const std::uint8_t* data, std::uint32_t size,
          Alt::ISpace* loaderSpace, std::vector<Alt::IHandle*>& loaded) {
  Holding<Node> factory(&reference);
  if (loaderSpace == nullptr) {
    Res::ResourceNode* node = nullptr;
    factory.Create(&node, 0, "fuzz", data, size, nullptr);
    return;
  }
  Alt::IHandle* block = size != 0 ? loaderSpace->Allocate(size, 16, "fuzz-loader") : nullptr;
  if (block == nullptr) return;
  loaded.push_back(block);
  if (void* at = block->Lock(); at != nullptr) std::memcpy(at, data, size);
  block->Unlock();
  factory.CreateFromHandle(0, "fuzz", block, size, nullptr);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 1u << 20) return 0;
  auto manager = std::make_unique<Vek::Manager>(nullptr);
  Vek::Context* context = manager->CreateDefaultContext();
  context->SetControlModuleTable(YORB::Ulka::Engine::Vfx::VekControl::Controls::EngineControlModuleTable());
  Vek::Effect::Install(*context);
  auto exManager = std::make_unique<ExR::ExResourceManager>(*context);
  exManager->SetImmediate(true);
  // Odd sizes run with referred nodes holding themselves.
  exManager->SetNotifyReferrers(size % 2 == 1);
  auto reference = std::make_unique<UR::UlkaResourceReference>(*exManager);
  const bool inSpace = size % 4 >= 2;
  manager->allowImageMoves = size % 8 == 6 ? 0 : 1;
  auto images = inSpace ? std::make_unique<ImageSpace>() : nullptr;
  Alt::IHandle* gap = nullptr;
  if (images != nullptr && images->space != nullptr) {
    reference->SetImageSpace(images->space);
    gap = images->space->Allocate(4096, 16, "gap");
  }
  namespace P = ::Platform::D3D9;
  P::IDirect3D9* d3d = P::Direct3DCreate9(P::D3D_SDK_VERSION);
  P::IDirect3DDevice9* device = nullptr;
  P::D3DPRESENT_PARAMETERS pp{};
  pp.BackBufferWidth = 8;
  pp.BackBufferHeight = 8;
  pp.BackBufferFormat = P::D3DFMT_A8R8G8B8;
  pp.BackBufferCount = 1;
  pp.Windowed = P::TRUE;
  if (d3d != nullptr && d3d->CreateDevice(0, P::D3DDEVTYPE_HAL, nullptr, 0, &pp, &device) != P::S_OK)
    device = nullptr;
  auto maker = std::make_unique<UR::DeviceEffectObjectMaker>(device);
  reference->SetObjectMaker(maker.get());
  std::vector<std::unique_ptr<FuzzGroup>> groups;
  groupsMade = &groups;
  reference->SetGroupEffectWrapper(&MakeGroup);
  std::vector<Alt::IHandle*> loaded;
  std::size_t at = 0;
  while (size - at >= 5) {
    const std::uint8_t kind = data[at];
    std::uint32_t length = 0;
    std::memcpy(&length, data + at + 1, 4);
    at += 5;
    if (length > size - at) length = static_cast<std::uint32_t>(size - at);
    // Bit 3 of the kind byte: the loader's block, read in place.
    Alt::ISpace* loaderSpace = gap != nullptr && (kind & 8) != 0 ? images->space : nullptr;
    switch (kind % 5) {
      case 0:
        Make<UR::EffectResourceSgnode>(*reference, data + at, length, loaderSpace, loaded);
        break;
      case 1:
        Make<UR::LeafResourceSgnode>(*reference, data + at, length, loaderSpace, loaded);
        break;
      case 2:
        Make<UR::LeafinsResourceSgnode>(*reference, data + at, length, loaderSpace, loaded);
        break;
      case 3:
        Make<UR::ModelResourceSgnode>(*reference, data + at, length, loaderSpace, loaded);
        break;
      default:
        Make<UR::TextureResourceSgnode>(*reference, data + at, length, loaderSpace, loaded);
        break;
    }
    at += length;
  }
  // The copies move under their resources.
  if (gap != nullptr) {
    images->space->Free(gap);
    images->space->Compact();
  } else {
    for (std::int32_t i = 0; i < reference->GetResourceCount(); ++i)
      static_cast<UR::BaseResourceSgnode*>(reference->GetResource(i))->MoveImage();
  }
  for (std::int32_t i = 0; i < reference->GetResourceCount(); ++i) {
    auto* node = static_cast<UR::BaseResourceSgnode*>(reference->GetResource(i));
    auto* r = node->GetExResource();
    if (r != nullptr && r->GetKind() == ExR::Kind::Effect) {
      auto* effectNode = static_cast<UR::EffectResourceSgnode*>(node);
      effectNode->DisableLeaf();
      effectNode->EnableLeaf();
      if (Vek::Effect* e = static_cast<ExR::ExEffectResource*>(r)->CreateEffect()) e->Kill();
      // Its own bytes again: the referrers and theirs build once more.
      const auto& image = r->Image().Image();
      const std::vector<std::uint8_t> again(image.Base(), image.Base() + image.Size());
      if (!again.empty()) node->ReplaceData(again.data(), static_cast<std::uint32_t>(again.size()));
    }
    if (r != nullptr) {
      ExR::ExBaseResource* up[8] = {};
      r->GetPosterityResourceReferenceList_(2, up, 8, 0);
    }
    if (r == nullptr || (r->GetKind() != ExR::Kind::Leaf && r->GetKind() != ExR::Kind::Leafins)) continue;
    auto* table = static_cast<ExR::ExLeafResource*>(r);
    auto* tableNode = static_cast<UR::LeafTableSgnode*>(node);
    // Build over each resource the table names.
    for (const ExR::ResourceId& id : node->GetReferenceIds()) table->CreateLeavesFor(id);
    for (std::uint32_t id : {1u, 2u, 4u, 0x40001u, 0x40002u, 0x60001u, 0x60002u}) {
      if (Vek::Effect* e = table->CreateEffect(id)) e->Kill();
      float box[2][4];
      float a = 0, b = 0;
      table->QueryLeafValues(id, box, a, b);
      const std::int32_t ids = tableNode->GetItemActorIdCount(static_cast<std::int32_t>(id));
      const std::uint8_t* bytes = nullptr;
      for (std::int32_t k = 0; k < ids && k < 4; ++k)
        tableNode->GetItemActorId(static_cast<std::int32_t>(id), k, &bytes);
      tableNode->MakeItemUnusable(static_cast<std::int32_t>(id));
      tableNode->MakeItemUsable(static_cast<std::int32_t>(id));
      table->FindItemInTree(id);
    }
    if (r->GetKind() == ExR::Kind::Leafins) {
      auto* ins = static_cast<ExR::ExLeafinsResource*>(r);
      for (std::uint32_t id : {0x60001u, 0x60002u, 0x60003u})
        ins->CreateGroupEffect(id, [&](const Vek::Data::BaseLeaf* const* leaves, std::size_t count) {
          return MakeGroup(leaves, count, nullptr);
        });
      // Its own image's instance items, handed over as loose items.
      const auto& image = r->Image();
      const std::uint32_t items = image.Root<std::uint32_t>(ExR::LeafRoot::kItemsAt);
      const std::int32_t count = image.Root<std::int32_t>(ExR::LeafRoot::kItemCountAt);
      if (count > 0 && count < 64 &&
          image.Image().Contains(items, std::uint64_t(count) * ExR::LeafinsItem::kSize)) {
        Creator loose;
        std::vector<YORB::Ulka::Engine::Common::ISceneObject::IEffect*> made;
        loose.AppendEffectsForInstanceItems(tableNode, image.Image().Base() + items, count, made);
      }
    }
    const Vek::Data::BaseLeaf* leaves[4] = {};
    tableNode->ListLeafData(leaves, 4);
    for (std::int32_t p = 0; p < 3; ++p)
      if (Vek::Effect* e = table->CreateEffectByIndex(p)) e->Kill();
    r->MoveImage();
    node->MoveImage();
    node->Rebuild();
  }
  // Drawing objects: every model against every texture.
  YORB::Ulka::Engine::UlkaVfx::Draw::SpriteContext sprites;
  for (std::int32_t i = 0; i < reference->GetResourceCount(); ++i) {
    auto* model = dynamic_cast<UR::ModelResourceSgnode*>(reference->GetResource(i));
    if (model == nullptr) continue;
    model->GetModelObject();
    model->CreateSprite(sprites);
    for (std::int32_t j = 0; j < reference->GetResourceCount(); ++j) {
      auto* texture = dynamic_cast<UR::TextureResourceSgnode*>(reference->GetResource(j));
      if (texture == nullptr) continue;
      if (model->UsesTexture(texture)) {
        auto info = model->CreateTextureReplacement(texture);
        model->ApplyTextureReplacement(info.get(), texture);
      }
    }
  }
  if (size % 3 == 0) exManager->ReleaseAll();
  reference.reset();
  maker.reset();
  if (device != nullptr) device->Release();
  if (d3d != nullptr) d3d->Release();
  manager.reset();
  exManager.reset();
  for (Alt::IHandle* block : loaded) images->space->Free(block);  // the loader's blocks outlive their nodes
  images.reset();                                                 // after every node gave its copy back
  return 0;
}
