#pragma once

#include <array>
#include <cstdint>

#include "src/Memory/MemoryCriticalSection.h"
#include "src/Memory/SpinLock.h"
#include "src/Sd/Base/IntrusiveList.h"
#include "src/Sd/Base/SdMemory.h"
#include "src/Sd/Base/SoundBlockPool.h"
#include "src/Sd/Base/SoundSpaceBuffer.h"
#include "src/Sd/Driver/BankHeap.h"

namespace YORB::Ulka::Engine::Sd::Driver {

class Bank;
class IBankSource;
class IStreamReader;
class ISoundContainer;

// Walk over the sounds of the non-stream banks.
struct BankWalker {
  std::int32_t liveBanks = 0;
  std::int32_t current = -1;
  Bank* bank = nullptr;
  std::int32_t soundIndex = 0;
  bool done = false;
};

// Every loaded sound bank: a fixed pool of bank objects, the live list, 64
// buckets by bank number, the stream banks with work to do, and the heap of
// copied banks' compact records. Bank handles are block index << 22 | serial.
class BankContainer : public SdMemoryAllocator {
 public:
  static constexpr std::int32_t kBucketCount = 64;
  static constexpr std::int32_t kSerialBits = 22;
  static constexpr std::int32_t kSerialMask = (1 << kSerialBits) - 1;
  // The handle's block index has ten bits.
  static constexpr std::int32_t kMaxBanks = 1 << (32 - kSerialBits);
  static constexpr std::size_t kCopyHeapSize = 1u << 20;

  // capacity: MAX_BANK, at most kMaxBanks.
  explicit BankContainer(std::int32_t capacity);
  ~BankContainer();

  // Registers a bank image of size bytes (0: the size its header gives).
  // tool: a private, editable copy. 0 for a full pool or a refused image.
  std::int32_t RegisterBank(void* image, std::size_t size, std::int32_t tool);
  std::int32_t RegisterSourceBank(IBankSource* source);
  std::int32_t RegisterCopiedBank(IBankSource* source, IBankSource* owner);
  std::int32_t RegisterStreamBank(IStreamReader* reader, void* buffer, std::uint32_t size,
                                  std::uint32_t size2, std::uint32_t count);
  bool ReleaseBank(std::int32_t handle);

  Bank* FindBank(std::int32_t handle);
  Bank* FindBankById(std::int32_t id);
  std::int32_t FindBankHandleById(std::int32_t id);
  bool FindSoundById(std::int32_t id, std::int32_t* handle, std::int32_t* index);
  void AddToBuckets(Bank* bank);
  void RemoveFromBuckets(Bank* bank);

  void AdvanceStreamBanks();
  void StartStreaming(std::int32_t handle);
  void RestartStreaming(std::int32_t handle);
  // A stream bank whose sound has gone reads its start again (StreamBank::Reload).
  void ReloadStreamBank(std::int32_t handle);
  void RemoveFromStreamList(std::int32_t handle);
  void SetStreamBanksPaused(bool paused);

  std::int32_t GetCommonBankHandle();
  Bank* GetCommonBank();
  Bank* FindBankByNumber(std::int32_t number);
  std::uint32_t GetUsedBankBytes(ISoundContainer* sounds, std::int32_t bus);
  std::uint32_t GetLoadedBankBytes(std::int32_t bus);
  std::int32_t ListBanks(std::int32_t* ids, std::int32_t capacity, std::int32_t bus);
  void BeginBankWalk(BankWalker* walker);
  bool NextBank(BankWalker* walker);

  std::int32_t GetLoadedCount() const { return loadedCount_; }
  std::int32_t GetCapacity() const { return capacity_; }
  std::size_t CountFreeBlocks() const { return pool_.CountFree(); }
  // The block index and the live bank a handle names, or null.
  static std::int32_t BlockIndexOf(std::int32_t handle) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(handle) >> kSerialBits);
  }

 private:
  std::int32_t NextBankSerial();
  Bank* FindBankLocked(std::int32_t handle);
  bool CountsForBus(Bank* bank, std::int32_t bus);
  std::int32_t Finish(Bank* bank, void* block, std::int32_t handle);
  // Takes the bank out of every list and gives its block back.
  void Destroy(Bank* bank);

  std::int32_t loadedCount_ = 0;
  std::int32_t capacity_;
  BlockPool pool_;
  IntrusiveList live_;
  IntrusiveList streams_;
  std::array<IntrusiveList, kBucketCount> buckets_;
  SoundSpaceBuffer heapRegion_;
  BankHeap copyHeap_;
  Memory::CriticalSection streamLock_;
  Memory::CriticalSection bankLock_;
  // Taken alone and briefly (look-ups by id run often): a spin lock.
  Memory::SpinLock bucketLock_;
};

}  // namespace YORB::Ulka::Engine::Sd::Driver
