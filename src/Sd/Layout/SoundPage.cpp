#include "src/Sd/Layout/SoundPage.h"

#include <emmintrin.h>

#include <algorithm>
#include <atomic>
#include <bit>

#include "src/Sd/Base/FacadeLock.h"
#include "src/Sd/Driver/Controllers.h"
#include "src/Sd/Driver/ISoundDriver.h"
#include "src/Sd/Layout/SoundLayoutManager.h"
#include "src/Sd/Layout/ToolRecords.h"

namespace YORB::Ulka::Engine::Sd::Layout {

namespace {
using PageLock = std::lock_guard<std::recursive_mutex>;
constexpr std::uint64_t kFirstHalfGroups = 0xFFFFFFFFull;
std::atomic<SoundPage::KindFactory> gKindFactory{nullptr};
std::atomic<SoundPage::RecordFactory> gRecordFactory{nullptr};
std::atomic<SoundPage::PositionalRecordSource> gPositionalRecords{nullptr};
struct PooledKind {
  std::int32_t kind = 0;
  std::size_t blockSize = 0;
  SoundPage::PooledRecordFactory factory = nullptr;
};
std::atomic<PooledKind*> gPooledKind{nullptr};
constexpr std::uintptr_t kRecordAlignment = 16;
// The kind byte of a record's header.
constexpr std::size_t kKindByte = 2;
}  // namespace

void SoundPage::SetKindFactory(KindFactory factory) {
  gKindFactory.store(factory);
}

SoundPage::KindFactory SoundPage::GetKindFactory() {
  return gKindFactory.load();
}

void SoundPage::SetRecordFactory(RecordFactory factory) {
  gRecordFactory.store(factory);
}

void SoundPage::SetPositionalRecordSource(PositionalRecordSource source) {
  gPositionalRecords.store(source);
}

void SoundPage::SetPooledKind(std::int32_t kind, std::size_t blockSize, PooledRecordFactory factory) {
  // Installed once at start-up, before pages are made; kept for the process.
  static PooledKind installed;
  if (kind <= 0 || factory == nullptr || blockSize == 0) {
    gPooledKind.store(nullptr);
    return;
  }
  installed = {kind, blockSize, factory};
  gPooledKind.store(&installed);
}

bool SoundPage::EnsurePool() {
  if (pool_.GetBase() != nullptr) return true;
  const PooledKind* pooled = gPooledKind.load();
  if (id_ != kPooledPage || pooled == nullptr || maxSounds_ <= 0) return false;
  return pool_.Create(pooled->blockSize, static_cast<std::size_t>(maxSounds_),
                      {kSoundAlignment, kSoundLayoutCategory}, kSoundAlignment, true);
}

bool SoundPage::IsPooled(const SoundObject* object) const {
  return object != nullptr && pool_.GetBase() != nullptr &&
         pool_.IndexOf(dynamic_cast<const void*>(object)) >= 0;
}

void SoundPage::DestroyObject(SoundObject* object) {
  if (object == nullptr) return;
  if (IsPooled(object)) {
    void* block = dynamic_cast<void*>(object);
    object->~SoundObject();
    pool_.Push(block);
    return;
  }
  delete object;
}

SoundPage::SoundPage(LayoutManager* manager, std::int32_t id, std::int32_t maxSounds,
                     std::int32_t maxObstructions)
    : manager_(manager),
      id_(id),
      groupMask_(kFirstHalfGroups),
      maxSounds_(std::max(maxSounds, 0)),
      maxObstructions_(std::max(maxObstructions, 0)) {
  capacity_ = maxSounds_ + maxObstructions_;
  if (capacity_ > 0) {
    const auto slots = static_cast<std::size_t>(capacity_);
    objects_ = static_cast<SoundObject**>(
        SdAllocate(sizeof(SoundObject*) * slots, {kSoundAlignment, kSoundLayoutCategory}));
    removed_ = static_cast<bool*>(SdAllocate(sizeof(bool) * slots, {kSoundAlignment, kSoundLayoutCategory}));
    ids_ = static_cast<std::int32_t*>(
        SdAllocate(sizeof(std::int32_t) * slots, {kSoundAlignment, kSoundLayoutCategory}));
  }
  if (objects_ == nullptr || removed_ == nullptr || ids_ == nullptr) capacity_ = 0;
  EnsurePool();
  if (manager_ != nullptr && manager_->IsToolLinkEnabled()) {
    ToolRecordHeader header;
    header.type = static_cast<std::uint16_t>(ToolRecordType::kCreatePage);
    header.length = static_cast<std::uint16_t>(kToolHeaderSize);
    header.page = static_cast<std::uint32_t>(id_);
    header = SwapToolHeader(header, !manager_->IsToolByteOrderNative());
    manager_->SendToolData(&header, static_cast<std::int32_t>(kToolHeaderSize));
  }
}

SoundPage::~SoundPage() {
  PageLock guard(lock_);
  for (std::int32_t i = 0; i < count_; ++i) DestroyObject(objects_[i]);
  count_ = 0;
  pool_.Destroy();
  SdFree(objects_);
  SdFree(removed_);
  SdFree(ids_);
}

void SoundPage::SetGroupEnabled(bool enabled, std::int32_t group) {
  if (group == kAllGroups) {
    enabled_ = enabled;
  } else if (group >= 0 && group < kGroups) {
    const std::uint64_t bit = std::uint64_t{1} << group;
    groupMask_ = enabled ? (groupMask_ | bit) : (groupMask_ & ~bit);
  }
}

bool SoundPage::IsGroupEnabled(std::int32_t group) const {
  if (group == kAllGroups) return enabled_;
  if (group < 0 || group >= kGroups) return false;
  return (groupMask_ >> group & 1u) != 0;
}

bool SoundPage::IsParticipating(const SoundObject& object) const {
  return IsGroupEnabled(object.GetGroupNo()) && !manager_->IsGroupSuspended(object.GetGroupNo());
}

SoundObject* SoundPage::FindObject(std::int32_t id) const {
  constexpr std::int32_t kLanes = 4;
  PageLock guard(lock_);
  SoundObject* obstruction = nullptr;
  // A sound object before an obstruction of the same id; among either, the
  // first in creation order.
  auto found = [&](std::int32_t i) {
    if (removed_[i]) return false;
    if (!objects_[i]->IsObstruction()) return true;
    if (obstruction == nullptr) obstruction = objects_[i];
    return false;
  };
  // The ids four at a time: most of them do not match.
  const __m128i wanted = _mm_set1_epi32(id);
  std::int32_t i = 0;
  for (; i + kLanes <= count_; i += kLanes) {
    const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(ids_ + i));
    auto hits = static_cast<std::uint32_t>(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(four, wanted))));
    for (; hits != 0; hits &= hits - 1) {
      const std::int32_t at = i + std::countr_zero(hits);
      if (found(at)) return objects_[at];
    }
  }
  for (; i < count_; ++i)
    if (ids_[i] == id && found(i)) return objects_[i];
  return obstruction;
}

