#include "src/Dramo/RigidDynamics/MeshHolder.h"

#include <cstring>

#include "src/Fw/SceneObject/DefaultCompactionMemory.h"

namespace YORB::Ulka::Engine::Dramo::RigidDynamics {

void MeshHolder::Register(const void* data, ICompactionMemory* compaction) {
  if (handle != 0) {
    buffer.Release();
    handle = 0;
  }
  readerState.reset();
  readerStateOwner = nullptr;
  memory = compaction;
  handle = compaction == nullptr ? 0 : compaction->ToOffset(reinterpret_cast<std::uintptr_t>(data));
}

const std::uint8_t* MeshHolder::Data() const {
  if (memory == nullptr || handle == 0) return nullptr;
  return reinterpret_cast<const std::uint8_t*>(memory->ToAddress(handle));
}

bool MeshHolder::GetBounds(Math::Vector& min, Math::Vector& max) const {
  const std::uint8_t* data = Data();
  if (data == nullptr) return false;
  std::memcpy(&min, data + MeshData::kBounds, sizeof(min));
  std::memcpy(&max, data + MeshData::kBounds + sizeof(min), sizeof(max));
  return true;
}

ICompactionMemory& DefaultMeshCompactionMemory() {
  return Fw::SceneObject::Controllers::DefaultCompactionMemory::Instance();
}

}  // namespace YORB::Ulka::Engine::Dramo::RigidDynamics
