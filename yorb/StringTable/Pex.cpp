#include "yorb/StringTable/Pex.h"

#include <algorithm>
#include <cstring>

namespace Yorb::StringTable {

namespace {

// Least-significant-bit-first reader over a byte range.
class BitReader {
 public:
  BitReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  // False when the stream has no more bits (the value is then incomplete).
  bool Read(int bits, std::uint32_t* value) {
    std::uint32_t result = 0;
    for (int i = 0; i < bits; ++i) {
      if (bit_ / 8 >= size_) return false;
      result |= static_cast<std::uint32_t>((data_[bit_ / 8] >> (bit_ % 8)) & 1u) << i;
      ++bit_;
    }
    *value = result;
    return true;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t bit_ = 0;
};

std::uint32_t ReadU32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

}  // namespace

bool HasPexMagic(const std::uint8_t* resource, std::size_t size) {
  if (resource == nullptr || size < 4) return false;
  auto upper = [](std::uint8_t c) { return c >= 'a' && c <= 'z' ? static_cast<std::uint8_t>(c - 32) : c; };
  return upper(resource[0]) == 'P' && upper(resource[1]) == 'E' && upper(resource[2]) == 'X' &&
         resource[3] == 0;
}

std::uint32_t PexUnpackedSize(const std::uint8_t* resource) {
  return ReadU32(resource + 4);
}

void UnpackPex(const std::uint8_t* resource, std::uint8_t* work) {
  const std::uint32_t unpacked = PexUnpackedSize(resource);
  std::memset(work, 0, kPexWindowSize);
  // The trusted form: no end is known, so the reader is given the largest range.
  BitReader reader(resource + kPexHeaderSize, SIZE_MAX - reinterpret_cast<std::uintptr_t>(resource));
  std::size_t write = kPexWindowSize;
  const std::size_t end = kPexWindowSize + unpacked;
  while (write < end) {
    std::uint32_t flag = 0;
    reader.Read(1, &flag);
    if (flag == 0) {
      std::uint32_t literal = 0;
      reader.Read(8, &literal);
      work[write++] = static_cast<std::uint8_t>(literal);
    } else {
      std::uint32_t position = 0, length = 0;
      reader.Read(12, &position);
      reader.Read(4, &length);
      for (std::uint32_t i = 0; i < length + kPexMinMatch; ++i) {
        work[write] = work[write - kPexWindowSize + position];
        ++write;
      }
    }
  }
  std::memmove(work, work + kPexWindowSize, unpacked);
}

bool UnpackPexChecked(const std::uint8_t* resource, std::size_t size, std::vector<std::uint8_t>* out) {
  if (out == nullptr) return false;
  out->clear();
  if (size < 8 || !HasPexMagic(resource, size)) return false;
  const std::uint32_t unpacked = PexUnpackedSize(resource);
  if (unpacked > kPexMaxUnpackedSize) return false;
  if (unpacked == 0) return true;
  if (size < kPexHeaderSize) return false;
  // Every item takes at least 9 bits and yields at most kPexMaxMatch bytes: a
  // header claiming more than its stream can hold is refused before the
  // buffer for it is allocated.
  const std::uint64_t streamBits = std::uint64_t{size - kPexHeaderSize} * 8;
  if (unpacked > streamBits / 9 * kPexMaxMatch) return false;
  BitReader reader(resource + kPexHeaderSize, size - kPexHeaderSize);
  std::vector<std::uint8_t> work(kPexWindowSize + unpacked + kPexMaxMatch, 0);
  std::size_t write = kPexWindowSize;
  const std::size_t end = kPexWindowSize + unpacked;
  while (write < end) {
    std::uint32_t flag = 0;
    if (!reader.Read(1, &flag)) return false;
    if (flag == 0) {
      std::uint32_t literal = 0;
      if (!reader.Read(8, &literal)) return false;
      work[write++] = static_cast<std::uint8_t>(literal);
    } else {
      std::uint32_t position = 0, length = 0;
      if (!reader.Read(12, &position) || !reader.Read(4, &length)) return false;
      for (std::uint32_t i = 0; i < length + kPexMinMatch; ++i) {
        work[write] = work[write - kPexWindowSize + position];
        ++write;
      }
    }
  }
  out->assign(work.begin() + kPexWindowSize, work.begin() + static_cast<long>(end));
  return true;
}

}  // namespace Yorb::StringTable
