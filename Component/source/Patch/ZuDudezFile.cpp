#include "Component/source/Patch/ZuDudezFile.h"

#include <algorithm>
#include <cstring>

namespace Component::Patch {

using Yorb::Misc::Utf8String;

ZuDudezFile::ZuDudezFile() : buffer_(new std::uint8_t[kBufferSize]) {}

ZuDudezFile::~ZuDudezFile() = default;

bool ZuDudezFile::Open(const Utf8String& path, const char* mode) {
  begin_ = end_ = 0;
  crc_.Reset();
  return LargeFile::Open(path, mode);
}

void ZuDudezFile::Close() {
  begin_ = end_ = 0;
  LargeFile::Close();
}

bool ZuDudezFile::Fill(std::uint32_t want) {
  if (end_ - begin_ >= want) return true;
  if (begin_ > 0) {
    std::memmove(buffer_.get(), buffer_.get() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
  }
  while (end_ < want) {
    std::uint32_t got = 0;
    if (!LargeFile::Read(buffer_.get() + end_, kBufferSize - end_, &got)) return false;
    if (got == 0) break;
    end_ += got;
  }
  return true;
}

bool ZuDudezFile::Read(void* buffer, std::uint32_t count, std::uint32_t* bytesRead) {
  if (!buffer || !bytesRead) return LargeFile::Read(buffer, count, bytesRead);
  auto* out = static_cast<std::uint8_t*>(buffer);
  std::uint32_t done = 0;
  while (done < count) {
    if (begin_ == end_) {
      // A large read skips the buffer.
      if (count - done >= kBufferSize) {
        std::uint32_t got = 0;
        if (!LargeFile::Read(out + done, count - done, &got)) return false;
        if (got == 0) break;
        crc_.Update(out + done, got);
        done += got;
        continue;
      }
      if (!Fill(1)) return false;
      if (begin_ == end_) break;
    }
    const std::uint32_t take = std::min(count - done, end_ - begin_);
    std::memcpy(out + done, buffer_.get() + begin_, take);
    crc_.Update(out + done, take);
    begin_ += take;
    done += take;
  }
  *bytesRead = done;
  return true;
}

bool ZuDudezFile::ReadView(std::uint32_t count, const std::uint8_t** bytes, std::uint32_t* bytesRead) {
  if (!bytes || !bytesRead) return false;
  count = std::min(count, kBufferSize);
  if (!Fill(count)) return false;
  const std::uint32_t take = std::min(count, end_ - begin_);
  *bytes = buffer_.get() + begin_;
  crc_.Update(*bytes, take);
  begin_ += take;
  *bytesRead = take;
  return true;
}

bool ZuDudezFile::Write(const void* buffer, std::uint32_t count, std::uint32_t* bytesWritten) {
  if (!LargeFile::Write(buffer, count, bytesWritten)) return false;
  crc_.Update(buffer, *bytesWritten);
  return true;
}

bool ZuDudezFile::Peek(void* buffer, std::uint32_t count, std::uint32_t* bytesRead) {
  if (!buffer || !bytesRead) return false;
  count = std::min(count, kMaxPeek);
  if (!Fill(count)) return false;
  const std::uint32_t take = std::min(count, end_ - begin_);
  std::memcpy(buffer, buffer_.get() + begin_, take);
  *bytesRead = take;
  return true;
}

bool ZuDudezFile::Skip(std::uint64_t count, std::uint64_t* skipped) {
  std::uint64_t done = 0;
  while (done < count) {
    if (begin_ == end_ && (!Fill(1) || begin_ == end_)) break;
    const std::uint64_t left = count - done;
    const std::uint32_t take = static_cast<std::uint32_t>(
        std::min<std::uint64_t>(std::min<std::uint64_t>(left, kSkipPiece), end_ - begin_));
    crc_.Update(buffer_.get() + begin_, take);
    begin_ += take;
    done += take;
  }
  if (skipped) *skipped = done;
  return done == count;
}

}  // namespace Component::Patch
