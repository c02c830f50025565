#pragma once

// The fixed 48-byte header of the "KVDB" data-base container that carries
// resource files, skeletons, cut data and sound banks: the one definition of
// its fields for every reader and writer.

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace YORB::Ulka::Engine::Dw::ResourceLoader {

struct ContainerHeader {
  static constexpr std::size_t kSize = 48;
  static constexpr char kMagic[5] = "KVDB";
  static constexpr std::size_t kMagicSize = 4;
  static constexpr std::size_t kTagSize = 4;

  // Field offsets.
  static constexpr std::size_t kMagicOffset = 0;
  static constexpr std::size_t kTag = 4;          // "SSCF", "SDL ", "RES " ...
  static constexpr std::size_t kVersion = 8;      // u32
  static constexpr std::size_t kByteOrder = 12;   // u8: 0 little-endian
  static constexpr std::size_t kHeaderSize = 14;  // u16: where the payload starts
  static constexpr std::size_t kTotalSize = 16;   // u64: bytes of the image
  static constexpr std::size_t kSecondSize = 24;  // u64
  static constexpr std::size_t kMarker = 44;      // u32 work word of in-place readers

  char magic[kMagicSize] = {};
  char tag[kTagSize] = {};
  std::uint32_t version = 0;
  std::uint8_t byteOrder = 0;
  std::uint16_t headerSize = 0;
  std::uint64_t totalSize = 0;

  // Reads the fields of a little-endian header; false when fewer than
  // kSize bytes are given.
  static bool Read(const void* image, std::size_t size, ContainerHeader& out) {
    if (!image || size < kSize) return false;
    const auto* bytes = static_cast<const std::uint8_t*>(image);
    std::memcpy(out.magic, bytes + kMagicOffset, kMagicSize);
    std::memcpy(out.tag, bytes + kTag, kTagSize);
    std::memcpy(&out.version, bytes + kVersion, sizeof(out.version));
    out.byteOrder = bytes[kByteOrder];
    std::memcpy(&out.headerSize, bytes + kHeaderSize, sizeof(out.headerSize));
    std::memcpy(&out.totalSize, bytes + kTotalSize, sizeof(out.totalSize));
    return true;
  }

  bool HasMagic() const { return std::memcmp(magic, kMagic, kMagicSize) == 0; }
  bool HasTag(const char (&expected)[kTagSize + 1]) const {
    return std::memcmp(tag, expected, kTagSize) == 0;
  }
};

}  // namespace YORB::Ulka::Engine::Dw::ResourceLoader
