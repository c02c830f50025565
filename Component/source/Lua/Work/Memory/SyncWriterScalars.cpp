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