bool SoundPage::AddObject(SoundObject* object) {
  if (object == nullptr) return false;
  PageLock guard(lock_);
  std::int32_t sounds = 0;
  std::int32_t obstructions = 0;
  GetCounts(sounds, soundHighWater_, obstructions, obstructionHighWater_);
  const bool full = object->IsObstruction() ? obstructions >= maxObstructions_ : sounds >= maxSounds_;
  if (full || count_ >= capacity_) {
    DestroyObject(object);
    return false;
  }
  // An object of the same id goes first (without a fade).
  while (SoundObject* old = FindObject(object->GetId())) {
    if (old->IsObstruction() != object->IsObstruction()) break;
    old->StopSound(0);
    RemoveObject(old->GetId(), false);
  }
  removed_[count_] = false;
  ids_[count_] = object->GetId();
  objects_[count_++] = object;
  return true;
}

SoundObject* SoundPage::CreateObjectOfKind(std::int32_t kind, std::int32_t id) {
  PageLock guard(lock_);
  if (id == kAutomaticId) id = nextId_++;
  const KindFactory factory = gKindFactory.load();
  if (factory == nullptr || kind < 1 || kind > SoundObject::kLastKind) return nullptr;
  SoundObject* object = factory(kind, this, id);
  return AddObject(object) ? object : nullptr;
}

