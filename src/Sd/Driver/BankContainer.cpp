#include "src/Sd/Driver/BankContainer.h"

#include <algorithm>
#include <new>

#include "platform/Kernel/Debug.h"
#include "platform/Kernel/KernelThread.h"
#include "src/Dw/ResourceLoader/ContainerHeader.h"
#include "src/Sd/Driver/ActualBank.h"
#include "src/Sd/Driver/BankFormat.h"
#include "src/Sd/Driver/ISoundContainer.h"
#include "src/Sd/Driver/StreamBank.h"
#include "src/Sd/Driver/StreamReadThread.h"
#include "src/Sd/Driver/ToolBank.h"

namespace YORB::Ulka::Engine::Sd::Driver {

namespace {

using Container = Dw::ResourceLoader::ContainerHeader;
using Guard = Memory::ScopedLock;

constexpr std::size_t kBankBlockSize = std::max({sizeof(ActualBank), sizeof(ToolBank), sizeof(StreamBank)});
constexpr std::size_t kBankAlignment = 16;
constexpr std::uint32_t kCompactAlignment = 4;

// The bank serial counter and its wrap count, shared by every container of
// the process so that a handle of an earlier driver names no bank later.
struct BankSerial {
  std::int32_t last = 0;
  std::int32_t wraps = 0;
};
BankSerial gBankSerial;

std::int32_t BucketOf(std::int32_t number) {
  return number & (BankContainer::kBucketCount - 1);
}

void EngineThreadSleep() {
  constexpr std::uint32_t kWaitMs = 4;
  Platform::Sleep(kWaitMs);
}

void Refuse(const char* reason) {
  Platform::OutputDebugStringA("Sound: bank refused: ");
  Platform::OutputDebugStringA(reason);
  Platform::OutputDebugStringA("\n");
}

}  // namespace

BankContainer::BankContainer(std::int32_t capacity)
    : capacity_(std::clamp(capacity, 0, kMaxBanks)),
      live_(Bank::LinkOffset(Bank::LinkKind::kLive)),
      streams_(Bank::LinkOffset(Bank::LinkKind::kStream)) {
  for (IntrusiveList& bucket : buckets_) bucket.Init(Bank::LinkOffset(Bank::LinkKind::kBucket));
  if (capacity_ != capacity) Refuse("MAX_BANK beyond the handle's block field; capacity limited to 1024");
  if (!pool_.Create(kBankBlockSize, static_cast<std::size_t>(capacity_),
                    {kBankAlignment, kSoundDriverCategory}, kBankAlignment, true)) {
    capacity_ = 0;
  }
  if (heapRegion_.Allocate(kCopyHeapSize, kSoundAlignment)) {
    copyHeap_.Initialize(heapRegion_.Get(), heapRegion_.Size(), false);
  }
}

BankContainer::~BankContainer() {
  Guard guard(bankLock_);
  while (void* element = live_.First()) {
    auto* bank = static_cast<Bank*>(element);
    // Every bank goes: a read that cannot be dropped is waited for.
    if (bank->GetFlags() & Bank::kStream) {
      while (!CancelStreamReadsOfBank(bank->GetHandle())) EngineThreadSleep();
    }
    Destroy(bank);
  }
  pool_.Destroy();
}

void BankContainer::Destroy(Bank* bank) {
  if (bank->GetFlags() & Bank::kStream) {
    Guard streams(streamLock_);
    if (streams_.Contains(bank)) streams_.Remove(bank);
  }
  RemoveFromBuckets(bank);
  live_.Remove(bank);
  if (std::uint8_t* records = bank->GetCompactRecords()) copyHeap_.Free(records);
  bank->~Bank();
  pool_.Push(bank);
  --loadedCount_;
}

std::int32_t BankContainer::NextBankSerial() {
  for (;;) {
    if (++gBankSerial.last > kSerialMask) {
      gBankSerial.last = 1;
      ++gBankSerial.wraps;
    }
    bool used = false;
    for (void* element = live_.First(); element; element = live_.Next(element)) {
      if ((static_cast<Bank*>(element)->GetHandle() & kSerialMask) == gBankSerial.last) {
        used = true;
        break;
      }
    }
    if (!used) return gBankSerial.last;
  }
}

std::int32_t BankContainer::Finish(Bank* bank, void* block, std::int32_t handle) {
  live_.PushBack(bank);
  if (!bank->Parse()) {
    Refuse(bank->GetParseError() ? bank->GetParseError() : "malformed");
    RemoveFromBuckets(bank);
    live_.Remove(bank);
    bank->~Bank();
    pool_.Push(block);
    return 0;
  }
  ++loadedCount_;
  return handle;
}

std::int32_t BankContainer::RegisterBank(void* image, std::size_t size, std::int32_t tool) {
  Guard guard(bankLock_);
  void* block = pool_.Pop();
  if (!block) return 0;
  Container header;
  const bool read = Container::Read(image, size == 0 ? Container::kSize : size, header);
  if (!read || !header.HasMagic() || header.version > BankFormat::kMaxVersion) {
    pool_.Push(block);
    return 0;
  }
  const std::int32_t serial = NextBankSerial();
  if (!header.HasTag(BankFormat::kTag)) {
    pool_.Push(block);
    return 0;
  }
  if (size == 0) size = static_cast<std::uint32_t>(header.totalSize);
  const std::int32_t handle = (pool_.IndexOf(block) << kSerialBits) | serial;
  Bank* bank = (tool & 0xFF) == 0 ? static_cast<Bank*>(new (block) ActualBank(this, handle, image, size))
                                  : static_cast<Bank*>(new (block) ToolBank(this, handle, image, size));
  return Finish(bank, block, handle);
}

std::int32_t BankContainer::RegisterSourceBank(IBankSource* source) {
  if (!source || !source->Lock()) return 0;
  std::int32_t handle = 0;
  if (void* data = source->GetData()) {
    Guard guard(bankLock_);
    for (void* element = live_.First(); element; element = live_.Next(element)) {
      auto* bank = static_cast<Bank*>(element);
      if ((bank->GetFlags() & Bank::kHasSource) && bank->GetSource() == source) {
        handle = bank->GetHandle();
        break;
      }
    }
    if (handle == 0) {
      handle = RegisterBank(data, source->GetSize(), 0);
      if (Bank* bank = FindBankLocked(handle)) bank->SetSource(source);
    }
  }
  source->Unlock();
  return handle;
}

std::int32_t BankContainer::RegisterCopiedBank(IBankSource* source, IBankSource* owner) {
  if (!source || !source->Lock()) return 0;
  std::int32_t handle = 0;
  if (void* data = source->GetData()) {
    Guard guard(bankLock_);
    for (void* element = live_.First(); element; element = live_.Next(element)) {
      auto* bank = static_cast<Bank*>(element);
      if (bank->GetSource() && bank->GetSource() == owner) {
        handle = bank->GetHandle();
        break;
      }
    }
    if (handle == 0) {
      handle = RegisterBank(data, source->GetSize(), 0);
      if (Bank* bank = FindBankLocked(handle)) {
        bank->SetSource(owner);
        const auto count = static_cast<std::size_t>(bank->GetSoundCount());
        auto* records = static_cast<std::uint8_t*>(
            count ? copyHeap_.Allocate(count * BankFormat::kCompactRecordSize, kCompactAlignment, true)
                  : nullptr);
        if (count != 0 && !records) {
          ReleaseBank(handle);
          handle = 0;
        } else {
          bank->Compact(records);
        }
      }
    }
  }
  source->Unlock();
  return handle;
}

std::int32_t BankContainer::RegisterStreamBank(IStreamReader* reader, void* buffer, std::uint32_t size,
                                               std::uint32_t size2, std::uint32_t count) {
  Guard guard(bankLock_);
  void* block = pool_.Pop();
  if (!block) return 0;
  const std::int32_t handle = (pool_.IndexOf(block) << kSerialBits) | NextBankSerial();
  auto* bank = new (block) StreamBank(this, handle, reader, buffer, size, size2, count);
  live_.PushBack(bank);
  ++loadedCount_;
  return handle;
}

Bank* BankContainer::FindBankLocked(std::int32_t handle) {
  if (handle == 0) return nullptr;
  auto* bank = static_cast<Bank*>(pool_.At(BlockIndexOf(handle)));
  if (!bank || !live_.Contains(bank) || bank->GetHandle() != handle) return nullptr;
  return bank;
}

Bank* BankContainer::FindBank(std::int32_t handle) {
  Guard guard(bankLock_);
  return FindBankLocked(handle);
}

bool BankContainer::ReleaseBank(std::int32_t handle) {
  Guard guard(bankLock_);
  Bank* bank = FindBankLocked(handle);
  if (!bank) return false;
  if (bank->GetFlags() & Bank::kStream) {
    {
      Guard streams(streamLock_);
      if (streams_.Contains(bank)) streams_.Remove(bank);
    }
    if (!CancelStreamReadsOfBank(handle)) return false;
  }
  Destroy(bank);
  return true;
}

void BankContainer::AddToBuckets(Bank* bank) {
  if (bank->GetBankNumber() < 0) return;
  Memory::SpinLockGuard guard(bucketLock_);
  IntrusiveList& bucket = buckets_[static_cast<std::size_t>(BucketOf(bank->GetBankNumber()))];
  if (!bucket.Contains(bank)) bucket.PushBack(bank);
}

void BankContainer::RemoveFromBuckets(Bank* bank) {
  if (bank->GetBankNumber() < 0) return;
  Memory::SpinLockGuard guard(bucketLock_);
  IntrusiveList& bucket = buckets_[static_cast<std::size_t>(BucketOf(bank->GetBankNumber()))];
  if (bucket.Contains(bank)) bucket.Remove(bank);
}

Bank* BankContainer::FindBankById(std::int32_t id) {
  std::int32_t handle = 0;
  std::int32_t index = 0;
  if (!FindSoundById(id, &handle, &index)) return nullptr;
  return FindBank(handle);
}

std::int32_t BankContainer::FindBankHandleById(std::int32_t id) {
  std::int32_t handle = 0;
  std::int32_t index = 0;
  return FindSoundById(id, &handle, &index) ? handle : 0;
}

bool BankContainer::FindSoundById(std::int32_t id, std::int32_t* handle, std::int32_t* index) {
  if (id < 0) return false;
  const std::int32_t number = id / Bank::kSoundsPerBank;
  Memory::SpinLockGuard guard(bucketLock_);
  const IntrusiveList& bucket = buckets_[static_cast<std::size_t>(BucketOf(number))];
  for (void* element = bucket.First(); element; element = bucket.Next(element)) {
    auto* bank = static_cast<Bank*>(element);
    if (bank->GetBankNumber() != number) continue;
    // Banks whose sounds sit at their own indices answer without a call.
    const std::int32_t direct = bank->GetDirectSoundCount();
    const std::int32_t wanted = id - number * Bank::kSoundsPerBank;
    const std::int32_t found = direct < 0 ? bank->FindSoundIndex(id) : wanted < direct ? wanted : -1;
    if (index) *index = found;
    if (found >= 0) {
      if (handle) *handle = bank->GetHandle();
      return true;
    }
  }
  return false;
}

void BankContainer::AdvanceStreamBanks() {
  Guard guard(streamLock_);
  for (void* element = streams_.First(); element;) {
    auto* bank = static_cast<StreamBank*>(element);
    element = streams_.Next(element);
    bank->Update();
    if (bank->IsReady()) streams_.Remove(bank);
  }
}

void BankContainer::StartStreaming(std::int32_t handle) {
  Guard guard(bankLock_);
  Bank* bank = FindBankLocked(handle);
  if (!bank) return;
  bank->Start();
  if (!(bank->GetFlags() & Bank::kStream)) return;
  Guard streams(streamLock_);
  if (!streams_.Contains(bank)) streams_.PushBack(bank);
}

void BankContainer::RestartStreaming(std::int32_t handle) {
  Guard guard(bankLock_);
  Bank* bank = FindBankLocked(handle);
  if (!bank || !(bank->GetFlags() & Bank::kStream)) return;
  static_cast<StreamBank*>(bank)->Refill();
  Guard streams(streamLock_);
  if (!streams_.Contains(bank)) streams_.PushBack(bank);
}

void BankContainer::ReloadStreamBank(std::int32_t handle) {
  Guard guard(bankLock_);
  Bank* bank = FindBankLocked(handle);
  if (!bank || !(bank->GetFlags() & Bank::kStream)) return;
  static_cast<StreamBank*>(bank)->Reload();
  Guard streams(streamLock_);
  if (!streams_.Contains(bank)) streams_.PushBack(bank);
}

void BankContainer::RemoveFromStreamList(std::int32_t handle) {
  Guard guard(bankLock_);
  Bank* bank = FindBankLocked(handle);
  if (!bank) return;
  Guard streams(streamLock_);
  if (streams_.Contains(bank)) streams_.Remove(bank);
}

void BankContainer::SetStreamBanksPaused(bool paused) {
  Guard guard(bankLock_);
  for (void* element = live_.First(); element; element = live_.Next(element)) {
    auto* bank = static_cast<Bank*>(element);
    if (bank->GetFlags() & Bank::kStream) bank->SetFlag(Bank::kStreamPaused, paused);
  }
}

Bank* BankContainer::GetCommonBank() {
  Guard guard(bankLock_);
  for (void* element = live_.First(); element; element = live_.Next(element)) {
    auto* bank = static_cast<Bank*>(element);
    if (bank->GetFlags() & Bank::kCommon) return bank;
  }
  return nullptr;
}

std::int32_t BankContainer::GetCommonBankHandle() {
  Bank* bank = GetCommonBank();
  return bank ? bank->GetHandle() : 0;
}

Bank* BankContainer::FindBankByNumber(std::int32_t number) {
  Guard guard(bankLock_);
  for (void* element = live_.First(); element; element = live_.Next(element)) {
    auto* bank = static_cast<Bank*>(element);
    if (bank->GetBankNumber() == number) return bank;
  }
  return nullptr;
}

bool BankContainer::CountsForBus(Bank* bank, std::int32_t bus) {
  if (bank->GetFlags() & Bank::kStream) return false;
  return bus == 0 || bank->GetSoundBus(0) == bus;
}

std::uint32_t BankContainer::GetUsedBankBytes(ISoundContainer* sounds, std::int32_t bus) {
  Guard guard(bankLock_);
  std::uint32_t bytes = 0;
  for (void* element = live_.First(); element; element = live_.Next(element)) {
    auto* bank = static_cast<Bank*>(element);
    if (!CountsForBus(bank, bus)) continue;
    if (sounds && sounds->HasUnfinishedBankSound(bank->GetHandle())) bytes += bank->GetDeclaredSize();
  }
  return bytes;
}

std::uint32_t BankContainer::GetLoadedBankBytes(std::int32_t bus) {
  Guard guard(bankLock_);
  std::uint32_t bytes = 0;
  for (void* element = live_.First(); element; element = live_.Next(element)) {
    auto* bank = static_cast<Bank*>(element);
    if (CountsForBus(bank, bus)) bytes += bank->GetDeclaredSize();
  }
  return bytes;
}

std::int32_t BankContainer::ListBanks(std::int32_t* ids, std::int32_t capacity, std::int32_t bus) {
  Guard guard(bankLock_);
  std::int32_t written = 0;
  for (void* element = live_.First(); element; element = live_.Next(element)) {
    auto* bank = static_cast<Bank*>(element);
    if (!CountsForBus(bank, bus) || written >= capacity || !ids) continue;
    ids[written++] = bank->GetSoundId(0);
  }
  return live_.Count();
}

void BankContainer::BeginBankWalk(BankWalker* walker) {
  Guard guard(bankLock_);
  *walker = BankWalker{};
  walker->liveBanks = live_.Count();
}

bool BankContainer::NextBank(BankWalker* walker) {
  Guard guard(bankLock_);
  if (walker->done) return false;
  Bank* bank = walker->bank;
  std::int32_t index = walker->soundIndex + 1;
  // A bank released during the walk ends it.
  if (bank && !live_.Contains(bank)) bank = nullptr, walker->done = true;
  if (!walker->done && (!bank || index >= bank->GetSoundCount())) {
    index = 0;
    void* element = live_.Next(bank);
    bank = nullptr;
    for (; element; element = live_.Next(element)) {
      auto* candidate = static_cast<Bank*>(element);
      if (!(candidate->GetFlags() & Bank::kStream) && candidate->GetSoundCount() > 0) {
        bank = candidate;
        break;
      }
    }
  }
  if (walker->done || !bank) {
    walker->current = -1;
    walker->done = true;
    walker->bank = nullptr;
    return false;
  }
  walker->bank = bank;
  walker->soundIndex = index;
  walker->current = bank->GetSoundId(index);
  return true;
}

}  // namespace YORB::Ulka::Engine::Sd::Driver
