#include "src/Memory/SystemHeapSpace.h"

#include <cstdlib>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#include "src/Memory/RelocatableBlock.h"

namespace YORB::Ulka::Engine::Memory::Alternative {

namespace {

void* AlignedAllocate(std::size_t bytes, std::size_t alignment) {
  // aligned_alloc wants a size that is a multiple of the alignment.
  return std::aligned_alloc(alignment, RoundUp(bytes == 0 ? 1 : bytes, alignment));
}

// Data blocks from this size up (a loaded model's image, tens of MB) are
// placed on huge-page boundaries and the kernel is asked to back them with
// huge pages: their first touch then faults once per 2 MiB instead of once
// per 4 KiB, which dominated a first load. The memory is an ordinary
// aligned allocation, freed with std::free like every other block.
constexpr std::size_t kHugePageBytes = std::size_t{2} << 20;
constexpr std::size_t kHugePageBlockThreshold = 2 * kHugePageBytes;

void* AllocateData(std::size_t bytes, std::size_t alignment) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  if (bytes >= kHugePageBlockThreshold && alignment <= kHugePageBytes) {
    void* data = AlignedAllocate(bytes, kHugePageBytes);
    // Advice only: without huge pages the block works as before.
    if (data != nullptr) (void)madvise(data, RoundUp(bytes, kHugePageBytes), MADV_HUGEPAGE);
    return data;
  }
#endif
  return AlignedAllocate(bytes, alignment);
}

void* NewDescriptorMemory() {
  return AlignedAllocate(sizeof(SystemHeapBlock), 16);
}

}  // namespace

// ---- SystemHeapBlock ----

SystemHeapBlock::SystemHeapBlock(SystemHeapSpace* space, void* data, std::size_t size,
                                 std::uint32_t alignment, const char* category, SystemHeapBlock* parent,
                                 std::size_t offset)
    : space_(space),
      data_(data),
      size_(size),
      alignment_(alignment),
      category_(category),
      offset_(offset),
      parent_(parent != nullptr ? parent : this) {}

SystemHeapBlock::~SystemHeapBlock() {
  while (!children_.IsAlone()) {
    auto* child = static_cast<SystemHeapBlock*>(children_.Next());
    child->~SystemHeapBlock();
    std::free(child);
  }
}

ISpace* SystemHeapBlock::Owner() {
  return space_;
}
ISpace* SystemHeapBlock::Space() {
  return space_;
}

void* SystemHeapBlock::Address() const {
  return static_cast<char*>(parent_->data_) + offset_;
}

IHandle* SystemHeapBlock::CreateChild(std::size_t offset, std::size_t size, std::uint32_t alignment,
                                      const char* category) {
  ScopedLock lock(space_->Section());
  void* memory = NewDescriptorMemory();
  if (memory == nullptr) return nullptr;
  auto* child = ::new (memory)
      SystemHeapBlock(space_, nullptr, size, BlockAlignment(alignment), category, parent_, offset_ + offset);
  child->InsertBefore(&parent_->children_);
  return child;
}

void SystemHeapBlock::ReleaseChild(IHandle* handle) {
  if (handle == nullptr) return;
  ScopedLock lock(space_->Section());
  for (Link* link = parent_->children_.Next(); link != &parent_->children_; link = link->Next()) {
    auto* child = static_cast<SystemHeapBlock*>(link);
    if (static_cast<IHandle*>(child) != handle) continue;
    child->~SystemHeapBlock();
    std::free(child);
    return;
  }
}

// ---- DebugSystemHeapSpace ----

IDebugBlock* DebugSystemHeapSpace::First() {
  position_ = list_->Next();
  offset_ = 0;
  return Load();
}

IDebugBlock* DebugSystemHeapSpace::Next() {
  if (position_ == nullptr || position_ == list_) return nullptr;
  offset_ += static_cast<SystemHeapBlock*>(position_)->Size();
  position_ = position_->Next();
  return Load();
}

IDebugBlock* DebugSystemHeapSpace::Load() {
  if (position_ == list_) return nullptr;
  cursor_->Set(static_cast<SystemHeapBlock*>(position_), offset_);
  return cursor_;
}

// ---- SystemHeapSpace ----

SystemHeapSpace* SystemHeapSpace::Create(const char* name) {
  void* memory = AlignedAllocate(sizeof(SystemHeapSpace), 16);
  if (memory == nullptr) return nullptr;
  return ::new (memory) SystemHeapSpace(name);
}

void SystemHeapSpace::Destroy(SystemHeapSpace* space) {
  if (space == nullptr) return;
  space->~SystemHeapSpace();
  std::free(space);
}

SystemHeapSpace::SystemHeapSpace(const char* name) : name_(name), debugView_(&blocks_, &debugBlock_) {}

SystemHeapSpace::~SystemHeapSpace() {
  while (!blocks_.IsAlone()) Free(static_cast<SystemHeapBlock*>(blocks_.Next()));
}

void SystemHeapSpace::SetHooks(AllocationHook allocation, FreeHook free) {
  allocationHook_.store(allocation, std::memory_order_relaxed);
  freeHook_.store(free, std::memory_order_relaxed);
}

IHandle* SystemHeapSpace::Allocate(std::size_t size, std::uint32_t alignment, const char* category) {
  ScopedLock lock(section_);
  const std::uint32_t dataAlignment = BlockAlignment(alignment);
  void* descriptor = NewDescriptorMemory();
  void* data = AllocateData(size, dataAlignment);
  if (descriptor == nullptr || data == nullptr) {
    std::free(descriptor);
    std::free(data);
    return nullptr;
  }
  auto* block = ::new (descriptor) SystemHeapBlock(this, data, size, dataAlignment, category, nullptr, 0);
  block->InsertAfter(&blocks_);
  return block;
}

void SystemHeapSpace::Free(IHandle* handle) {
  if (handle == nullptr) return;
  ScopedLock lock(section_);
  if (handle->Space() != this) return;
  auto* block = static_cast<SystemHeapBlock*>(handle);
  if (!block->IsTopLevel()) return;
  std::free(block->Data());
  block->~SystemHeapBlock();  // releases the children and unlinks the block
  std::free(block);
}

std::size_t SystemHeapSpace::BlockCount() {
  ScopedLock lock(section_);
  std::size_t count = 0;
  for (Link* link = blocks_.Next(); link != &blocks_; link = link->Next()) ++count;
  return count;
}

}  // namespace YORB::Ulka::Engine::Memory::Alternative