std::int32_t SoundPage::CreateObjectFromRecord(void* record, std::size_t size, std::int32_t id, bool copy,
                                               std::int32_t playParam1, std::int32_t playParam2) {
  constexpr std::int32_t kFailed = 0;
  PageLock guard(lock_);
  if (id == kAutomaticId) id = nextId_++;
  if (reinterpret_cast<std::uintptr_t>(record) % kRecordAlignment != 0) copy = true;
  // An object of the same id goes first, made or not.
  while (SoundObject* old = FindObject(id)) {
    old->SetStopFade(0);
    if (!RemoveObject(id, false)) break;
  }
  if (record == nullptr) return kFailed;
  SoundObject* object = nullptr;
  const PooledKind* pooled = gPooledKind.load();
  const auto* bytes = static_cast<const std::uint8_t*>(record);
  if (id_ == kPooledPage && pooled != nullptr && size > kKindByte && bytes[kKindByte] == pooled->kind) {
    // Page 0's point sounds never come from the heap: a full pool refuses.
    if (!EnsurePool()) return kFailed;
    void* block = pool_.Pop();
    if (block == nullptr) return kFailed;
    object = pooled->factory(block, record, size, this, id, copy);
    if (object == nullptr) {
      pool_.Push(block);
      return kFailed;
    }
  } else {
    const RecordFactory factory = gRecordFactory.load();
    if (factory == nullptr) return kFailed;
    object = factory(record, size, this, id, copy);
  }
  if (object == nullptr) return kFailed;
  object->SetPlayParameter(playParam1, playParam2);
  if (!AddObject(object)) return kFailed;
  object->NotifyTool(static_cast<std::int32_t>(ObjectEvent::kCreated));
  return id;
}

bool SoundPage::ApplyObjectCommand(const void* record, std::size_t size) {
  if (record == nullptr || size < kToolHeaderSize) return false;
  const bool swap = manager_ != nullptr && !manager_->IsToolByteOrderNative();
  const ToolRecordReader in(static_cast<const std::uint8_t*>(record), size, swap);
  if (in.U16(0) != static_cast<std::uint16_t>(ToolRecordType::kObjectData)) return false;
  // Copied: the tool's buffer does not outlive the command.
  void* body = const_cast<std::uint8_t*>(static_cast<const std::uint8_t*>(record) + kToolHeaderSize);
  CreateObjectFromRecord(body, size - kToolHeaderSize, static_cast<std::int32_t>(in.U32(8)), true, 0, 0);
  return true;
}

std::int32_t SoundPage::PlayPositional(std::int32_t bank, std::int32_t soundIndex, std::int32_t id,
                                       std::int32_t playParam1, std::int32_t playParam2) {
  PageLock guard(lock_);
  alignas(kRecordAlignment) std::uint8_t record[kPositionalRecordSize] = {};
  const PositionalRecordSource source = gPositionalRecords.load();
  if (source == nullptr) return 0;
  Driver::ISoundDriver* driver = manager_ != nullptr ? manager_->GetSoundDriver() : nullptr;
  bool made = false;
  if (driver != nullptr) {
    Driver::BankController controller = driver->GetBankController(bank);
    controller.LockImage();
    made = source(controller.GetExtraRecord(soundIndex), bank, soundIndex, record, sizeof record);
    controller.UnlockImage();
  } else {
    made = source(nullptr, bank, soundIndex, record, sizeof record);
  }
  if (!made) return 0;
  return CreateObjectFromRecord(record, sizeof record, id, true, playParam1, playParam2);
}

std::int32_t SoundPage::GetObjectRecord(std::int32_t index, void* buffer, std::int32_t size) {
  constexpr std::int32_t kPastTheEnd = -1;
  PageLock guard(lock_);
  if (index < 0) return kPastTheEnd;
  // Sound objects first, then obstructions, each in creation order.
  for (const bool obstructions : {false, true}) {
    for (std::int32_t i = 0; i < count_; ++i) {
      if (removed_[i] || objects_[i]->IsObstruction() != obstructions) continue;
      if (index-- == 0)
        return static_cast<std::int32_t>(
            objects_[i]->CopyData(buffer, static_cast<std::size_t>(std::max(size, 0))));
    }
  }
  return kPastTheEnd;
}

