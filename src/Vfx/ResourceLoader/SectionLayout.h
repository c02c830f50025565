#pragma once

// The byte layouts of an effect resource section image (format version 2):
// a 16-byte file header, the section's root block, then chunks to the end of
// the image, each an 8-byte chunk header followed by its body. The model
// renderer reads the records these headers frame (docs/interfaces.md,
// "Effect model sections").

#include <cstdint>
#include <cstring>

namespace YORB::Ulka::Engine::Vfx::ResourceLoader {

// Byte reversal of 16- and 32-bit fields (floats as 32-bit words).
inline std::uint16_t ReverseBytes(std::uint16_t v) {
  return static_cast<std::uint16_t>((v >> 8) | (v << 8));
}
inline std::uint32_t ReverseBytes(std::uint32_t v) {
  return __builtin_bswap32(v);
}
// Reverses `count` fields of `width` bytes (2 or 4) at `p` in place.
inline void ReverseInPlace(std::uint8_t* p, std::size_t width, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i, p += width)
    for (std::size_t a = 0, b = width - 1; a < b; ++a, --b) {
      const std::uint8_t t = p[a];
      p[a] = p[b];
      p[b] = t;
    }
}

// The file header: word 0 is 1 written in the writer's byte order (so a
// first byte of 0 marks a byte-reversed image), word 1 the section kind,
// word 2 the format version, word 3 the sub-version.
struct FileInfo {
  static constexpr std::uint32_t kSize = 16;
  std::uint32_t marker = 1;
  std::uint32_t section = 0;
  std::uint32_t version = 0;
  std::uint32_t subVersion = 0;

  // Reads the header from the first 16 bytes; `native` tells whether the
  // image is in this machine's order. False when shorter.
  bool Load(const std::uint8_t* bytes, std::size_t size, bool& native) {
    if (bytes == nullptr || size < kSize) return false;
    native = bytes[0] != 0;
    std::memcpy(this, bytes, kSize);
    if (!native) {
      marker = ReverseBytes(marker);
      section = ReverseBytes(section);
      version = ReverseBytes(version);
      subVersion = ReverseBytes(subVersion);
    }
    return true;
  }
};
static_assert(sizeof(FileInfo) == FileInfo::kSize);

enum class SectionKind : std::uint32_t { Instance = 1, Animation = 2, Model = 3 };

// A chunk header: the kind byte, three spare bytes, the body size.
struct ChunkInfo {
  static constexpr std::uint32_t kSize = 8;
  std::uint8_t kind = 0;
  std::uint8_t spare[3] = {};
  std::uint32_t bodySize = 0;

  bool Load(const std::uint8_t* bytes, std::size_t size, bool native) {
    if (bytes == nullptr || size < kSize) return false;
    std::memcpy(this, bytes, kSize);
    if (!native) bodySize = ReverseBytes(bodySize);
    return true;
  }
};
static_assert(sizeof(ChunkInfo) == ChunkInfo::kSize);

// The model section's root block below format version 3: the total name
// count, then the record counts of kinds 9 to 16. The counts size the
// index tables; a file with more records than its counts is refused.
struct ModelChunkInfo {
  static constexpr std::uint32_t kSize = 36;
  static constexpr int kFirstRecordKind = 9;
  static constexpr int kRecordKinds = 8;
  std::uint32_t nameCount = 0;
  std::uint32_t recordCounts[kRecordKinds] = {};

  bool Load(const std::uint8_t* bytes, std::size_t size, bool native) {
    if (bytes == nullptr || size < kSize) return false;
    std::memcpy(this, bytes, kSize);
    if (!native) {
      nameCount = ReverseBytes(nameCount);
      for (std::uint32_t& c : recordCounts) c = ReverseBytes(c);
    }
    return true;
  }
};
static_assert(sizeof(ModelChunkInfo) == ModelChunkInfo::kSize);

// The instance section's root block below format version 3: the total name
// count, then the record counts of kinds 8 to 14.
struct InstanceChunkInfo {
  static constexpr std::uint32_t kSize = 32;
  static constexpr int kFirstRecordKind = 8;
  static constexpr int kRecordKinds = 7;
  std::uint32_t nameCount = 0;
  std::uint32_t recordCounts[kRecordKinds] = {};

  bool Load(const std::uint8_t* bytes, std::size_t size, bool native) {
    if (bytes == nullptr || size < kSize) return false;
    std::memcpy(this, bytes, kSize);
    if (!native) {
      nameCount = ReverseBytes(nameCount);
      for (std::uint32_t& c : recordCounts) c = ReverseBytes(c);
    }
    return true;
  }
};
static_assert(sizeof(InstanceChunkInfo) == InstanceChunkInfo::kSize);

// The animation section's root block below format version 3: the name
// count, then the record counts of kinds 2 and 3.
struct AnimationChunkInfo {
  static constexpr std::uint32_t kSize = 12;
  static constexpr int kFirstRecordKind = 2;
  static constexpr int kRecordKinds = 2;
  std::uint32_t nameCount = 0;
  std::uint32_t recordCounts[kRecordKinds] = {};

  bool Load(const std::uint8_t* bytes, std::size_t size, bool native) {
    if (bytes == nullptr || size < kSize) return false;
    std::memcpy(this, bytes, kSize);
    if (!native) {
      nameCount = ReverseBytes(nameCount);
      for (std::uint32_t& c : recordCounts) c = ReverseBytes(c);
    }
    return true;
  }
};
static_assert(sizeof(AnimationChunkInfo) == AnimationChunkInfo::kSize);

// Model chunk kinds: names of kinds 0, 1 and 3 to 8; kind 2 the header
// words; records of kinds 9 to 16 (15: fixed 85-byte records).
inline constexpr bool IsModelNameKind(std::uint8_t kind) {
  return kind <= 8 && kind != 2;
}
inline constexpr std::uint8_t kModelHeaderKind = 2;
inline constexpr std::uint32_t kModelKind15Size = 85;

}  // namespace YORB::Ulka::Engine::Vfx::ResourceLoader
