#include "Application/Main/Element/ElementId.h"

namespace Application::Main::Element {

Yorb::Misc::BitIndexAllocator& GetIdPool(std::uint32_t pool) {
  static Yorb::Misc::BitIndexAllocator pools[kPoolCount] = {Yorb::Misc::BitIndexAllocator(kPoolCapacity[0]),
                                                            Yorb::Misc::BitIndexAllocator(kPoolCapacity[1]),
                                                            Yorb::Misc::BitIndexAllocator(kPoolCapacity[2])};
  return pools[pool < kPoolCount ? pool : kPoolCount - 1];
}

std::uint32_t AllocateElementId() {
  Yorb::Misc::BitIndexAllocator& pool = GetIdPool(1);
  const std::uint32_t index = pool.Allocate();
  if (index >= pool.GetCapacity()) return kNullId;
  return MakeId(1, index);
}

bool AcquireElementId(std::uint32_t id) {
  // The null id names no element: it is accepted but holds no pool bit.
  if (id == kNullId) return true;
  const ElementIdSlot slot = SlotOf(id);
  if (slot.pool == ElementIdSlot::kNoPool) return true;
  return GetIdPool(slot.pool).TryMark(slot.index);
}

void ReleaseElementId(std::uint32_t id) {
  const ElementIdSlot slot = SlotOf(id);
  if (id == kNullId || slot.pool == ElementIdSlot::kNoPool) return;
  // Freeing a free index would miscount the pool.
  Yorb::Misc::BitIndexAllocator& pool = GetIdPool(slot.pool);
  if (pool.IsUsed(slot.index)) pool.Free(slot.index);
}

}  // namespace Application::Main::Element
