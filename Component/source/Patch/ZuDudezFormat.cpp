#include "Component/source/Patch/ZuDudezFormat.h"

#include <cstring>

namespace Component::Patch {

namespace {

constexpr std::uint32_t kOffsetOldDigest = 4;
constexpr std::uint32_t kOffsetNewDigest = 24;
constexpr std::uint32_t kOffsetCompression = 44;
constexpr std::uint32_t kOffsetAttributes = 45;
constexpr std::uint32_t kOffsetDataSize = 48;
constexpr std::uint32_t kOffsetReserved2 = 52;
constexpr std::uint32_t kOffsetNewSize = 56;

}  // namespace

void DecodeBlockHeader(const std::uint8_t* bytes, std::uint32_t size, DeltaDataHeaderV2& header) {
  std::memset(&header, 0, sizeof(header));
  header.operation = static_cast<char>(bytes[0]);
  std::memcpy(header.reserved0, bytes + 1, sizeof(header.reserved0));
  std::memcpy(header.oldDigest, bytes + kOffsetOldDigest, kDigestSize);
  std::memcpy(header.newDigest, bytes + kOffsetNewDigest, kDigestSize);
  header.compression = static_cast<char>(bytes[kOffsetCompression]);
  header.attributes = bytes[kOffsetAttributes];
  std::memcpy(header.reserved1, bytes + kOffsetAttributes + 1, sizeof(header.reserved1));
  header.dataSize = ReadBigEndian32(bytes + kOffsetDataSize);
  if (size >= kBlockHeaderSizeV2) {
    header.reserved2 = ReadBigEndian32(bytes + kOffsetReserved2);
    header.newSize = ReadBigEndian32(bytes + kOffsetNewSize);
  }
}

void EncodeBlockHeader(const DeltaDataHeaderV2& header, std::uint32_t size, std::uint8_t* bytes) {
  std::memset(bytes, 0, size);
  bytes[0] = static_cast<std::uint8_t>(header.operation);
  std::memcpy(bytes + 1, header.reserved0, sizeof(header.reserved0));
  std::memcpy(bytes + kOffsetOldDigest, header.oldDigest, kDigestSize);
  std::memcpy(bytes + kOffsetNewDigest, header.newDigest, kDigestSize);
  bytes[kOffsetCompression] = static_cast<std::uint8_t>(header.compression);
  bytes[kOffsetAttributes] = header.attributes;
  std::memcpy(bytes + kOffsetAttributes + 1, header.reserved1, sizeof(header.reserved1));
  WriteBigEndian32(bytes + kOffsetDataSize, header.dataSize);
  if (size >= kBlockHeaderSizeV2) {
    WriteBigEndian32(bytes + kOffsetReserved2, header.reserved2);
    WriteBigEndian32(bytes + kOffsetNewSize, header.newSize);
  }
}

}  // namespace Component::Patch
