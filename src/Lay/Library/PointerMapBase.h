#pragma once

// An open-addressing hash map from non-zero addresses to pointer-sized
// values, in one block of keys followed by values (no allocation per entry).
// Keys are hashed without their low four bits (layout allocations are
// 16-aligned) by the golden-ratio multiplier; probing is linear and erasure
// repairs the chain by shifting entries back. The table grows to twice its
// capacity when it would pass two thirds full.

#include <cstdint>

#include "src/Memory/LayoutMemoryObject.h"

namespace YORB::Ulka::Engine::Lay::Parvel::Common {

class PointerMapBase : public LayoutMemoryObject {
 public:
  static constexpr const char* kCategory = "Ulka.Engine.Lay.Common.PtrMap";
  static constexpr std::uint32_t kDefaultCapacity = 16;
  using Key = std::uintptr_t;
  using Value = std::uintptr_t;

  PointerMapBase();  // capacity 16 (none when memory is short)
  explicit PointerMapBase(std::uint32_t capacity);
  ~PointerMapBase() override;
  PointerMapBase(const PointerMapBase&) = delete;
  PointerMapBase& operator=(const PointerMapBase&) = delete;

  // False for n < 2 or without memory; true when the capacity already
  // reaches n. A new capacity is the next power of two at or above n.
  bool Reserve(std::uint32_t n);
  // A key of 0 is refused (it marks free entries). An existing key's value is replaced.
  bool Insert(Key key, Value value);
  // Entry index, or the capacity when absent. Inline: a lookup is a few
  // loads, and the call cost as much as the probe on a warm table.
  std::uint32_t Find(Key key) const {
    const std::uint32_t capacity = GetCapacity();
    if (table_ == nullptr || key == 0) return capacity;
    std::uint32_t i = Hash(key);
    // A table of two entries can be full: the walk stops after every entry.
    for (std::uint32_t probes = 0; probes < capacity; ++probes, i = (i + 1) & mask_) {
      const Key found = table_[i];
      if (found == key) return i;
      if (found == 0) break;
    }
    return capacity;
  }
  bool Lookup(Key key, Value& out) const {
    const std::uint32_t i = Find(key);
    if (i == GetCapacity()) return false;
    out = ValueAt(i);
    return true;
  }
  bool Erase(Key key);

  std::uint32_t First() const;
  std::uint32_t Next(std::uint32_t index) const;
  bool IsValid(std::uint32_t index) const { return index < GetCapacity(); }
  Key KeyAt(std::uint32_t index) const { return table_[index]; }
  Value ValueAt(std::uint32_t index) const { return table_[GetCapacity() + index]; }
  void SetValueAt(std::uint32_t index, Value value) { table_[GetCapacity() + index] = value; }

  void Clear();
  bool ClearAndReserve(std::uint32_t n);
  void Release();
  // Every used key is counted and reachable from its home without passing a free entry.
  bool Validate() const;

  std::uint32_t GetCount() const { return count_; }
  std::uint32_t GetCapacity() const { return table_ == nullptr ? 0 : mask_ + 1; }
  std::uint32_t Hash(Key key) const { return static_cast<std::uint32_t>((key >> 4) * kGoldenRatio) & mask_; }

 private:
  static constexpr std::uint32_t kGoldenRatio = 0x9E3779B1u;
  // Stores without the growth check; the caller made room.
  void Place(Key key, Value value);

  Key* table_ = nullptr;  // capacity keys, then capacity values
  std::uint32_t count_ = 0;
  std::uint32_t mask_ = 0xFFFFFFFFu;
};

// A layout record's address as a map key.
struct TLayAddress_ {
  const void* address = nullptr;
  static PointerMapBase::Key KeyOf(const TLayAddress_& key) {
    return reinterpret_cast<PointerMapBase::Key>(key.address);
  }
};

// The map with typed keys (K::KeyOf gives a key's address) and values (V*).
template <class K, class V>
class TPointerMap : public PointerMapBase {
 public:
  using PointerMapBase::PointerMapBase;
  // An existing key's value is replaced; false for a null key or without memory.
  bool Insert(const K& key, V* value) {
    return PointerMapBase::Insert(K::KeyOf(key), reinterpret_cast<Value>(value));
  }
  // Null when absent.
  V* FindValue(const K& key) const {
    Value value = 0;
    return Lookup(K::KeyOf(key), value) ? reinterpret_cast<V*>(value) : nullptr;
  }
  bool Erase(const K& key) { return PointerMapBase::Erase(K::KeyOf(key)); }
};

}  // namespace YORB::Ulka::Engine::Lay::Parvel::Common
