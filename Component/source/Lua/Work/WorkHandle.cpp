#include "Component/source/Lua/Work/WorkHandle.h"

#include <algorithm>
#include <cstring>

#include "Component/source/Lua/Work/WorkHolder.h"

namespace Component::Lua::GameEngine {

namespace {

constexpr std::uint32_t kLargestPiece = 0xFFFF;

void PutLittle(std::uint8_t* out, std::uint64_t value, std::size_t width) {
  for (std::size_t i = 0; i < width; ++i) out[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint64_t GetLittle(const std::uint8_t* in, std::size_t width) {
  std::uint64_t value = 0;
  for (std::size_t i = width; i-- > 0;) value = (value << 8) | in[i];
  return value;
}

}  // namespace

WorkHolder* WorkHandle::TakeHolder() {
  WorkHolder* holder = holder_;
  holder_ = nullptr;
  return holder;
}

IndividualIndex WorkHandle::GetOwnerIndex() const {
  return holder_ == nullptr ? kInvalidIndividualIndex : holder_->GetOwnerIndex();
}

void WorkHandle::AddReference(ControlInstance& instance) const {
  ++instance.GetWorkRefs()[holder_];
}

void WorkHandle::ReleaseReference(ControlInstance& instance) const {
  if (!instance.HasWorkRefs()) return;
  WorkReferenceCounts& refs = instance.GetWorkRefs();
  auto it = refs.find(holder_);
  if (it == refs.end()) return;
  if (--it->second == 0) refs.erase(it);
}

bool WorkHandle::HasReference(ControlInstance& instance) const {
  return instance.HasWorkRefs() && instance.GetWorkRefs().count(holder_) != 0;
}

bool WorkHandle::WriteRaw(const WorkPlace& place, const void* src, std::uint32_t size) const {
  const std::uint32_t offset = ByteOffsetOf(place.bitOffset);
  const auto* bytes = static_cast<const std::uint8_t*>(src);
  if (size <= kLargestPiece) {
    return holder_->Write(place.area, place.workSlot, offset, bytes, static_cast<std::uint16_t>(size));
  }
  bool changed = false;
  for (std::uint32_t done = 0; done < size;) {
    const std::uint32_t piece = std::min(kLargestPiece, size - done);
    changed = holder_->Write(place.area, place.workSlot, offset + done, bytes + done,
                             static_cast<std::uint16_t>(piece)) ||
              changed;
    done += piece;
  }
  return changed;
}

void WorkHandle::ReadRaw(const WorkPlace& place, void* dest, std::uint32_t size) const {
  const std::uint32_t offset = ByteOffsetOf(place.bitOffset);
  auto* bytes = static_cast<std::uint8_t*>(dest);
  if (size <= kLargestPiece) {
    holder_->Read(place.area, place.workSlot, bytes, offset, static_cast<std::uint16_t>(size));
    return;
  }
  for (std::uint32_t done = 0; done < size;) {
    const std::uint32_t piece = std::min(kLargestPiece, size - done);
    holder_->Read(place.area, place.workSlot, bytes + done, offset + done, static_cast<std::uint16_t>(piece));
    done += piece;
  }
}

bool WorkHandle::WriteBit(const WorkPlace& place, bool value) const {
  return holder_->SetBit(place.area, place.workSlot, place.bitOffset / 8,
                         static_cast<std::uint8_t>(place.bitOffset % 8), value);
}

bool WorkHandle::ReadBit(const WorkPlace& place) const {
  return holder_->GetBit(place.area, place.workSlot, place.bitOffset / 8,
                         static_cast<std::uint8_t>(place.bitOffset % 8));
}

bool WorkHandle::Write8(const WorkPlace& place, std::uint32_t value) const {
  const auto byte = static_cast<std::uint8_t>(value);
  return WriteRaw(place, &byte, 1);
}

std::uint8_t WorkHandle::Read8(const WorkPlace& place) const {
  std::uint8_t byte = 0;
  ReadRaw(place, &byte, 1);
  return byte;
}

bool WorkHandle::Write16(const WorkPlace& place, std::uint32_t value) const {
  std::uint8_t bytes[2];
  PutLittle(bytes, value, 2);
  return WriteRaw(place, bytes, 2);
}

std::uint16_t WorkHandle::Read16(const WorkPlace& place) const {
  std::uint8_t bytes[2] = {};
  ReadRaw(place, bytes, 2);
  return static_cast<std::uint16_t>(GetLittle(bytes, 2));
}

bool WorkHandle::Write24(const WorkPlace& place, std::uint32_t value) const {
  const std::uint8_t bytes[3] = {static_cast<std::uint8_t>(value >> 16),
                                 static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)};
  return WriteRaw(place, bytes, 3);
}

std::uint32_t WorkHandle::Read24(const WorkPlace& place) const {
  std::uint8_t bytes[3] = {};
  ReadRaw(place, bytes, 3);
  return (std::uint32_t{bytes[0]} << 16) | (std::uint32_t{bytes[1]} << 8) | bytes[2];
}

bool WorkHandle::Write32(const WorkPlace& place, std::uint32_t value) const {
  std::uint8_t bytes[4];
  PutLittle(bytes, value, 4);
  return WriteRaw(place, bytes, 4);
}

std::uint32_t WorkHandle::Read32(const WorkPlace& place) const {
  std::uint8_t bytes[4] = {};
  ReadRaw(place, bytes, 4);
  return static_cast<std::uint32_t>(GetLittle(bytes, 4));
}

bool WorkHandle::WriteFloat(const WorkPlace& place, float value) const {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return Write32(place, bits);
}

float WorkHandle::ReadFloat(const WorkPlace& place) const {
  const std::uint32_t bits = Read32(place);
  float value = 0;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

bool WorkHandle::Write64(const WorkPlace& place, std::uint64_t value) const {
  std::uint8_t bytes[8];
  PutLittle(bytes, value, 8);
  return WriteRaw(place, bytes, 8);
}

std::uint64_t WorkHandle::Read64(const WorkPlace& place) const {
  std::uint8_t bytes[8] = {};
  ReadRaw(place, bytes, 8);
  return GetLittle(bytes, 8);
}

bool WorkHandle::WriteBytes(const WorkPlace& place, const std::vector<std::uint8_t>& bytes) const {
  const std::uint32_t size = ByteSizeOf(place.bitSize);
  if (bytes.size() != size) return false;
  return WriteRaw(place, bytes.data(), size);
}

void WorkHandle::ReadBytes(const WorkPlace& place, std::vector<std::uint8_t>& out) const {
  out.assign(ByteSizeOf(place.bitSize), 0);
  ReadRaw(place, out.data(), static_cast<std::uint32_t>(out.size()));
}

bool WorkHandle::WriteText(const WorkPlace& place, const Yorb::Misc::Utf8String& text) const {
  // A shorter text is padded with zeros, so that no tail of an older one
  // is read back with it.
  std::vector<std::uint8_t> bytes(ByteSizeOf(place.bitSize), 0);
  const std::size_t n = std::min<std::size_t>(bytes.size(), text.GetByteLength());
  std::memcpy(bytes.data(), text.GetBuffer(), n);
  return WriteRaw(place, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
}

Yorb::Misc::Utf8String WorkHandle::ReadText(const WorkPlace& place) const {
  std::vector<char> bytes(ByteSizeOf(place.bitSize) + 1, 0);
  ReadRaw(place, bytes.data(), static_cast<std::uint32_t>(bytes.size() - 1));
  return Yorb::Misc::Utf8String(bytes.data());
}

bool WorkHandle::Fill(const WorkPlace& place, std::uint8_t byte) const {
  const std::vector<std::uint8_t> bytes(ByteSizeOf(place.bitSize), byte);
  return WriteRaw(place, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
}

}  // namespace Component::Lua::GameEngine