void SoundPage::SetObjectActive(std::int32_t id, bool on) {
  if (SoundObject* object = FindObject(id)) object->SetActive(on);
}

bool SoundPage::IsObjectActive(std::int32_t id) const {
  const SoundObject* object = FindObject(id);
  return object != nullptr && object->IsActive();
}

std::int32_t SoundPage::PlayObject(std::int32_t id, std::int32_t fadeMs, float volume, float startVolume) {
  SoundObject* object = FindObject(id);
  return object != nullptr ? object->Play(fadeMs, volume, startVolume) : kNoObjectToPlay;
}

void SoundPage::SetObjectVolume(std::int32_t id, float volume, std::int32_t fadeMs) {
  if (SoundObject* object = FindObject(id)) object->SetVolumeOverTime(volume, fadeMs);
}

void SoundPage::SetObjectPitch(std::int32_t id, float pitch, std::int32_t fadeMs) {
  if (SoundObject* object = FindObject(id)) object->SetPitchOverTime(pitch, fadeMs);
}

void SoundPage::SetObjectPosition(std::int32_t id, const Vec4& position) {
  if (SoundObject* object = FindObject(id)) object->SetPosition(position);
}

void SoundPage::SetObjectPositionQuietly(std::int32_t id, const Vec4& position) {
  if (SoundObject* object = FindObject(id)) object->SetPositionQuietly(position);
}

void SoundPage::PauseObject(std::int32_t id, std::int32_t fadeMs) {
  if (SoundObject* object = FindObject(id)) object->SetPaused(true, fadeMs);
}

void SoundPage::ResumeObject(std::int32_t id, std::int32_t fadeMs) {
  if (SoundObject* object = FindObject(id)) object->SetPaused(false, fadeMs);
}

bool SoundPage::IsObjectValid(std::int32_t id) const {
  const SoundObject* object = FindObject(id);
  return object != nullptr && object->IsValid();
}

bool SoundPage::IsObjectPaused(std::int32_t id) const {
  const SoundObject* object = FindObject(id);
  return object != nullptr && object->IsPaused();
}

void SoundPage::SetObjectNonPositional(std::int32_t id, bool on) {
  if (SoundObject* object = FindObject(id)) object->SetNonPositional(on);
}

void SoundPage::SetObjectHicutScale(std::int32_t id, float scale) {
  if (SoundObject* object = FindObject(id)) object->SetHicutScale(scale);
}

void SoundPage::ReleaseObject(std::int32_t id) {
  if (SoundObject* object = FindObject(id)) object->Release();
}

std::int32_t SoundPage::GetObjectBus(std::int32_t id) const {
  const SoundObject* object = FindObject(id);
  return object != nullptr ? object->GetBus() : 0;
}

void SoundPage::SetObjectSendLevel(std::int32_t id, float level) {
  if (SoundObject* object = FindObject(id)) object->SetSendLevel(level);
}

void SoundPage::AttachToObject(std::int32_t id, SoundEndObserver* observer) {
  if (SoundObject* object = FindObject(id)) object->Attach(observer);
}

void SoundPage::DestroyAt(std::int32_t index) {
  DestroyObject(objects_[index]);
  std::copy(objects_ + index + 1, objects_ + count_, objects_ + index);
  std::copy(removed_ + index + 1, removed_ + count_, removed_ + index);
  std::copy(ids_ + index + 1, ids_ + count_, ids_ + index);
  --count_;
}

bool SoundPage::RemoveObject(std::int32_t id, bool withLock) {
  std::unique_lock<std::recursive_mutex> guard(lock_, std::defer_lock);
  if (withLock) guard.lock();
  for (std::int32_t i = 0; i < count_; ++i) {
    if (ids_[i] != id || removed_[i]) continue;
    if (updating_) {
      objects_[i]->StopSound(0);
      removed_[i] = true;
    } else {
      DestroyAt(i);
    }
    return true;
  }
  return false;
}

