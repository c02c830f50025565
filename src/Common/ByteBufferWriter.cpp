#include "src/Common/ByteBufferWriter.h"

#include <cstring>

#include "src/Memory/AllocationTag.h"
#include "src/Memory/MemorySpace.h"

namespace YORB::Ulka::Engine::Common {

namespace {
constexpr const char* kCategory = "Ulka.Engine.Allocator";
constexpr std::uint32_t kDefaultAlignment = 16;
}  // namespace

void ByteBufferWriter::Init() {
  first_ = last_ = end_ = nullptr;
  unused_ = 0;
  cursor_ = 0;
}

bool ByteBufferWriter::Resize(std::size_t size) {
  const std::size_t used = Size();
  if (size > Capacity()) {
    // The engine containers' rule: grow by half, or to the size when more.
    std::size_t capacity = Capacity() + Capacity() / 2;
    if (capacity < size) capacity = size;
    auto* storage = static_cast<std::uint8_t*>(
        Memory::AllocateFromGlobalSpace(capacity, Memory::AllocationTag{kDefaultAlignment, kCategory}));
    if (!storage) return false;
    if (used) std::memcpy(storage, first_, used);
    if (first_) Memory::FreeEngineBlock(first_);
    first_ = storage;
    last_ = storage + used;
    end_ = storage + capacity;
  }
  if (size > used) std::memset(first_ + used, 0, size - used);
  last_ = first_ + size;
  cursor_ = 0;
  return true;
}

std::uint8_t* ByteBufferWriter::Claim(std::size_t length, std::uint32_t exponent, std::size_t* rounded) {
  const std::size_t size = Size();
  const std::size_t start = static_cast<std::size_t>(cursor_) + PaddingFor(cursor_, exponent);
  const std::size_t mask = (std::size_t{1} << exponent) - 1;
  if (length > size) return nullptr;  // also keeps the rounding below from overflowing
  *rounded = (length + mask) & ~mask;
  if (start > size || *rounded > size - start) return nullptr;
  return first_ + start;
}

void* ByteBufferWriter::Write(const void* source, std::size_t length) {
  return WriteAligned(source, length, 0);
}

void* ByteBufferWriter::Reserve(std::size_t length) {
  return ReserveAligned(length, 0);
}

void* ByteBufferWriter::WriteAligned(const void* source, std::size_t length, std::uint32_t exponent) {
  std::size_t rounded = 0;
  std::uint8_t* target = Claim(length, exponent, &rounded);
  if (!target) return nullptr;
  if (length) std::memcpy(target, source, length);
  if (rounded > length) std::memset(target + length, 0, rounded - length);
  cursor_ = static_cast<std::uint32_t>(target - first_ + rounded);
  return target;
}

void* ByteBufferWriter::ReserveAligned(std::size_t length, std::uint32_t exponent) {
  std::size_t rounded = 0;
  std::uint8_t* target = Claim(length, exponent, &rounded);
  if (!target) return nullptr;
  cursor_ = static_cast<std::uint32_t>(target - first_ + rounded);
  return target;
}

void ByteBufferWriter::Free() {
  if (first_) Memory::FreeEngineBlock(first_);
  Init();
}

}  // namespace YORB::Ulka::Engine::Common
