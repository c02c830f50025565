#pragma once

// The tagged chunk tree of model, material, texture, PRT and shader-archive
// files: 16-byte chunk headers (tag, reserved, size, next-sibling offset),
// big-endian numbers, folders whose children start at +32. A Chunk is a view
// into a file image that never reaches outside the bytes it was made over:
// every header, size and sibling offset is checked before it is followed, so
// a malformed tree reads as "not found" instead of as stray memory.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "src/Dw/SceneGraph/ResourceUid.h"

namespace YORB::Ulka::Engine::Dw::Renderer {

inline std::uint32_t LoadBigEndian32(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}
inline std::uint16_t LoadBigEndian16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>((p[0] << 8) | p[1]);
}
inline std::uint32_t LoadLittleEndian32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) |
         (std::uint32_t{p[3]} << 24);
}
inline void StoreBigEndian32(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v >> 24);
  p[1] = static_cast<std::uint8_t>(v >> 16);
  p[2] = static_cast<std::uint8_t>(v >> 8);
  p[3] = static_cast<std::uint8_t>(v);
}
inline void StoreLittleEndian32(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
  p[2] = static_cast<std::uint8_t>(v >> 16);
  p[3] = static_cast<std::uint8_t>(v >> 24);
}
inline float LoadBigEndianFloat(const std::uint8_t* p) {
  const std::uint32_t bits = LoadBigEndian32(p);
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

class Chunk {
 public:
  static constexpr std::uint32_t kHeaderSize = 16;
  static constexpr std::uint32_t kFolderHeaderSize = 32;
  static constexpr std::uint32_t kTagOffset = 0;
  static constexpr std::uint32_t kSizeOffset = 8;
  static constexpr std::uint32_t kNextOffset = 12;
  static constexpr std::uint32_t kTagLength = 4;

  Chunk() = default;
  // The chunk at `data` with `available` bytes up to the end of whatever
  // holds it; invalid (null) when its header or its size field does not fit.
  static Chunk At(std::uint8_t* data, std::size_t available);

  explicit operator bool() const { return data_ != nullptr; }
  std::uint8_t* Data() const { return data_; }
  // The size field, checked: at least 16 and inside the holder.
  std::uint32_t Size() const { return size_; }
  // Bytes from the chunk to the end of its holder (what a sibling may use).
  std::size_t Available() const { return available_; }
  std::uint32_t NextOffset() const;

  // The tag up to its first NUL (0 to 4 characters) in `out` (5 bytes).
  void GetTag(char (&out)[kTagLength + 1]) const;
  bool TagEquals(const char* name) const;
  bool TagContains(const char* part) const;

  // Payload of a record: from +16, Size() - 16 bytes.
  std::uint8_t* Payload() const { return data_ != nullptr ? data_ + kHeaderSize : nullptr; }
  std::uint32_t PayloadSize() const { return data_ != nullptr ? size_ - kHeaderSize : 0; }
  // True when [offset, offset + count) lies inside the payload.
  bool PayloadHas(std::size_t offset, std::size_t count) const {
    return data_ != nullptr && offset <= PayloadSize() && count <= PayloadSize() - offset;
  }
  // Big-endian numbers of the payload; false (and `out` untouched) outside it.
  bool ReadU32(std::size_t offset, std::uint32_t* out) const;
  bool ReadU16(std::size_t offset, std::uint16_t* out) const;
  bool ReadU8(std::size_t offset, std::uint8_t* out) const;
  bool ReadFloat(std::size_t offset, float* out) const;
  // The NUL-terminated text at a payload offset; null when it does not end inside the payload.
  const char* TextAt(std::size_t offset) const;

  // Folder lookups (children from +32; a folder of size 32 has none).
  Chunk FirstChild() const;
  // The next sibling inside the same holder; invalid at the end of the chain or
  // when the offset would leave the holder or go backwards into this chunk.
  Chunk NextSibling() const;
  Chunk Find(const char* name) const;
  Chunk FindNth(const char* name, std::uint32_t n) const;
  // Payload of the first child with the tag, or null.
  std::uint8_t* FindPayload(const char* name, std::uint32_t* payloadSize = nullptr) const;
  // Value accessors of the family: the null id, 0 when the child is missing or short.
  SceneGraph::Resource::ResourceUid ReadId(const char* name) const;
  std::uint32_t ReadValue(const char* name) const;
  // The NUL-terminated text payload of the first child with the tag, or null.
  const char* ReadText(const char* name) const;

 private:
  Chunk(std::uint8_t* data, std::uint32_t size, std::size_t available)
      : data_(data), size_(size), available_(available) {}

  std::uint8_t* data_ = nullptr;
  std::uint32_t size_ = 0;
  std::size_t available_ = 0;
};

// The 48-byte "KVDB" container header in front of a resource file's root folder.
struct ContainerHeader {
  static constexpr std::uint32_t kSize = 48;
  static constexpr std::uint32_t kTypeOffset = 4;
  static constexpr std::uint32_t kVersionOffset = 8;
  static constexpr std::uint32_t kByteOrderOffset = 12;
  static constexpr std::uint32_t kRootOffsetOffset = 14;
  static constexpr std::uint32_t kValue0Offset = 16;
  static constexpr std::uint32_t kValue1Offset = 24;

  bool magicMatches = false;  // "KVDB"
  char type[4] = {};          // NUL-padded file type
  std::uint8_t byteOrder = 0;
  std::uint32_t version = 0;     // in host order
  std::uint16_t rootOffset = 0;  // in host order

  // False when fewer than 48 bytes are given.
  static bool Read(const std::uint8_t* data, std::size_t size, ContainerHeader* out);
  bool TypeIs(const char* name) const;
};

// The root folder of a resource file: at `rootOffset` (48 for the readers that
// do not read the header's offset), checked against the file's size.
Chunk RootFolder(std::uint8_t* file, std::size_t size, std::size_t rootOffset = ContainerHeader::kSize);

}  // namespace YORB::Ulka::Engine::Dw::Renderer
