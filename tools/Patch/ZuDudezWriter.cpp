#include "tools/Patch/ZuDudezWriter.h"

#include <zlib.h>

#include <cstring>

#include "yorb/Crypt/Sha1.h"

namespace Tools::Patch {

namespace {

constexpr std::uint8_t kWriterSignature[12] = {0x91, 'Z', 'U',  'D',  'U',  'D',
                                               'E',  'Z', 0x0D, 0x0A, 0x1A, 0x0A};
constexpr std::size_t kFlushSize = 1 << 20;
constexpr std::uint32_t kV1BlockHeader = 52;
constexpr std::uint32_t kV2BlockHeader = 60;
constexpr std::uint32_t kFileHeaderSize = 20;
constexpr std::uint32_t kDirectoryTail = 8;

void PutBig32(std::uint8_t* bytes, std::uint32_t value) {
  bytes[0] = static_cast<std::uint8_t>(value >> 24);
  bytes[1] = static_cast<std::uint8_t>(value >> 16);
  bytes[2] = static_cast<std::uint8_t>(value >> 8);
  bytes[3] = static_cast<std::uint8_t>(value);
}

void PutBig64(std::uint8_t* bytes, std::uint64_t value) {
  PutBig32(bytes, static_cast<std::uint32_t>(value >> 32));
  PutBig32(bytes + 4, static_cast<std::uint32_t>(value));
}

}  // namespace

ZuDudezWriter::ZuDudezWriter(std::uint8_t version) : version_(version) {
  Put(kWriterSignature, sizeof(kWriterSignature));
}

ZuDudezWriter::~ZuDudezWriter() {
  Close();
}

bool ZuDudezWriter::Open(const std::string& path) {
  Close();
  file_ = std::fopen(path.c_str(), "wb");
  if (!file_) return false;
  Flush();
  return true;
}

bool ZuDudezWriter::Close() {
  if (!file_) return !failed_;
  Flush();
  if (std::fclose(file_) != 0) failed_ = true;
  file_ = nullptr;
  return !failed_;
}

void ZuDudezWriter::Flush() {
  if (!file_ || bytes_.empty()) return;
  if (std::fwrite(bytes_.data(), 1, bytes_.size(), file_) != bytes_.size()) failed_ = true;
  bytes_.clear();
}

void ZuDudezWriter::Put(const void* bytes, std::size_t count) {
  const auto* in = static_cast<const std::uint8_t*>(bytes);
  bytes_.insert(bytes_.end(), in, in + count);
  if (file_ && bytes_.size() >= kFlushSize) Flush();
}

void ZuDudezWriter::PutPayload(const void* bytes, std::size_t count) {
  if (count == 0) return;
  crc_ =
      static_cast<std::uint32_t>(::crc32(crc_, static_cast<const Bytef*>(bytes), static_cast<uInt>(count)));
  Put(bytes, count);
}

void ZuDudezWriter::WriteRaw(const void* bytes, std::size_t count) {
  Put(bytes, count);
}

void ZuDudezWriter::BeginChunk(const char (&tag)[4], std::uint32_t size) {
  std::uint8_t raw[4];
  PutBig32(raw, size);
  Put(raw, sizeof(raw));
  crc_ = 0;
  PutPayload(tag, sizeof(tag));
}

void ZuDudezWriter::EndChunk() {
  std::uint8_t raw[4];
  PutBig32(raw, crc_);
  Put(raw, sizeof(raw));
}

void ZuDudezWriter::WriteChunk(const char (&tag)[4], const void* payload, std::uint32_t size) {
  BeginChunk(tag, size);
  PutPayload(payload, size);
  EndChunk();
}

void ZuDudezWriter::WriteChunkWithCrc(const char (&tag)[4], const void* payload, std::uint32_t size,
                                      std::uint32_t crc) {
  BeginChunk(tag, size);
  PutPayload(payload, size);
  std::uint8_t raw[4];
  PutBig32(raw, crc);
  Put(raw, sizeof(raw));
}

void ZuDudezWriter::WriteFileHeader(std::uint32_t entryCount) {
  std::uint8_t raw[kFileHeaderSize] = {};
  raw[2] = version_;
  PutBig32(raw + 8, entryCount);
  WriteChunk({'F', 'H', 'D', 'R'}, raw, sizeof(raw));
}

void ZuDudezWriter::WriteFreeSpace(std::uint64_t first, std::uint64_t second) {
  std::uint8_t raw[20] = {};
  PutBig64(raw, first);
  PutBig64(raw + 8, second);
  WriteChunk({'A', 'P', 'F', 'S'}, raw, sizeof(raw));
}

void ZuDudezWriter::WriteOption(std::uint32_t kind, std::uint32_t value) {
  std::uint8_t raw[12] = {};
  PutBig32(raw, kind);
  PutBig32(raw + 8, value);
  WriteChunk({'A', 'P', 'L', 'Y'}, raw, sizeof(raw));
}

void ZuDudezWriter::PutPath(const std::string& path) {
  std::uint8_t raw[4];
  PutBig32(raw, static_cast<std::uint32_t>(path.size()));
  PutPayload(raw, sizeof(raw));
  PutPayload(path.data(), path.size());
}

void ZuDudezWriter::WriteEntry(const std::string& path, const std::vector<PatchBlock>& blocks) {
  const std::uint32_t headerSize = version_ >= 2 ? kV2BlockHeader : kV1BlockHeader;
  std::uint64_t size = 4 + path.size() + 4;
  for (const PatchBlock& block : blocks) size += headerSize + block.data.size();
  BeginChunk({'E', 'T', 'R', 'Y'}, static_cast<std::uint32_t>(size));
  PutPath(path);
  std::uint8_t raw[kV2BlockHeader];
  PutBig32(raw, static_cast<std::uint32_t>(blocks.size()));
  PutPayload(raw, 4);
  for (const PatchBlock& block : blocks) {
    std::memset(raw, 0, sizeof(raw));
    raw[0] = static_cast<std::uint8_t>(block.operation);
    std::memcpy(raw + 4, block.oldDigest, 20);
    std::memcpy(raw + 24, block.newDigest, 20);
    raw[44] = static_cast<std::uint8_t>(block.compression);
    raw[45] = block.attributes;
    PutBig32(raw + 48, static_cast<std::uint32_t>(block.data.size()));
    if (headerSize == kV2BlockHeader) PutBig32(raw + 56, block.newSize);
    PutPayload(raw, headerSize);
    PutPayload(block.data.data(), block.data.size());
  }
  EndChunk();
}

void ZuDudezWriter::WriteAddDirectory(const std::string& path) {
  BeginChunk({'A', 'D', 'I', 'R'}, static_cast<std::uint32_t>(4 + path.size() + kDirectoryTail));
  PutPath(path);
  const std::uint8_t tail[kDirectoryTail] = {};
  PutPayload(tail, sizeof(tail));
  EndChunk();
}

void ZuDudezWriter::WriteDeleteDirectory(const std::string& path) {
  BeginChunk({'D', 'E', 'L', 'D'}, static_cast<std::uint32_t>(4 + path.size() + kDirectoryTail));
  PutPath(path);
  const std::uint8_t tail[kDirectoryTail] = {};
  PutPayload(tail, sizeof(tail));
  EndChunk();
}

void DigestOf(const std::vector<std::uint8_t>& bytes, std::uint8_t (&digest)[20]) {
  Yorb::Crypt::Sha1Context context;
  Yorb::Crypt::Sha1::Reset(&context);
  if (!bytes.empty())
    Yorb::Crypt::Sha1::Input(&context, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
  Yorb::Crypt::Sha1::Result(&context, digest);
}

std::vector<std::uint8_t> Deflate(const std::vector<std::uint8_t>& bytes, int level) {
  uLongf size = compressBound(static_cast<uLong>(bytes.size()));
  std::vector<std::uint8_t> out(size);
  if (compress2(out.data(), &size, bytes.data(), static_cast<uLong>(bytes.size()), level) != Z_OK) return {};
  out.resize(size);
  return out;
}

}  // namespace Tools::Patch
