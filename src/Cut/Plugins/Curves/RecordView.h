#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "src/Cut/Scheduler/Clip.h"

namespace YORB::Ulka::Engine::Cut::Plugins {

// Bounded reads of a clip record. The record's size is its header's size
// field; a field that does not lie wholly inside it reads as zero (an empty
// text for texts), so a short or damaged record never makes a clip read
// past its bytes.
class RecordView {
 public:
  static constexpr std::size_t kHeaderSize = 16;

  RecordView() = default;
  RecordView(const std::uint8_t* data, std::size_t size) : data_(data), size_(data != nullptr ? size : 0) {}
  explicit RecordView(const Scheduler::ClipBase& clip)
      : RecordView(clip.GetData(), clip.GetData() != nullptr && clip.GetRecordSize() > 0
                                       ? static_cast<std::size_t>(clip.GetRecordSize())
                                       : 0) {}

  const std::uint8_t* Data() const { return data_; }
  std::size_t Size() const { return size_; }
  bool Has(std::size_t at, std::size_t width) const { return at <= size_ && width <= size_ - at; }
  // The address of `width` bytes at `at`, or null when they are not all inside.
  const std::uint8_t* At(std::size_t at, std::size_t width) const {
    return Has(at, width) ? data_ + at : nullptr;
  }

  std::uint8_t U8(std::size_t at) const { return Has(at, 1) ? data_[at] : 0; }
  std::int8_t I8(std::size_t at) const { return static_cast<std::int8_t>(U8(at)); }
  std::uint16_t U16(std::size_t at) const { return Read<std::uint16_t>(at); }
  std::int16_t I16(std::size_t at) const { return Read<std::int16_t>(at); }
  std::uint32_t U32(std::size_t at) const { return Read<std::uint32_t>(at); }
  std::int32_t I32(std::size_t at) const { return Read<std::int32_t>(at); }
  float F32(std::size_t at) const { return Read<float>(at); }
  bool Bit(std::size_t at, unsigned bit) const { return ((U32(at) >> bit) & 1u) != 0; }

  // The NUL-terminated text at `at`, at most `limit` bytes long; null when
  // it does not end inside the record (or the limit).
  const char* Text(std::size_t at, std::size_t limit = SIZE_MAX) const {
    if (at >= size_) return nullptr;
    const std::size_t room = size_ - at < limit ? size_ - at : limit;
    const void* end = std::memchr(data_ + at, 0, room);
    return end != nullptr ? reinterpret_cast<const char*>(data_ + at) : nullptr;
  }
  // As Text, but "" instead of null.
  const char* TextOrEmpty(std::size_t at, std::size_t limit = SIZE_MAX) const {
    const char* text = Text(at, limit);
    return text != nullptr ? text : "";
  }

 private:
  template <class T>
  T Read(std::size_t at) const {
    T value{};
    if (Has(at, sizeof(T))) std::memcpy(&value, data_ + at, sizeof(T));
    return value;
  }

  const std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
};

// The end of a record whose size is its header's (variable records), or of
// the fixed part when the size field is not positive.
inline const std::uint8_t* RecordEndBySize(const Scheduler::ClipBase& clip, std::size_t fixedSize) {
  const std::int16_t size = clip.GetRecordSize();
  return clip.GetData() + (size > 0 ? static_cast<std::size_t>(size) : fixedSize);
}

// Where a field the clips address by its offset in the record's packed
// form lies in the listener's record type T (SIZE_MAX: T has no such
// field). The same by default; record types whose members are laid out
// differently specialise it.
template <class T>
struct RecordLayout {
  static std::size_t Map(std::size_t at) { return at; }
};

// A record of the listener's as the clips write it: fields set by byte
// offset in a copy of the listener's current record, which is then handed
// back. T is the listener's record type.
template <class T>
class FieldRecord {
 public:
  static_assert(std::is_trivially_copyable_v<T>);
  explicit FieldRecord(const T* source) {
    if (source != nullptr) value_ = *source;
  }
  template <class V>
  void Set(std::size_t at, V value) {
    static_assert(sizeof(V) <= sizeof(T));
    at = RecordLayout<T>::Map(at);
    if (at <= sizeof(T) - sizeof(V))
      std::memcpy(reinterpret_cast<unsigned char*>(&value_) + at, &value, sizeof(V));
  }
  template <class V>
  V Read(std::size_t at) const {
    V value{};
    at = RecordLayout<T>::Map(at);
    if (at <= sizeof(T) - sizeof(V))
      std::memcpy(&value, reinterpret_cast<const unsigned char*>(&value_) + at, sizeof(V));
    return value;
  }
  const T& Get() const { return value_; }
  T& Get() { return value_; }

 private:
  T value_{};
};

}  // namespace YORB::Ulka::Engine::Cut::Plugins