void SoundPage::EvictObjects(const std::int32_t* ids, std::size_t count) {
  if (count == 0) return;
  PageLock guard(lock_);
  bool removedAny = false;
  for (std::int32_t i = 0; i < count_; ++i) {
    if (removed_[i] || !std::binary_search(ids, ids + count, ids_[i])) continue;
    SoundObject* object = objects_[i];
    if (object->IsObstruction() || object->IsPaused()) continue;
    if (object->IsLooped()) {
      object->StopSound(0);
      continue;
    }
    // As RemoveObject: stopped and marked while the page updates, else gone.
    if (updating_) object->StopSound(0);
    removed_[i] = true;
    removedAny = true;
  }
  if (removedAny && !updating_) Compact();
}

void SoundPage::Compact() {
  for (std::int32_t i = count_ - 1; i >= 0; --i)
    if (removed_[i]) DestroyAt(i);
}

template <typename Select>
void SoundPage::StopWhere(Select select, std::int32_t fadeMs, bool obstructionsToo) {
  PageLock guard(lock_);
  for (std::int32_t i = 0; i < count_; ++i) {
    if (removed_[i]) continue;
    SoundObject* object = objects_[i];
    if (object->IsObstruction() ? !obstructionsToo : !select(*object)) continue;
    object->SetStopFade(fadeMs);
    object->StopSound(fadeMs);
    removed_[i] = true;
  }
  if (!updating_) Compact();
}

void SoundPage::StopObject(std::int32_t id, std::int32_t fadeMs) {
  PageLock guard(lock_);
  if (SoundObject* object = FindObject(id)) {
    object->StopSound(fadeMs);
    RemoveObject(id, false);
  }
}

void SoundPage::StopGroup(std::int32_t group, std::int32_t fadeMs) {
  StopWhere([group](const SoundObject& o) { return group == kAllGroups || o.GetGroupNo() == group; }, fadeMs,
            group == kAllGroups);
}

void SoundPage::StopGroupTimed(std::int32_t group, const SoundTime* fade) {
  StopGroup(group, fade != nullptr ? TicksToMilliseconds(fade->GetTime()) : 0);
}

void SoundPage::StopBus(std::int32_t bus, std::int32_t fadeMs) {
  StopWhere([bus](const SoundObject& o) { return bus == 0 || o.GetBus() == bus; }, fadeMs, false);
}

void SoundPage::StopBank(std::int32_t bank, std::int32_t fadeMs) {
  StopWhere([bank](const SoundObject& o) { return o.GetBankHandle() == bank; }, fadeMs, false);
}

void SoundPage::PauseAll(bool pause, std::int32_t fadeMs) {
  PauseWhere([](const SoundObject&) { return true; }, pause, fadeMs);
}

template <typename Select>
void SoundPage::PauseWhere(Select select, bool pause, std::int32_t fadeMs) {
  PageLock guard(lock_);
  for (std::int32_t i = 0; i < count_; ++i)
    if (!removed_[i] && !objects_[i]->IsObstruction() && select(*objects_[i]))
      objects_[i]->SetPaused(pause, fadeMs);
}

void SoundPage::PauseAllTimed(bool pause, const SoundTime* fade) {
  PauseAll(pause, fade != nullptr ? TicksToMilliseconds(fade->GetTime()) : 0);
}

void SoundPage::PauseBus(std::int32_t bus, bool pause, std::int32_t fadeMs) {
  PauseWhere([bus](const SoundObject& o) { return bus == 0 || o.GetBus() == bus; }, pause, fadeMs);
}

void SoundPage::PauseBank(std::int32_t bank, bool pause, std::int32_t fadeMs) {
  PauseWhere([bank](const SoundObject& o) { return o.GetBankHandle() == bank; }, pause, fadeMs);
}

void SoundPage::TranslateAll(const Vec4& offset, bool positioned) {
  PageLock guard(lock_);
  for (std::int32_t i = 0; i < count_; ++i) {
    if (removed_[i] || objects_[i]->IsObstruction()) continue;
    objects_[i]->Translate(offset);
    objects_[i]->SetPositioned(positioned);
  }
}

