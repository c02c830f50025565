#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "src/Vfx/Common/EffectObject.h"

namespace YORB::Ulka::Engine::Vfx::Common::Map {

// The value word of every map entry: wide enough for an address, since the
// owners keep pointers in it.
using MapValue = std::uintptr_t;

// A fixed-capacity array of entries {key, value, extra} sorted ascending by
// key, with no two equal keys, found by binary search. The storage is either
// one block of the effects allocation entry or an area inside the object that
// holds the map (inline storage, not owned). The map never grows: a full map
// refuses inserts. Owners serialise access; nothing here locks.
//
// The base class orders nothing (its compare answers 0 for every pair); the
// subclasses give the key type and the ordering.
class BaseMap : public Object, private NonCopyable {
 public:
  enum InsertResult : std::int32_t { kInserted = 0, kFull = 1, kPresent = 2 };
  static constexpr std::uint8_t kNoGrowCategory = 255;

  // The bytes of one block holding an owner's header (headerSize bytes) and
  // the map's inline entries; 0 for capacity 0.
  static std::uint32_t GetRequiredSize(std::uint32_t capacity, std::uint32_t keySize, std::uint32_t valueSize,
                                       std::uint32_t extraSize, std::uint32_t headerSize);

  ~BaseMap() override;

  virtual bool HasStorage() const { return entries_ != nullptr; }
  virtual void Clear() { count_ = 0; }
  // Unless inline: count and capacity 0, block freed.
  virtual void ReleaseStorage();
  virtual bool IsOwnedBy(const void*) const { return false; }
  // 0 without capacity, else capacity x entry size plus the map object.
  virtual std::uint32_t GetMemorySize() const;
  virtual bool IsFull() const { return count_ == capacity_; }
  // The index of the key and found = true, or the number of entries ordering
  // before it (where it would go) and found = false.
  virtual std::uint32_t Search(const void* key, bool* found) const;
  // Positive when key orders before the entry's key, negative after, 0 equal.
  virtual int Compare(const void* key, const void* entry) const;
  virtual bool ValueEquals(const void* value, const void* entry) const;
  // Told of each entry just before it is removed.
  virtual void OnRemove(void* entry);
  virtual void OnChange() {}

  std::uint32_t Count() const { return count_; }
  std::uint32_t Capacity() const { return capacity_; }
  std::uint32_t EntrySize() const { return entrySize_; }
  std::uint32_t KeySize() const { return keySize_; }
  std::uint32_t ValueSize() const { return valueSize_; }
  std::uint32_t ExtraSize() const { return extraSize_; }
  std::uint32_t InlineOffset() const { return inlineOffset_; }
  bool IsInline() const { return (flags_ & kInlineFlag) != 0; }
  std::uint8_t GetGrowCategory() const { return growCategory_; }

  // Entry index, or null when index >= count.
  void* GetAt(std::uint32_t index) const { return index < count_ ? EntryAt(index) : nullptr; }
  bool RemoveAt(std::uint32_t index);

 protected:
  BaseMap(std::uint32_t capacity, std::uint32_t keySize, std::uint32_t valueSize, std::uint32_t extraSize,
          std::uint32_t inlineOffset, bool useInline);

  std::uint8_t* EntryAt(std::uint32_t index) const {
    return entries_ + static_cast<std::size_t>(index) * entrySize_;
  }

  // The operations of the family on keys and values given by address.
  std::int32_t InsertKey(const void* key, const void* value, void** entryOut);
  bool RemoveKey(const void* key);
  std::uint32_t RemoveAllWithValue(const void* value);
  void* FindKey(const void* key) const;
  bool SetValueOfKey(const void* key, const void* value);
  void* FindFirstWithValue(const void* value) const;

  // Copies whole words: keys and values are multiples of 4 bytes.
  void WriteEntry(std::uint8_t* entry, const void* key, const void* value) const {
    std::memcpy(entry, key, keySize_);
    std::memcpy(entry + keySize_, value, valueSize_);
  }

 private:
  static constexpr std::uint8_t kInlineFlag = 0x01;
  std::uint32_t SearchWithCompare(const void* key, bool* found) const;

  std::uint8_t* entries_ = nullptr;
  std::uint32_t capacity_;
  std::uint32_t count_ = 0;
  std::uint32_t entrySize_;
  std::uint16_t inlineOffset_;
  std::uint8_t flags_ = 0;
  std::uint8_t growCategory_ = kNoGrowCategory;
  std::uint8_t keySize_;
  std::uint8_t valueSize_;
  std::uint8_t extraSize_;
};

}  // namespace YORB::Ulka::Engine::Vfx::Common::Map
