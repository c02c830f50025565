#include "src/Memory/ISpace.h"
#include "src/Memory/MemoryStartUp.h"
#include "src/Memory/SystemHeap.h"

namespace YORB::Ulka::Engine::Memory {

Alternative::IHandle* SystemHeap::AllocateHandle(std::size_t size, std::uint32_t alignment,
                                                 const char* name) {
  Alternative::ISpace* space = GetManagedSpace();
  return space != nullptr ? space->Allocate(size, alignment, name) : nullptr;
}

void SystemHeap::ReleaseHandle(Alternative::IHandle* handle) {
  if (handle == nullptr) return;
  Alternative::ISpace* space = handle->Space();
  if (space != nullptr) space->Free(handle);
}

}  // namespace YORB::Ulka::Engine::Memory
