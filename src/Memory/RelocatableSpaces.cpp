#include "src/Memory/RelocatableSpaces.h"

#include <algorithm>

#include "src/Memory/DetachableHeapSpace.h"
#include "src/Memory/ReceivableHeapSpace.h"
#include "src/Memory/RemovableHeapSpace.h"
#include "src/Memory/SeparateHeapSpace.h"
#include "src/Memory/SystemHeapSpace.h"

namespace YORB::Ulka::Engine::Memory::Alternative {

namespace {

ISpace* CreateSystemHeap(const char* name) {
  return SystemHeapSpace::Create(name);
}

ISpace* CreateSeparateHeap(std::size_t size, void* memory, MemorySpace* parent,
                           FixedAllocatorCompound* descriptors, FixedAllocatorCompound* links,
                           const char* name) {
  return SeparateHeapSpace::Create(size, memory, parent, descriptors, links, name);
}

ISpace* CreateRemovable(ISpace* backing, MemorySpace* parent, FixedAllocatorCompound* descriptors,
                        FixedAllocatorCompound* links, const char* name) {
  return RemovableHeapSpace::Create(backing, parent, descriptors, links, name);
}

ISpace* CreateReceivable(MemorySpace* parent, FixedAllocatorCompound* descriptors,
                         FixedAllocatorCompound* links, const char* name) {
  return ReceivableHeapSpace::Create(nullptr, nullptr, parent, descriptors, links, name);
}

ISpace* CreateDetachable(MemorySpace* parent, FixedAllocatorCompound* descriptors,
                         FixedAllocatorCompound* links, const char* name) {
  return DetachableHeapSpace::Create(nullptr, nullptr, nullptr, parent, descriptors, links, name);
}

void SetHooksOf(ISpace* space, AllocationHook allocation, FreeHook free) {
  if (space != nullptr) space->SetHooks(allocation, free);
}

}  // namespace

std::size_t DescriptorElementSize() {
  return std::max({sizeof(SeparateHeapBlock), sizeof(RemovableHeapBlock), sizeof(ReceivableHeapBlock),
                   sizeof(DetachableHeapBlock)});
}

std::size_t LinkElementSize() {
  return sizeof(HandleListenerElement);
}

void DestroySpace(ISpace* space) {
  if (space == nullptr) return;
  switch (space->Kind()) {
    case RelocatableKind::kSeparateHeap:
      SeparateHeapSpace::Destroy(static_cast<SeparateHeapSpace*>(space));
      break;
    case RelocatableKind::kRemovableHeap:
      RemovableHeapSpace::Destroy(static_cast<RemovableHeapSpace*>(space));
      break;
    case RelocatableKind::kReceivableHeap:
      ReceivableHeapSpace::Destroy(static_cast<ReceivableHeapSpace*>(space));
      break;
    case RelocatableKind::kDetachableHeap:
      DetachableHeapSpace::Destroy(static_cast<DetachableHeapSpace*>(space));
      break;
    case RelocatableKind::kSystemHeap:
      SystemHeapSpace::Destroy(static_cast<SystemHeapSpace*>(space));
      break;
  }
}

const RelocatableSpaceFactory& GetRelocatableSpaceFactory() {
  static const RelocatableSpaceFactory factory{
      DescriptorElementSize(), LinkElementSize(), &CreateSystemHeap, &CreateSeparateHeap, &CreateRemovable,
      &CreateReceivable,       &CreateDetachable, &DestroySpace,     &SetHooksOf,
  };
  return factory;
}

void InstallRelocatableSpaces() {
  SetRelocatableSpaceFactory(&GetRelocatableSpaceFactory());
}

void RunTransferCopy(ISpace* space) {
  if (ITransferSpace* transfer = AsTransferSpace(space)) transfer->CopyPending();
}

void RunTransferDeliver(ISpace* space) {
  if (ITransferSpace* transfer = AsTransferSpace(space)) transfer->DeliverCopied();
}

}  // namespace YORB::Ulka::Engine::Memory::Alternative
