#include "src/UlkaVfx/Vek/Resource/EffectResourceSgnode.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "src/Memory/ISpace.h"
#include "src/UlkaVfx/Vek/Resource/NodeImage.h"
#include "src/UlkaVfx/Vek/Resource/UlkaResourceReference.h"
#include "src/Vfx/Vek/Core/Context.h"
#include "src/Vfx/Vek/Core/Manager.h"
#include "src/Vfx/Vek/Effect/Effect.h"
#include "src/Vfx/Vek/ExResource/ExEffectResource.h"
#include "src/Vfx/Vek/ExResource/ExLeafResource.h"
#include "src/Vfx/Vek/ExResource/ExModelResource.h"
#include "src/Vfx/Vek/ExResource/ExResourceManager.h"

namespace ExR = YORB::Ulka::Engine::Vfx::Vek::ExResource;

namespace Res = YORB::Ulka::Engine::Dw::SceneGraph::Resource;

namespace YORB::Ulka::Engine::UlkaVfx::Vek::Resource {

const Dw::SceneGraph::NodeType BaseResourceSgnode::kType{&Res::ResourceNode::kType};
const Dw::SceneGraph::NodeType RootResourceSgnode::kType{&BaseResourceSgnode::kType};
const Dw::SceneGraph::NodeType EffectResourceSgnode::kType{&BaseResourceSgnode::kType};
const Dw::SceneGraph::NodeType ModelResourceSgnode::kType{&BaseResourceSgnode::kType};
const Dw::SceneGraph::NodeType TextureResourceSgnode::kType{&BaseResourceSgnode::kType};
const Dw::SceneGraph::NodeType LeafResourceSgnode::kType{&BaseResourceSgnode::kType};
const Dw::SceneGraph::NodeType LeafinsResourceSgnode::kType{&BaseResourceSgnode::kType};

namespace {

struct OwnEntry {
  std::uint8_t level;
  const char* message;
};
// Code 2 also stands for an image of 0 bytes (no handle on it can be made),
// code 3 for a copy of the image that could not be had.
const OwnEntry kOwnTable[] = {
    {1, "not supplied with memory. not create ExResource. (深刻なメモリ不足により一切何もできない)    "},
    {1, "not supplied with memory. not create vfx handle. (深刻なメモリ不足により一切何もできない)    "},
    {2, "zero byte binary.（この resource binary なんですか？）    "},
};

std::unique_ptr<ExR::ExBaseResource> MakeResource(std::uint32_t tag, ExR::ExResourceManager& manager,
                                                  ExR::IResourceProvider* provider,
                                                  Vfx::IVfxObject::ILinkHandle* handle) {
  switch (tag) {
    case ExR::kTagEffect:
      return ExR::ExEffectResource::CreateFromHandle(manager, provider, handle);
    case ExR::kTagLeaf:
      return ExR::ExLeafResource::CreateFromHandle(manager, provider, handle);
    case ExR::kTagLeafins:
      return ExR::ExLeafinsResource::CreateFromHandle(manager, provider, handle);
    case ExR::kTagModel:
      return ExR::ExModelResource::CreateFromHandle(manager, provider, handle);
    case ExR::kTagTexture:
      return ExR::ExTextureResource::CreateFromHandle(manager, provider, handle);
    default:
      return nullptr;
  }
}

}  // namespace

BaseResourceSgnode::BaseResourceSgnode(const char* name, std::uint32_t tag, const void* data,
                                       std::uint32_t size, UlkaResourceReference* reference)
    : Res::ResourceNode(name), reference_(reference), kindTag_(tag) {
  SetType(0);
  if (data == nullptr || size == 0) {
    FailOwn(kNoImage);
    return;
  }
  if (reference_ == nullptr) {
    FailOwn(kNoResource);
    return;
  }
  // The node's copy of the image and the link handle over it, which the
  // resource reads through and which follows the copy when it moves.
  Initialize(CopyImage(data, size), kNoCopy);
}

BaseResourceSgnode::BaseResourceSgnode(const char* name, std::uint32_t tag,
                                       Memory::Alternative::IHandle* block, std::uint32_t size,
                                       UlkaResourceReference* reference)
    : Res::ResourceNode(name), reference_(reference), kindTag_(tag) {
  SetType(0);
  if (block == nullptr || size == 0 || block->Size() == 0) {
    FailOwn(kNoImage);
    return;
  }
  if (reference_ == nullptr) {
    FailOwn(kNoResource);
    return;
  }
  // The loader's block read where it lies: no handle can be made over a
  // block without an address.
  Initialize(NodeImage::InPlace(block, size, PinsImages()), kNoImage);
}

void BaseResourceSgnode::Initialize(std::unique_ptr<NodeImage> image, OwnCode failure) {
  image_ = std::move(image);
  if (image_ == nullptr) {
    FailOwn(failure);
    return;
  }
  const std::uint32_t tag = kindTag_;
  resource_ = MakeResource(tag, reference_->GetManager(), reference_, image_->GetLinkHandle());
  if (resource_ == nullptr) {
    FailOwn(kNoResource);
    return;
  }
  resource_->SetOwner(this);
  reference_->AddListener(this);
  // A leaf-instance table is referred to by nothing that keeps it.
  if (tag != ExR::kTagLeafins) resource_->AddObserver(this);
  if (resource_->GetImageError() == ExR::ImageError::NoMemory) {
    FailOwn(kNoCopy);
    return;
  }
  if (resource_->GetImageError() != ExR::ImageError::None) return;  // the resource's code says why
  SetType(resource_->GetType());
  Dw::SceneGraph::Resource::ResourceUid uid;
  std::memcpy(uid.bytes, resource_->GetResourceId().words, sizeof(uid.bytes));
  SetResourceId(uid);
  SetDataSize(static_cast<std::uint32_t>(image_->GetLinkHandle()->GetValue()));
}

BaseResourceSgnode::BaseResourceSgnode(const char* name, std::uint32_t tag, UlkaResourceReference* reference,
                                       NoData)
    : Res::ResourceNode(name), reference_(reference), kindTag_(tag) {
  SetType(tag);
  if (reference_ != nullptr) reference_->AddListener(this);
}

RootResourceSgnode::RootResourceSgnode(UlkaResourceReference* reference)
    : BaseResourceSgnode("vfx-root", kTag, reference, NoData{}) {}

void BaseResourceSgnode::RequestProcess() {
  if (resource_ != nullptr && resource_->GetImageError() == ExR::ImageError::None)
    resource_->RequestProcess();
}

BaseResourceSgnode::~BaseResourceSgnode() {
  if (resource_ != nullptr) resource_->RemoveObserver(this);
  resource_.reset();
  image_.reset();
  if (reference_ != nullptr) reference_->RemoveListener(this);
}

void BaseResourceSgnode::OnReferrerAdded(ExR::ExBaseResource&, ExR::ExBaseResource&) {
  ++referrerHolds_;
  AddRef();
}

// May let the node go: the resource touches nothing of itself after telling.
void BaseResourceSgnode::OnReferrerRemoved(ExR::ExBaseResource&, ExR::ExBaseResource&) {
  if (referrerHolds_ > 0) --referrerHolds_;
  Release();
}

void BaseResourceSgnode::ReleaseResource(ExR::ExBaseResource& resource) {
  if (&resource == resource_.get()) ReleaseCore();
}

void BaseResourceSgnode::ReleaseCore() {
  DropObjects();
  // Not told while the resource goes: the holds are given back below, once
  // nothing of the node is needed any more.
  if (resource_ != nullptr) resource_->RemoveObserver(this);
  resource_.reset();
  image_.reset();
  if (reference_ != nullptr) reference_->RemoveListener(this);
  reference_ = nullptr;
  const std::uint32_t holds = referrerHolds_;
  referrerHolds_ = 0;
  for (std::uint32_t i = 0; i < holds; ++i) Release();  // the last may delete the node
}

void BaseResourceSgnode::Rebuild() {
  if (resource_ != nullptr) resource_->Rebuild();
}

void BaseResourceSgnode::OnReferenceResourceDestroyed(const UlkaResourceReference* reference) {
  if (reference == nullptr || reference != reference_) return;
  reference_->RemoveListener(this);  // it is not told again, nor asked when the node goes
  OnReferenceGone();
}

void BaseResourceSgnode::OnReferenceGone() {
  reference_ = nullptr;
  if (resource_ != nullptr) resource_->ForgetProvider();
}

bool BaseResourceSgnode::HasFailed() const {
  return ownResult_ != 0 || resource_ == nullptr ||
         GetResultLevel(GetResult()) < ExR::ExBaseResource::kNormalLevel;
}

std::uint32_t BaseResourceSgnode::GetMemoryUsage() const {
  return resource_ != nullptr ? static_cast<std::uint32_t>(resource_->GetMemorySize()) : 0;
}

std::uint32_t BaseResourceSgnode::GetResult() const {
  if (ownResult_ != 0) return std::uint32_t{ownResult_} << kOwnShift;
  return resource_ != nullptr ? resource_->GetResult() : 0;
}

std::uint8_t BaseResourceSgnode::GetResultLevel(std::uint32_t code) const {
  if (code >= (1u << kOwnShift)) {
    const std::uint32_t own = code >> kOwnShift;
    return own <= std::size(kOwnTable) ? kOwnTable[own - 1].level : ExR::ExBaseResource::kNormalLevel;
  }
  return resource_ != nullptr ? resource_->GetResultLevel(static_cast<std::uint16_t>(code))
                              : ExR::ExBaseResource::kNormalLevel;
}

std::string BaseResourceSgnode::FormatResult(std::uint32_t code) const {
  if (code < (1u << kOwnShift))
    return resource_ != nullptr ? resource_->FormatResult(static_cast<std::uint16_t>(code)) : std::string();
  char id[17] = {};
  std::memcpy(id, GetResourceId().bytes, 16);
  const std::uint32_t own = code >> kOwnShift;
  char line[256];
  if (own <= std::size(kOwnTable))
    std::snprintf(line, sizeof(line), "[rid(%s)] %s\n", id, kOwnTable[own - 1].message);
  else
    std::snprintf(line, sizeof(line), "[rid(%s)] unknown error number.\n", id);
  return line;
}

void BaseResourceSgnode::FailOwn(OwnCode code) {
  SetResult(code);
  SetType(0);
  Dw::SceneGraph::Resource::ResourceUid blank{};
  std::memset(blank.bytes, ' ', sizeof(blank.bytes) - 1);
  SetResourceId(blank);
}

std::uint8_t BaseResourceSgnode::ReportResult() const {
  if (ownResult_ != 0) return GetResultLevel(std::uint32_t{ownResult_} << kOwnShift);
  return resource_ != nullptr ? resource_->ReportResultAgain() : ExR::ExBaseResource::kNormalLevel;
}

void BaseResourceSgnode::SetResult(std::uint8_t code) {
  if (GetResultLevel(std::uint32_t{ownResult_} << kOwnShift) >=
      GetResultLevel(std::uint32_t{code} << kOwnShift))
    ownResult_ = code;
}

bool BaseResourceSgnode::ReplaceData(const void* data, std::uint32_t size) {
  return resource_ != nullptr && ReplaceDataForLeaf(data, size, resource_->GetOwnerLeaf());
}

bool BaseResourceSgnode::ReplaceDataForLeaf(const void* data, std::uint32_t size,
                                            const Vfx::Vek::Data::BaseLeaf* leaf) {
  if (resource_ == nullptr || data == nullptr || size == 0) return false;
  std::unique_ptr<NodeImage> copy = CopyImage(data, size);
  if (copy == nullptr) return false;
  // What was made of the old data is made again when next needed.
  DropObjects();
  // The resource leaves the old handle before it goes.
  const bool replaced = resource_->ReplaceLinkHandleWithLeaf(copy->GetLinkHandle(), leaf);
  image_ = std::move(copy);
  return replaced;
}

bool BaseResourceSgnode::ReadsInPlace() const {
  return image_ != nullptr && !image_->IsCopy();
}

bool BaseResourceSgnode::PinsImages() const {
  const Vfx::Vek::Manager* manager =
      reference_ != nullptr ? reference_->GetManager().GetContext().GetManager() : nullptr;
  return manager != nullptr && manager->allowImageMoves == 0;
}

std::unique_ptr<NodeImage> BaseResourceSgnode::CopyImage(const void* data, std::uint32_t size) const {
  Memory::Alternative::ISpace* space = reference_ != nullptr ? reference_->GetImageSpace() : nullptr;
  return NodeImage::Copy(data, size, space, PinsImages());
}

Vfx::IVfxObject::ILinkHandle* BaseResourceSgnode::GetLinkHandle() const {
  return image_ != nullptr ? image_->GetLinkHandle() : nullptr;
}

Memory::Alternative::IHandle* BaseResourceSgnode::GetImageBlock() const {
  return image_ != nullptr ? image_->GetBlock() : nullptr;
}

bool BaseResourceSgnode::MoveImage() {
  return image_ != nullptr && image_->Move();
}

std::int32_t BaseResourceSgnode::GetReferencedResourceCount() const {
  return resource_ != nullptr ? static_cast<std::int32_t>(resource_->References().size()) : 0;
}

std::vector<ExR::ResourceId> BaseResourceSgnode::GetReferenceIds() const {
  std::vector<ExR::ResourceId> ids;
  if (resource_ != nullptr)
    for (const auto& r : resource_->References()) ids.push_back(r.id);
  return ids;
}

std::vector<std::uint32_t> BaseResourceSgnode::GetReferenceTypes() const {
  std::vector<std::uint32_t> tags;
  if (resource_ != nullptr)
    for (const auto& r : resource_->References()) tags.push_back(r.tag);
  return tags;
}

void BaseResourceSgnode::ProcessNow() {
  if (resource_ != nullptr && resource_->GetImageError() == ExR::ImageError::None) resource_->ProcessNow();
}

void BaseResourceSgnode::GetImageResourceId(std::uint8_t (&out)[16], const void* image, std::uint32_t size) {
  const ExR::ResourceId id = ExR::GetDataResourceId(image, size);
  std::memcpy(out, id.words, sizeof(out));
}

std::uint32_t BaseResourceSgnode::GetImageDataWord(const void* image, std::uint32_t size) {
  return ExR::GetDataWord(image, size);
}

bool BaseResourceSgnode::ReplaceNodeData(BaseResourceSgnode* node, const void* image, std::uint32_t size) {
  if (node == nullptr) return false;
  switch (ExR::PeekTag(image, size)) {
    case ExR::kTagLeaf:
    case ExR::kTagEffect:
    case ExR::kTagLeafins:
    case ExR::kTagModel:
    case ExR::kTagTexture:
      return node->ReplaceData(image, size);
    default:
      return false;
  }
}

namespace {
// Runs `replace` over the block's bytes while the block is pinned.
template <class Replace>
bool WithPinnedBlock(Memory::Alternative::IHandle* handle, Replace replace) {
  if (handle == nullptr) return false;
  const void* image = handle->Lock();
  const std::size_t size = handle->Size();
  const bool replaced =
      image != nullptr && size <= UINT32_MAX && replace(image, static_cast<std::uint32_t>(size));
  handle->Unlock();
  return replaced;
}
}  // namespace

bool BaseResourceSgnode::ReplaceNodeImage(BaseResourceSgnode* node, Memory::Alternative::IHandle* handle) {
  if (node == nullptr) return false;
  return WithPinnedBlock(
      handle, [node](const void* image, std::uint32_t size) { return ReplaceNodeData(node, image, size); });
}

bool BaseResourceSgnode::Replace(Memory::Alternative::IHandle* handle) {
  return WithPinnedBlock(handle,
                         [this](const void* image, std::uint32_t size) { return ReplaceData(image, size); });
}

EffectResourceSgnode::EffectResourceSgnode(const char* name, const void* data, std::uint32_t size,
                                           UlkaResourceReference* reference)
    : BaseResourceSgnode(name, ExR::kTagEffect, data, size, reference) {}

EffectResourceSgnode::EffectResourceSgnode(const char* name, Memory::Alternative::IHandle* block,
                                           std::uint32_t size, UlkaResourceReference* reference)
    : BaseResourceSgnode(name, ExR::kTagEffect, block, size, reference) {}

Common::ISceneObject::IEffect* EffectResourceSgnode::CreateEffect(
    Vfx::IVfxObject::IEffectResolver* resolver) {
  auto* effect = static_cast<ExR::ExEffectResource*>(resource_.get());
  if (effect == nullptr) return nullptr;
  return WrapEffect(reference_, effect->CreateEffect(), resolver);
}

bool EffectResourceSgnode::IsDataReady() const {
  const auto* effect = static_cast<const ExR::ExEffectResource*>(resource_.get());
  return effect != nullptr && effect->GetEffectData() != nullptr;
}

void EffectResourceSgnode::EnableLeaf() {
  const auto* effect = static_cast<const ExR::ExEffectResource*>(resource_.get());
  if (effect != nullptr && effect->GetLeaf() != nullptr) effect->GetLeaf()->SetUsable(true);
}

void EffectResourceSgnode::DisableLeaf() {
  const auto* effect = static_cast<const ExR::ExEffectResource*>(resource_.get());
  if (effect != nullptr && effect->GetLeaf() != nullptr) effect->GetLeaf()->SetUsable(false);
}

LeafResourceSgnode::LeafResourceSgnode(const char* name, const void* data, std::uint32_t size,
                                       UlkaResourceReference* reference)
    : LeafTableSgnode(name, ExR::kTagLeaf, data, size, reference) {}

LeafResourceSgnode::LeafResourceSgnode(const char* name, Memory::Alternative::IHandle* block,
                                       std::uint32_t size, UlkaResourceReference* reference)
    : LeafTableSgnode(name, ExR::kTagLeaf, block, size, reference) {}

Common::ISceneObject::IEffect* LeafResourceSgnode::CreateEffect(std::int32_t itemId,
                                                                Vfx::IVfxObject::IEffectResolver* resolver) {
  auto* table = static_cast<ExR::ExLeafResource*>(resource_.get());
  if (table == nullptr) return nullptr;
  return WrapEffect(reference_, table->CreateEffect(static_cast<std::uint32_t>(itemId), resolver), resolver);
}

bool LeafResourceSgnode::CollectLeafTableIds(std::int32_t, std::uint8_t (*)[16], std::int32_t,
                                             std::int32_t* found) {
  if (found != nullptr) *found = 0;
  return false;
}

bool LeafResourceSgnode::QueryLeafValues(std::int32_t itemId, float (&box)[2][4], float& a, float& b) {
  auto* table = static_cast<ExR::ExLeafResource*>(resource_.get());
  return table != nullptr && table->QueryLeafValues(static_cast<std::uint32_t>(itemId), box, a, b);
}

LeafinsResourceSgnode::LeafinsResourceSgnode(const char* name, const void* data, std::uint32_t size,
                                             UlkaResourceReference* reference)
    : LeafTableSgnode(name, ExR::kTagLeafins, data, size, reference) {}

LeafinsResourceSgnode::LeafinsResourceSgnode(const char* name, Memory::Alternative::IHandle* block,
                                             std::uint32_t size, UlkaResourceReference* reference)
    : LeafTableSgnode(name, ExR::kTagLeafins, block, size, reference) {}

Common::ISceneObject::IEffect* LeafinsResourceSgnode::CreateEffect(
    std::int32_t itemId, Vfx::IVfxObject::IEffectResolver* resolver) {
  auto* table = static_cast<ExR::ExLeafinsResource*>(resource_.get());
  if (table == nullptr) return nullptr;
  const auto id = static_cast<std::uint32_t>(itemId);
  if (ExR::ItemKindOf(id) == ExR::kItemKindGroup) {
    const GroupEffectWrapper wrapper = reference_ != nullptr ? reference_->GetGroupEffectWrapper() : nullptr;
    return table->CreateGroupEffect(id,
                                    [&](const Vfx::Vek::Data::BaseLeaf* const* leaves,
                                        std::size_t count) -> Common::ISceneObject::IEffect* {
                                      return wrapper != nullptr ? wrapper(leaves, count, resolver) : nullptr;
                                    });
  }
  return WrapEffect(reference_, table->CreateEffect(id, resolver), resolver);
}

bool LeafinsResourceSgnode::CollectLeafTableIds(std::int32_t itemId, std::uint8_t (*ids)[16],
                                                std::int32_t capacity, std::int32_t* found) {
  auto* table = static_cast<ExR::ExLeafinsResource*>(resource_.get());
  std::vector<ExR::ResourceId> collected;
  const bool known =
      table != nullptr && table->CollectLeafTableIds(static_cast<std::uint32_t>(itemId), collected);
  const auto count = static_cast<std::int32_t>(collected.size());
  for (std::int32_t i = 0; ids != nullptr && i < std::min(count, capacity); ++i)
    std::memcpy(ids[i], collected[static_cast<std::size_t>(i)].words, 16);
  if (found != nullptr) *found = count;
  return known;
}

bool LeafinsResourceSgnode::QueryLeafValues(std::int32_t itemId, float (&box)[2][4], float& a, float& b) {
  auto* table = static_cast<ExR::ExLeafinsResource*>(resource_.get());
  return table != nullptr && table->QueryLeafValues(static_cast<std::uint32_t>(itemId), box, a, b);
}

ExR::ExLeafResource* LeafTableSgnode::Table() const {
  return static_cast<ExR::ExLeafResource*>(resource_.get());
}

std::int32_t LeafTableSgnode::GetItemActorIdCount(std::int32_t itemId) const {
  return Table() != nullptr ? Table()->GetItemActorIdCount(static_cast<std::uint32_t>(itemId)) : 0;
}

std::int32_t LeafTableSgnode::GetItemActorId(std::int32_t itemId, std::int32_t index,
                                             const std::uint8_t** out) const {
  if (Table() == nullptr) {
    if (out != nullptr) *out = nullptr;
    return 0;
  }
  return Table()->GetItemActorId(static_cast<std::uint32_t>(itemId), index, out);
}

bool LeafTableSgnode::MakeItemUsable(std::int32_t itemId) const {
  return Table() != nullptr && Table()->MakeItemUsable(static_cast<std::uint32_t>(itemId));
}

bool LeafTableSgnode::MakeItemUnusable(std::int32_t itemId) const {
  return Table() != nullptr && Table()->MakeItemUnusable(static_cast<std::uint32_t>(itemId));
}

std::int32_t LeafTableSgnode::ListLeafData(const Vfx::Vek::Data::BaseLeaf** out,
                                           std::int32_t capacity) const {
  if (Table() == nullptr || capacity <= 0) return 0;
  return static_cast<std::int32_t>(Table()->ListLeafData(out, static_cast<std::size_t>(capacity)));
}

Common::ISceneObject::IEffect* LeafTableSgnode::CreateEffectByIndex(
    std::int32_t position, Vfx::IVfxObject::IEffectResolver* resolver) {
  if (Table() == nullptr) return nullptr;
  return WrapEffect(reference_, Table()->CreateEffectByIndex(position, resolver), resolver);
}

void LeafTableSgnode::CreateLeavesFor(const std::uint8_t (&id)[16]) const {
  if (Table() == nullptr) return;
  ExR::ResourceId rid{};
  std::memcpy(rid.words, id, sizeof(rid.words));
  Table()->CreateLeavesFor(rid);
}

namespace {
void ProcessAllOf(const UlkaResourceReference& reference, std::uint32_t tag) {
  for (std::int32_t i = 0; i < reference.GetResourceCount(); ++i) {
    auto* node = dynamic_cast<BaseResourceSgnode*>(reference.GetResource(i));
    if (node != nullptr && node->GetKindTag() == tag) node->ProcessNow();
  }
}
}  // namespace

void LeafTableSgnode::ProcessAllLeafNodes(const UlkaResourceReference& reference) {
  ProcessAllOf(reference, ExR::kTagLeaf);
}

void LeafTableSgnode::ProcessAllLeafinsNodes(const UlkaResourceReference& reference) {
  ProcessAllOf(reference, ExR::kTagLeafins);
}

ILeafTableNode* LeafTableSgnode::FindLeafTableNode(const std::uint8_t (&id)[16]) {
  if (reference_ == nullptr) return nullptr;
  ExR::ResourceId rid{};
  std::memcpy(rid.words, id, sizeof(rid.words));
  auto* node = dynamic_cast<LeafResourceSgnode*>(reference_->FindResource(ExR::kTagLeaf, rid));
  return node;
}

Common::ISceneObject::IEffect* WrapEffect(UlkaResourceReference* reference, Vfx::Vek::Effect* effect,
                                          Vfx::IVfxObject::IEffectResolver* resolver) {
  if (effect == nullptr) return nullptr;
  EffectWrapper wrapper = reference != nullptr ? reference->GetEffectWrapper() : nullptr;
  if (wrapper == nullptr) {
    effect->Kill();
    return nullptr;
  }
  return wrapper(effect, resolver);
}

}  // namespace YORB::Ulka::Engine::UlkaVfx::Vek::Resource
