#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Tools::PackedParameters {

using Bytes = std::vector<std::uint8_t>;

// Writes packed parameter blocks as a game server sends them: a tag byte per
// value (0 int, 1 float, 2 text, 3 true, 4 false, 5 nil, 6 actor, 7 item,
// 8 pair with a byte, 9 64-bit value, 10 end), numbers big-endian. It checks
// nothing, so tests can also write cut or malformed blocks.
class PackedBlockWriter {
 public:
  PackedBlockWriter& Integer(std::int32_t value);
  PackedBlockWriter& Float(float value);
  // The text's bytes and a zero byte.
  PackedBlockWriter& Text(const std::string& text);
  PackedBlockWriter& Boolean(bool value);
  PackedBlockWriter& Nil();
  PackedBlockWriter& Actor(std::uint32_t index);
  PackedBlockWriter& Item(std::uint32_t owner, std::uint16_t first, std::uint8_t second);
  PackedBlockWriter& WideValue(std::uint32_t first, std::uint32_t second, std::uint8_t third);
  PackedBlockWriter& LongValue(std::uint64_t value);
  PackedBlockWriter& End();
  // Any bytes, as they are (a bad tag, a cut value).
  PackedBlockWriter& Raw(const Bytes& bytes);

  const Bytes& GetBytes() const { return bytes_; }
  // The bytes zero-padded (or cut) to a fixed block size.
  Bytes Block(std::size_t size) const;

 private:
  void Word(std::uint32_t value);

  Bytes bytes_;
};

}  // namespace Tools::PackedParameters
