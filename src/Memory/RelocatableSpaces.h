#pragma once

#include <cstddef>

#include "src/Memory/ISpace.h"
#include "src/Memory/MemoryStartUp.h"

namespace YORB::Ulka::Engine::Memory::Alternative {

// Byte size of an element of the pool of block descriptors: the largest
// descriptor of the pooled kinds (separate, removable, receivable, detachable).
std::size_t DescriptorElementSize();
// Byte size of an element of the pool of listener and link elements.
std::size_t LinkElementSize();

// Destroys any relocatable space through its kind's destroy routine (null is ignored).
void DestroySpace(ISpace* space);

// The factory through which memory start-up builds and tears down the
// relocatable spaces ("ManagedSpace", "SoundSpace", "AnimationSpace",
// "RemovableSpace", "ReceivableSpace", "DetachableSpace").
const RelocatableSpaceFactory& GetRelocatableSpaceFactory();
// Hands that factory to memory start-up; call before MemoryStartUp.
void InstallRelocatableSpaces();

// The framework's two per-frame transfer steps on a receivable or detachable
// space (other kinds and null are ignored): step 1 copies the pending blocks,
// step 2 delivers the copied ones.
void RunTransferCopy(ISpace* space);
void RunTransferDeliver(ISpace* space);

}  // namespace YORB::Ulka::Engine::Memory::Alternative
