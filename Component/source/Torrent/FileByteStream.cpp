#include "Component/source/Torrent/FileByteStream.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <string>

#include "Component/source/Torrent/TorrentErrors.h"
#include "yorb/Misc/ErrorStack.h"

namespace Component::Torrent {

namespace {

// LocalFile moves at most 32-bit counts at a time.
constexpr std::size_t kFileStep = std::numeric_limits<std::uint32_t>::max();

}  // namespace

FileByteStream::~FileByteStream() {
  Close();
}

bool FileByteStream::Open(const Yorb::Misc::Utf8String& path, const char* mode) {
  std::string binaryMode = mode != nullptr ? mode : "r";
  if (binaryMode.find('b') == std::string::npos) binaryMode += 'b';
  if (!file_.Open(path, binaryMode.c_str(), 0)) return false;
  Yorb::Misc::ErrorStack::Clear();
  return true;
}

void FileByteStream::Close() {
  file_.Close();
}

bool FileByteStream::Peek(std::uint8_t& byte) {
  if (file_.Read(&byte, 1) != 1) {
    Yorb::Misc::ErrorStack::Set(TorrentErrors::kFileNoPeek);
    return false;
  }
  return file_.Seek(-1, SEEK_CUR);
}

std::size_t FileByteStream::Read(void* destination, std::size_t count) {
  auto* out = static_cast<std::uint8_t*>(destination);
  std::size_t done = 0;
  while (done < count) {
    const auto step = static_cast<std::uint32_t>(std::min(count - done, kFileStep));
    const std::uint32_t n = file_.Read(out + done, step);
    done += n;
    if (n < step) break;
  }
  return done;
}

std::size_t FileByteStream::Write(const void* source, std::size_t count) {
  const auto* in = static_cast<const std::uint8_t*>(source);
  std::size_t done = 0;
  while (done < count) {
    const auto step = static_cast<std::uint32_t>(std::min(count - done, kFileStep));
    const std::uint32_t n = file_.Write(in + done, step);
    done += n;
    if (n < step) break;
  }
  return done;
}

std::uint64_t FileByteStream::Remaining() const {
  if (!file_.IsOpen() || !file_.IsReadable()) return 0;
  std::FILE* stream = file_.GetStream();
  const long here = std::ftell(stream);
  if (here < 0) return kUnknownRemaining;
  if (std::fseek(stream, 0, SEEK_END) != 0) return kUnknownRemaining;
  const long end = std::ftell(stream);
  std::fseek(stream, here, SEEK_SET);
  return end >= here ? static_cast<std::uint64_t>(end - here) : 0;
}

}  // namespace Component::Torrent
