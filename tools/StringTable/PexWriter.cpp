#include "tools/StringTable/PexWriter.h"

#include <algorithm>
#include <cstring>

#include "yorb/StringTable/Pex.h"

namespace StringTable {

using namespace Yorb::StringTable;

namespace {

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

}  // namespace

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
