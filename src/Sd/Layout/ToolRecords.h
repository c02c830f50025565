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

// Writes the fields of one record into a buffer of known size, in the
// tool's byte order; a field that would not fit is left out.
class ToolRecordWriter {
 public:
  ToolRecordWriter(std::uint8_t* record, std::size_t size, bool swap)
      : record_(record), size_(size), swap_(swap) {}

  bool Has(std::size_t offset, std::size_t bytes) const { return offset <= size_ && bytes <= size_ - offset; }
  void U8(std::size_t offset, std::uint8_t v) {
    if (Has(offset, 1)) record_[offset] = v;
  }
  void U16(std::size_t offset, std::uint16_t v) {
    if (swap_) v = static_cast<std::uint16_t>(v >> 8 | v << 8);
    if (Has(offset, sizeof v)) std::memcpy(record_ + offset, &v, sizeof v);
  }
  void U32(std::size_t offset, std::uint32_t v) {
    if (swap_) v = __builtin_bswap32(v);
    if (Has(offset, sizeof v)) std::memcpy(record_ + offset, &v, sizeof v);
  }
  void U64(std::size_t offset, std::uint64_t v) {
    if (swap_) v = __builtin_bswap64(v);
    if (Has(offset, sizeof v)) std::memcpy(record_ + offset, &v, sizeof v);
  }
  void I32(std::size_t offset, std::int32_t v) { U32(offset, static_cast<std::uint32_t>(v)); }
  void F32(std::size_t offset, float v) {
    std::uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    U32(offset, bits);
  }
  // The 16-byte header: type, length, the type's word, 8 zero bytes.
  void Header(std::uint16_t type, std::uint16_t length, std::uint32_t value) {
    if (!Has(0, kToolHeaderSize)) return;
    std::memset(record_, 0, kToolHeaderSize);
    U16(0, type);
    U16(2, length);
    U32(4, value);
  }

 private:
  std::uint8_t* record_;
  std::size_t size_;
  bool swap_;
};

}  // namespace YORB::Ulka::Engine::Sd::Layout

namespace YORB::Ulka::Engine::Sd::Layout {

// Record types of the tool link.
enum class ToolRecordType : std::uint16_t {
  kCreatePage = 1,
  kRemovePage = 2,
  kObjectData = 3,
  kRemoveObject = 4,
  kSettings = 7,
  kReset = 9,
};

// The header every record of the tool link starts with (little-endian in our
// order; swapped field by field when the tool's order differs).
struct ToolRecordHeader {
  std::uint16_t type = 0;
  std::uint16_t length = 0;
  std::uint32_t page = 0;
  std::uint32_t object = 0;
  std::uint32_t reserved = 0;
};
static_assert(sizeof(ToolRecordHeader) == kToolHeaderSize);

// The event codes an object reports to the tool.
enum class ObjectEvent : std::uint16_t {
  kCreated = 1025,
  kDestroyed = 1026,
  kVoiceStarted = 1027,
  kVoiceStopped = 1028,
  kUpdated = 1030,
};

// What an object reports with an event: its place in the listener's frame,
// its sound, identity and voice state.
struct ObjectEventRecord {
  std::uint16_t code = 0;
  std::uint16_t length = 0;
  std::uint32_t reserved0 = 0;
  std::int64_t timeMs = 0;
  std::uint32_t zero = 0;
  std::uint32_t reserved1 = 0;
  float position[3] = {};
  std::int32_t soundId = -1;
  std::int32_t objectId = 0;
  std::int32_t pageId = 0;
  std::uint16_t kind = 0;
  std::uint16_t bus = 0;
  std::uint8_t committed = 0;
  std::uint8_t reserved2[3] = {};
};
static_assert(sizeof(ObjectEventRecord) == 56, "the tool reads 56 bytes");

// The swapped form of a header when the tool's byte order is not ours.
inline ToolRecordHeader SwapToolHeader(const ToolRecordHeader& h, bool swap) {
  if (!swap) return h;
  ToolRecordHeader out;
  out.type = static_cast<std::uint16_t>(h.type >> 8 | h.type << 8);
  out.length = static_cast<std::uint16_t>(h.length >> 8 | h.length << 8);
  out.page = __builtin_bswap32(h.page);
  out.object = __builtin_bswap32(h.object);
  out.reserved = __builtin_bswap32(h.reserved);
  return out;
}

}  // namespace YORB::Ulka::Engine::Sd::Layout
