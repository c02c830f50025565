#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace YORB::Ulka::Engine::Sd::Layout {

// Records exchanged with the external sound layout tool begin with this
// 16-byte header: type, length (header included), a type-specific word and
// 8 zero bytes. The tool's byte order may differ from ours.
inline constexpr std::size_t kToolHeaderSize = 16;

// Reads the fields of one record that lies wholly inside its buffer.
class ToolRecordReader {
 public:
  ToolRecordReader(const std::uint8_t* record, std::size_t size, bool swap)
      : record_(record), size_(size), swap_(swap) {}

  std::size_t Size() const { return size_; }
  bool Has(std::size_t offset, std::size_t bytes) const { return offset <= size_ && bytes <= size_ - offset; }
  std::uint8_t U8(std::size_t offset) const { return Has(offset, 1) ? record_[offset] : 0; }
  std::uint16_t U16(std::size_t offset) const {
    std::uint16_t v = 0;
    if (Has(offset, sizeof v)) std::memcpy(&v, record_ + offset, sizeof v);
    return swap_ ? static_cast<std::uint16_t>(v >> 8 | v << 8) : v;
  }
  std::uint32_t U32(std::size_t offset) const {
    std::uint32_t v = 0;
    if (Has(offset, sizeof v)) std::memcpy(&v, record_ + offset, sizeof v);
    return swap_ ? __builtin_bswap32(v) : v;
  }
  std::int32_t I32(std::size_t offset) const { return static_cast<std::int32_t>(U32(offset)); }
  float F32(std::size_t offset) const {
    const std::uint32_t bits = U32(offset);
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
  }

 private:
  const std::uint8_t* record_;
  std::size_t size_;
  bool swap_;
};

}  // namespace YORB::Ulka::Engine::Sd::Layout
