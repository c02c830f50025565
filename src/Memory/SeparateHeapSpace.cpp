#include "src/Memory/SeparateHeapSpace.h"

#include <cstdlib>
#include <cstring>

namespace YORB::Ulka::Engine::Memory::Alternative {

namespace {

void DefaultMove(void* destination, const void* source, std::size_t bytes) {
  std::memmove(destination, source, bytes);
}
void DefaultCopy(void* destination, const void* source, std::size_t bytes) {
  std::memcpy(destination, source, bytes);
}
void NoFill(void*, int, std::size_t) {}

constexpr int kFreedByte = 0xCC;

void* AsPointer(std::uintptr_t address) {
  return reinterpret_cast<void*>(address);
}

}  // namespace

// ---- SeparateHeapBlock ----

SeparateHeapBlock::SeparateHeapBlock(SeparateHeapSpace* space, std::uintptr_t address, std::size_t size,
                                     std::uint32_t alignment, const char* category, bool used)
    : RelocatableBlock(space, nullptr, 0, size, alignment, category), base_(address), used_(used) {}

SeparateHeapBlock::SeparateHeapBlock(SeparateHeapSpace* space, SeparateHeapBlock* parent, std::size_t offset,
                                     std::size_t size, std::uint32_t alignment, const char* category)
    : RelocatableBlock(space, parent, offset, size, alignment, category), base_(0), used_(true) {}

void* SeparateHeapBlock::Address() const {
  ScopedLock lock(space_->Section());
  return AsPointer(static_cast<const SeparateHeapBlock*>(parent_)->base_ + offset_);
}

void* SeparateHeapBlock::Lock() {
  ScopedLock lock(space_->Section());
  CountLock();
  return AsPointer(static_cast<SeparateHeapBlock*>(parent_)->base_ + offset_);
}

void SeparateHeapBlock::Unlock() {
  ScopedLock lock(space_->Section());
  CountUnlock();
}

IHandle* SeparateHeapBlock::CreateChild(std::size_t offset, std::size_t size, std::uint32_t alignment,
                                        const char* category) {
  ScopedLock lock(space_->Section());
  if (!used_) return nullptr;
  auto* top = static_cast<SeparateHeapBlock*>(parent_);
  auto* child =
      space_->NewDescriptor<SeparateHeapBlock>(static_cast<SeparateHeapSpace*>(space_), top, offset_ + offset,
                                               size, BlockAlignment(alignment), category);
  if (child == nullptr) return nullptr;
  top->AdoptChild(child);
  return child;
}

// ---- SeparateHeapSpace ----

SeparateHeapSpace* SeparateHeapSpace::Create(std::size_t regionSize, void* regionMemory, MemorySpace* parent,
                                             FixedAllocatorCompound* descriptors,
                                             FixedAllocatorCompound* listeners, const char* name) {
  if (regionSize == 0) return nullptr;
  void* object = AllocateObject(parent, sizeof(SeparateHeapSpace));
  if (object == nullptr) return nullptr;
  bool owns = false;
  if (regionMemory == nullptr) {
    regionMemory = std::aligned_alloc(16, RoundUp(regionSize, 16));
    if (regionMemory == nullptr) {
      FreeObject(object);
      return nullptr;
    }
    owns = true;
  }
  auto* space =
      ::new (object) SeparateHeapSpace(regionSize, regionMemory, owns, parent, descriptors, listeners, name);
  if (space->blocks_.IsAlone()) {  // no descriptor for the region
    Destroy(space);
    return nullptr;
  }
  return space;
}

void SeparateHeapSpace::Destroy(SeparateHeapSpace* space) {
  if (space == nullptr) return;
  space->~SeparateHeapSpace();
  FreeObject(space);
}

SeparateHeapSpace::SeparateHeapSpace(std::size_t regionSize, void* regionMemory, bool ownsRegion,
                                     MemorySpace* parent, FixedAllocatorCompound* descriptors,
                                     FixedAllocatorCompound* listeners, const char* name)
    : RelocatableSpaceBase(parent, descriptors, listeners, name),
      regionSize_(regionSize),
      regionMemory_(regionMemory),
      ownsRegion_(ownsRegion),
      move_(&DefaultMove),
      copy_(&DefaultCopy),
      fill_(&NoFill),
      debugView_(&blocks_, &debugBlock_) {
  SeparateHeapBlock* whole = NewFree(reinterpret_cast<std::uintptr_t>(regionMemory), regionSize);
  if (whole != nullptr) whole->InsertAfter(&blocks_);
}

SeparateHeapSpace::~SeparateHeapSpace() {
  // Normally only the one free range is left; blocks still allocated go too.
  while (!blocks_.IsAlone()) {
    SeparateHeapBlock* block = At(blocks_.Next());
    block->ReleaseContents();
    DeleteDescriptor(block);
  }
  if (ownsRegion_) std::free(regionMemory_);
}

void SeparateHeapSpace::SetMoveFunction(MoveFunction move) {
  move_ = move != nullptr ? move : &DefaultMove;
}
void SeparateHeapSpace::SetCopyFunction(MoveFunction copy) {
  copy_ = copy != nullptr ? copy : &DefaultCopy;
}
void SeparateHeapSpace::SetFillFunction(FillFunction fill) {
  fill_ = fill != nullptr ? fill : &NoFill;
}

void SeparateHeapSpace::SetHooks(AllocationHook allocation, FreeHook free) {
  allocationHook_.store(allocation, std::memory_order_relaxed);
  freeHook_.store(free, std::memory_order_relaxed);
}

SeparateHeapBlock* SeparateHeapSpace::NewFree(std::uintptr_t address, std::size_t size) {
  return NewDescriptor<SeparateHeapBlock>(this, address, size, 16u, nullptr, false);
}

IHandle* SeparateHeapSpace::Allocate(std::size_t size, std::uint32_t alignment, const char* category) {
  ScopedLock lock(section_);
  const std::uint32_t a16 = BlockAlignment(alignment);
  const std::size_t extent = OccupiedSize(size, a16);
  if (extent < size) return nullptr;  // size too large to round
  // The free range nearest the end of the region that fits.
  for (Link* link = blocks_.Previous(); link != &blocks_; link = link->Previous()) {
    SeparateHeapBlock* range = At(link);
    if (range->used_) continue;
    const std::uintptr_t g = range->base_;
    const std::size_t h = RoundUpAddress(g, a16) - g;
    if (range->size_ < h || range->size_ - h < extent) continue;
    const std::size_t rest = range->size_ - h - extent;
    SeparateHeapBlock* front = nullptr;
    SeparateHeapBlock* tail = nullptr;
    if (h > 0 && (front = NewFree(g, h)) == nullptr) return nullptr;
    if (rest > 0 && (tail = NewFree(g + h + extent, rest)) == nullptr) {
      DeleteDescriptor(front);
      return nullptr;
    }
    // The range's descriptor becomes the block.
    range->base_ = g + h;
    range->size_ = size;
    range->alignment_ = a16;
    range->category_ = category;
    range->used_ = true;
    range->lockCount_ = 0;
    if (front != nullptr) front->InsertBefore(range);
    if (tail != nullptr) tail->InsertAfter(range);
    if (AllocationHook hook = allocationHook_.load(std::memory_order_relaxed)) hook(size, category);
    return range;
  }
  return nullptr;
}

void SeparateHeapSpace::Free(IHandle* handle) {
  if (handle == nullptr) return;
  ScopedLock lock(section_);
  if (handle->Space() != this) return;
  auto* block = static_cast<SeparateHeapBlock*>(handle);
  if (!block->IsTopLevel() || !block->used_) return;  // a child or a range already free
  if (FreeHook hook = freeHook_.load(std::memory_order_relaxed)) hook(block->size_, block->category_);
  const std::size_t occupied = block->Occupied();
  fill_(AsPointer(block->base_), kFreedByte, occupied);
  block->ReleaseContents();
  block->used_ = false;
  block->size_ = occupied;
  block->alignment_ = 16;
  block->category_ = nullptr;
  block->lockCount_ = 0;
  if (IsFree(block->Previous())) {
    SeparateHeapBlock* previous = At(block->Previous());
    previous->size_ += block->size_;
    DeleteDescriptor(block);
    block = previous;
  }
  if (IsFree(block->Next())) {
    SeparateHeapBlock* next = At(block->Next());
    block->size_ += next->size_;
    DeleteDescriptor(next);
  }
}

SeparateHeapBlock* SeparateHeapSpace::NextMovable(Link* from) {
  for (Link* link = from->Next(); link != &blocks_; link = link->Next()) {
    SeparateHeapBlock* block = At(link);
    if (block->used_ && block->lockCount_ == 0) return block;
  }
  return nullptr;
}

SeparateHeapBlock* SeparateHeapSpace::PreviousMovable(Link* from) {
  for (Link* link = from->Previous(); link != &blocks_; link = link->Previous()) {
    SeparateHeapBlock* block = At(link);
    if (block->used_ && block->lockCount_ == 0) return block;
  }
  return nullptr;
}

void SeparateHeapSpace::Compact() {
  ScopedLock lock(section_);
  compacting_ = true;
  ForwardPass();
  compacting_ = false;
}

void SeparateHeapSpace::CompactBothWays() {
  ScopedLock lock(section_);
  compacting_ = true;
  ForwardPass();
  BackwardPass();
  compacting_ = false;
}

void SeparateHeapSpace::NotifyMovable() {
  ScopedLock lock(section_);
  for (Link* link = blocks_.Next(); link != &blocks_; link = link->Next()) {
    SeparateHeapBlock* p = At(link);
    if (p->used_) continue;
    SeparateHeapBlock* q = NextMovable(link);
    if (q == nullptr) return;
    const std::uintptr_t c = p->base_;
    const std::uintptr_t e = c + p->size_;
    const std::uintptr_t b = RoundUpAddress(c, q->alignment_);
    const bool movable = q->Previous() == link ? b < e : b + q->Occupied() <= e;
    if (movable) q->NotifyMoved(0, true);
  }
}

void SeparateHeapSpace::ForwardPass() {
  Link* link = blocks_.Next();
  while (link != &blocks_) {
    SeparateHeapBlock* p = At(link);
    if (p->used_) {
      link = link->Next();
      continue;
    }
    SeparateHeapBlock* q = NextMovable(link);
    if (q == nullptr) return;  // nothing after this range can move
    const std::uintptr_t c = p->base_;
    const std::uintptr_t e = c + p->size_;
    const std::uintptr_t b = RoundUpAddress(c, q->alignment_);
    const std::uintptr_t a = q->base_;
    bool moved = false;
    if (q->Previous() == link) {
      moved = b < e && SlideDown(p, q, b);
    } else {
      moved = b + q->Occupied() <= e && Relocate(p, q, b);
    }
    if (moved) {
      q->NotifyMoved(static_cast<std::ptrdiff_t>(b - a), true);
      link = q->Next();
    } else {
      link = link->Next();
    }
  }
}

void SeparateHeapSpace::BackwardPass() {
  Link* link = blocks_.Previous();
  while (link != &blocks_) {
    SeparateHeapBlock* p = At(link);
    if (p->used_) {
      link = link->Previous();
      continue;
    }
    SeparateHeapBlock* q = PreviousMovable(link);
    if (q == nullptr) return;
    const std::uintptr_t c = p->base_;
    const std::uintptr_t e = c + p->size_;
    const std::size_t occupied = q->Occupied();
    const std::uintptr_t a = q->base_;
    bool moved = false;
    if (q->Next() == link) {
      // The block ends where the range starts: it can slide up by whole alignment units.
      const std::uintptr_t b = a + RoundDownAddress(p->size_, q->alignment_);
      moved = b > a && SlideUp(p, q, b);
      if (moved) q->NotifyMoved(static_cast<std::ptrdiff_t>(b - a), true);
    } else if (p->size_ >= occupied) {
      const std::uintptr_t b = RoundDownAddress(e - occupied, q->alignment_);
      moved = b >= c && Relocate(p, q, b);
      if (moved) q->NotifyMoved(static_cast<std::ptrdiff_t>(b - a), true);
    }
    link = moved ? q->Previous() : link->Previous();
  }
}

bool SeparateHeapSpace::SlideDown(SeparateHeapBlock* p, SeparateHeapBlock* q, std::uintptr_t b) {
  const std::uintptr_t c = p->base_;
  const std::uintptr_t a = q->base_;
  const std::size_t occupied = q->Occupied();
  const std::size_t freed = a - b;  // bytes behind the block's new end
  SeparateHeapBlock* nextFree = IsFree(q->Next()) ? At(q->Next()) : nullptr;
  const bool rangeGone = b == c;
  SeparateHeapBlock* holder = nullptr;
  if (nextFree == nullptr) {
    holder = rangeGone ? p : NewFree(0, 0);
    if (holder == nullptr) return false;
  }
  move_(AsPointer(b), AsPointer(a), occupied);
  q->base_ = b;
  if (nextFree != nullptr) {
    nextFree->base_ = b + occupied;
    nextFree->size_ += freed;
  }
  if (!rangeGone) p->size_ = b - c;
  if (holder != nullptr) {
    holder->base_ = b + occupied;
    holder->size_ = freed;
    holder->InsertAfter(q);
  } else if (rangeGone) {
    DeleteDescriptor(p);
  }
  fill_(AsPointer(b + occupied), kFreedByte, freed);
  return true;
}

bool SeparateHeapSpace::SlideUp(SeparateHeapBlock* p, SeparateHeapBlock* q, std::uintptr_t b) {
  const std::uintptr_t e = p->base_ + p->size_;
  const std::uintptr_t a = q->base_;
  const std::size_t occupied = q->Occupied();
  const std::size_t freed = b - a;  // bytes before the block's new start
  SeparateHeapBlock* previousFree = IsFree(q->Previous()) ? At(q->Previous()) : nullptr;
  const bool rangeGone = b + occupied == e;
  SeparateHeapBlock* holder = nullptr;
  if (previousFree == nullptr) {
    holder = rangeGone ? p : NewFree(0, 0);
    if (holder == nullptr) return false;
  }
  move_(AsPointer(b), AsPointer(a), occupied);
  q->base_ = b;
  if (previousFree != nullptr) previousFree->size_ += freed;
  if (!rangeGone) {
    p->base_ = b + occupied;
    p->size_ = e - p->base_;
  }
  if (holder != nullptr) {
    holder->base_ = a;
    holder->size_ = freed;
    holder->InsertBefore(q);
  } else if (rangeGone) {
    DeleteDescriptor(p);
  }
  fill_(AsPointer(a), kFreedByte, freed);
  return true;
}

bool SeparateHeapSpace::Relocate(SeparateHeapBlock* p, SeparateHeapBlock* q, std::uintptr_t b) {
  const std::uintptr_t c = p->base_;
  const std::uintptr_t e = c + p->size_;
  const std::uintptr_t a = q->base_;
  const std::size_t occupied = q->Occupied();
  const bool front = b > c;
  const bool tail = e > b + occupied;
  SeparateHeapBlock* previousFree = IsFree(q->Previous()) ? At(q->Previous()) : nullptr;
  SeparateHeapBlock* nextFree = IsFree(q->Next()) ? At(q->Next()) : nullptr;
  // Take every descriptor the move needs before changing anything.
  SeparateHeapBlock* extra = nullptr;
  if (front && tail && (extra = NewFree(0, 0)) == nullptr) return false;
  SeparateHeapBlock* old = nullptr;
  if (previousFree == nullptr && nextFree == nullptr && (old = NewFree(a, occupied)) == nullptr) {
    DeleteDescriptor(extra);
    return false;
  }
  copy_(AsPointer(b), AsPointer(a), occupied);
  fill_(AsPointer(a), kFreedByte, occupied);
  // The block's old place becomes free and joins its free neighbours.
  if (previousFree != nullptr) {
    previousFree->size_ += occupied;
    if (nextFree != nullptr) {
      previousFree->size_ += nextFree->size_;
      DeleteDescriptor(nextFree);
    }
  } else if (nextFree != nullptr) {
    nextFree->base_ = a;
    nextFree->size_ += occupied;
  } else {
    old->InsertAfter(q);
  }
  // The block takes the range's place, between what is left of the range.
  q->InsertAfter(p);
  q->base_ = b;
  if (front) {
    p->size_ = b - c;
    if (tail) {
      extra->base_ = b + occupied;
      extra->size_ = e - extra->base_;
      extra->InsertAfter(q);
    }
  } else if (tail) {
    p->base_ = b + occupied;
    p->size_ = e - p->base_;
    p->InsertAfter(q);
  } else {
    DeleteDescriptor(p);
  }
  return true;
}

bool SeparateHeapSpace::CheckIntegrity() {
  ScopedLock lock(section_);
  std::uintptr_t expected = reinterpret_cast<std::uintptr_t>(regionMemory_);
  bool previousFree = false;
  for (Link* link = blocks_.Next(); link != &blocks_; link = link->Next()) {
    SeparateHeapBlock* block = At(link);
    if (block->base_ != expected || !block->IsTopLevel()) return false;
    if (!block->used_) {
      if (block->size_ == 0 || previousFree) return false;
    } else if (block->base_ % block->alignment_ != 0) {
      return false;
    }
    previousFree = !block->used_;
    expected += block->Extent();
  }
  return expected == reinterpret_cast<std::uintptr_t>(regionMemory_) + regionSize_;
}

std::size_t SeparateHeapSpace::FreeBytes() {
  ScopedLock lock(section_);
  std::size_t bytes = 0;
  for (Link* link = blocks_.Next(); link != &blocks_; link = link->Next()) {
    if (!At(link)->used_) bytes += At(link)->size_;
  }
  return bytes;
}

std::size_t SeparateHeapSpace::LargestFreeRange() {
  ScopedLock lock(section_);
  std::size_t largest = 0;
  for (Link* link = blocks_.Next(); link != &blocks_; link = link->Next()) {
    if (!At(link)->used_ && At(link)->size_ > largest) largest = At(link)->size_;
  }
  return largest;
}

std::size_t SeparateHeapSpace::DescriptorCount() {
  ScopedLock lock(section_);
  std::size_t count = 0;
  for (Link* link = blocks_.Next(); link != &blocks_; link = link->Next()) ++count;
  return count;
}

}  // namespace YORB::Ulka::Engine::Memory::Alternative
