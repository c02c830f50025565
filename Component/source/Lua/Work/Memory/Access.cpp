#include "Component/source/Lua/Work/Memory/Access.h"

#include <cstring>

#include "Component/source/Lua/Work/Memory/SharedWorkInterface.h"

namespace Component::Lua::GameEngine::Work::Memory::detail {

namespace {

std::uint8_t BitMask(std::uint8_t bit) {
  return static_cast<std::uint8_t>(1u << bit);
}

std::uint8_t WithBit(std::uint8_t byte, std::uint8_t bit, bool value) {
  return value ? static_cast<std::uint8_t>(byte | BitMask(bit))
               : static_cast<std::uint8_t>(byte & ~BitMask(bit));
}

}  // namespace

void SimpleAccess::Resize(AreaBytes& area, std::uint32_t size) {
  area.resize(size, 0);
}

void SimpleAccess::Read(const AreaBytes& area, void* dest, std::uint32_t offset, std::uint16_t size) {
  if (size != 0) std::memcpy(dest, area.data() + offset, size);
}

bool SimpleAccess::Write(AreaBytes& area, std::uint32_t offset, const void* src, std::uint16_t size,
                         WorkOperatorInterface*) {
  return WriteLocal(area.data() + offset, src, size);
}

bool SimpleAccess::ReplaceOther(std::uint8_t* at, const void* src, std::uint16_t size) {
  return ReplaceBytes(at, src, size);
}

bool SimpleAccess::GetBit(const AreaBytes& area, std::uint32_t offset, std::uint8_t bit) {
  return (area[offset] & BitMask(bit)) != 0;
}

bool SimpleAccess::SetBit(AreaBytes& area, std::uint32_t offset, std::uint8_t bit, bool value,
                          WorkOperatorInterface*) {
  const std::uint8_t updated = WithBit(area[offset], bit, value);
  if (updated == area[offset]) return false;
  area[offset] = updated;
  return true;
}

void SimpleAccess::CopyOut(const AreaBytes& area, AreaBytes& out) {
  out = area;
}

void SimpleAccess::CopyIn(AreaBytes& area, const AreaBytes& in) {
  area = in;
}

bool SimpleAccess::IsEmpty(const AreaBytes& area) {
  return area.empty();
}

std::int16_t SimpleAccess::GetSharedWorkType() const {
  return kNoSharedWork;
}

SimpleAccess& SimpleAccess::Default() {
  static SimpleAccess access;
  return access;
}

bool SharedAccessBase::UsesShared(std::uint32_t offset) {
  return type_ != kNoSharedWork && IsShared(offset);
}

void SharedAccessBase::Read(const AreaBytes& area, void* dest, std::uint32_t offset, std::uint16_t size) {
  if (UsesShared(offset)) {
    ReadShared(dest, offset, size);
  } else {
    SimpleAccess::Read(area, dest, offset, size);
  }
}

bool SharedAccessBase::Write(AreaBytes& area, std::uint32_t offset, const void* src, std::uint16_t size,
                             WorkOperatorInterface* writer) {
  if (!UsesShared(offset)) return SimpleAccess::Write(area, offset, src, size, writer);
  if (size == 0) return false;
  std::vector<std::uint8_t> current(size);
  ReadShared(current.data(), offset, size);
  if (std::memcmp(current.data(), src, size) == 0) return false;
  WriteShared(offset, src, size, writer);
  return true;
}

bool SharedAccessBase::GetBit(const AreaBytes& area, std::uint32_t offset, std::uint8_t bit) {
  if (!UsesShared(offset)) return SimpleAccess::GetBit(area, offset, bit);
  std::uint8_t byte = 0;
  ReadShared(&byte, offset, 1);
  return (byte & BitMask(bit)) != 0;
}

bool SharedAccessBase::SetBit(AreaBytes& area, std::uint32_t offset, std::uint8_t bit, bool value,
                              WorkOperatorInterface* writer) {
  if (!UsesShared(offset)) return SimpleAccess::SetBit(area, offset, bit, value, writer);
  std::uint8_t byte = 0;
  ReadShared(&byte, offset, 1);
  const std::uint8_t updated = WithBit(byte, bit, value);
  if (updated == byte) return false;
  WriteShared(offset, &updated, 1, writer);
  return true;
}

bool SharedSaveAccess::IsShared(std::uint32_t offset) {
  return Provider().IsSaveShared(TypePointer(), offset);
}
void SharedSaveAccess::ReadShared(void* dest, std::uint32_t offset, std::uint16_t size) {
  Provider().ReadSave(dest, TypePointer(), offset, size);
}
void SharedSaveAccess::WriteShared(std::uint32_t offset, const void* src, std::uint16_t size,
                                   WorkOperatorInterface* writer) {
  Provider().WriteSave(TypePointer(), offset, src, size, writer);
}

bool SharedTempAccess::IsShared(std::uint32_t offset) {
  return Provider().IsTempShared(TypePointer(), offset);
}
void SharedTempAccess::ReadShared(void* dest, std::uint32_t offset, std::uint16_t size) {
  Provider().ReadTemp(dest, TypePointer(), offset, size);
}
void SharedTempAccess::WriteShared(std::uint32_t offset, const void* src, std::uint16_t size,
                                   WorkOperatorInterface* writer) {
  Provider().WriteTemp(TypePointer(), offset, src, size, writer);
}

bool SharedSyncAccess::IsShared(std::uint32_t offset) {
  return Provider().IsSyncShared(TypePointer(), offset);
}
void SharedSyncAccess::ReadShared(void* dest, std::uint32_t offset, std::uint16_t size) {
  Provider().ReadSync(dest, TypePointer(), offset, size);
}
void SharedSyncAccess::WriteShared(std::uint32_t offset, const void* src, std::uint16_t size,
                                   WorkOperatorInterface* writer) {
  Provider().WriteSync(TypePointer(), offset, src, size, writer);
}

}  // namespace Component::Lua::GameEngine::Work::Memory::detail
