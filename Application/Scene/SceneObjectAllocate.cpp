#include "Application/Scene/SceneObjectAllocate.h"

#include <cstdint>

#include "src/Memory/CurrentSpaceStack.h"

namespace Application::Scene {

namespace {
constexpr std::uint32_t kSceneObjectAlignment = 16;
}

void* SceneObjectAllocate(std::size_t size) {
  // The space is looked up on every call, not kept: memory start-up may run
  // more than once in one process (tests), and a kept space would outlive it.
  return YORB::Ulka::Engine::Memory::AllocateFromCurrentSpace(
      size, YORB::Ulka::Engine::Memory::AllocationTag{kSceneObjectAlignment, kSceneObjectCategory});
}

}  // namespace Application::Scene
