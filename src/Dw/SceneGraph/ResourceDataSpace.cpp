#include "src/Dw/SceneGraph/ResourceDataSpace.h"

#include <atomic>
#include <cstring>

#include "src/Memory/SystemHeapSpace.h"

namespace YORB::Ulka::Engine::Dw::SceneGraph::Resource {

namespace {

std::atomic<Memory::Alternative::ISpace*> gOverride{nullptr};

Memory::Alternative::ISpace* SystemHeap() {
  static Memory::Alternative::SystemHeapSpace* const space =
      Memory::Alternative::SystemHeapSpace::Create("SystemHeapSpace");
  return space;
}

}  // namespace

Memory::Alternative::ISpace* GetResourceDataSpace() {
  Memory::Alternative::ISpace* space = gOverride.load();
  return space != nullptr ? space : SystemHeap();
}

void SetResourceDataSpace(Memory::Alternative::ISpace* space) {
  gOverride.store(space);
}

Memory::Alternative::IHandle* CopyIntoDataBlock(const void* data, std::size_t size, const char* category) {
  Memory::Alternative::ISpace* space = GetResourceDataSpace();
  if (size == 0 || data == nullptr || space == nullptr) return nullptr;
  Memory::Alternative::IHandle* handle = space->Allocate(size, 16, category);
  if (handle == nullptr) return nullptr;
  void* target = handle->Lock();
  if (target != nullptr) std::memcpy(target, data, size);
  handle->Unlock();
  return handle;
}

void FreeDataBlock(Memory::Alternative::IHandle* handle) {
  if (handle == nullptr) return;
  Memory::Alternative::ISpace* space = handle->Space();
  if (space == nullptr) space = GetResourceDataSpace();
  if (space != nullptr) space->Free(handle);
}

}  // namespace YORB::Ulka::Engine::Dw::SceneGraph::Resource
