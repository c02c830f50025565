#include "tools/WorkSync/WorkSyncWriter.h"

#include <algorithm>
#include <cstring>

namespace Tools::WorkSync {

namespace {

Bytes Little(std::uint64_t value, std::size_t width) {
  Bytes out(width);
  for (std::size_t i = 0; i < width; ++i) out[i] = static_cast<std::uint8_t>(value >> (8 * i));
  return out;
}

std::vector<Bytes> Marked(const Bytes& value, std::size_t chunkData) {
  std::vector<Bytes> chunks;
  const std::size_t step = std::max<std::size_t>(chunkData, 1);
  std::size_t at = 0;
  do {
    const std::size_t n = std::min(step, value.size() - at);
    Bytes chunk(value.begin() + static_cast<std::ptrdiff_t>(at),
                value.begin() + static_cast<std::ptrdiff_t>(at + n));
    const bool first = at == 0;
    at += n;
    const bool last = at >= value.size();
    chunk.push_back(first ? kFirstChunk : (last ? kLastChunk : kMiddleChunk));
    chunks.push_back(std::move(chunk));
  } while (at < value.size());
  return chunks;
}

}  // namespace

Bytes Integer8(std::uint8_t value) {
  return {value};
}
Bytes Integer16(std::uint16_t value) {
  return Little(value, 2);
}
Bytes Integer24(std::uint32_t value) {
  return {static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 8),
          static_cast<std::uint8_t>(value)};
}
Bytes Integer32(std::uint32_t value) {
  return Little(value, 4);
}
Bytes Float(float value) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return Little(bits, 4);
}
Bytes IndividualIndex64(std::uint64_t value) {
  return Little(value, 8);
}
Bytes Boolean(bool value) {
  return {static_cast<std::uint8_t>(value ? 1 : 0)};
}

Bytes Integer16Array(const std::vector<std::uint16_t>& values) {
  Bytes out;
  for (std::uint16_t v : values) {
    const Bytes b = Integer16(v);
    out.insert(out.end(), b.begin(), b.end());
  }
  return out;
}

Bytes Integer32Array(const std::vector<std::uint32_t>& values) {
  Bytes out;
  for (std::uint32_t v : values) {
    const Bytes b = Integer32(v);
    out.insert(out.end(), b.begin(), b.end());
  }
  return out;
}

std::vector<Bytes> Chunks(const Bytes& value, std::size_t chunkData) {
  if (value.size() < kChunkedFrom) return {value};
  return Marked(value, chunkData);
}

std::vector<Bytes> PartialChunks(const Bytes& part, std::size_t chunkData) {
  return Marked(part, chunkData);
}

Bytes UpdateRequest(const std::string& first, const std::string& second, std::uint16_t valueA,
                    std::uint16_t valueB, bool withValues) {
  Bytes out;
  if (withValues) {
    out.push_back(0x09);
    const Bytes a = Integer16(valueA);
    const Bytes b = Integer16(valueB);
    out.insert(out.end(), a.begin(), a.end());
    out.insert(out.end(), b.begin(), b.end());
  }
  out.insert(out.end(), first.begin(), first.end());
  out.push_back('/');
  out.insert(out.end(), second.begin(), second.end());
  return out;
}

}  // namespace Tools::WorkSync
