#include "Component/source/Torrent/Bitfield.h"

#include <bit>
#include <chrono>
#include <cstring>
#include <random>

namespace Component::Torrent {

namespace {

constexpr std::uint32_t kAllocationStep = 4;

std::uint8_t MaskFor(std::uint32_t bitCount) {
  if (bitCount == 0) return 0;
  const std::uint32_t rest = bitCount % 8;
  return rest == 0 ? 0xFF : static_cast<std::uint8_t>(0xFF00u >> rest);
}

// The generator of PickRandom without a caller's source: one per thread,
// seeded from the clock on first use there.
std::uint32_t ThreadRandom() {
  thread_local std::mt19937 generator(
      static_cast<std::uint32_t>(std::chrono::system_clock::now().time_since_epoch().count() ^
                                 static_cast<std::uint64_t>(std::hash<const void*>{}(&generator))));
  return generator();
}

}  // namespace

void Bitfield::Resize(std::uint32_t bitCount) {
  data_.reset();
  bitCount_ = bitCount;
  setCount_ = 0;
  byteCount_ = ByteCountOf(bitCount);
  lastByteMask_ = MaskFor(bitCount);
  if (byteCount_ != 0) {
    const std::size_t allocated =
        (std::size_t{byteCount_} + kAllocationStep - 1) / kAllocationStep * kAllocationStep;
    data_ = std::make_unique<std::uint8_t[]>(allocated);
  }
}

void Bitfield::Clear() {
  if (data_ != nullptr) std::memset(data_.get(), 0, byteCount_);
  setCount_ = 0;
}

void Bitfield::Set(std::uint32_t index) {
  if (index >= bitCount_ || data_ == nullptr) return;
  std::uint8_t& byte = data_[index / 8];
  const auto mask = static_cast<std::uint8_t>(0x80u >> (index % 8));
  if ((byte & mask) != 0) return;
  byte = static_cast<std::uint8_t>(byte | mask);
  ++setCount_;
}

bool Bitfield::Test(std::uint32_t index) const {
  if (data_ == nullptr || index >= bitCount_) return false;
  return (data_[index / 8] & (0x80u >> (index % 8))) != 0;
}

bool Bitfield::IsAll(int mode) const {
  if (mode == kAll) return setCount_ == bitCount_;
  if (mode == kNone) return setCount_ == 0;
  return false;
}

bool Bitfield::GetBytes(std::uint32_t offset, std::uint8_t* buffer, std::uint32_t* length) const {
  if (length == nullptr) return false;
  if (buffer != nullptr && std::uint64_t{offset} + *length <= byteCount_) {
    if (*length != 0) std::memcpy(buffer, data_.get() + offset, *length);
    return true;
  }
  *length = byteCount_;
  return false;
}

bool Bitfield::SetBytes(std::uint32_t offset, const std::uint8_t* source, std::uint32_t length) {
  if (std::uint64_t{offset} + length > byteCount_) return false;
  if (length != 0) {
    if (source == nullptr) return false;
    std::memcpy(data_.get() + offset, source, length);
  }
  if (byteCount_ != 0)
    data_[byteCount_ - 1] = static_cast<std::uint8_t>(data_[byteCount_ - 1] & lastByteMask_);
  Recount();
  return true;
}

void Bitfield::Recount() {
  std::uint32_t count = 0;
  std::uint32_t i = 0;
  for (; i + 8 <= byteCount_; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, data_.get() + i, sizeof word);
    count += static_cast<std::uint32_t>(std::popcount(word));
  }
  for (; i < byteCount_; ++i) count += static_cast<std::uint32_t>(std::popcount(data_[i]));
  setCount_ = count;
}

void Bitfield::Assign(const Bitfield& other) {
  if (&other == this) return;
  Resize(other.bitCount_);
  SetBytes(0, other.data_.get(), other.byteCount_);
}

std::uint32_t Bitfield::FindNext(int mode, const Bitfield& other, std::uint32_t start, bool wrap) const {
  if ((mode != kOtherHasThisLacks && mode != kThisHasOtherLacks) || other.byteCount_ != byteCount_ ||
      bitCount_ == 0)
    return bitCount_;
  std::uint32_t index = start < bitCount_ ? start : (wrap ? 0 : bitCount_);
  for (std::uint32_t examined = 0; examined < bitCount_ && index < bitCount_; ++examined) {
    const bool mine = Test(index);
    const bool theirs = other.Test(index);
    if (mode == kOtherHasThisLacks ? (theirs && !mine) : (mine && !theirs)) return index;
    ++index;
    if (index == bitCount_ && wrap) index = 0;
  }
  return bitCount_;
}

std::uint32_t Bitfield::PickRandom(int kind) const {
  return PickRandom(kind, ThreadRandom);
}

std::uint32_t Bitfield::PickRandom(int kind, const RandomSource& random) const {
  if (byteCount_ == 0 || bitCount_ == 0) return bitCount_;
  if (kind == kAnyBit) return random() % bitCount_;
  if (kind != kClearBit && kind != kSetBit) return bitCount_;
  const std::uint8_t skip = kind == kClearBit ? 0xFF : 0x00;
  const std::uint32_t first = random() % byteCount_;
  std::uint32_t at = first;
  do {
    const std::uint8_t valid = at + 1 == byteCount_ ? lastByteMask_ : 0xFF;
    const std::uint8_t byte = data_[at];
    // Only the valid bits of the last byte count.
    if ((byte & valid) != (skip & valid)) {
      for (std::uint32_t bit = 0; bit < 8; ++bit) {
        const auto mask = static_cast<std::uint8_t>(0x80u >> bit);
        if ((valid & mask) == 0) break;
        if (((byte & mask) != 0) == (kind == kSetBit)) return at * 8 + bit;
      }
    }
    at = at + 1 == byteCount_ ? 0 : at + 1;
  } while (at != first);
  return bitCount_;
}

}  // namespace Component::Torrent
