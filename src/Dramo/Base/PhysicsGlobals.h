#pragma once

#include <cstdint>

#include "src/Dramo/Base/DebugRenderable.h"
#include "src/Dramo/Base/Messages.h"
#include "src/Memory/PhysicsMemoryAllocator.h"

// The physics library's process-wide state: allocator, message handler,
// debug renderer, the scene word, the tasks switch, the initialisation count,
// the random source and the microsecond clock.

namespace YORB::Ulka::Engine::Dramo {

using Base::Memory::IMemoryAllocator;
using Base::Misc::IDebugRenderable;
using Base::Misc::IMessageHandler;

struct PhysicsSettings {
  std::uint32_t word0 = 0;
  std::uint32_t word1 = 0;
  std::uint8_t tasksEnabled = 1;
};

inline constexpr std::int32_t kPhysicsLibraryVersion = 262;

PhysicsSettings& InitPhysicsSettings(PhysicsSettings& settings);
// The first call stores the tasks switch and seeds the random source with the
// calendar time; every call counts.
void InitializePhysics(const PhysicsSettings& settings);
void FinalizePhysics();
std::int32_t GetPhysicsInitializationCount();
bool ArePhysicsTasksEnabled();
std::int32_t GetPhysicsLibraryVersion();

void SetMessageHandler(IMessageHandler* handler);
IMessageHandler* GetMessageHandler();
void SetDebugRenderer(IDebugRenderable* renderer);
IDebugRenderable* GetDebugRenderer();
// Null installs the library's own default allocator again.
void SetMemoryAllocator(IMemoryAllocator* allocator);
IMemoryAllocator* GetMemoryAllocator();

// The 32-bit word the physics scene keeps in the library state.
std::uint32_t GetPhysicsSceneWord();
void SetPhysicsSceneWord(std::uint32_t word);

// The library's own 15-bit pseudo-random source (0 to 32767), so that draws
// do not depend on the run-time library's rand(). Tests fix the seed.
void SeedPhysicsRandom(std::uint32_t seed);
std::int32_t NextPhysicsRandom15();
// (n * r) >> 15 in unsigned 32-bit arithmetic: 0 to n - 1 for n >= 1, 0 for n = 0.
std::int32_t PhysicsRandom(std::int32_t n);

// Counter * 1000000 / frequency; 0 when the machine has no counter (frequency 0).
std::int64_t GetPhysicsMicroseconds();

// The names the IK and solver code use for the same services.
inline IDebugRenderable* GetPhysicsDebugRenderer() {
  return GetDebugRenderer();
}
inline std::int64_t GetTimerMicroseconds() {
  return GetPhysicsMicroseconds();
}
inline std::int32_t RandomBelow(std::int32_t n) {
  return PhysicsRandom(n);
}

}  // namespace YORB::Ulka::Engine::Dramo
