#pragma once

#include <cstdint>

namespace YORB::Ulka::Engine::Memory {
class MemorySpace;
}

namespace YORB::Ulka::Engine::Vfx::Common::Memory {

// The engine's allocation callbacks for the effects engine: blocks come from
// the engine's memory spaces, tagged with the category's name. Category 14
// (intermediate resources) has a space slot of its own; every other category
// uses the effects space (the effects holder that the memory start-up binds).
// An empty slot takes the engine's global space on first use.
void InstallEngineEffectsAllocator();
// Makes the memory start-up install the callbacks above (call before it).
void RegisterEngineEffectsAllocator();

// The space category 14 allocates from (binds the global space when empty);
// a non-null argument rebinds first.
Engine::Memory::MemorySpace* GetIntermediateResourceSpace(Engine::Memory::MemorySpace* rebind = nullptr);
// The counter of the engine's hook callback (+1 for flag 0, -1 otherwise).
std::int32_t GetEngineEffectsHookCount();

}  // namespace YORB::Ulka::Engine::Vfx::Common::Memory
