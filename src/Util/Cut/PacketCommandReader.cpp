#include "src/Util/Cut/PacketCommandReader.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace YORB::Ulka::Util::Cut::CutToolCommunicator {

bool PacketCommandReader::Keep(const void* bytes, std::size_t count) {
  first_ = inline_;
  if (count == 0) return true;
  if (bytes == nullptr) return false;
  if (count > kInlineSize) {
    if (!copy_.Resize(count)) return false;
    first_ = copy_.Data();
  }
  std::memcpy(const_cast<char*>(first_), bytes, count);
  size_ = count;
  return true;
}

PacketCommandReader::PacketCommandReader(const void* bytes, std::size_t count) {
  copyValid_ = Keep(bytes, count);
  LocateName();
}

PacketCommandReader::PacketCommandReader(ToolBlockRef block, const std::uint8_t* bytes, std::size_t count)
    : block_(std::move(block)) {
  const bool held = block_ && block_.Get()->Holds(bytes, count);
  first_ = held ? reinterpret_cast<const char*>(bytes) : inline_;
  size_ = held ? count : 0;
  if (!held) block_.Reset();
  LocateName();
}

PacketCommandReader::PacketCommandReader(const PacketCommandReader& other) {
  copyValid_ = Keep(other.first_, other.size_) && other.copyValid_;
  LocateName();
  position_ = std::min(other.position_, std::max<std::size_t>(size_, kNameOffset));
  if (other.run_) {
    SetPlacedRest(ToolPlacementRef::Share(other.run_.Get()), other.placed_, other.placedLength_);
    placedCount_ = other.placedCount_;
    counterAt_ = other.counterAt_;
  }
}

void PacketCommandReader::SetPlacedRest(ToolPlacementRef run, const std::uint8_t* placed,
                                        std::size_t length) {
  run_ = std::move(run);
  placed_ = run_ ? placed : nullptr;
  placedLength_ = run_ && placed != nullptr ? length : 0;
}

bool PacketCommandReader::AppendPlaced(const std::uint8_t* bytes, std::size_t count, ToolPlacementRun* run,
                                       const std::uint8_t* placed, std::size_t length,
                                       std::size_t counterAt) {
  if (!run_ || run != run_.Get() || placed_ == nullptr || length != placedLength_ || length == 0 ||
      bytes == nullptr || count != size_ || counterAt + 2 > count || !copyValid_)
    return false;
  if (placedCount_ > 1 && counterAt != counterAt_) return false;
  if (placed != placed_ + placedCount_ * placedLength_) return false;
  const auto* own = reinterpret_cast<const std::uint8_t*>(first_);
  const auto expected = static_cast<std::uint16_t>((own[counterAt] | own[counterAt + 1] << 8) + placedCount_);
  if (bytes[counterAt] != (expected & 0xFF) || bytes[counterAt + 1] != (expected >> 8) ||
      std::memcmp(bytes, own, counterAt) != 0 ||
      std::memcmp(bytes + counterAt + 2, own + counterAt + 2, count - counterAt - 2) != 0)
    return false;
  counterAt_ = counterAt;
  ++placedCount_;
  return true;
}

void PacketCommandReader::LocateName() {
  position_ = kNameOffset;
  name_ = "";
  if (size_ <= kNameOffset) return;
  const std::size_t n = static_cast<std::uint8_t>(first_[kNameOffset]);
  // The name field counts its own length byte; the text ends at its first
  // zero byte or at the field's (or the packet's) end. A copy keeps the name
  // terminated even when the packet's own bytes do not.
  const std::size_t fieldEnd = std::min(size_, kNameOffset + std::max<std::size_t>(n, 1));
  const char* text = first_ + kNameOffset + 1;
  const std::size_t room = fieldEnd - (kNameOffset + 1);
  const std::size_t length = strnlen(text, room);
  if (length < room) {
    // Terminated inside its field: the name is read in place.
    name_ = text;
  } else {
    nameStorage_.assign(text, length);
    name_ = nameStorage_.c_str();
  }
  position_ = std::min(size_, kNameOffset + n);
}

void PacketCommandReader::Read(void* out, std::size_t count) {
  auto* bytes = static_cast<std::uint8_t*>(out);
  const std::size_t present = position_ < size_ ? std::min(count, size_ - position_) : 0;
  if (present > 0) std::memcpy(bytes, first_ + position_, present);
  std::memset(bytes + present, 0, count - present);
  position_ += present;
}

std::uint8_t PacketCommandReader::ReadByte() {
  std::uint8_t b[1];
  Read(b, 1);
  return b[0];
}

std::uint16_t PacketCommandReader::ReadUInt16() {
  std::uint8_t b[2];
  Read(b, 2);
  return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
}

std::uint32_t PacketCommandReader::ReadUInt32() {
  std::uint8_t b[4];
  Read(b, 4);
  return static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
         (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
}

std::uint64_t PacketCommandReader::ReadUInt64() {
  const std::uint64_t low = ReadUInt32();
  const std::uint64_t high = ReadUInt32();
  return low | (high << 32);
}

float PacketCommandReader::ReadFloat() {
  const std::uint32_t bits = ReadUInt32();
  float value = 0;
  std::memcpy(&value, &bits, sizeof(value));
  return value;
}

double PacketCommandReader::ReadDouble() {
  const std::uint64_t bits = ReadUInt64();
  double value = 0;
  std::memcpy(&value, &bits, sizeof(value));
  return value;
}

void PacketCommandReader::ReadString(std::string& out) {
  out.clear();
  const std::size_t n = ReadByte();
  if (n <= 1) return;
  const std::size_t want = n - 1;
  const std::size_t start = std::min(position_, size_);
  const std::size_t present = std::min(want, size_ - start);
  const char* text = first_ + start;
  out.assign(text, strnlen(text, present));
  position_ = start + present;
}

void PacketCommandReader::ReadBytesInPlace(const char*& data, std::size_t& size) {
  data = nullptr;
  size = 0;
  const std::size_t n = ReadUInt16();
  if (n < 2) return;
  if (placed_ != nullptr && position_ == size_) {
    size = std::min(n - 2, placedLength_);
    data = reinterpret_cast<const char*>(placed_);
    return;
  }
  const std::size_t start = std::min(position_, size_);
  size = std::min(n - 2, size_ - start);
  data = first_ + start;
  position_ = start + size;
}

void PacketCommandReader::ReadBytes(ValueArray<char>*& out, std::size_t* dataSize) {
  const std::size_t n = ReadUInt16();
  if (dataSize != nullptr) *dataSize = 0;
  delete out;
  out = nullptr;
  // A length below 2 cannot count its own two bytes: it stands for no data.
  if (n < 2) return;
  auto* array = new ValueArray<char>();
  if (array == nullptr || !array->Resize(n)) {
    delete array;
    // Still consume the field so the fields after it stay in place.
    position_ = std::min(size_, position_ + (n - 2));
    return;
  }
  Read(array->Data(), n - 2);
  array->Data()[n - 2] = 0;
  array->Data()[n - 1] = 0;
  out = array;
  if (dataSize != nullptr) *dataSize = n - 2;
}

}  // namespace YORB::Ulka::Util::Cut::CutToolCommunicator
