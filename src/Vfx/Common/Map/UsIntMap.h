#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "src/Vfx/Common/Map/BaseMap.h"

namespace YORB::Ulka::Engine::Vfx::Common::Map {

// A sorted map with an unsigned integer key (ordered as unsigned), taking
// keys and values by value. UsIntMap keys are 32-bit; the memory map keys
// block addresses, so it uses the address-wide form.
template <class Key>
class SortedIntMap : public BaseMap {
 public:
  std::int32_t Insert(Key key, MapValue value, void** entryOut = nullptr) {
    return InsertKey(&key, &value, entryOut);
  }
  bool Remove(Key key) { return RemoveKey(&key); }
  std::uint32_t RemoveAllByValue(MapValue value) { return RemoveAllWithValue(&value); }
  void* Find(Key key) const { return FindKey(&key); }
  bool SetValue(Key key, MapValue value) { return SetValueOfKey(&key, &value); }
  bool ContainsValue(MapValue value) const { return FindFirstWithValue(&value) != nullptr; }
  void* FindByValue(MapValue value) const { return FindFirstWithValue(&value); }

  virtual std::uint32_t GetCount() const { return Count(); }
  virtual std::uint32_t GetCapacity() const { return Capacity(); }

  static Key KeyOf(const void* entry) {
    Key key;
    std::memcpy(&key, entry, sizeof(key));
    return key;
  }
  static MapValue ValueOf(const void* entry) {
    MapValue value;
    std::memcpy(&value, static_cast<const std::uint8_t*>(entry) + sizeof(Key), sizeof(value));
    return value;
  }

  std::uint32_t Search(const void* key, bool* found) const override {
    const Key wanted = KeyOf(key);
    std::uint32_t low = 0;
    std::uint32_t length = Count();
    while (length > 0) {
      const std::uint32_t half = length / 2;
      if (KeyOf(EntryAt(low + half)) < wanted) {
        low += half + 1;
        length -= half + 1;
      } else {
        length = half;
      }
    }
    *found = low < Count() && KeyOf(EntryAt(low)) == wanted;
    return low;
  }
  int Compare(const void* key, const void* entry) const override {
    const Key a = KeyOf(key), b = KeyOf(entry);
    return a < b ? 1 : (a > b ? -1 : 0);
  }

 protected:
  SortedIntMap(std::uint32_t capacity, std::uint32_t valueSize, std::uint32_t extraSize,
               std::uint32_t inlineOffset, bool useInline)
      : BaseMap(capacity, sizeof(Key), valueSize, extraSize, inlineOffset, useInline) {}
};

class UsIntMap : public SortedIntMap<std::uint32_t> {
 public:
  // Value one map value, no extra part; inline entries follow the object.
  UsIntMap(std::uint32_t capacity, bool useInline);
  // The full form; keySize must be 4.
  UsIntMap(std::uint32_t capacity, std::uint32_t keySize, std::uint32_t valueSize, std::uint32_t extraSize,
           std::uint32_t inlineOffset, bool useInline);
  ~UsIntMap() override = default;

  std::uint32_t GetMemorySize() const override;

  // A map and its inline entries in one block of the given category; null
  // when the block cannot be had. Deleting the map frees the block.
  static UsIntMap* CreateInline(std::uint32_t capacity, std::int32_t category);
};

}  // namespace YORB::Ulka::Engine::Vfx::Common::Map
