#pragma once

// The toolkit's markup, style and skin files are read whole into memory by a
// short-lived File on the loader's stack, which hands the buffer and its size
// to the parser. Files in the "YORB" container are deciphered on the way in.

#include <cstdint>
#include <span>
#include <vector>

#include "yorb/Misc/Utf8String.h"

namespace Tovi::Utility {

class File {
 public:
  File();
  virtual ~File();
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  // The file `name` (resolved by GetFullPath) read whole, deciphered when it
  // is a container. Null when the name is refused, the file does not exist
  // or it cannot be opened. The bytes are followed by one zero byte that the
  // size does not count, so an empty file answers an empty text.
  const char* Load(const Yorb::Misc::Utf8String& name);
  const char* Load(const char* name);
  // The platform's variant of a dotted name ("skin.style.xml" looks for
  // "\skin.win32.xml" below the toolkit's directory), then Load.
  const char* LoadPlatformFile(const Yorb::Misc::Utf8String& name);
  // The data file of `fileId`; null when it cannot be opened.
  const char* LoadDataFile(std::uint32_t fileId);

  const char* GetBuffer() const { return buffer_.data(); }
  // The number of bytes the last load delivered; 0 when nothing was loaded.
  std::uint32_t GetSize() const { return size_; }
  std::span<const char> GetBytes() const { return {buffer_.data(), size_}; }

 private:
  void Reset();
  // Opens `path`, reads it whole and deciphers it; null when it does not open.
  const char* ReadWhole(const Yorb::Misc::Utf8String& path);

  // Always size_ + 1 bytes, the last one zero.
  std::vector<char> buffer_;
  std::uint32_t size_ = 0;
};

}  // namespace Tovi::Utility
