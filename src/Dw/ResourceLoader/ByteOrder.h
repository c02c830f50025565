#pragma once

// Unaligned loads and stores of file fields in either byte order. File images
// are read through these (never through casts), so a field may sit at any
// address of the buffer.

#include <cstdint>
#include <cstring>

namespace YORB::Ulka::Engine::Dw::ResourceLoader {

inline std::uint16_t Swap16(std::uint16_t v) {
  return static_cast<std::uint16_t>((v >> 8) | (v << 8));
}
inline std::uint32_t Swap32(std::uint32_t v) {
  return __builtin_bswap32(v);
}
inline std::uint64_t Swap64(std::uint64_t v) {
  return __builtin_bswap64(v);
}

template <class T>
T LoadRaw(const void* p) {
  T v;
  std::memcpy(&v, p, sizeof(T));
  return v;
}

template <class T>
void StoreRaw(void* p, T v) {
  std::memcpy(p, &v, sizeof(T));
}

inline std::uint16_t Load16(const void* p, bool bigEndian) {
  const auto v = LoadRaw<std::uint16_t>(p);
  return bigEndian ? Swap16(v) : v;
}
inline std::uint32_t Load32(const void* p, bool bigEndian) {
  const auto v = LoadRaw<std::uint32_t>(p);
  return bigEndian ? Swap32(v) : v;
}
inline std::uint64_t Load64(const void* p, bool bigEndian) {
  const auto v = LoadRaw<std::uint64_t>(p);
  return bigEndian ? Swap64(v) : v;
}

// In-place conversions of one field to little-endian.
inline void Convert16(void* p) {
  StoreRaw(p, Swap16(LoadRaw<std::uint16_t>(p)));
}
inline void Convert32(void* p) {
  StoreRaw(p, Swap32(LoadRaw<std::uint32_t>(p)));
}
inline void Convert64(void* p) {
  StoreRaw(p, Swap64(LoadRaw<std::uint64_t>(p)));
}

// The length of the NUL-terminated text at `text`, or -1 when no terminator
// lies before `end`.
inline long BoundedLength(const char* text, const char* end) {
  if (text >= end) return -1;
  const void* nul = std::memchr(text, 0, static_cast<std::size_t>(end - text));
  return nul == nullptr ? -1 : static_cast<const char*>(nul) - text;
}

}  // namespace YORB::Ulka::Engine::Dw::ResourceLoader
