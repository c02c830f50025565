#include "src/Vfx/Vek/ExResource/ExEffectResource.h"

#include <vector>

#include "src/Vfx/Vek/Core/Context.h"
#include "src/Vfx/Vek/Core/DataLeaf.h"
#include "src/Vfx/Vek/Core/EffectData.h"
#include "src/Vfx/Vek/Effect/Effect.h"
#include "src/Vfx/Vek/ExResource/ExLeafResource.h"
#include "src/Vfx/Vek/ExResource/ExResourceManager.h"

namespace YORB::Ulka::Engine::Vfx::Vek::ExResource {

namespace {
const ResultEntry kTable[] = {
    {1, "veffbin version error. (veffbin 自身のデータが不整合)    "},
    {2, "CreateEffect error. (CreateEffect 時のなんらかのランタイムエラーです。メモリ確保不可？)    "},
    {1, "not supplied with memory. not create Data::Effect. (Data::Effect 生成時のメモリ不足)    "},
    {1, "not supplied with memory. not create Data::Leaf. (メモリ不足により Data::Leaf が生成できない)    "},
    {1,
     "not supplied with memory. not create reference resource wlist. "
     "(深刻なメモリ不足により reference resource list が生成できないので何もできない)    "},
};
}  // namespace

ExEffectResource::ExEffectResource(ExResourceManager& manager, IResourceProvider* provider)
    : ExBaseResource(manager, provider, kTagEffect) {}

ExEffectResource::~ExEffectResource() {
  UnlinkFromReferrers();
  Unload();
}

std::unique_ptr<ExEffectResource> ExEffectResource::Create(ExResourceManager& manager,
                                                           IResourceProvider* provider, const void* bytes,
                                                           std::size_t size) {
  std::unique_ptr<ExEffectResource> r(new ExEffectResource(manager, provider));
  r->AttachCopyAndRead(bytes, size, kVersion);
  return r;
}

std::unique_ptr<ExEffectResource> ExEffectResource::CreateFromHandle(ExResourceManager& manager,
                                                                     IResourceProvider* provider,
                                                                     IVfxObject::ILinkHandle* handle) {
  std::unique_ptr<ExEffectResource> r(new ExEffectResource(manager, provider));
  r->AttachAndRead(handle, kVersion);
  return r;
}

void ExEffectResource::OnDataReplaced() {
  ProcessNow();
  for (ExBaseResource* r : std::vector<ExBaseResource*>(Referrers())) r->Rebuild();
  constexpr std::int32_t kLevels = 2;
  constexpr auto kWindow = static_cast<std::int32_t>(kPosterityLevelRoom);
  std::vector<ExBaseResource*> window(kPosterityLevelRoom);
  for (std::int32_t start = 0;; start += kWindow) {
    const std::int32_t n = GetPosterityResourceReferenceList_(kLevels, window.data(), kWindow, start);
    for (std::int32_t i = 0; i < n; ++i) window[static_cast<std::size_t>(i)]->Rebuild();
    if (n < kWindow) break;
  }
}

const ResultEntry* ExEffectResource::ResultTable(std::size_t& count) const {
  count = std::size(kTable);
  return kTable;
}

bool ExEffectResource::ReadRoot() {
  SetId(image_.RootId(EffectRoot::kIdAt));
  record_ = image_.Root<std::uint32_t>(EffectRoot::kRecordAt);
  recordSize_ = image_.Root<std::uint32_t>(EffectRoot::kRecordSizeAt);
  if (record_ == 0 || record_ % 4 != 0 || !image_.Image().Contains(record_, recordSize_)) return false;
  if (!ReadReferenceArray(EffectRoot::kReferencesAt, EffectRoot::kReferenceCountAt) ||
      !ReadReferenceArray(EffectRoot::kSecondReferencesAt, EffectRoot::kSecondReferenceCountAt))
    return false;
  // A root of version 20 or later must hold its leaf record.
  leafItem_ = 0;
  if (image_.Root<std::uint16_t>(EffectRoot::kVersionAt) >= EffectRoot::kVersionWithLeaf) {
    if (!image_.Image().Contains(image_.RootOffset(), EffectRoot::kSizeWithLeaf)) return false;
    const std::uint32_t item = image_.Root<std::uint32_t>(EffectRoot::kLeafRecordAt + LeafRoot::kItemsAt);
    if (item != 0 && (item % 4 != 0 || !image_.Image().Contains(item, LeafItem::kSize))) return false;
    leafItem_ = item;
  }
  flags_ |= kAccepted;
  return true;
}

std::unique_ptr<Data::Leaf> ExEffectResource::CreateOwnLeaf() {
  Context& context = GetManager().GetContext();
  std::string error;
  // The root's own leaf controls when it has them; a list that makes no leaf
  // (a module this context lacks) leaves the default leaf.
  if (leafItem_ != 0) {
    Data::LeafDescription description;
    // The effect's own leaf binds no actors (the leaf would refer to this
    // local description's id bytes).
    if (ReadLeafDescription(image_, leafItem_, description) && !description.controls.empty()) {
      description.actorIds.clear();
      description.targetIds.clear();
      if (auto leaf = Data::Leaf::Create(context, *data_, &description, &error)) return leaf;
    }
  }
  return Data::Leaf::Create(context, *data_, nullptr, &error);
}

bool ExEffectResource::ProcessStep(ExResourceManager*) {
  SweepRetired();
  if (IsBuilt()) return true;
  if ((flags_ & kAccepted) == 0) return true;  // refused data keeps its code
  ClearResult();
  ResolveReferences();
  dataError_.clear();
  const std::uint8_t* record = image_.Image().Bytes(record_, recordSize_);
  std::unique_ptr<Data::Effect> data =
      GetManager().GetContext().CreateEffectData(record, recordSize_, &dataError_);
  // A build that made no effect data is done with its code and not built.
  if (data == nullptr) {
    SetResult(kVersion);
    ReportResult();
    return true;
  }
  data_ = std::shared_ptr<Data::Effect>(std::move(data));
  std::unique_ptr<Data::Leaf> leaf = CreateOwnLeaf();
  if (leaf == nullptr) {
    data_.reset();
    SetResult(kNoLeaf);
    ReportResult();
    return true;
  }
  leaf_ = std::shared_ptr<Data::Leaf>(leaf.release(), [data = data_](Data::Leaf* l) { delete l; });
  memoryBytes_ = static_cast<std::int32_t>(recordSize_) + leaf_->GetMemorySize();
  SetBuilt(true);
  return true;
}

std::int32_t ExEffectResource::GetMemorySize() const {
  return memoryBytes_ + static_cast<std::int32_t>(sizeof(*this));
}

Effect* ExEffectResource::CreateEffect() {
  if (leaf_ == nullptr) {
    SetResult(kCreate);
    return nullptr;
  }
  Effect* effect = Effect::CreateForLeaf(*leaf_, nullptr, Effect::Kind::Full, &dataError_);
  if (effect == nullptr) SetResult(kCreate);
  return effect;
}

void ExEffectResource::Unload() {
  // Referrers drop their leaves on this data first.
  if (data_ != nullptr) NotifyReferrersChanged();
  Retire(data_, leaf_);
  leaf_.reset();
  data_.reset();
  memoryBytes_ = 0;
  ExBaseResource::Unload();
}

}  // namespace YORB::Ulka::Engine::Vfx::Vek::ExResource
