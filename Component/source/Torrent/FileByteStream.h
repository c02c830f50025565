#pragma once

#include <cstddef>
#include <cstdint>

#include "Component/source/Torrent/ByteStream.h"
#include "yorb/File/LocalFile.h"
#include "yorb/Misc/Utf8String.h"

namespace Component::Torrent {

// A stream over a file, always in binary mode (no line-end translation).
class FileByteStream : public ByteStream {
 public:
  FileByteStream() = default;
  ~FileByteStream() override;

  // Adds "b" to a mode without it; failures leave the file's codes on the
  // error stack, success clears it.
  bool Open(const Yorb::Misc::Utf8String& path, const char* mode);
  void Close();
  bool IsOpen() const { return file_.IsOpen(); }

  bool Peek(std::uint8_t& byte) override;
  std::size_t Read(void* destination, std::size_t count) override;
  std::size_t Write(const void* source, std::size_t count) override;
  std::uint64_t Remaining() const override;

 private:
  Yorb::File::LocalFile file_;
};

}  // namespace Component::Torrent
