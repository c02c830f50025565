#include "src/Vfx/Vek/ExResource/ExBaseResource.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <utility>

#include "src/Vfx/Vek/Core/Context.h"
#include "src/Vfx/Vek/Core/Manager.h"
#include "src/Vfx/Vek/ExResource/EffectImageByteOrder.h"
#include "src/Vfx/Vek/ExResource/ExModelResource.h"
#include "src/Vfx/Vek/ExResource/ExResourceManager.h"
#include "src/Vfx/Vek/ExResource/ImageCopyHandle.h"

namespace YORB::Ulka::Engine::Vfx::Vek::ExResource {

namespace {
constexpr const char* kNormalEnd = "normal end. (正常終了)    ";

std::string IdText(const ResourceId& id) {
  char text[17] = {};
  std::memcpy(text, id.words, 16);
  return text;
}

template <class T>
void Erase(std::vector<T>& v, const T& value) {
  v.erase(std::remove(v.begin(), v.end(), value), v.end());
}
}  // namespace

ExBaseResource::ExBaseResource(ExResourceManager& manager, IResourceProvider* provider, std::uint32_t kindTag)
    : manager_(manager),
      // Without a provider of its own a resource resolves through the
      // world's reference.
      provider_(provider != nullptr ? provider : manager.GetWorldResourceReference()),
      kindTag_(kindTag) {
  if (Common::Pool::UsIntPool* pool = manager_.GetLinkPool())
    for (std::uint32_t& list : linkLists_) list = pool->HasRoom() ? pool->CreateList() : 0;
}

ExBaseResource::~ExBaseResource() {
  manager_.Unregister(this);
  ReleaseLinkHandle();
  UnlinkFromReferrers();
  for (ExBaseResource* r : std::vector<ExBaseResource*>(uses_)) Unlink(r);
  // What remains (referrers that never unlinked) leaves the pool with the
  // lists.
  if (Common::Pool::UsIntPool* pool = manager_.GetLinkPool())
    for (std::uint32_t& list : linkLists_) {
      pool->DestroyListChecked(list);
      list = 0;
    }
}

void ExBaseResource::PoolAdd(LinkList list, const ExBaseResource* r) {
  Common::Pool::UsIntPool* pool = manager_.GetLinkPool();
  const std::uint32_t handle = GetLinkList(list);
  if (pool == nullptr || handle == 0 || !pool->HasRoom()) return;
  pool->Add(handle, reinterpret_cast<Common::Pool::UsIntPool::Item>(r));
}

void ExBaseResource::PoolRemove(LinkList list, const ExBaseResource* r) {
  Common::Pool::UsIntPool* pool = manager_.GetLinkPool();
  const std::uint32_t handle = GetLinkList(list);
  if (pool == nullptr || handle == 0) return;
  const std::uint32_t node = pool->Find(handle, reinterpret_cast<Common::Pool::UsIntPool::Item>(r));
  if (node != 0) pool->RemoveNode(handle, node);
}

std::unique_ptr<IVfxObject::ILinkHandle> ExBaseResource::CloneResourceData_Static_(const void* image,
                                                                                   std::size_t size,
                                                                                   std::uint32_t alignment) {
  return ImageCopyHandle::Clone(image, size, alignment);
}

bool ExBaseResource::AllowsImageMoves() const {
  const Manager* manager = manager_.GetContext().GetManager();
  return manager == nullptr || manager->allowImageMoves != 0;
}

bool ExBaseResource::Attach(IVfxObject::ILinkHandle* handle) {
  ReleaseLinkHandle();
  type_ = 0;
  id_ = ResourceId{};
  if (handle == nullptr) {
    imageError_ = ImageError::NoHandle;
    return false;
  }
  handle_ = handle;
  handle_->AddObserver(this);
  // While images may not move, the resource pins its block for as long as
  // it reads it.
  if (!AllowsImageMoves()) {
    handle_->AddHold();
    holding_ = true;
  }
  auto* bytes = static_cast<std::uint8_t*>(handle_->GetAddress());
  const std::size_t size = handle_->GetValue();
  if (bytes == nullptr || size == 0) {
    imageError_ = ImageError::TooShort;
    return false;
  }
  // Big-endian images are turned to this machine's order where they lie
  // (once: the order byte then says little-endian).
  if (size > kByteOrderAt && bytes[kByteOrderAt] == kBigEndian && !ReverseImage(bytes, size, true)) {
    imageError_ = ImageError::ByteOrder;
    return false;
  }
  imageError_ = ResourceImage::Open(bytes, size, image_);
  if (imageError_ == ImageError::None && image_.GetTag() != kindTag_) {
    imageError_ = ImageError::BadMagic;
    image_ = ResourceImage();
  }
  if (imageError_ != ImageError::None) return false;
  type_ = image_.GetTag();
  return true;
}

bool ExBaseResource::AttachCopy(const void* bytes, std::size_t size, std::uint32_t alignment) {
  ReleaseLinkHandle();
  // A copy of nothing is refused: there is no image to read.
  if (bytes == nullptr || size == 0) {
    type_ = 0;
    id_ = ResourceId{};
    imageError_ = ImageError::TooShort;
    return false;
  }
  // A copy that cannot be had is a code of its own, not a null image read on.
  std::unique_ptr<IVfxObject::ILinkHandle> copy = CloneResourceData_Static_(bytes, size, alignment);
  if (copy == nullptr) {
    type_ = 0;
    id_ = ResourceId{};
    imageError_ = ImageError::NoMemory;
    return false;
  }
  const bool attached = Attach(copy.get());
  // The resource owns the copy from here and frees it with itself.
  static_cast<void>(copy.release());
  flags_ |= kOwnsHandle;
  return attached;
}

void ExBaseResource::AttachAndRead(IVfxObject::ILinkHandle* handle, std::uint16_t refusedCode) {
  if (!Attach(handle) || !ReadRoot()) SetResult(refusedCode);
  manager_.Register(this);
}

void ExBaseResource::AttachCopyAndRead(const void* bytes, std::size_t size, std::uint16_t refusedCode) {
  if (!AttachCopy(bytes, size) || !ReadRoot()) SetResult(refusedCode);
  manager_.Register(this);
}

void ExBaseResource::ReleaseLinkHandle() {
  image_ = ResourceImage();
  IVfxObject::ILinkHandle* handle = std::exchange(handle_, nullptr);
  if (handle == nullptr) {
    flags_ &= ~kOwnsHandle;
    holding_ = false;
    return;
  }
  handle->RemoveObserver(this);
  nextHandleObserver_ = nullptr;
  if (holding_) handle->ReleaseHold();
  holding_ = false;
  if ((flags_ & kOwnsHandle) != 0) delete handle;
  flags_ &= ~kOwnsHandle;
}

IVfxObject::ILinkHandleObserver* ExBaseResource::GetNextObserver(IVfxObject::ILinkHandle*) {
  return nextHandleObserver_;
}

void ExBaseResource::SetNextObserver(IVfxObject::ILinkHandle*, IVfxObject::ILinkHandleObserver* observer) {
  nextHandleObserver_ = observer;
}

void ExBaseResource::OnHandleDestroying(IVfxObject::ILinkHandle* handle) {
  if (handle != handle_) return;
  // The block may go with its handle: nothing reads it from now on. What
  // was built holds copies of its own and stays.
  image_ = ResourceImage();
  handle_ = nullptr;
  holding_ = false;
  flags_ &= ~kOwnsHandle;
  if (imageError_ == ImageError::None) imageError_ = ImageError::NoHandle;
}

void ExBaseResource::OnImageMoved(IVfxObject::ILinkHandle* handle, std::intptr_t) {
  if (handle != handle_ || handle_ == nullptr) return;
  // Offsets are all that is kept of the image, so the view is opened anew
  // where the block now lies (the bytes are the same, so it opens as before).
  if (imageError_ == ImageError::None &&
      ResourceImage::Open(handle_->GetAddress(), handle_->GetValue(), image_) != ImageError::None)
    image_ = ResourceImage();
  if (GetKind() == Kind::Model) MarkChanged();
}

bool ExBaseResource::MoveImage() {
  auto* copy = dynamic_cast<ImageCopyHandle*>(handle_);
  return copy != nullptr && copy->Move();
}

void ExBaseResource::MarkChanged() {
  flags_ |= kChanged;
  manager_.MarkKindChanged(*this);
}

bool ExBaseResource::ReplaceData(const void* bytes, std::size_t size) {
  std::unique_ptr<IVfxObject::ILinkHandle> copy = CloneResourceData_Static_(bytes, size, kCopyAlignment);
  if (copy == nullptr) return false;
  ownerLeaf_ = nullptr;
  const bool replaced = Reattach(copy.get(), true);
  // The resource owns the copy from here and frees it with itself.
  static_cast<void>(copy.release());
  return replaced;
}

// A resource's own handle is not handed back to it: leaving the old handle
// would delete the new one.
bool ExBaseResource::ReplaceLinkHandle(IVfxObject::ILinkHandle* handle) {
  if (handle == nullptr || (handle == handle_ && OwnsLinkHandle())) return false;
  ownerLeaf_ = nullptr;
  return Reattach(handle, false);
}

bool ExBaseResource::ReplaceLinkHandleWithLeaf(IVfxObject::ILinkHandle* handle, const Data::BaseLeaf* leaf) {
  if (handle == nullptr || (handle == handle_ && OwnsLinkHandle())) return false;
  const bool replaced = Reattach(handle, false);
  ownerLeaf_ = leaf;
  return replaced;
}

bool ExBaseResource::Reattach(IVfxObject::ILinkHandle* handle, bool owned) {
  Unload();
  NotifyReferrersChanged();
  for (ExBaseResource* r : std::vector<ExBaseResource*>(uses_)) Unlink(r);
  ClearReferences();
  ClearResult();
  const bool attached = Attach(handle);
  if (owned) flags_ |= kOwnsHandle;
  if (!attached || !ReadRoot()) {
    if (result_ == 0) SetResult(1);
    return false;
  }
  RequestProcess();
  OnDataReplaced();
  return true;
}

std::uint8_t ExBaseResource::GetResultLevel(std::uint16_t code) const {
  std::size_t count = 0;
  const ResultEntry* table = ResultTable(count);
  if (code == 0 || table == nullptr || code > count) return kNormalLevel;
  return table[code - 1].level;
}

void ExBaseResource::SetResult(std::uint16_t code) {
  if (GetResultLevel(result_) >= GetResultLevel(code)) result_ = code;
}

const ResultEntry* ExBaseResource::ResultTable(std::size_t& count) const {
  count = 0;
  return nullptr;
}

std::string ExBaseResource::FormatResult(std::uint16_t code) const {
  std::size_t count = 0;
  const ResultEntry* table = ResultTable(count);
  char line[1024];
  const std::string id = IdText(id_);
  if (code == 0)
    std::snprintf(line, sizeof(line), "[ExBaseResource(%s)]%s\n", id.c_str(), kNormalEnd);
  else if (table != nullptr && code <= count)
    std::snprintf(line, sizeof(line), "[%s(%s)] %s\n", ReportName(), id.c_str(), table[code - 1].message);
  else
    std::snprintf(line, sizeof(line), "[ExBaseResource(%s)] %d\n", id.c_str(), code);
  return line;
}

std::uint8_t ExBaseResource::ReportResult() const {
  (void)FormatResult(result_);
  return GetResultLevel(result_);
}

void ExBaseResource::RequestProcess() {
  if (IsBuilt()) return;
  if (manager_.IsImmediate()) {
    ProcessNow();
    return;
  }
  manager_.Enqueue(this);
}

void ExBaseResource::ProcessNow() {
  manager_.Dequeue(this);
  ProcessStep(nullptr);
}

bool ExBaseResource::ProcessStep(ExResourceManager*) {
  return true;
}

void ExBaseResource::SetBuilt(bool built) {
  const bool was = IsBuilt();
  flags_ = built ? (flags_ | kBuilt) : (flags_ & ~kBuilt);
  if (built && !was) manager_.OnBuilt(*this);
}

void ExBaseResource::Unload() {
  SetBuilt(false);
}

void ExBaseResource::AddReference(std::uint32_t tag, const ResourceId& id) {
  if (Names(tag, id)) return;
  references_.push_back({id, tag, nullptr});
}

void ExBaseResource::ClearReferences() {
  references_.clear();
  flags_ &= ~kReferencesPrepared;
}

bool ExBaseResource::ReadReferenceArray(std::uint32_t slotAt, std::uint32_t countAt) {
  const std::uint32_t slot = image_.Root<std::uint32_t>(slotAt);
  const std::int32_t count = image_.Root<std::int32_t>(countAt);
  if (count == 0) return true;
  if (count < 0 || slot == 0 || !image_.Image().Contains(slot, std::uint64_t(count) * kReferenceEntrySize))
    return false;
  for (std::int32_t i = 0; i < count; ++i) {
    const std::uint32_t at = slot + static_cast<std::uint32_t>(i) * kReferenceEntrySize;
    ResourceId id{};
    std::uint32_t tag = 0;
    image_.Image().Read(at, id.words);
    image_.Image().Read(at + 16, tag);
    AddReference(tag, id);
  }
  return true;
}

bool ExBaseResource::Names(std::uint32_t tag, const ResourceId& id) const {
  return std::any_of(references_.begin(), references_.end(),
                     [&](const Reference& r) { return r.tag == tag && r.id == id; });
}

ExBaseResource* ExBaseResource::FindReference(std::uint32_t tag, const ResourceId& id) {
  auto it = std::find_if(references_.begin(), references_.end(),
                         [&](const Reference& r) { return r.tag == tag && r.id == id; });
  if (it == references_.end()) return nullptr;
  if (it->resolved != nullptr) return it->resolved;
  ExBaseResource* found = provider_ != nullptr ? provider_->Find(tag, id) : nullptr;
  if (found == nullptr || found->DependsOn(*this)) return nullptr;
  it->resolved = found;
  if (std::find(uses_.begin(), uses_.end(), found) == uses_.end()) {
    uses_.push_back(found);
    PoolAdd(LinkList::Uses, found);
    found->AddReferrer(this);
  }
  return found;
}

ExBaseResource* ExBaseResource::FindModelOrDummy(const ResourceId& id) {
  ExBaseResource* found = FindReference(kTagModel, id);
  return found != nullptr ? found : ExModelResource::GetDummyExModelResource_Static();
}

ExBaseResource* ExBaseResource::FindTextureOrDummy(const ResourceId& id) {
  ExBaseResource* found = FindReference(kTagTexture, id);
  return found != nullptr ? found : ExTextureResource::GetDummyExTextureResource_Static();
}

bool ExBaseResource::DependsOn(const ExBaseResource& target) const {
  std::vector<const ExBaseResource*> open{this};
  std::vector<const ExBaseResource*> seen;
  while (!open.empty()) {
    const ExBaseResource* r = open.back();
    open.pop_back();
    if (r == &target) return true;
    if (std::find(seen.begin(), seen.end(), r) != seen.end()) continue;
    seen.push_back(r);
    open.insert(open.end(), r->uses_.begin(), r->uses_.end());
  }
  return false;
}

void ExBaseResource::ResolveReferences() {
  for (std::size_t i = 0; i < references_.size(); ++i) FindReference(references_[i].tag, references_[i].id);
  flags_ |= kReferencesPrepared;
}

void ExBaseResource::Unlink(ExBaseResource* target) {
  if (target == nullptr) return;
  for (Reference& r : references_)
    if (r.resolved == target) r.resolved = nullptr;
  const auto it = std::find(uses_.begin(), uses_.end(), target);
  if (it != uses_.end()) {
    uses_.erase(it);
    PoolRemove(LinkList::Uses, target);
  }
  target->RemoveReferrer(this);
}

void ExBaseResource::AddReferrer(ExBaseResource* r) {
  if (std::find(usedBy_.begin(), usedBy_.end(), r) != usedBy_.end()) return;
  usedBy_.push_back(r);
  PoolAdd(LinkList::UsedBy, r);
  if (manager_.NotifiesReferrers())
    for (IResourceObserver* o : std::vector<IResourceObserver*>(observers_)) o->OnReferrerAdded(*this, *r);
}

// An observer may let this resource go when told (its node's last hold), so
// nothing of this object is touched after the observers were told.
void ExBaseResource::RemoveReferrer(ExBaseResource* r) {
  if ((flags_ & kUnlinking) != 0) {
    if (std::find(deferred_.begin(), deferred_.end(), r) == deferred_.end()) {
      deferred_.push_back(r);
      PoolAdd(LinkList::Deferred, r);
    }
    return;
  }
  const auto it = std::find(usedBy_.begin(), usedBy_.end(), r);
  if (it == usedBy_.end()) return;
  usedBy_.erase(it);
  PoolRemove(LinkList::UsedBy, r);
  if (manager_.NotifiesReferrers())
    for (IResourceObserver* o : std::vector<IResourceObserver*>(observers_)) o->OnReferrerRemoved(*this, *r);
}

void ExBaseResource::PurgeDeferredReferrers() {
  std::vector<ExBaseResource*> gone;
  gone.swap(deferred_);
  if (Common::Pool::UsIntPool* pool = manager_.GetLinkPool())
    pool->ClearListChecked(GetLinkList(LinkList::Deferred));
  for (ExBaseResource* r : gone) RemoveReferrer(r);
}

void ExBaseResource::AddObserver(IResourceObserver* observer) {
  if (observer == nullptr || std::find(observers_.begin(), observers_.end(), observer) != observers_.end())
    return;
  observers_.insert(observers_.begin(), observer);
  if (manager_.NotifiesReferrers())
    for (ExBaseResource* r : std::vector<ExBaseResource*>(usedBy_)) observer->OnReferrerAdded(*this, *r);
}

void ExBaseResource::RemoveObserver(IResourceObserver* observer) {
  Erase(observers_, observer);
}

std::int32_t ExBaseResource::GetPosterityResourceReferenceList_(std::int32_t levels, ExBaseResource** out,
                                                                std::int32_t capacity,
                                                                std::int32_t start) const {
  if (levels < 1 || start < 0 || capacity <= 0 || out == nullptr) return 0;
  std::vector<const ExBaseResource*> level{this};
  std::vector<const ExBaseResource*> next;
  for (std::int32_t step = 0; step < levels && !level.empty(); ++step) {
    next.clear();
    for (const ExBaseResource* member : level)
      for (ExBaseResource* referrer : member->usedBy_) {
        if (next.size() == kPosterityLevelRoom) break;
        if (std::find(next.begin(), next.end(), referrer) == next.end()) next.push_back(referrer);
      }
    level.swap(next);
  }
  const auto first = static_cast<std::size_t>(start);
  if (first >= level.size()) return 0;
  const std::size_t n = std::min(level.size() - first, static_cast<std::size_t>(capacity));
  for (std::size_t i = 0; i < n; ++i) out[i] = const_cast<ExBaseResource*>(level[first + i]);
  return static_cast<std::int32_t>(n);
}

void ExBaseResource::NotifyReferrersChanged() {
  for (ExBaseResource* r : std::vector<ExBaseResource*>(usedBy_)) r->OnReferenceChanged(*this);
}

void ExBaseResource::Retire(const std::shared_ptr<Data::Effect>& data, std::shared_ptr<void> object) {
  manager_.Retire(data, std::move(object));
}

void ExBaseResource::SweepRetired() {
  manager_.SweepRetired();
}

void ExBaseResource::UnlinkFromReferrers() {
  if ((flags_ & kUnlinking) != 0) return;
  flags_ |= kUnlinking;
  for (ExBaseResource* r : std::vector<ExBaseResource*>(usedBy_)) r->OnReferenceLost(*this);
  flags_ &= ~kUnlinking;
  PurgeDeferredReferrers();
}

void ExBaseResource::OnReferenceArrived(ExBaseResource&) {
  if (!IsBuilt()) RequestProcess();
}

void ExBaseResource::OnReferenceChanged(ExBaseResource&) {
  NotifyReferrersChanged();
}

void ExBaseResource::OnReferenceLost(ExBaseResource& resource) {
  OnReferenceChanged(resource);
  Unlink(&resource);
}

}  // namespace YORB::Ulka::Engine::Vfx::Vek::ExResource
