#pragma once

#include <cstdint>
#include <vector>

#include "yorb/File/LocalFile.h"
#include "yorb/Misc/Utf8String.h"

namespace Yorb::File {

// One logical file stored as numbered parts of a fixed size: base path +
// ".div.%04X". Reads and writes run across part boundaries and return short
// counts instead of failing.
class DivFile {
 public:
  DivFile() = default;
  virtual ~DivFile();
  DivFile(const DivFile&) = delete;
  DivFile& operator=(const DivFile&) = delete;

  // partSize not 0: write mode from part 0. partSize 0: read mode over the
  // parts found beside the base path; the part size is that of part 0.
  bool Open(const Misc::Utf8String& path, std::uint32_t partSize);
  void Close();
  std::uint32_t Read(void* buffer, std::uint32_t count);
  std::uint32_t Write(const void* data, std::uint32_t count);
  // Only origin 0 (from the start).
  bool Seek(std::uint32_t position, int origin);

  bool IsOpen() const { return currentPart_ >= 0; }
  std::uint32_t GetPartSize() const { return partSize_; }
  const std::vector<Misc::Utf8String>& GetPartPaths() const { return partPaths_; }
  static Misc::Utf8String PartPath(const Misc::Utf8String& basePath, std::uint32_t index);

 private:
  bool OpenPartForReading(std::size_t index);
  bool OpenPartForWriting(std::size_t index);

  std::uint32_t partSize_ = 0;
  Misc::Utf8String basePath_;
  std::vector<Misc::Utf8String> partPaths_;
  std::int32_t currentPart_ = -1;
  std::uint32_t positionInPart_ = 0;
  LocalFile partFile_;
  bool readMode_ = false;
};

}  // namespace Yorb::File
