#pragma once

#include <cstdint>
#include <cstdio>

#include "yorb/Misc/Utf8String.h"

namespace Yorb::File {

// The program's buffered file on the run-time library's streams, opened by a
// UTF-8 path (either separator; a name that differs only in case is found).
// Failures leave codes on the calling thread's error stack: 10708 a missing
// file, 10709 a file that is not open, a run-time error number under 19901, or
// a system error under 19900.
//
// Text mode ("t" in the mode) keeps the Windows file format: a line break is
// written as CR LF, and CR LF reads back as one line break.
class LocalFile {
 public:
  static constexpr std::uint32_t kLineBufferSize = 8192;
  static constexpr std::uint32_t kCopyBlockSize = 8192;
  static constexpr std::uint32_t kRetryPauseMs = 100;
  // The stream buffer of a regular file opened for reading.
  static constexpr std::uint32_t kStreamBufferSize = 4096;

  LocalFile();
  virtual ~LocalFile();
  LocalFile(const LocalFile&) = delete;
  LocalFile& operator=(const LocalFile&) = delete;

  // mode as for the run-time open ("rb", "wt", "r+b", "ab", ...). A file that
  // exists and is not read-only is tried again up to `retries` times, 100 ms
  // apart (another program may hold it briefly).
  bool Open(const Misc::Utf8String& path, const char* mode, int retries = 0);
  // Flushes and closes; the close result, 0 when already closed.
  int Close();
  bool IsOpen() const { return stream_ != nullptr; }

  std::uint32_t Read(void* buffer, std::uint32_t count);
  std::uint32_t Write(const void* buffer, std::uint32_t count);
  // Formats into the line buffer (the text must stay below 8192 bytes) and
  // writes it; false unless open in text mode.
  bool Printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // Reads one line of at most 8191 bytes, its line break included; false at
  // the end of the file (or when not open).
  bool ReadLine(Misc::Utf8String& line);
  // The same read, under the name the text-file readers use.
  bool ReadLineUtf8(Misc::Utf8String& line) { return ReadLine(line); }
  // Copies from the current position to the end, in blocks of 8192 bytes.
  bool CopyTo(LocalFile& target);
  bool CopyToPath(const Misc::Utf8String& path);
  // The size measured at open (read modes); clears the error stack, 10709 when
  // not open.
  std::uint32_t GetSize() const;
  bool Seek(std::int64_t offset, int origin);
  std::int64_t Tell() const;
  bool IsReadable() const { return readable_; }
  bool IsText() const { return text_; }
  std::FILE* GetStream() const { return stream_; }

  // True when the path names an existing file that is not a directory.
  static bool Exists(const Misc::Utf8String& path);
  // Deletes the file; with clearReadOnly a read-only file loses the attribute
  // and is deleted at once; a failure is retried `retries` times, 100 ms apart.
  static bool Remove(const Misc::Utf8String& path, bool clearReadOnly, int retries);

 private:
  std::uint32_t WriteRaw(const void* buffer, std::uint32_t count);

  std::FILE* stream_ = nullptr;
  std::uint32_t size_ = 0;
  bool readable_ = false;
  bool text_ = false;
  char lineBuffer_[kLineBufferSize];
  // The destructor (and every new Open) closes the stream before the buffer
  // can go or be handed to another stream.
  char streamBuffer_[kStreamBufferSize];
};

}  // namespace Yorb::File
