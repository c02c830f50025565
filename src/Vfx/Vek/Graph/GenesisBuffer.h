#pragma once

#include <cstddef>
#include <cstdint>

namespace YORB::Ulka::Engine::Vfx::Vek::Graph {

// What a spawn request's target (a control node) does when a request for it
// is queued: it runs its deferred births.
class IGenesisTarget {
 public:
  virtual ~IGenesisTarget() = default;
  virtual void RequestDeferredBirths() = 0;
};

// One effect's chain in one buffer: {head, tail}, -1 when empty.
struct GenesisList {
  std::int16_t head = -1;
  std::int16_t tail = -1;
};

struct GenesisEntry {
  IGenesisTarget* target;  // the word after the owner word in the source's data
  void* source;            // the emitting curve's instance data
  std::int32_t value;      // the spawn time in ticks
  std::int16_t previous;
  std::int16_t next;
  // The chain the entry is linked into, so that overwriting or moving the
  // entry can fix that chain; null once the chain let it go.
  GenesisList* list;
};

class IGenesisBuffer {
 public:
  static constexpr std::uint16_t kNoIndex = 0xFFFF;

  virtual ~IGenesisBuffer() = default;
  virtual void EndFrame() = 0;
  virtual void Resize(std::uint32_t capacity) = 0;
  virtual void ApplyRequestedCapacity() = 0;
  virtual std::uint32_t GetCapacity() const = 0;
  virtual std::uint32_t GetCount() const = 0;
  virtual GenesisEntry* GetEntry(std::uint32_t index) = 0;
  virtual std::uint16_t IndexOf(const GenesisEntry* entry) const = 0;
  virtual std::uint32_t GetPeakCount() const = 0;
  virtual std::uint32_t GetLastCount() const = 0;
  // False when the request was not queued (a full sure buffer, a buffer
  // without entries).
  virtual bool AddEntry(GenesisList& list, std::int32_t value, void* source) = 0;
  virtual void SetFlag() = 0;
  virtual void ClearFlag() = 0;
  virtual std::uint8_t GetFlag() const = 0;
};

class BaseGenesisBuffer : public IGenesisBuffer {
 public:
  // Entry indices are signed 16-bit: no table holds more.
  static constexpr std::uint32_t kMaxCapacity = 0x7FFF;

  BaseGenesisBuffer(void* owner, std::uint32_t capacity, std::uint8_t flag);
  ~BaseGenesisBuffer() override;
  BaseGenesisBuffer(const BaseGenesisBuffer&) = delete;
  BaseGenesisBuffer& operator=(const BaseGenesisBuffer&) = delete;

  void EndFrame() override;
  void ApplyRequestedCapacity() override { Resize(requestedCapacity_); }
  std::uint32_t GetCapacity() const override { return capacity_; }
  std::uint32_t GetCount() const override { return count_; }
  GenesisEntry* GetEntry(std::uint32_t index) override { return index < count_ ? &table_[index] : nullptr; }
  std::uint16_t IndexOf(const GenesisEntry* entry) const override;
  std::uint32_t GetPeakCount() const override { return peak_; }
  std::uint32_t GetLastCount() const override { return lastCount_; }
  void SetFlag() override { flag_ = 1; }
  void ClearFlag() override { flag_ = 0; }
  std::uint8_t GetFlag() const override { return flag_; }
  void* GetOwner() const { return owner_; }

  // Unlinks entry `index` from the chain it is in (if any).
  void Unlink(std::uint32_t index);
  // Detaches every entry of `list` from it and empties it.
  void Detach(GenesisList& list);

 protected:
  // At a frame end the entries die: no chain is fixed through them any more
  // (their effects reset their chains for the next frame).
  void ForgetChains(std::uint32_t first);
  void Link(GenesisList& list, std::uint32_t index, std::int32_t value, void* source);
  // Replaces the table by `capacity` entries holding `keep` entries from old
  // index `first` on (wrapping), in order, and renumbers their chains.
  bool Move(std::uint32_t capacity, std::uint32_t first, std::uint32_t keep, std::int32_t category);

  void* owner_;
  GenesisEntry* table_ = nullptr;
  std::uint8_t flag_;
  std::uint32_t requestedCapacity_ = 0;
  std::uint32_t capacity_ = 0;
  std::uint32_t count_ = 0;
  std::uint32_t peak_ = 0;
  std::uint32_t lastCount_ = 0;
};

// Keeps every request of a frame it has room for; drops the rest.
class SureGenesisBuffer : public BaseGenesisBuffer {
 public:
  SureGenesisBuffer(void* owner, std::uint32_t capacity) : BaseGenesisBuffer(owner, capacity, 1) {}
  void Resize(std::uint32_t capacity) override;
  bool AddEntry(GenesisList& list, std::int32_t value, void* source) override;
};

// Overwrites its oldest entry when full.
class RingGenesisBuffer : public BaseGenesisBuffer {
 public:
  RingGenesisBuffer(void* owner, std::uint32_t capacity) : BaseGenesisBuffer(owner, capacity, 0) {}
  void EndFrame() override;
  void Resize(std::uint32_t capacity) override;
  GenesisEntry* GetEntry(std::uint32_t index) override;
  bool AddEntry(GenesisList& list, std::int32_t value, void* source) override;
  std::uint32_t GetStart() const { return start_; }

 private:
  std::uint32_t start_ = 0;
};

}  // namespace YORB::Ulka::Engine::Vfx::Vek::Graph
