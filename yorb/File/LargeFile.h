#pragma once

#include <cstdint>

#include "yorb/Misc/Utf8String.h"

namespace Yorb::File {

// A file on the system's own handles with 64-bit sizes and positions, and block
// copies between two large files. Derived classes may replace Read and Write;
// the copies go through them.
class LargeFile {
 public:
  static constexpr std::uint32_t kCopyBlockSize = 4096;

  LargeFile() = default;
  virtual ~LargeFile();
  LargeFile(const LargeFile&) = delete;
  LargeFile& operator=(const LargeFile&) = delete;

  virtual bool Read(void* buffer, std::uint32_t count, std::uint32_t* bytesRead);
  virtual bool CopyFrom(LargeFile& source, std::uint64_t count, std::uint64_t* bytesCopied);
  virtual bool CopyAllFrom(LargeFile& source, std::uint64_t* bytesCopied);
  virtual bool Write(const void* buffer, std::uint32_t count, std::uint32_t* bytesWritten);

  // mode is read like a run-time mode: "r" existing file, "w" created or
  // emptied, "a" opened or created and positioned at the end; "+" after the
  // letter adds the other direction. In "w" and "a" a missing directory is
  // created. Failures push nothing.
  bool Open(const Misc::Utf8String& path, const char* mode);
  void Close();
  bool IsOpen() const { return handle_ >= 0; }
  bool GetSize(std::uint64_t* size) const;
  // origin 0 start, 1 current, 2 end.
  bool Seek(std::int64_t offset, int origin, std::uint64_t* position);
  bool Tell(std::uint64_t* position) const;

 private:
  int handle_ = -1;
};

}  // namespace Yorb::File
