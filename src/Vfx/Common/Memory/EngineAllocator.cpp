#include "src/Vfx/Common/Memory/EngineAllocator.h"

#include <atomic>

#include "src/Memory/MemorySpace.h"
#include "src/Memory/MemoryStartUp.h"
#include "src/Memory/SpaceHolder.h"
#include "src/Vfx/Common/Memory/VfxMemory.h"

namespace YORB::Ulka::Engine::Vfx::Common::Memory {

namespace {

namespace EM = Engine::Memory;

EM::SpaceHolder& IntermediateSlot() {
  static EM::SpaceHolder slot;
  return slot;
}

std::atomic<std::int32_t>& HookCounter() {
  static std::atomic<std::int32_t> counter{0};
  return counter;
}

void* EngineAllocate(std::size_t size, std::int32_t category, std::uint32_t alignment, const char*,
                     const char*, std::int32_t) {
  const char* name = GetVfxMemoryCategoryName(category);
  EM::MemorySpace* space = category == kVfxCategoryIntermediateResource ? IntermediateSlot().Get()
                                                                        : EM::GetEffectsSpaceHolder().Get();
  return space != nullptr ? space->Allocate(size, EM::AllocationTag{alignment, name}) : nullptr;
}

void EngineFree(void* block) {
  if (block != nullptr) EM::FreeEngineBlock(block);
}

std::uint32_t EngineSize(void*) {
  return 0;
}

void EngineHook(std::uint8_t flag) {
  HookCounter().fetch_add(flag == 0 ? 1 : -1, std::memory_order_relaxed);
}

}  // namespace

void InstallEngineEffectsAllocator() {
  VfxSetAllocator(&EngineAllocate, &EngineFree, &EngineSize, &EngineHook);
}

void RegisterEngineEffectsAllocator() {
  EM::SetEffectsAllocatorInstaller(&InstallEngineEffectsAllocator);
}

EM::MemorySpace* GetIntermediateResourceSpace(EM::MemorySpace* rebind) {
  return IntermediateSlot().Get(rebind);
}

std::int32_t GetEngineEffectsHookCount() {
  return HookCounter().load(std::memory_order_relaxed);
}

}  // namespace YORB::Ulka::Engine::Vfx::Common::Memory
