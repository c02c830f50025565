#include "tools/PackedParameters/PackedBlockWriter.h"

#include <cstring>

namespace Tools::PackedParameters {

void PackedBlockWriter::Word(std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) bytes_.push_back(static_cast<std::uint8_t>(value >> shift));
}

PackedBlockWriter& PackedBlockWriter::Integer(std::int32_t value) {
  bytes_.push_back(0);
  Word(static_cast<std::uint32_t>(value));
  return *this;
}

PackedBlockWriter& PackedBlockWriter::Float(float value) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  bytes_.push_back(1);
  Word(bits);
  return *this;
}

PackedBlockWriter& PackedBlockWriter::Text(const std::string& text) {
  bytes_.push_back(2);
  bytes_.insert(bytes_.end(), text.begin(), text.end());
  bytes_.push_back(0);
  return *this;
}

PackedBlockWriter& PackedBlockWriter::Boolean(bool value) {
  bytes_.push_back(value ? 3 : 4);
  return *this;
}

PackedBlockWriter& PackedBlockWriter::Nil() {
  bytes_.push_back(5);
  return *this;
}

PackedBlockWriter& PackedBlockWriter::Actor(std::uint32_t index) {
  bytes_.push_back(6);
  Word(index);
  return *this;
}

PackedBlockWriter& PackedBlockWriter::Item(std::uint32_t owner, std::uint16_t first, std::uint8_t second) {
  bytes_.push_back(7);
  Word(owner);
  bytes_.push_back(static_cast<std::uint8_t>(first >> 8));
  bytes_.push_back(static_cast<std::uint8_t>(first));
  bytes_.push_back(second);
  return *this;
}

PackedBlockWriter& PackedBlockWriter::WideValue(std::uint32_t first, std::uint32_t second,
                                                std::uint8_t third) {
  bytes_.push_back(8);
  Word(first);
  Word(second);
  bytes_.push_back(third);
  return *this;
}

PackedBlockWriter& PackedBlockWriter::LongValue(std::uint64_t value) {
  bytes_.push_back(9);
  Word(static_cast<std::uint32_t>(value >> 32));
  Word(static_cast<std::uint32_t>(value));
  return *this;
}

PackedBlockWriter& PackedBlockWriter::End() {
  bytes_.push_back(10);
  return *this;
}

PackedBlockWriter& PackedBlockWriter::Raw(const Bytes& bytes) {
  bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
  return *this;
}

Bytes PackedBlockWriter::Block(std::size_t size) const {
  Bytes block(bytes_);
  block.resize(size, 0);
  return block;
}

}  // namespace Tools::PackedParameters
