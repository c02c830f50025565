#pragma once

// The layout library's growable arrays. Storage comes from the layout memory
// manager under "Ulka.Engine.Lay.Common.DArray" and every block taken or
// given back is counted (AddDynamicArrayBytes). Removal moves the last
// element into the hole, so the order of elements is not stable.
//
// The count word keeps the element count in its low 24 bits, the capacity
// word the capacity in its low 21 bits with the "owns storage" bit 21 and the
// "constructed" bit 22; growth beyond those widths is refused instead of
// spilling into the flag bits. Elements are copied bytewise, so T must be
// trivially copyable; pointer arrays hold pointer-sized elements.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "src/Memory/LayoutMemoryObject.h"

namespace YORB::Ulka::Engine::Lay::Parvel::Common {

class TDynamicArrayBase : public LayoutMemoryObject {
 public:
  static constexpr const char* kCategory = "Ulka.Engine.Lay.Common.DArray";
  static constexpr std::uint32_t kCountMask = 0x00FFFFFFu;
  static constexpr std::uint32_t kCapacityMask = 0x001FFFFFu;
  static constexpr std::uint32_t kOwnsStorage = 0x00200000u;
  static constexpr std::uint32_t kConstructed = 0x00400000u;
  static constexpr std::uint32_t kCapacityTopByte = 0x08000000u;
  // The most elements an array can hold: the capacity field's width.
  static constexpr std::uint32_t kMaxElements = kCapacityMask;

  // An empty array that owns (and grows) its storage.
  explicit TDynamicArrayBase(std::size_t elementSize);
  // An array over a caller's buffer of `capacity` elements: it never grows
  // and never frees the buffer.
  TDynamicArrayBase(std::size_t elementSize, void* buffer, std::uint32_t capacity);
  ~TDynamicArrayBase() override;
  TDynamicArrayBase(const TDynamicArrayBase&) = delete;
  TDynamicArrayBase& operator=(const TDynamicArrayBase&) = delete;

  // n equal to the count: true. n = 0: count 0, true. Beyond the capacity an
  // owning array grows to max(2 x capacity, n) (false without memory or past
  // the capacity field, the array unchanged); a non-owning one answers false.
  // Unless keepCount is set the count becomes n (new elements are zero).
  bool Resize(std::uint32_t n, bool keepCount = false);
  // Count 0; the storage is kept.
  void Clear() { countWord_ &= ~kCountMask; }
  // Count 0 and owned storage given back.
  void ClearAndFree();
  // The last element moves into the hole; false outside the count.
  bool RemoveAt(std::uint32_t index);
  // Exchanges content and storage with another array of the same element size.
  void Swap(TDynamicArrayBase& other);
  // Replaces the content by a copy of other's; false without memory.
  bool CopyFrom(const TDynamicArrayBase& other);

  std::uint32_t GetCount() const { return countWord_ & kCountMask; }
  std::uint32_t GetCapacity() const { return capacityWord_ & kCapacityMask; }
  bool OwnsStorage() const { return (capacityWord_ & kOwnsStorage) != 0; }
  std::size_t GetElementSize() const { return elementSize_; }
  std::uint32_t GetCountWord() const { return countWord_; }
  std::uint32_t GetCapacityWord() const { return capacityWord_; }

 protected:
  bool AppendBytes(const void* element);
  void* ElementAt(std::uint32_t index) const {
    return storage_ + static_cast<std::size_t>(index) * elementSize_;
  }

 private:
  bool Grow(std::uint32_t needed);
  void FreeStorage();

  std::uint8_t* storage_ = nullptr;
  std::size_t elementSize_;
  std::uint32_t countWord_;
  std::uint32_t capacityWord_;
};

template <class T>
class TDynamicArray : public TDynamicArrayBase {
  static_assert(std::is_trivially_copyable_v<T>, "array elements are copied bytewise");

 public:
  TDynamicArray() : TDynamicArrayBase(sizeof(T)) {}
  TDynamicArray(T* buffer, std::uint32_t capacity) : TDynamicArrayBase(sizeof(T), buffer, capacity) {}

  bool Append(const T& value) { return AppendBytes(&value); }
  T& operator[](std::uint32_t index) { return *static_cast<T*>(ElementAt(index)); }
  const T& operator[](std::uint32_t index) const { return *static_cast<const T*>(ElementAt(index)); }
  T* Data() { return GetCount() == 0 ? nullptr : static_cast<T*>(ElementAt(0)); }
  // Index of the first element equal to value; -1 when none.
  std::int32_t IndexOf(const T& value) const {
    for (std::uint32_t i = 0; i < GetCount(); ++i)
      if (std::memcmp(ElementAt(i), &value, sizeof(T)) == 0) return static_cast<std::int32_t>(i);
    return -1;
  }
  bool Contains(const T& value) const { return IndexOf(value) >= 0; }
  // Removes the first equal element (the last takes its place); false when none.
  bool RemoveFirst(const T& value) {
    const std::int32_t index = IndexOf(value);
    return index >= 0 && RemoveAt(static_cast<std::uint32_t>(index));
  }
};

// Pointers the array neither owns nor counts references on.
template <class T>
class TDynamicPointerArray : public TDynamicArray<T*> {
 public:
  // Null outside the count (callers index with unchecked values).
  T* GetAt(std::uint32_t index) const { return index < this->GetCount() ? (*this)[index] : nullptr; }
};

}  // namespace YORB::Ulka::Engine::Lay::Parvel::Common
