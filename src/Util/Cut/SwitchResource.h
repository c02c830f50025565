#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "src/Util/Cut/LinkObject.h"

namespace YORB::Ulka::Util::Cut::CutToolCommunicator {

// Binary data the tool sends in chunks of kChunkSize bytes (the last may be
// shorter), assembled under one key. Reference counted: the container holds
// one reference, a user of the data takes its own.
class SwitchResource : public LinkObject {
 public:
  static constexpr std::uint32_t kChunkSize = 8192;
  // The largest transfer accepted.
  static constexpr std::uint32_t kMaxTotalSize = 64u << 20;

  // Null when the fields cannot describe a transfer (no data, a size over
  // kMaxTotalSize, or a chunk count that does not cover the size exactly)
  // or the memory cannot be had.
  static SwitchResource* Create(std::uint32_t totalSize, std::uint32_t key, std::uint16_t serial,
                                std::uint16_t chunkCount);
  // The same, assembling into `previous`'s buffer instead of new memory
  // when the caller is the only holder of `previous` (which it is about to
  // let go) and the buffer fits: at least the size asked and at most twice
  // it. `previous` is left without data then.
  static SwitchResource* CreateReusing(SwitchResource* previous, std::uint32_t totalSize, std::uint32_t key,
                                       std::uint16_t serial, std::uint16_t chunkCount);

  void AddReference();
  void Release();
  // Holders of a reference now (a snapshot).
  std::uint32_t GetReferences() const;

  // Copies one chunk in. A chunk is taken only when its index is below the
  // chunk count and its length fills exactly its place in the data (kChunkSize,
  // or what remains for the last one); a chunk seen before overwrites its
  // bytes but is not counted again. Answers whether the chunk was taken.
  bool PutChunk(std::uint16_t index, const void* bytes, std::uint32_t length);
  bool IsComplete() const;

  // Chunks the transport's reading thread receives straight into their
  // place (only chunks of the full kChunkSize that have not arrived). A
  // reserved place is being written by a read: a chunk for it waits until
  // the read is over. A placed chunk lies in its place, its packet still to
  // come: an earlier copy of it is not written over it. The packet's
  // TakePlaced counts it.
  // Reserves up to `most` places from `first` on; answers how many, one
  // after another.
  std::uint32_t Reserve(std::uint32_t first, std::uint32_t most);
  void MarkPlaced(std::uint32_t index);
  // Reserved places in [from, to) that have not been placed are free again;
  // with `placedToo`, placed ones whose packets will not come as well.
  void Unreserve(std::uint32_t from, std::uint32_t to, bool placedToo);
  // Counts the placed chunk `index` when `bytes` is its place in this
  // resource; false otherwise (nothing changes).
  bool TakePlaced(std::uint16_t index, const std::uint8_t* bytes);
  // TakePlaced for chunks first, first + 1, ... (at most `most`), chunk k's
  // bytes at `bytes + k * stride`, under one taking of the lock; stops at
  // the first it cannot take and answers how many it took.
  std::uint32_t TakePlacedRun(std::uint32_t first, std::uint32_t most, const std::uint8_t* bytes,
                              std::size_t stride);
  // Where chunk `index` goes; null past the last chunk.
  std::uint8_t* PlaceOf(std::uint32_t index);
  std::uint32_t GetChunksReceived() const;

  // Bytes of chunks not yet received are undefined.
  const std::uint8_t* GetData() const { return data_.get(); }
  std::uint32_t GetTotalSize() const { return totalSize_; }
  std::uint32_t GetKey() const { return key_; }
  std::uint16_t GetSerial() const { return serial_; }
  std::uint16_t GetChunkCount() const { return chunkCount_; }

 private:
  SwitchResource(std::uint32_t totalSize, std::uint32_t key, std::uint16_t serial, std::uint16_t chunkCount);
  ~SwitchResource() override = default;

  // How long a chunk waits for a read into its place to end before it is
  // dropped (a later copy is then arriving in its place).
  static constexpr int kSettleMilliseconds = 500;
  enum Place : std::uint8_t { kAbsent, kArrived, kReserved, kPlaced };

  mutable std::mutex lock_;
  std::condition_variable settled_;
  std::uint32_t references_ = 0;
  std::uint32_t waiting_ = 0;  // copies waiting for a read into their place
  std::uint32_t chunksReceived_ = 0;
  std::uint32_t totalSize_;
  std::uint32_t key_;
  std::uint16_t serial_;
  std::uint16_t chunkCount_;
  std::vector<Place> places_;
  std::unique_ptr<std::uint8_t[]> data_;  // not cleared: every byte comes from a chunk
  std::uint32_t capacity_ = 0;            // bytes in data_ (a reused buffer may hold more)
};

// The assembled data the cut asks for by key.
class ISwitchResourceContainer {
 public:
  virtual ~ISwitchResourceContainer() = default;
  // The resource of a key once all its chunks have arrived (with a
  // reference the caller releases), else null.
  virtual SwitchResource* Query(std::uint32_t key) = 0;
};

class SwitchResourceContainer : public LinkObject, public ISwitchResourceContainer {
 public:
  SwitchResourceContainer() = default;
  ~SwitchResourceContainer() override;
  SwitchResourceContainer(const SwitchResourceContainer&) = delete;
  SwitchResourceContainer& operator=(const SwitchResourceContainer&) = delete;

  SwitchResource* Query(std::uint32_t key) override;
  // Complete or not, with a reference the caller releases; null when absent.
  SwitchResource* Find(std::uint32_t key);
  void Remove(std::uint32_t key);
  // Replaces what the key held; takes its own reference.
  void Insert(std::uint32_t key, SwitchResource* resource);
  // A new transfer for the key in place of what it held, with a reference
  // the caller releases (null when the fields describe no transfer). The
  // buffer of the resource it replaces is reused when no one but the
  // container still holds that one, so a tool that sends the same data
  // again does not fault in new pages every time.
  SwitchResource* Renew(std::uint32_t key, std::uint32_t totalSize, std::uint16_t serial,
                        std::uint16_t chunkCount);
  std::size_t Count() const;

 private:
  mutable std::mutex lock_;
  std::map<std::uint32_t, SwitchResource*> resources_;
};

}  // namespace YORB::Ulka::Util::Cut::CutToolCommunicator
