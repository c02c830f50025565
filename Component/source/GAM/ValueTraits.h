#pragma once

// How each value type of the attribute records is sized, written, read and
// shown: little-endian integers, strings as a length word (NUL counted) and
// the bytes with their NUL, arrays as count, element size and the elements.
// Readers check every length against the bytes that remain.

#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

#include "Component/source/GAM/Parameter.h"
#include "yorb/Misc/Utf8String.h"

namespace Component::GAM {

// Appends raw text to a string (the text form's output).
inline void AppendText(Yorb::Misc::Utf8String& out, const char* text, std::size_t length) {
  out.AppendBytes(text, static_cast<std::uint32_t>(length));
}
inline void AppendText(Yorb::Misc::Utf8String& out, const char* text) {
  AppendText(out, text, std::strlen(text));
}
template <class Integer>
void AppendNumber(Yorb::Misc::Utf8String& out, Integer value) {
  char digits[24];
  const auto result = std::to_chars(digits, digits + sizeof(digits), value);
  AppendText(out, digits, static_cast<std::size_t>(result.ptr - digits));
}

template <class T>
struct ValueTraits;

template <class T>
requires(std::is_same_v<T, std::int8_t> || std::is_same_v<T, std::int16_t> ||
         std::is_same_v<T, std::int32_t> || std::is_same_v<T, std::uint64_t>) struct ValueTraits<T> {
  static constexpr int kCode = std::is_same_v<T, std::int8_t>    ? kTypeInt8
                               : std::is_same_v<T, std::int16_t> ? kTypeInt16
                               : std::is_same_v<T, std::int32_t> ? kTypeInt32
                                                                 : kTypeId64;
  static constexpr int kElementType = -1;
  static std::uint32_t Size(const T& /*value*/) { return sizeof(T); }
  static std::uint32_t SerializedSize(const T& /*value*/) { return sizeof(T); }
  static std::uint32_t Count(const T& /*value*/) { return 1; }
  // Bytes written, 0 when they do not fit.
  static std::uint32_t Write(std::uint8_t* out, std::uint64_t room, const T& value) {
    if (room < sizeof(T)) return 0;
    std::memcpy(out, &value, sizeof(T));
    return sizeof(T);
  }
  // Bytes read, 0 when the value does not fit in what remains.
  static std::uint32_t Read(const std::uint8_t* in, std::uint64_t remaining, T& value) {
    if (remaining < sizeof(T)) return 0;
    std::memcpy(&value, in, sizeof(T));
    return sizeof(T);
  }
  static void Text(Yorb::Misc::Utf8String& out, const T& value) {
    if constexpr (sizeof(T) <= 2) {
      AppendNumber(out, static_cast<short>(value));  // printf "%hd"
    } else {
      AppendNumber(out, value);
    }
  }
  static void Reset(T& value) { value = T{}; }
};

template <>
struct ValueTraits<Yorb::Misc::Utf8String> {
  static constexpr int kCode = kTypeString;
  static constexpr int kElementType = -1;
  static std::uint32_t Size(const Yorb::Misc::Utf8String& value) { return value.GetByteLength() + 1; }
  static std::uint32_t SerializedSize(const Yorb::Misc::Utf8String& value) {
    return value.GetByteLength() + 5;
  }
  static std::uint32_t Count(const Yorb::Misc::Utf8String& /*value*/) { return 1; }
  static std::uint32_t Write(std::uint8_t* out, std::uint64_t room, const Yorb::Misc::Utf8String& value) {
    const std::uint32_t length = value.GetByteLength() + 1;
    if (room < std::uint64_t{length} + 4) return 0;
    std::memcpy(out, &length, 4);
    std::memcpy(out + 4, value.GetBuffer(), length - 1);
    out[3 + length] = 0;
    return length + 4;
  }
  static std::uint32_t Read(const std::uint8_t* in, std::uint64_t remaining, Yorb::Misc::Utf8String& value) {
    std::uint32_t length = 0;
    if (remaining < 4) return 0;
    std::memcpy(&length, in, 4);
    if (std::uint64_t{length} + 4 > remaining) return 0;
    if (length == 0) {
      value = Yorb::Misc::Utf8String();
    } else {
      value = Yorb::Misc::Utf8String(reinterpret_cast<const char*>(in + 4), static_cast<int>(length - 1));
    }
    return length + 4;
  }
  static void Text(Yorb::Misc::Utf8String& out, const Yorb::Misc::Utf8String& value) {
    AppendText(out, "\"", 1);
    AppendText(out, value.GetBuffer(), value.GetByteLength());
    AppendText(out, "\"", 1);
  }
  static void Reset(Yorb::Misc::Utf8String& value) { value = Yorb::Misc::Utf8String(); }
};

template <std::uint32_t N>
struct ValueTraits<Array<std::int32_t, N>> {
  using Value = Array<std::int32_t, N>;
  static constexpr int kCode = kTypeArray;
  static constexpr int kElementType = kTypeInt32;
  static constexpr std::uint32_t kElementSize = 4;
  static std::uint32_t Size(const Value& value) { return static_cast<std::uint32_t>(4 * value.size()); }
  static std::uint32_t SerializedSize(const Value& value) {
    return static_cast<std::uint32_t>(8 + 4 * value.size());
  }
  static std::uint32_t Count(const Value& value) { return static_cast<std::uint32_t>(value.size()); }
  static std::uint32_t Write(std::uint8_t* out, std::uint64_t room, const Value& value) {
    const auto count = static_cast<std::uint32_t>(value.size());
    if (room < 8 + 4 * std::uint64_t{count}) return 0;
    std::memcpy(out, &count, 4);
    std::memcpy(out + 4, &kElementSize, 4);
    if (count != 0) std::memcpy(out + 8, value.data(), 4 * std::size_t{count});
    return 8 + 4 * count;
  }
  // A count of 0 keeps the elements the array has.
  static std::uint32_t Read(const std::uint8_t* in, std::uint64_t remaining, Value& value) {
    std::uint32_t count = 0;
    std::uint32_t elementSize = 0;
    if (remaining < 8) return 0;
    std::memcpy(&count, in, 4);
    std::memcpy(&elementSize, in + 4, 4);
    if (elementSize != kElementSize || 8 + 4 * std::uint64_t{count} > remaining) return 0;
    if (count != 0) {
      value.resize(count);
      std::memcpy(value.data(), in + 8, 4 * std::size_t{count});
    }
    return 8 + 4 * count;
  }
  static void Text(Yorb::Misc::Utf8String& out, const Value& value) {
    AppendText(out, "[", 1);
    for (std::size_t i = 0; i < value.size(); ++i) {
      if (i != 0) AppendText(out, ",", 1);
      AppendNumber(out, value[i]);
    }
    AppendText(out, "]", 1);
  }
  static void Reset(Value& value) { value = Value(); }
};

}  // namespace Component::GAM
