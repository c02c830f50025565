#pragma once

#include <cstdint>
#include <memory>

#include "yorb/Crypt/Crc32.h"
#include "yorb/File/LargeFile.h"
#include "yorb/Misc/Utf8String.h"

namespace Component::Patch {

// The file under the patch reader: a large file that keeps a running CRC-32
// of every byte it hands out or takes in. Reads go through one fixed buffer,
// so the reader's small pieces cost no system call each; the buffer never
// grows with what the file holds.
class ZuDudezFile : public Yorb::File::LargeFile {
 public:
  static constexpr std::uint32_t kBufferSize = 64 * 1024;
  static constexpr std::uint32_t kSkipPiece = 4096;
  static constexpr std::uint32_t kMaxPeek = 8;

  ZuDudezFile();
  ~ZuDudezFile() override;

  // Opens like LargeFile::Open and forgets what was buffered and counted.
  bool Open(const Yorb::Misc::Utf8String& path, const char* mode);
  void Close();

  // Reads up to count bytes (fewer only at the end of the file) and adds
  // them to the CRC.
  bool Read(void* buffer, std::uint32_t count, std::uint32_t* bytesRead) override;
  bool Write(const void* buffer, std::uint32_t count, std::uint32_t* bytesWritten) override;

  // Reads up to count bytes (at most kBufferSize; fewer only at the end of
  // the file) in place: `bytes` points into the buffer, valid until the next
  // call. Counted in the CRC like Read, without a copy.
  bool ReadView(std::uint32_t count, const std::uint8_t** bytes, std::uint32_t* bytesRead);
  // Up to 8 bytes ahead, left unread and uncounted.
  bool Peek(void* buffer, std::uint32_t count, std::uint32_t* bytesRead);
  // Reads and drops count bytes, counted in the CRC; skipped tells how many
  // were there.
  bool Skip(std::uint64_t count, std::uint64_t* skipped);
  void ResetCrc() { crc_.Reset(); }
  std::uint32_t GetCrc() const { return crc_.Get(); }

 private:
  // Makes at least `want` bytes (or what is left of the file) available.
  bool Fill(std::uint32_t want);

  std::unique_ptr<std::uint8_t[]> buffer_;
  std::uint32_t begin_ = 0;
  std::uint32_t end_ = 0;
  Yorb::Crypt::Crc32 crc_;
};

}  // namespace Component::Patch
