#include "Component/source/Torrent/BencodeWriter.h"

#include <charconv>
#include <cstring>

#include "Component/source/Torrent/BencodeValue.h"
#include "Component/source/Torrent/TorrentErrors.h"
#include "yorb/Misc/ErrorStack.h"

namespace Component::Torrent {

namespace {

// 20 digits and a sign hold any 64-bit value.
constexpr std::size_t kNumberRoom = 21;

}  // namespace

void BencodeWriter::Put(const void* bytes, std::size_t count) {
  if (count == 0) return;
  if (count > kBlockSize - used_) {
    Flush();
    if (count >= kBlockSize) {
      if (!failed_ && stream_.Write(bytes, count) != count) failed_ = true;
      return;
    }
  }
  std::memcpy(buffer_ + used_, bytes, count);
  used_ += count;
}

void BencodeWriter::PutUnsigned(std::uint64_t value) {
  if (kBlockSize - used_ < kNumberRoom) Flush();
  char* first = reinterpret_cast<char*>(buffer_ + used_);
  const auto result = std::to_chars(first, first + kNumberRoom, value);
  used_ += static_cast<std::size_t>(result.ptr - first);
}

void BencodeWriter::PutSigned(std::int64_t value) {
  if (kBlockSize - used_ < kNumberRoom) Flush();
  char* first = reinterpret_cast<char*>(buffer_ + used_);
  const auto result = std::to_chars(first, first + kNumberRoom, value);
  used_ += static_cast<std::size_t>(result.ptr - first);
}

void BencodeWriter::PutValue(const BencodeValue& value) {
  value.EncodeTo(*this);
}

void BencodeWriter::Flush() {
  if (used_ != 0 && !failed_ && stream_.Write(buffer_, used_) != used_) failed_ = true;
  used_ = 0;
}

bool BencodeWriter::Finish() {
  Flush();
  if (failed_) Yorb::Misc::ErrorStack::Set(TorrentErrors::kStreamRefused);
  return !failed_;
}

}  // namespace Component::Torrent
