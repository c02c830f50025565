#include "tools/StringTable/Pex.h"

#include <algorithm>
#include <cstring>

namespace StringTable {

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

class BitWriter {
 public:
  void Write(std::uint32_t value, int bits) {
    for (int i = 0; i < bits; ++i) {
      if (bit_ % 8 == 0) bytes_.push_back(0);
      bytes_.back() |= static_cast<std::uint8_t>(((value >> i) & 1u) << (bit_ % 8));
      ++bit_;
    }
  }
  std::vector<std::uint8_t>& Bytes() { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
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

std::vector<std::uint8_t> PackPex(const std::vector<std::uint8_t>& data) {
  const std::size_t size = data.size();
  // Byte at a source index; the window before the data reads as zeros.
  auto at = [&](long index) -> std::uint8_t { return index < 0 ? 0 : data[static_cast<std::size_t>(index)]; };

  // Hash chains over byte pairs find earlier occurrences quickly.
  constexpr int kChainLimit = 512;
  std::vector<long> head(65536, -1);
  std::vector<long> previous(size, -1);
  auto insert = [&](std::size_t position) {
    if (position + 1 >= size) return;
    std::size_t key = static_cast<std::size_t>(data[position]) << 8 | data[position + 1];
    previous[position] = head[key];
    head[key] = static_cast<long>(position);
  };

  BitWriter writer;
  std::size_t n = 0;
  while (n < size) {
    const int limit = static_cast<int>(std::min<std::size_t>(kPexMaxMatch, size - n));
    int bestLength = 0;
    long bestDistance = 0;
    auto consider = [&](long distance) {
      long source = static_cast<long>(n) - distance;
      int length = 0;
      while (length < limit && at(source + length) == data[n + static_cast<std::size_t>(length)]) ++length;
      if (length > bestLength) {
        bestLength = length;
        bestDistance = distance;
      }
    };
    if (limit >= kPexMinMatch) {
      if (n + 1 < size) {
        std::size_t key = static_cast<std::size_t>(data[n]) << 8 | data[n + 1];
        int steps = 0;
        for (long candidate = head[key]; candidate >= 0 && steps < kChainLimit && bestLength < limit;
             candidate = previous[static_cast<std::size_t>(candidate)], ++steps) {
          long distance = static_cast<long>(n) - candidate;
          if (distance > static_cast<long>(kPexWindowSize)) break;
          consider(distance);
        }
      }
      // Near the start the zero-filled window can serve a run of zeros.
      if (data[n] == 0 && n < kPexWindowSize && bestLength < limit) {
        consider(static_cast<long>(kPexWindowSize));
        consider(static_cast<long>(n) + 1);
      }
    }
    if (bestLength >= kPexMinMatch) {
      writer.Write(1, 1);
      writer.Write(static_cast<std::uint32_t>(kPexWindowSize - static_cast<std::size_t>(bestDistance)), 12);
      writer.Write(static_cast<std::uint32_t>(bestLength - kPexMinMatch), 4);
      for (int i = 0; i < bestLength; ++i) insert(n + static_cast<std::size_t>(i));
      n += static_cast<std::size_t>(bestLength);
    } else {
      writer.Write(0, 1);
      writer.Write(data[n], 8);
      insert(n);
      ++n;
    }
  }

  const std::vector<std::uint8_t>& stream = writer.Bytes();
  std::vector<std::uint8_t> resource(kPexHeaderSize + stream.size(), 0);
  std::copy(stream.begin(), stream.end(), resource.begin() + kPexHeaderSize);
  resource[0] = 'P';
  resource[1] = 'E';
  resource[2] = 'X';
  const auto unpacked = static_cast<std::uint32_t>(size);
  for (int i = 0; i < 4; ++i)
    resource[4 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(unpacked >> (8 * i));
  return resource;
}

}  // namespace StringTable
