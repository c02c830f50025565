#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Yorb::Data {

// Growable byte output shared by the chunk writers. Multi-byte values are
// written little-endian unless the writer was made big-endian.
class StreamWrite {
 public:
  explicit StreamWrite(bool bigEndian = false) : bigEndian_(bigEndian) {}
  virtual ~StreamWrite() = default;
  StreamWrite(const StreamWrite&) = delete;
  StreamWrite& operator=(const StreamWrite&) = delete;

  void WriteBytes(const void* data, std::size_t size) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    if (size != 0) bytes_.insert(bytes_.end(), p, p + size);
  }
  // Room for `size` bytes without growing again.
  void Reserve(std::size_t size) { bytes_.reserve(size); }
  void WriteU16(std::uint32_t value) { WriteUnsigned(value, 2); }
  void WriteU32(std::uint32_t value) { WriteUnsigned(value, 4); }
  void WriteU64(std::uint64_t value) { WriteUnsigned(value, 8); }
  // Writes the low `size` bytes of the value in the writer's byte order.
  void WriteUnsigned(std::uint64_t value, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
      const std::size_t shift = bigEndian_ ? (size - 1 - i) * 8 : i * 8;
      bytes_.push_back(static_cast<std::uint8_t>(value >> shift));
    }
  }
  void Clear() { bytes_.clear(); }

  const std::uint8_t* GetData() const { return bytes_.data(); }
  std::size_t GetSize() const { return bytes_.size(); }
  const std::vector<std::uint8_t>& GetBytes() const { return bytes_; }
  bool IsBigEndian() const { return bigEndian_; }

 private:
  std::vector<std::uint8_t> bytes_;
  bool bigEndian_;
};

}  // namespace Yorb::Data
