#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "src/Memory/AllocationTag.h"

namespace YORB::Ulka::Engine::Memory {

class MemorySpace;

namespace Alternative {
class ISpace;
class ITransferSpace;
class FixedAllocatorCompound;
}  // namespace Alternative

// The spaces whose size and memory the program configures before start-up.
// "VideoSpace" is configured here but created by the graphics manager.
enum class ConfiguredSpace { kDefault, kApplication, kDebug, kManaged, kVideo, kSound, kAnimation };

// {byte size, caller memory}. Size 0 without memory: a system-heap space
// (relocatable kinds: a relocatable system-heap space). A size without memory:
// a fixed region taken from the current space ("DefaultSpace" for the later
// ones). Size and memory: a fixed region in that memory, named.
struct SpaceConfiguration {
  std::size_t size = 0;
  void* memory = nullptr;
};

void SetSpaceConfiguration(ConfiguredSpace space, std::size_t size, void* memory);
SpaceConfiguration GetSpaceConfiguration(ConfiguredSpace space);
// A ready-made space used unchanged in place of "DefaultSpace",
// "ApplicationSpace" or "DebugSpace" and not destroyed at shutdown (null: none).
void SetReadyMadeSpace(ConfiguredSpace space, MemorySpace* readyMade);
// Element counts of the two fixed allocators (block descriptors and listener
// or link elements). Defaults 39321 and 52428. Element sizes come from the
// relocatable-space factory.
void SetFixedAllocatorCounts(std::size_t descriptorCount, std::size_t linkCount);
// Sizes of the four raw blocks taken from "DefaultSpace" (index 1 to 4, default 0).
void SetRawBlockSize(int index, std::size_t size);

// Seam through which start-up builds and tears down the relocatable spaces.
// Registered by the relocatable-space code before start-up; without it those
// spaces are not created and their accessors answer null.
struct RelocatableSpaceFactory {
  // sizeof the block descriptor and of the listener element of the
  // relocatable spaces: the two fixed allocators hand out elements this big.
  std::size_t descriptorElementSize;
  std::size_t linkElementSize;
  // A relocatable system-heap space (for "ManagedSpace", "SoundSpace" and
  // "AnimationSpace" configured with size 0 and no memory).
  Alternative::ISpace* (*createSystemHeapSpace)(const char* name);
  // A separate-heap space over (size, memory or null) otherwise.
  Alternative::ISpace* (*createSeparateHeapSpace)(std::size_t size, void* memory, MemorySpace* parent,
                                                  Alternative::FixedAllocatorCompound* descriptors,
                                                  Alternative::FixedAllocatorCompound* links,
                                                  const char* name);
  // "RemovableSpace" over a backing space ("ManagedSpace").
  Alternative::ISpace* (*createRemovableSpace)(Alternative::ISpace* backing, MemorySpace* parent,
                                               Alternative::FixedAllocatorCompound* descriptors,
                                               Alternative::FixedAllocatorCompound* links, const char* name);
  // "ReceivableSpace" and "DetachableSpace", created without source spaces.
  Alternative::ISpace* (*createReceivableSpace)(MemorySpace* parent,
                                                Alternative::FixedAllocatorCompound* descriptors,
                                                Alternative::FixedAllocatorCompound* links, const char* name);
  Alternative::ISpace* (*createDetachableSpace)(MemorySpace* parent,
                                                Alternative::FixedAllocatorCompound* descriptors,
                                                Alternative::FixedAllocatorCompound* links, const char* name);
  // Destroys any relocatable space by its kind.
  void (*destroySpace)(Alternative::ISpace* space);
  // ISpace::SetHooks (statistics).
  void (*setSpaceHooks)(Alternative::ISpace* space, AllocationHook allocation, FreeHook free);
};
// The factory must outlive the memory system (a static object); null removes it.
void SetRelocatableSpaceFactory(const RelocatableSpaceFactory* factory);

// The layout system's memory manager: start-up hands it "DefaultSpace" (not
// owned), shutdown hands it null so that it releases everything.
using LayoutManagerBinder = void (*)(MemorySpace* space, bool owns);
void SetLayoutManagerBinder(LayoutManagerBinder binder);
// The effects engine's installation routine (it installs its allocation callbacks).
using EffectsAllocatorInstaller = void (*)();
void SetEffectsAllocatorInstaller(EffectsAllocatorInstaller installer);

// Creates the program's spaces in their fixed order and binds the holders.
// Run on the main thread before other threads start. False when a space could
// not be created: the message names it, what was created is torn down again,
// and the caller ends the run.
bool MemoryStartUp();
// Reverses MemoryStartUp (leak reports included). Only what start-up created
// is destroyed; start-up may run again afterwards.
void MemoryShutdown();
bool IsMemoryStarted();
// Counts the start-ups and teardowns so far: whoever keeps a conclusion drawn
// from the spaces below sees when it may no longer hold.
std::uint32_t GetMemoryStartUpCount();
// The text of the last start-up failure (empty when none).
const char* MemoryStartUpError();

MemorySpace* GetDefaultSpace();
MemorySpace* GetApplicationSpace();
MemorySpace* GetDebugSpace();
Alternative::ISpace* GetManagedSpace();
Alternative::ISpace* GetSoundSpace();
Alternative::ISpace* GetAnimationSpace();
Alternative::ISpace* GetRemovableSpace();
Alternative::ISpace* GetReceivableSpace();
Alternative::ISpace* GetDetachableSpace();
// The spaces the framework runs the per-frame transfer steps on, in the order
// it serves them (receivable, then detachable); null where a space is absent.
using TransferSpaceList = std::array<Alternative::ITransferSpace*, 2>;
TransferSpaceList GetTransferSpaces();
Alternative::FixedAllocatorCompound* GetDescriptorAllocator();
Alternative::FixedAllocatorCompound* GetLinkAllocator();
// Raw block 1 to 4 (block 1 goes to the graphics manager); null when not configured.
void* GetRawBlock(int index);

// "VideoSpace" is created by the graphics manager, which registers it here so
// that the statistics reach it (null unregisters).
void RegisterVideoSpace(Alternative::ISpace* space);

// A fixed-region space of that size in memory taken from "DefaultSpace" with
// the tag {16, name}; freed at shutdown. Null without "DefaultSpace", when the
// memory cannot be had, or when the list (8 entries) is full.
MemorySpace* RegisterExtraSpace(std::size_t size, const char* name);

// Sets (on) or removes (off) the statistics hooks on every space of the
// memory system. Used by CategoryStatistics::Enable.
void ApplyStatisticsHooks(bool on);

}  // namespace YORB::Ulka::Engine::Memory
