#pragma once

#include <cstdint>

namespace Component::Patch {

// A ZuDudez file: a 12-byte signature, then chunks of (32-bit payload size,
// 4-byte tag, payload, CRC-32 over tag and payload). Every number is
// big-endian in the file; the records below hold them in host order.
inline constexpr std::uint8_t kZuDudezSignature[12] = {0x91, 'Z', 'U',  'D',  'U',  'D',
                                                       'E',  'Z', 0x0D, 0x0A, 0x1A, 0x0A};
inline constexpr std::uint32_t kSignatureSize = 12;
inline constexpr std::uint32_t kChunkHeaderSize = 8;
inline constexpr std::uint32_t kChunkCrcSize = 4;

inline constexpr char kTagFileHeader[4] = {'F', 'H', 'D', 'R'};
inline constexpr char kTagFreeSpace[4] = {'A', 'P', 'F', 'S'};
inline constexpr char kTagOption[4] = {'A', 'P', 'L', 'Y'};
inline constexpr char kTagEntry[4] = {'E', 'T', 'R', 'Y'};
inline constexpr char kTagAddDirectory[4] = {'A', 'D', 'I', 'R'};
inline constexpr char kTagDeleteDirectory[4] = {'D', 'E', 'L', 'D'};

// Longest path an entry or directory chunk may carry (3 MiB).
inline constexpr std::uint32_t kMaxPathLength = 0x300000;
inline constexpr std::uint32_t kFileHeaderMaxSize = 20;
inline constexpr std::uint32_t kFreeSpaceSize = 20;
// A directory chunk's payload: the path, then 8 bytes nobody reads.
inline constexpr std::uint32_t kDirectoryTailSize = 8;
// Option chunk: kind, an unread word, value.
inline constexpr std::uint32_t kOptionSize = 12;
inline constexpr std::uint32_t kOptionIgnoreMissing = 1;
inline constexpr std::uint32_t kOptionIgnoreOldMismatch = 2;

inline constexpr std::uint8_t kFormatVersion1 = 1;
inline constexpr std::uint8_t kFormatVersion2 = 2;
inline constexpr std::uint32_t kBlockHeaderSizeV1 = 52;
inline constexpr std::uint32_t kBlockHeaderSizeV2 = 60;

inline constexpr char kOperationAdd = 'A';
inline constexpr char kOperationDelete = 'D';
inline constexpr char kOperationModify = 'M';
inline constexpr char kCompressionStored = 'N';
inline constexpr char kCompressionZlib = 'Z';
inline constexpr std::uint8_t kAttributeExecutable = 0x01;
inline constexpr std::uint8_t kAttributeReadOnly = 0x02;

inline constexpr int kDigestSize = 20;

// "FHDR": bytes 4 to 7 stay in file order, as nobody interprets them.
struct FileHeaderV2 {
  std::uint8_t reserved0[2];
  std::uint8_t version;
  std::uint8_t reserved1;
  std::uint8_t fileOrderWord[4];
  std::uint32_t entryCount;
  std::uint32_t reserved2;
  std::uint32_t reserved3;
};
static_assert(sizeof(FileHeaderV2) == kFileHeaderMaxSize);

// "APFS": two figures of the writer and four unread bytes.
struct ApplyFreeSpace {
  std::uint64_t first;
  std::uint64_t second;
  std::uint8_t reserved[4];
};

// One content block's header inside "ETRY" (52 bytes in version 1, 60 in 2).
struct DeltaDataHeaderV2 {
  char operation;
  std::uint8_t reserved0[3];
  std::uint8_t oldDigest[kDigestSize];
  std::uint8_t newDigest[kDigestSize];
  char compression;
  std::uint8_t attributes;
  std::uint8_t reserved1[2];
  std::uint32_t dataSize;
  std::uint32_t reserved2;
  std::uint32_t newSize;
};

inline std::uint32_t BlockHeaderSize(std::uint8_t version) {
  return version >= kFormatVersion2 ? kBlockHeaderSizeV2 : kBlockHeaderSizeV1;
}

inline std::uint32_t ReadBigEndian32(const std::uint8_t* bytes) {
  return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) | (std::uint32_t{bytes[2]} << 8) |
         std::uint32_t{bytes[3]};
}

inline std::uint64_t ReadBigEndian64(const std::uint8_t* bytes) {
  return (std::uint64_t{ReadBigEndian32(bytes)} << 32) | ReadBigEndian32(bytes + 4);
}

inline void WriteBigEndian32(std::uint8_t* bytes, std::uint32_t value) {
  bytes[0] = static_cast<std::uint8_t>(value >> 24);
  bytes[1] = static_cast<std::uint8_t>(value >> 16);
  bytes[2] = static_cast<std::uint8_t>(value >> 8);
  bytes[3] = static_cast<std::uint8_t>(value);
}

inline void WriteBigEndian64(std::uint8_t* bytes, std::uint64_t value) {
  WriteBigEndian32(bytes, static_cast<std::uint32_t>(value >> 32));
  WriteBigEndian32(bytes + 4, static_cast<std::uint32_t>(value));
}

// Decodes a block header of `size` bytes (52 or 60) from file order.
void DecodeBlockHeader(const std::uint8_t* bytes, std::uint32_t size, DeltaDataHeaderV2& header);
// Encodes a block header into `size` bytes (52 or 60) in file order.
void EncodeBlockHeader(const DeltaDataHeaderV2& header, std::uint32_t size, std::uint8_t* bytes);

}  // namespace Component::Patch
