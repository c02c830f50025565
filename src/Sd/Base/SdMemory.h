#pragma once

#include <cstddef>
#include <new>

#include "src/Memory/AllocationTag.h"

namespace YORB::Ulka::Engine::Sd {

// Memory categories of the sound system's objects.
inline constexpr const char* kSoundSystemCategory = "Ulka.Engine.Sd.SoundSystem";
inline constexpr const char* kSoundDriverCategory = "Ulka.Engine.Sd.SoundDriver";
inline constexpr const char* kSoundLayoutCategory = "Ulka.Engine.Sd.SoundLayout";
inline constexpr std::uint32_t kSoundAlignment = 16;

// A block of the process-wide global space; null when it cannot be had.
void* SdAllocate(std::size_t size, const Memory::AllocationTag& tag);
// Frees a block of any engine space; null is ignored.
void SdFree(void* block);

// Base of every sound object: new takes the memory from the global space
// under a sound category (the driver's unless one is named) and yields null
// when none is left; delete gives it back.
class SdMemoryAllocator {
 public:
  static void* operator new(std::size_t size) noexcept;
  static void* operator new(std::size_t size, const char* category) noexcept;
  static void* operator new(std::size_t, void* place) noexcept { return place; }
  static void operator delete(void* block) noexcept;
  static void operator delete(void* block, const char*) noexcept;
  static void operator delete(void*, void*) noexcept {}
};

}  // namespace YORB::Ulka::Engine::Sd
