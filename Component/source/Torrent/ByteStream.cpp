#include "Component/source/Torrent/ByteStream.h"

#include <algorithm>
#include <cstring>

#include "Component/source/Torrent/TorrentErrors.h"
#include "yorb/Misc/ErrorStack.h"

namespace Component::Torrent {

bool MemoryByteStream::Peek(std::uint8_t& byte) {
  if (buffer_ == nullptr || position_ >= size_) {
    Yorb::Misc::ErrorStack::Set(TorrentErrors::kMemoryNoPeek);
    return false;
  }
  byte = buffer_[position_];
  return true;
}

std::size_t MemoryByteStream::Read(void* destination, std::size_t count) {
  if (buffer_ == nullptr || destination == nullptr || position_ >= size_) return 0;
  const std::size_t n = std::min(count, size_ - position_);
  if (n != 0) std::memcpy(destination, buffer_ + position_, n);
  position_ += n;
  return n;
}

std::size_t MemoryByteStream::Write(const void* source, std::size_t count) {
  if (buffer_ == nullptr || readOnly_ || source == nullptr || size_ == 0 || position_ >= size_) return 0;
  const std::size_t n = std::min(count, size_ - position_);
  if (n != 0) std::memcpy(buffer_ + position_, source, n);
  position_ += n;
  return n;
}

const std::uint8_t* MemoryByteStream::Window(std::size_t& size) const {
  if (buffer_ == nullptr || position_ >= size_) {
    size = 0;
    return nullptr;
  }
  size = size_ - position_;
  return buffer_ + position_;
}

void MemoryByteStream::Advance(std::size_t count) {
  position_ += std::min(count, size_ - std::min(size_, position_));
}

}  // namespace Component::Torrent
