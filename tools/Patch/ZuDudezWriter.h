#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace Tools::Patch {

// One content block of an entry as it goes into the file: the data is stored
// as given (already deflated for compression 'Z').
struct PatchBlock {
  char operation = 'A';
  char compression = 'N';
  std::uint8_t attributes = 0;
  std::uint8_t oldDigest[20] = {};
  std::uint8_t newDigest[20] = {};
  std::uint32_t newSize = 0;  // written in version 2 only
  std::vector<std::uint8_t> data;
};

// Writes a ZuDudez file chunk by chunk: the signature first, then whatever
// the caller writes, each chunk with its big-endian size and its CRC-32 over
// tag and payload. The bytes collect in memory, or go to a file when one is
// open (in steps of about a megabyte).
class ZuDudezWriter {
 public:
  explicit ZuDudezWriter(std::uint8_t version = 2);
  ~ZuDudezWriter();
  ZuDudezWriter(const ZuDudezWriter&) = delete;
  ZuDudezWriter& operator=(const ZuDudezWriter&) = delete;

  // Sends everything to the file from here on (the signature included).
  bool Open(const std::string& path);
  // Flushes and closes the file; false when any write failed.
  bool Close();
  // Everything written so far when no file is open.
  const std::vector<std::uint8_t>& GetBytes() const { return bytes_; }

  std::uint8_t GetVersion() const { return version_; }
  // Any chunk, as given (for hostile or unknown chunks in tests).
  void WriteChunk(const char (&tag)[4], const void* payload, std::uint32_t size);
  // A chunk whose CRC is written as given instead of computed.
  void WriteChunkWithCrc(const char (&tag)[4], const void* payload, std::uint32_t size, std::uint32_t crc);
  void WriteFileHeader(std::uint32_t entryCount);
  void WriteFreeSpace(std::uint64_t first, std::uint64_t second);
  void WriteOption(std::uint32_t kind, std::uint32_t value);
  void WriteEntry(const std::string& path, const std::vector<PatchBlock>& blocks);
  void WriteAddDirectory(const std::string& path);
  void WriteDeleteDirectory(const std::string& path);
  // Raw bytes with no chunk around them.
  void WriteRaw(const void* bytes, std::size_t count);

 private:
  void Put(const void* bytes, std::size_t count);
  void PutPayload(const void* bytes, std::size_t count);
  void BeginChunk(const char (&tag)[4], std::uint32_t size);
  void EndChunk();
  void PutPath(const std::string& path);
  void Flush();

  std::uint8_t version_;
  std::vector<std::uint8_t> bytes_;
  std::FILE* file_ = nullptr;
  bool failed_ = false;
  std::uint32_t crc_ = 0;
};

// SHA-1 of a byte block, as the applier checks it.
void DigestOf(const std::vector<std::uint8_t>& bytes, std::uint8_t (&digest)[20]);
// zlib stream of the bytes.
std::vector<std::uint8_t> Deflate(const std::vector<std::uint8_t>& bytes, int level = 6);

}  // namespace Tools::Patch