bool SoundPage::IsBankUnused(std::int32_t bank) const {
  PageLock guard(lock_);
  for (std::int32_t i = 0; i < count_; ++i)
    if (!removed_[i] && !objects_[i]->IsObstruction() && objects_[i]->GetBankHandle() == bank) return false;
  return true;
}

bool SoundPage::Update(std::int32_t elapsedMs) {
  PageLock guard(lock_);
  if (!enabled_) return true;
  updating_ = true;
  // Obstructions first: the sounds' gains are computed against them.
  for (const bool obstructions : {true, false}) {
    // The groups taking part, as IsParticipating answers for each object.
    const std::uint64_t participating =
        groupMask_ & ~(manager_ != nullptr ? manager_->GetSuspendedGroups() : std::uint64_t{0});
    for (std::int32_t i = 0; i < count_; ++i) {
      SoundObject* object = objects_[i];
      if (removed_[i] || object->IsObstruction() != obstructions) continue;
      const std::uint8_t group = object->GetGroupNo();
      if (group >= kGroups || (participating >> group & 1u) == 0) continue;
      if (!object->Update(elapsedMs)) {
        object->StopSound(0);
        removed_[i] = true;
      }
    }
  }
  updating_ = false;
  Compact();
  return true;
}

void SoundPage::GetCounts(std::int32_t& sounds, std::int32_t& soundHighWater, std::int32_t& obstructions,
                          std::int32_t& obstructionHighWater) {
  sounds = 0;
  obstructions = 0;
  for (std::int32_t i = 0; i < count_; ++i) {
    if (removed_[i]) continue;
    if (objects_[i]->IsObstruction())
      ++obstructions;
    else
      ++sounds;
  }
  soundHighWater_ = std::max(soundHighWater_, sounds);
  obstructionHighWater_ = std::max(obstructionHighWater_, obstructions);
  soundHighWater = soundHighWater_;
  obstructionHighWater = obstructionHighWater_;
}

template <typename Action>
void PageController::WithPage(Action action) const {
  if (id_ == 0 || manager_ == nullptr) return;
  std::lock_guard<Memory::CriticalSection> facade(GetFacadeLock());
  manager_->Lock();
  if (SoundPage* page = manager_->FindPage(id_)) action(*page);
  manager_->Unlock();
}

bool PageController::HasObject(std::int32_t objectId) const {
  bool found = false;
  WithPage([&](SoundPage& page) { found = page.HasObject(objectId); });
  return found;
}

SoundObject* PageController::FindObject(std::int32_t objectId) const {
  SoundObject* found = nullptr;
  WithPage([&](SoundPage& page) { found = page.FindObject(objectId); });
  return found;
}

std::int32_t PageController::SetGroupEnabled(bool enabled, std::int32_t group) const {
  WithPage([&](SoundPage& page) { page.SetGroupEnabled(enabled, group); });
  return 0;
}

void PageController::StopObject(std::int32_t objectId, std::int32_t fadeMs) const {
  WithPage([&](SoundPage& page) { page.StopObject(objectId, fadeMs); });
}

void PageController::SetObjectPosition(std::int32_t objectId, const Vec4& position) const {
  WithPage([&](SoundPage& page) { page.SetObjectPosition(objectId, position); });
}

std::int32_t PageController::CreateObject(void* record, std::size_t size, std::int32_t objectId,
                                          bool copy) const {
  std::int32_t made = 0;
  WithPage([&](SoundPage& page) { made = page.CreateObjectFromRecord(record, size, objectId, copy, 0, 0); });
  return made;
}

void PageController::StopGroup(std::int32_t group) const {
  WithPage([&](SoundPage& page) { page.StopGroup(group, 0); });
}

void PageController::SetObjectVolume(std::int32_t objectId, float volume, std::int32_t fadeMs) const {
  WithPage([&](SoundPage& page) { page.SetObjectVolume(objectId, volume, fadeMs); });
}

}  // namespace YORB::Ulka::Engine::Sd::Layout
