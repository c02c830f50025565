#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace Yorb::Misc {

// A bounds-checked view over a byte buffer whose records refer to each other
// by 32-bit offsets (file images that the original code "fixed up in place"
// by writing pointers into those 4-byte fields). Offsets stay offsets here and
// are resolved through the view: every access checks that the whole range
// lies inside the buffer, so a corrupt or hostile offset yields null instead
// of a wild pointer.
//
// BasicInPlace<const std::uint8_t> (InPlace) hands out const pointers;
// BasicInPlace<std::uint8_t> (MutableInPlace) also allows writes.
template <class Byte>
class BasicInPlace {
  static_assert(std::is_same_v<std::remove_const_t<Byte>, std::uint8_t>);
  using VoidPtr = std::conditional_t<std::is_const_v<Byte>, const void*, void*>;
  template <class T>
  using Out = std::conditional_t<std::is_const_v<Byte>, const T, T>;

 public:
  constexpr BasicInPlace() = default;
  BasicInPlace(VoidPtr base, std::size_t size)
      : base_(static_cast<Byte*>(base)), size_(base == nullptr ? 0 : size) {}
  // A mutable view converts to a const one.
  template <
      class Other,
      std::enable_if_t<std::is_const_v<Byte> && std::is_same_v<Other, std::remove_const_t<Byte>>, int> = 0>
  BasicInPlace(const BasicInPlace<Other>& other) : base_(other.Base()), size_(other.Size()) {}

  Byte* Base() const { return base_; }
  std::size_t Size() const { return size_; }
  bool IsEmpty() const { return size_ == 0; }

  // True when [offset, offset + bytes) lies inside the buffer. An empty range
  // is inside when it starts at or before the end.
  bool Contains(std::uint64_t offset, std::uint64_t bytes) const {
    return base_ != nullptr && offset <= size_ && bytes <= size_ - offset;
  }

  // `count` objects of T at `offset`, or null when the range leaves the
  // buffer, count * sizeof(T) overflows, or the address is not aligned for T.
  // T must be a type whose bytes may be viewed in place.
  template <class T>
  Out<T>* At(std::uint32_t offset, std::size_t count = 1) const {
    static_assert(std::is_trivially_copyable_v<T> && !std::is_void_v<T>);
    if (base_ == nullptr || offset > size_) return nullptr;
    if (count > (size_ - offset) / sizeof(T)) return nullptr;
    Byte* address = base_ + offset;
    if (reinterpret_cast<std::uintptr_t>(address) % alignof(T) != 0) return nullptr;
    return reinterpret_cast<Out<T>*>(address);
  }

  // Bytes [offset, offset + size), or null when outside.
  Byte* Bytes(std::uint32_t offset, std::size_t size) const {
    return Contains(offset, size) ? base_ + offset : nullptr;
  }

  // A record of `size` bytes at `offset` (any alignment); null for offset 0
  // (the stored "none") and when the record leaves the buffer.
  Byte* Record(std::uint32_t offset, std::size_t size) const {
    return offset == 0 ? nullptr : Bytes(offset, size);
  }

  // The NUL-terminated text at `offset`; null for offset 0, when the offset
  // lies outside, or when no terminator follows inside the buffer (or within
  // `limit` bytes, terminator included).
  const char* Text(std::uint32_t offset, std::size_t limit = SIZE_MAX) const {
    if (offset == 0 || base_ == nullptr || offset >= size_) return nullptr;
    const std::size_t room = size_ - offset < limit ? size_ - offset : limit;
    if (std::memchr(base_ + offset, 0, room) == nullptr) return nullptr;
    return reinterpret_cast<const char*>(base_ + offset);
  }

  // Copies a T from any offset (no alignment needed); false when outside.
  template <class T>
  bool Read(std::uint32_t offset, T& out) const {
    static_assert(std::is_trivially_copyable_v<T>);
    if (!Contains(offset, sizeof(T))) return false;
    std::memcpy(&out, base_ + offset, sizeof(T));
    return true;
  }

  template <class T>
  bool Write(std::uint32_t offset, const T& value) const {
    static_assert(!std::is_const_v<Byte>, "a read-only view cannot write");
    static_assert(std::is_trivially_copyable_v<T>);
    if (!Contains(offset, sizeof(T))) return false;
    std::memcpy(base_ + offset, &value, sizeof(T));
    return true;
  }

  // The part [offset, offset + size) as its own view (offsets inside it count
  // from its start); an empty view when outside.
  BasicInPlace Sub(std::uint32_t offset, std::size_t size) const {
    return Contains(offset, size) ? BasicInPlace(base_ + offset, size) : BasicInPlace();
  }

  // The offset of a pointer into the buffer; false when it points elsewhere.
  bool OffsetOf(const void* pointer, std::uint32_t& offset) const {
    auto p = reinterpret_cast<std::uintptr_t>(pointer);
    auto b = reinterpret_cast<std::uintptr_t>(base_);
    if (base_ == nullptr || p < b || p - b > size_ || p - b > 0xFFFFFFFFu) return false;
    offset = static_cast<std::uint32_t>(p - b);
    return true;
  }

 private:
  Byte* base_ = nullptr;
  std::size_t size_ = 0;
};

using InPlace = BasicInPlace<const std::uint8_t>;
using MutableInPlace = BasicInPlace<std::uint8_t>;

// A 4-byte field of a file image that holds the offset of a T (in native byte
// order; swap first for big-endian images). Offset 0 stands for "none", as
// the fix-up code treated it; ResolveAllowZero is for formats whose offset 0
// is a real target.
template <class T>
struct OffsetField {
  std::uint32_t offset;

  bool IsNull() const { return offset == 0; }

  const T* Resolve(const InPlace& view, std::size_t count = 1) const {
    return offset == 0 ? nullptr : view.At<T>(offset, count);
  }
  const T* ResolveAllowZero(const InPlace& view, std::size_t count = 1) const {
    return view.At<T>(offset, count);
  }
  // For offsets counted from the field itself (signed); the field must lie in
  // the view.
  const T* ResolveSelfRelative(const InPlace& view, std::size_t count = 1) const {
    std::uint32_t here = 0;
    if (offset == 0 || !view.OffsetOf(this, here)) return nullptr;
    std::int64_t target = std::int64_t{here} + static_cast<std::int32_t>(offset);
    if (target < 0 || target > 0xFFFFFFFFll) return nullptr;
    return view.At<T>(static_cast<std::uint32_t>(target), count);
  }
};

static_assert(sizeof(OffsetField<int>) == 4, "the field keeps the file's 4-byte layout");

}  // namespace Yorb::Misc
