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
  // The entry of the key, or null. Goes straight to the key search: the
  // family's ordering is fixed here (Search and Compare are final).
  void* Find(Key key) const {
    bool found = false;
    const std::uint32_t index = SearchKey(key, &found);
    return found ? EntryAt(index) : nullptr;
  }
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

  std::uint32_t Search(const void* key, bool* found) const final { return SearchKey(KeyOf(key), found); }
  int Compare(const void* key, const void* entry) const final {
    const Key a = KeyOf(key), b = KeyOf(entry);
    return a < b ? 1 : (a > b ? -1 : 0);
  }

 protected:
  // Lower bound without a branch on the comparison: the window halves each
  // step and its start moves by a conditional add, so a lookup costs no
  // mispredicted jumps whatever the keys are.
  std::uint32_t SearchKey(Key wanted, bool* found) const {
    const std::uint32_t count = Count();
    if (count == 0) {
      *found = false;
      return 0;
    }
    const std::uint8_t* const first = EntryAt(0);
    const std::size_t stride = EntrySize();
    std::uint32_t low = 0;
    std::uint32_t length = count;
    // A large map does not fit the first-level cache with its values, so
    // the last probes of a lookup miss it: there the window is cut in four
    // by three probes made side by side, halving the chain of dependent
    // loads. (Small maps stay in the cache, where halving is cheaper.) After
    // a step the answer lies in the window: every probe before it orders
    // below the key, the one after it (if any) not, and the window is at
    // least a quarter long.
    if (count >= kFourWaySearchFrom) {
      while (length >= 4) {
        const std::uint32_t quarter = length / 4;
        const std::uint8_t* probe = first + (low + quarter - 1) * stride;
        const std::size_t step = quarter * stride;
        const std::uint32_t below = (KeyOf(probe) < wanted ? 1u : 0u) +
                                    (KeyOf(probe + step) < wanted ? 1u : 0u) +
                                    (KeyOf(probe + 2 * step) < wanted ? 1u : 0u);
        low += below * quarter;
        length -= 3 * quarter;
      }
    }
    while (length > 1) {
      const std::uint32_t half = length / 2;
      low = KeyOf(first + (low + half - 1) * stride) < wanted ? low + half : low;
      length -= half;
    }
    const Key last = KeyOf(first + low * stride);
    low += last < wanted ? 1u : 0u;
    *found = last == wanted;
    return low;
  }

  // Maps of at least this many entries are searched in four-way steps.
  static constexpr std::uint32_t kFourWaySearchFrom = 1024;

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
