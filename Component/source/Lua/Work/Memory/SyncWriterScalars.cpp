#include "Component/source/Lua/Work/Memory/SyncWriterScalars.h"

#include <algorithm>
#include <cstring>

namespace Component::Lua::GameEngine::Work::Memory {

bool SyncWriterBoolean::Store(const std::uint8_t* data, std::uint16_t size,
                              const SyncWriterLargeDataCheckerInterface*) {
  if (size == 0) {
    Drop(size, 1);
    return false;
  }
  value_ = data[0] != 0 ? 1 : 0;
  return true;
}

void SyncWriterBoolean::Apply() {
  if (GetTarget() != nullptr) GetTarget()->SetBit(GetOffset(), bitIndex_, value_ != 0);
}

bool SyncWriterInteger8::Store(const std::uint8_t* data, std::uint16_t size,
                               const SyncWriterLargeDataCheckerInterface*) {
  if (size == 0) {
    Drop(size, 1);
    return false;
  }
  value_ = data[0];
  return true;
}

void SyncWriterInteger8::Apply() {
  if (GetTarget() != nullptr) GetTarget()->Write(GetOffset(), &value_, 1);
}

bool SyncWriterFixedWidth::Store(const std::uint8_t* data, std::uint16_t size,
                                 const SyncWriterLargeDataCheckerInterface*) {
  if (size != width_) {
    Drop(size, width_);
    return false;
  }
  // Fixed sizes let the copy be a plain load and store.
  switch (width_) {
    case 2:
      std::memcpy(value_, data, 2);
      break;
    case 3:
      std::memcpy(value_, data, 3);
      break;
    case 4:
      std::memcpy(value_, data, 4);
      break;
    case kWidest:
      std::memcpy(value_, data, kWidest);
      break;
    default:
      std::memcpy(value_, data, width_);
      break;
  }
  if (swapped_ && Swaps()) std::reverse(value_, value_ + width_);
  return true;
}

void SyncWriterFixedWidth::Receive(const std::uint8_t* data, std::uint16_t size,
                                   const SyncWriterLargeDataCheckerInterface* checker) {
  if (SyncWriterFixedWidth::Store(data, size, checker)) MarkDirty();
}

void SyncWriterFixedWidth::Flush() {
  if (!IsDirty()) return;
  SyncWriterFixedWidth::Apply();
  ClearDirty();
}

void SyncWriterFixedWidth::Apply() {
  if (GetTarget() != nullptr) GetTarget()->Write(GetOffset(), value_, width_);
}

bool SyncWriterString::Store(const std::uint8_t* data, std::uint16_t size,
                             const SyncWriterLargeDataCheckerInterface*) {
  if (size > declaredSize_) {
    Drop(size, declaredSize_);
    return false;
  }
  bytes_.assign(data, data + size);
  return true;
}

void SyncWriterString::Apply() {
  WriteBytes(GetOffset(), bytes_.data(), bytes_.size());
  bytes_.clear();
}

}  // namespace Component::Lua::GameEngine::Work::Memory
