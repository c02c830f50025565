#include "src/Sd/Layout/SoundLayoutManager.h"

#include <algorithm>
#include <cstring>

#include "src/Sd/Driver/ISoundDriver.h"
#include "src/Sd/Layout/ListenerManager.h"
#include "src/Sd/Layout/SoundObject.h"
#include "src/Sd/Layout/ToolRecords.h"

namespace YORB::Ulka::Engine::Sd::Layout {

namespace {
using MainGuard = std::lock_guard<std::recursive_mutex>;
using VoiceGuard = Memory::SpinLockGuard;
constexpr std::int32_t kEmpty = -1;
constexpr std::int32_t kDriverPage = 0;

// Holds a page's lock for a scope.
class PageGuard {
 public:
  explicit PageGuard(SoundPage* page) : page_(page) {
    if (page_ != nullptr) page_->Lock();
  }
  ~PageGuard() {
    if (page_ != nullptr) page_->Unlock();
  }
  PageGuard(const PageGuard&) = delete;
  PageGuard& operator=(const PageGuard&) = delete;

 private:
  SoundPage* page_;
};

bool SameObject(const VoiceEntry& a, const VoiceEntry& b) {
  return a.page == b.page && a.object == b.object;
}

std::uint64_t ObjectKey(const VoiceEntry& e) {
  return static_cast<std::uint64_t>(static_cast<std::uint32_t>(e.page)) << 32 |
         static_cast<std::uint32_t>(e.object);
}
}  // namespace

LayoutManager::LayoutManager(std::int32_t maxPages, std::int32_t maxSounds, std::int32_t maxObstructions)
    : maxPages_(std::max(maxPages, 0)), maxSounds_(maxSounds), maxObstructions_(maxObstructions) {
  if (maxPages_ > 0) {
    void* block = SdAllocate(sizeof(SoundPage*) * static_cast<std::size_t>(maxPages_),
                             {kSoundAlignment, kSoundLayoutCategory});
    pages_ = static_cast<SoundPage**>(block);
  }
  if (pages_ == nullptr) maxPages_ = 0;
  std::fill(pages_, pages_ + maxPages_, nullptr);
}

LayoutManager::~LayoutManager() {
  MainGuard guard(lock_);
  for (std::int32_t i = 0; i < pageCount_; ++i) {
    delete pages_[i];
    pages_[i] = nullptr;
  }
  pageCount_ = 0;
  SdFree(pages_);
}

ILayoutManager* LayoutManager::Create(std::int32_t pages, std::int32_t objects, std::int32_t obstructions) {
  return new (kSoundSystemCategory) LayoutManager(pages, objects, obstructions);
}

void LayoutManager::SetSoundDriver(Driver::ISoundDriver* driver) {
  driver_ = driver;
  if (driver == nullptr) return;
  std::uint8_t limits[kBusTables] = {};
  const std::int32_t last = std::min(driver->GetBusCount(), kBusTables - 1);
  for (std::int32_t bus = 0; bus <= last; ++bus) limits[bus] = GetDriverVoiceLimit(*driver, bus);
  SetVoiceLimits(limits, kBusTables);
}

std::uint8_t LayoutManager::GetDriverVoiceLimit(Driver::ISoundDriver& driver, std::int32_t bus) {
  constexpr std::uint32_t kCapacityMask = 0xFF;
  if (bus <= 0 || bus > driver.GetBusCount()) return 0;
  const auto capacity = static_cast<std::uint8_t>(driver.GetBusEntryWord(bus) & kCapacityMask);
  return std::max<std::uint8_t>(capacity, 1);
}

bool LayoutManager::SetVoiceLimits(const std::uint8_t* limits, std::int32_t count) {
  VoiceGuard guard(voiceLock_);
  bool allPlaced = true;
  for (std::int32_t bus = 0; bus < count; ++bus) {
    if (bus >= kBusTables) {
      if (limits[bus] != 0) allPlaced = false;
      continue;
    }
    BusTable& table = buses_[bus];
    table.limit = limits[bus];
    table.current.assign(table.limit, VoiceEntry{});
    table.previous.assign(table.limit, VoiceEntry{});
    ranks_[bus].Reset(table.limit);
    heldBefore_[bus].clear();
  }
  return allPlaced;
}

std::uint8_t LayoutManager::GetVoiceLimit(std::int32_t bus) const {
  return bus >= 0 && bus < kBusTables ? buses_[bus].limit : 0;
}

const VoiceEntry* LayoutManager::GetVoiceTable(std::int32_t bus) const {
  if (GetVoiceLimit(bus) == 0) return nullptr;
  return buses_[bus].current.data();
}

void LayoutManager::SetGroupSuspended(bool suspended, std::int32_t group) {
  if (group == kAllGroups) {
    allSuspended_ = suspended;
  } else if (group >= 0 && group < SoundPage::kGroups) {
    const std::uint64_t bit = std::uint64_t{1} << group;
    suspended_ = suspended ? (suspended_ | bit) : (suspended_ & ~bit);
  }
}

bool LayoutManager::SetVolumeSetIndex(std::int32_t index) {
  if (index < 0 || index >= kVolumeSets) return false;
  volumeSet_ = static_cast<std::uint8_t>(index);
  return true;
}

void LayoutManager::SetABGroupVolumes(std::int32_t groupA, std::int32_t groupB, float volumeA,
                                      float volumeB) {
  groupA_ = groupA;
  groupB_ = groupB;
  volumeA_ = volumeA;
  volumeB_ = volumeB;
}

float LayoutManager::GetABGroupVolume(std::int32_t abGroup) const {
  if (groupA_ == 0 || groupB_ == 0) return 1.0f;
  if (abGroup == groupA_) return volumeA_;
  if (abGroup == groupB_) return volumeB_;
  return 1.0f;
}

std::int32_t LayoutManager::CreatePage(std::int32_t id) {
  MainGuard guard(lock_);
  if (FindPage(id) != nullptr) return id;
  if (pageCount_ >= maxPages_) return 0;
  auto* page = new (kSoundLayoutCategory) SoundPage(this, id, maxSounds_, maxObstructions_);
  if (page == nullptr) return 0;
  pages_[pageCount_++] = page;
  pageHighWater_ = std::max(pageHighWater_, pageCount_);
  return id;
}

SoundPage* LayoutManager::FindPage(std::int32_t id) {
  MainGuard guard(lock_);
  for (std::int32_t i = 0; i < pageCount_; ++i)
    if (pages_[i]->GetId() == id) return pages_[i];
  return nullptr;
}

void LayoutManager::RemovePage(std::int32_t id) {
  MainGuard guard(lock_);
  for (std::int32_t i = 0; i < pageCount_; ++i) {
    if (pages_[i]->GetId() != id) continue;
    delete pages_[i];
    std::copy(pages_ + i + 1, pages_ + pageCount_, pages_ + i);
    pages_[--pageCount_] = nullptr;
    return;
  }
}

void LayoutManager::RemovePageUnlessZero(std::int32_t id) {
  if (id != kDriverPage) RemovePage(id);
}

void LayoutManager::StopAll(std::int32_t fadeMs) {
  MainGuard guard(lock_);
  for (std::int32_t i = 0; i < pageCount_; ++i) pages_[i]->StopGroup(SoundPage::kAllGroups, fadeMs);
}

void LayoutManager::PauseAll(bool pause, std::int32_t fadeMs) {
  MainGuard guard(lock_);
  for (std::int32_t i = 0; i < pageCount_; ++i) pages_[i]->PauseAll(pause, fadeMs);
}

bool LayoutManager::IsBankReleasable(std::int32_t bank) {
  MainGuard guard(lock_);
  for (std::int32_t i = 0; i < pageCount_; ++i)
    if (!pages_[i]->IsBankUnused(bank)) return false;
  return true;
}

void LayoutManager::StopBank(std::int32_t bank, std::int32_t fadeMs) {
  MainGuard guard(lock_);
  for (std::int32_t i = 0; i < pageCount_; ++i) pages_[i]->StopBank(bank, fadeMs);
}

bool LayoutManager::ExecuteCommands(const void* records, std::int32_t length) {
  constexpr std::int32_t kResetPage = 1;
  if (records == nullptr || length < 0) return false;
  const auto* bytes = static_cast<const std::uint8_t*>(records);
  const auto total = static_cast<std::size_t>(length);
  std::size_t offset = 0;
  while (offset < total) {
    const ToolRecordReader header(bytes + offset, total - offset, !toolNative_);
    if (!header.Has(0, kToolHeaderSize)) return false;
    const std::size_t size = header.U16(2);
    if (size < kToolHeaderSize || size > total - offset) return false;
    const ToolRecordReader in(bytes + offset, size, !toolNative_);
    const auto pageId = static_cast<std::int32_t>(in.U32(4));
    switch (static_cast<ToolRecordType>(in.U16(0))) {
      case ToolRecordType::kCreatePage:
        CreatePage(pageId);
        break;
      case ToolRecordType::kRemovePage:
        RemovePageUnlessZero(pageId);
        break;
      case ToolRecordType::kObjectData: {
        SoundPage* page = FindPage(pageId);
        if (page == nullptr) return false;
        // Whether the object could be made is not the walk's concern.
        page->ApplyObjectCommand(bytes + offset, size);
        break;
      }
      case ToolRecordType::kRemoveObject: {
        SoundPage* page = FindPage(pageId);
        if (page == nullptr) return false;
        page->RemoveObject(static_cast<std::int32_t>(in.U32(8)), true);
        break;
      }
      case ToolRecordType::kSettings:
        SetPanMode(in.U8(4));
        SetObstructionMode(in.U8(5));
        SetMovementTracking(in.U8(6) != 0);
        SetPositioningMode(in.U8(7));
        SetRearVolumeAttenuation(in.F32(8));
        SetRearHicutAttenuation(in.F32(12));
        break;
      case ToolRecordType::kReset:
        RemovePageUnlessZero(kResetPage);
        break;
      default:
        if (auto* listeners = dynamic_cast<ListenerManager*>(listeners_))
          listeners->ReadRecord(bytes + offset, size, !toolNative_);
        break;
    }
    offset += size;
  }
  return true;
}

void LayoutManager::GetABGroupVolumes(std::int32_t* groupA, std::int32_t* groupB, float* volumeA,
                                      float* volumeB) const {
  if (groupA != nullptr) *groupA = groupA_;
  if (groupB != nullptr) *groupB = groupB_;
  if (volumeA != nullptr) *volumeA = volumeA_;
  if (volumeB != nullptr) *volumeB = volumeB_;
}

void LayoutManager::PauseBus(std::int32_t bus, bool pause, std::int32_t fadeMs) {
  MainGuard guard(lock_);
  for (std::int32_t i = 0; i < pageCount_; ++i) pages_[i]->PauseBus(bus, pause, fadeMs);
}

void LayoutManager::PauseBank(std::int32_t bank, bool pause, std::int32_t fadeMs) {
  MainGuard guard(lock_);
  for (std::int32_t i = 0; i < pageCount_; ++i) pages_[i]->PauseBank(bank, pause, fadeMs);
}

void LayoutManager::StopAllTimed(const SoundTime* fade) {
  MainGuard guard(lock_);
  for (std::int32_t i = 0; i < pageCount_; ++i) pages_[i]->StopGroupTimed(SoundPage::kAllGroups, fade);
}

void LayoutManager::PauseAllTimed(bool pause, const SoundTime* fade) {
  MainGuard guard(lock_);
  for (std::int32_t i = 0; i < pageCount_; ++i) pages_[i]->PauseAllTimed(pause, fade);
}

void LayoutManager::TranslateAll(const Vec4& offset, bool positioned) {
  MainGuard guard(lock_);
  for (std::int32_t i = 0; i < pageCount_; ++i) pages_[i]->TranslateAll(offset, positioned);
}

void LayoutManager::BeginEnumeration() {
  MainGuard guard(lock_);
  // Table position 0 is the driver's own page, made first at start-up.
  enumPage_ = 1;
  enumObject_ = 0;
}

std::int32_t LayoutManager::EnumerateNext(void* buffer, std::int32_t size) {
  constexpr std::int32_t kNoMore = -1;
  MainGuard guard(lock_);
  while (enumPage_ < pageCount_) {
    const std::int32_t copied = pages_[enumPage_]->GetObjectRecord(enumObject_, buffer, size);
    if (copied == 0) return 0;
    if (copied == kNoMore) {
      ++enumPage_;
      enumObject_ = 0;
      continue;
    }
    ++enumObject_;
    return copied;
  }
  return kNoMore;
}

bool LayoutManager::GetStatistics(LayoutStatistics* out) {
  if (out == nullptr) return false;
  MainGuard guard(lock_);
  LayoutStatistics s;
  s.pages = pageCount_;
  s.pageHighWater = pageHighWater_;
  s.maxPages = maxPages_;
  s.maxSounds = maxSounds_;
  s.maxObstructions = maxObstructions_;
  for (std::int32_t i = 0; i < pageCount_; ++i) {
    std::int32_t sounds = 0, soundHighWater = 0, obstructions = 0, obstructionHighWater = 0;
    pages_[i]->GetCounts(sounds, soundHighWater, obstructions, obstructionHighWater);
    s.sounds = std::max(s.sounds, sounds);
    s.soundHighWater = std::max(s.soundHighWater, soundHighWater);
    s.obstructions = std::max(s.obstructions, obstructions);
    s.obstructionHighWater = std::max(s.obstructionHighWater, obstructionHighWater);
  }
  if (listenerSpace_ != nullptr)
    listenerSpace_->GetListenerCounts(s.listeners, s.listenerHighWater, s.maxListeners);
  *out = s;
  return true;
}

std::int32_t LayoutManager::SendToolData(const void* record, std::int32_t size) {
  return dataSender_ ? dataSender_(record, size) : 0;
}

std::int32_t LayoutManager::SendToolEvent(const void* record, std::int32_t size) {
  return eventSender_ ? eventSender_(record, size) : 0;
}

namespace {
template <typename T>
T Swapped(T value, bool swap) {
  if (!swap) return value;
  if constexpr (sizeof(T) == 2) {
    return static_cast<T>(static_cast<std::uint16_t>(value) >> 8 | static_cast<std::uint16_t>(value) << 8);
  } else {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    bits = __builtin_bswap32(bits);
    T out;
    std::memcpy(&out, &bits, sizeof out);
    return out;
  }
}
}  // namespace

std::int32_t LayoutManager::SendSettings() {
  if (!toolLink_) return 0;
  const bool swap = !toolNative_;
  std::uint8_t record[kToolHeaderSize] = {};
  const std::uint16_t type = Swapped(static_cast<std::uint16_t>(ToolRecordType::kSettings), swap);
  const std::uint16_t length = Swapped(static_cast<std::uint16_t>(kToolHeaderSize), swap);
  const float rearVolume = Swapped(rearVolume_, swap);
  const float rearHicut = Swapped(rearHicut_, swap);
  std::memcpy(record, &type, sizeof type);
  std::memcpy(record + 2, &length, sizeof length);
  record[4] = static_cast<std::uint8_t>(panMode_);
  record[5] = static_cast<std::uint8_t>(obstructionMode_);
  record[6] = movementTracking_ ? 1 : 0;
  record[7] = static_cast<std::uint8_t>(positioningMode_);
  std::memcpy(record + 8, &rearVolume, sizeof rearVolume);
  std::memcpy(record + 12, &rearHicut, sizeof rearHicut);
  return SendToolData(record, static_cast<std::int32_t>(kToolHeaderSize));
}

std::int32_t LayoutManager::SendReset() {
  if (!toolLink_) return 0;
  ToolRecordHeader header;
  header.type = static_cast<std::uint16_t>(ToolRecordType::kReset);
  header.length = static_cast<std::uint16_t>(kToolHeaderSize);
  header = SwapToolHeader(header, !toolNative_);
  return SendToolData(&header, static_cast<std::int32_t>(kToolHeaderSize));
}

bool LayoutManager::Outranks(const VoiceEntry& slot, std::uint32_t priority, float volume) {
  return priority < slot.priority || volume < slot.volume;
}

void LayoutManager::Evict(std::int32_t pageId, std::int32_t objectId) {
  SoundPage* page = FindPage(pageId);
  if (page == nullptr) return;
  PageGuard pageGuard(page);
  SoundObject* object = page->FindObject(objectId);
  if (object == nullptr || object->IsPaused()) return;
  if (object->IsLooped())
    object->StopSound(0);
  else
    page->RemoveObject(objectId, false);
}

bool LayoutManager::RegisterLocked(const VoiceRequest& request) {
  VoiceGuard guard(voiceLock_);
  return PlaceVoice(request);
}

void LayoutManager::FlushEvictions() {
  {
    VoiceGuard guard(voiceLock_);
    if (evictions_.empty()) return;
    evictionWork_.swap(evictions_);
  }
  std::sort(evictionWork_.begin(), evictionWork_.end(), [](const VoiceEntry& a, const VoiceEntry& b) {
    return a.page != b.page ? a.page < b.page : a.object < b.object;
  });
  MainGuard guard(lock_);
  for (std::size_t first = 0; first < evictionWork_.size();) {
    const std::int32_t pageId = evictionWork_[first].page;
    evictionIds_.clear();
    std::size_t next = first;
    for (; next < evictionWork_.size() && evictionWork_[next].page == pageId; ++next)
      if (evictionIds_.empty() || evictionIds_.back() != evictionWork_[next].object)
        evictionIds_.push_back(evictionWork_[next].object);
    if (SoundPage* page = FindPage(pageId)) {
      PageGuard pageGuard(page);
      page->EvictObjects(evictionIds_.data(), evictionIds_.size());
    }
    first = next;
  }
  evictionWork_.clear();
}

bool LayoutManager::PlaceInGroup(const VoiceRequest& request, std::uint16_t group) {
  BusTable& bus = buses_[request.bus];
  const std::int32_t n = bus.limit;
  std::vector<VoiceEntry>& table = bus.current;
  for (std::int32_t i = 0; i < n && table[i].object != kEmpty; ++i) {
    if (table[i].abGroup != group) continue;
    if (Outranks(table[i], request.priority, request.volume)) return false;
    std::copy(table.begin() + i + 1, table.end(), table.begin() + i);
    table[n - 1] = VoiceEntry{};
    ranks_[request.bus].Remove(i);
    break;
  }
  const std::int32_t slot = ranks_[request.bus].FindPlace(request.priority, request.volume);
  return slot < n && TakeSlot(request, slot, group);
}

bool LayoutManager::TakeSlot(const VoiceRequest& request, std::int32_t i, std::uint16_t group) {
  BusTable& bus = buses_[request.bus];
  const std::int32_t n = bus.limit;
  std::vector<VoiceEntry>& table = bus.current;
  VoiceRanks& ranks = ranks_[request.bus];
  const VoiceEntry entry{
      request.priority,        request.volume, request.object->GetPage()->GetId(),
      request.object->GetId(), group,          static_cast<std::uint8_t>(request.object->IsLooped() ? 1 : 0)};
  if (table[i].object == kEmpty) {
    table[i] = entry;
    ranks.Set(i, request.priority, request.volume);
    return true;
  }
  // The object pushed out of a full table is taken off its voice once the
  // pages have updated (FlushEvictions), all of a page's at once: its page is
  // locked after the voice lock nowhere, and one walk of each page replaces a
  // search of it per eviction. A looped object that held no slot last frame
  // has no voice to lose: pushing it out changes nothing (the commit stops
  // the voices of every slot lost since the last frame in any case).
  const VoiceEntry& last = table[n - 1];
  const std::vector<std::uint64_t>& held = heldBefore_[request.bus];
  if (last.object != kEmpty &&
      (last.looped == 0 || std::binary_search(held.begin(), held.end(), ObjectKey(last))))
    evictions_.push_back(last);
  std::copy_backward(table.begin() + i, table.end() - 1, table.end());
  table[i] = entry;
  ranks.Insert(i, request.priority, request.volume);
  return true;
}

bool LayoutManager::UpdatePages(std::int32_t elapsedMs) {
  if (allSuspended_) return true;
  {
    VoiceGuard voiceGuard(voiceLock_);
    for (std::int32_t b = 0; b < kBusTables; ++b) {
      BusTable& bus = buses_[b];
      if (bus.limit == 0) continue;
      bus.previous = bus.current;
      std::fill(bus.current.begin(), bus.current.end(), VoiceEntry{});
      ranks_[b].Clear();
      std::vector<std::uint64_t>& held = heldBefore_[b];
      held.clear();
      for (const VoiceEntry& e : bus.previous)
        if (e.object != kEmpty) held.push_back(ObjectKey(e));
      std::sort(held.begin(), held.end());
    }
  }
  MainGuard guard(lock_);
  for (std::int32_t i = 0; i < pageCount_; ++i) pages_[i]->Update(elapsedMs);
  FlushEvictions();
  return true;
}

bool LayoutManager::Commit() {
  // Lock orders: the driver before the main lock (a bank's release stops
  // its layout sounds under the driver lock), the main lock before a page,
  // a page before the voice lock (the pages' update registers voices). So the
  // tables are sorted and copied under the voice lock alone, and the objects
  // are reached under the main lock taken after it.
  // A copy of the tables to work from, kept between frames so the copy
  // reuses its storage.
  BusTable* const tables = commitTables_;
  // Requests made outside a page update are settled first.
  FlushEvictions();
  {
    VoiceGuard voiceGuard(voiceLock_);
    for (std::int32_t b = 0; b < kBusTables; ++b) {
      BusTable& bus = buses_[b];
      auto end = std::find_if(bus.current.begin(), bus.current.end(),
                              [](const VoiceEntry& e) { return e.object == kEmpty; });
      std::sort(bus.current.begin(), end, [](const VoiceEntry& a, const VoiceEntry& b) {
        return static_cast<std::uint32_t>(a.object) < static_cast<std::uint32_t>(b.object);
      });
      // Requests made before the next update search the table in this order.
      for (auto e = bus.current.begin(); e != end; ++e)
        ranks_[b].Set(static_cast<std::int32_t>(e - bus.current.begin()), e->priority, e->volume);
    }
    std::copy(std::begin(buses_), std::end(buses_), tables);
  }
  // Within an AB group the new winner takes over the old one's voice when
  // both play the same sound, so it goes on without a restart.
  for (const BusTable& bus : commitTables_) {
    for (std::int32_t r = 0; r < bus.limit && bus.current[r].object != kEmpty; ++r) {
      const VoiceEntry& now = bus.current[r];
      if (now.abGroup == 0) continue;
      const VoiceEntry* before = nullptr;
      for (std::int32_t s = 0; s < bus.limit && bus.previous[s].object != kEmpty; ++s) {
        if (bus.previous[s].abGroup == now.abGroup) {
          before = &bus.previous[s];
          break;
        }
      }
      if (before == nullptr || SameObject(*before, now)) continue;
      MainGuard guard(lock_);
      SoundPage* page = FindPage(now.page);
      if (page == nullptr) continue;
      PageGuard pageGuard(page);
      SoundObject* winner = page->FindObject(now.object);
      if (winner == nullptr) continue;
      SoundPage* oldPage = FindPage(before->page);
      if (oldPage == nullptr) continue;
      PageGuard oldGuard(oldPage);
      SoundObject* loser = oldPage->FindObject(before->object);
      if (loser == nullptr || loser->GetVoiceHandle() == 0) continue;
      if (loser->GetBankHandle() != winner->GetBankHandle() ||
          loser->GetSoundNumber() != winner->GetSoundNumber())
        continue;
      winner->SetVoiceHandle(loser->GetVoiceHandle());
      loser->SetVoiceHandle(0);
    }
  }
  // Objects that held a slot and lost it.
  for (const BusTable& bus : commitTables_) {
    for (std::int32_t p = 0; p < bus.limit && bus.previous[p].object != kEmpty; ++p) {
      const VoiceEntry& before = bus.previous[p];
      const bool kept = std::any_of(bus.current.begin(), bus.current.end(),
                                    [&](const VoiceEntry& e) { return SameObject(e, before); });
      if (kept) continue;
      MainGuard guard(lock_);
      Evict(before.page, before.object);
    }
  }
  if (driver_ != nullptr) driver_->Lock();
  {
    // One hold of the main lock for every slot's object (it comes after the
    // driver lock here as everywhere).
    MainGuard guard(lock_);
    for (const BusTable& bus : commitTables_) {
      for (std::int32_t i = 0; i < bus.limit && bus.current[i].object != kEmpty; ++i) {
        SoundPage* page = FindPage(bus.current[i].page);
        if (page == nullptr) continue;
        PageGuard pageGuard(page);
        SoundObject* object = page->FindObject(bus.current[i].object);
        if (object != nullptr && !object->UpdateSound()) page->RemoveObject(bus.current[i].object, false);
      }
    }
  }
  if (driver_ != nullptr) driver_->Unlock();
  return true;
}

}  // namespace YORB::Ulka::Engine::Sd::Layout
