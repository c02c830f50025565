#include "src/Memory/MemorySpace.h"

namespace YORB::Ulka::Engine::Memory {

namespace {
thread_local void* tLastAllocation = nullptr;
}  // namespace

bool MemorySpace::AllocateForThread(MemorySpace* space, std::size_t size) {
  tLastAllocation = nullptr;
  if (space == nullptr) return false;
  tLastAllocation = space->Allocate(size, kThreadAllocationTag);
  return tLastAllocation != nullptr;
}

void* MemorySpace::GetThreadAllocation() {
  return tLastAllocation;
}

}  // namespace YORB::Ulka::Engine::Memory
