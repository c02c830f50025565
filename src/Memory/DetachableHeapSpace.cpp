#include "src/Memory/DetachableHeapSpace.h"

#include <cstring>

namespace YORB::Ulka::Engine::Memory::Alternative {

namespace {

void PlainCopy(void* destination, const void* source, std::size_t bytes) {
  std::memcpy(destination, source, bytes);
}

DetachableHeapBlock* BlockOf(Link* link) {
  return static_cast<DetachableHeapBlock*>(RelocatableBlock::FromLink(link));
}

}  // namespace

// ---- DetachableHeapBlock ----

DetachableHeapBlock::DetachableHeapBlock(DetachableHeapSpace* space, IHandle* first, IHandle* second,
                                         std::size_t size, std::uint32_t alignment, const char* category)
    : RelocatableBlock(space, nullptr, 0, size, alignment, category), first_(first), second_(second) {}

DetachableHeapBlock::DetachableHeapBlock(DetachableHeapSpace* space, DetachableHeapBlock* parent,
                                         std::size_t offset, std::size_t size, std::uint32_t alignment,
                                         const char* category)
    : RelocatableBlock(space, parent, offset, size, alignment, category) {}

void* DetachableHeapBlock::Address() const {
  ScopedLock lock(space_->Section());
  if (IsTopLevel()) return detached_ ? nullptr : first_->Address();
  return detached_ ? childBlock_->Address() : nullptr;
}

void* DetachableHeapBlock::Lock() {
  ScopedLock lock(space_->Section());
  auto* space = static_cast<DetachableHeapSpace*>(space_);
  const bool first = CountLock();
  if (IsTopLevel()) {
    if (detached_) return nullptr;
    if (first) space->Dequeue(this);  // a block in use is not detached
    return first_->Lock();
  }
  if (first) space->BeginChild(this);
  return detached_ ? childBlock_->Address() : nullptr;
}

void DetachableHeapBlock::Unlock() {
  ScopedLock lock(space_->Section());
  auto* space = static_cast<DetachableHeapSpace*>(space_);
  if (!CountUnlock()) return;
  if (IsTopLevel()) {
    if (detached_) return;
    first_->Unlock();
    if (lockCount_ == 0) space->Enqueue(this);
  } else if (lockCount_ == 0) {
    space->EndChild(this);
  }
}

IHandle* DetachableHeapBlock::CreateChild(std::size_t offset, std::size_t size, std::uint32_t alignment,
                                          const char* category) {
  ScopedLock lock(space_->Section());
  auto* top = static_cast<DetachableHeapBlock*>(parent_);
  auto* child =
      space_->NewDescriptor<DetachableHeapBlock>(static_cast<DetachableHeapSpace*>(space_), top,
                                                 offset_ + offset, size, BlockAlignment(alignment), category);
  if (child == nullptr) return nullptr;
  top->AdoptChild(child);
  return child;
}

void DetachableHeapBlock::DisposeChild(RelocatableBlock* child) {
  static_cast<DetachableHeapSpace*>(space_)->EndChild(static_cast<DetachableHeapBlock*>(child));
}

// ---- DetachableHeapSpace ----

DetachableHeapSpace* DetachableHeapSpace::Create(ISpace* first, ISpace* second, ISpace* childSpace,
                                                 MemorySpace* parent, FixedAllocatorCompound* descriptors,
                                                 FixedAllocatorCompound* listeners, const char* name) {
  void* object = AllocateObject(parent, sizeof(DetachableHeapSpace));
  if (object == nullptr) return nullptr;
  return ::new (object) DetachableHeapSpace(first, second, childSpace, parent, descriptors, listeners, name);
}

void DetachableHeapSpace::Destroy(DetachableHeapSpace* space) {
  if (space == nullptr) return;
  space->~DetachableHeapSpace();
  FreeObject(space);
}

DetachableHeapSpace::DetachableHeapSpace(ISpace* first, ISpace* second, ISpace* childSpace,
                                         MemorySpace* parent, FixedAllocatorCompound* descriptors,
                                         FixedAllocatorCompound* listeners, const char* name)
    : RelocatableSpaceBase(parent, descriptors, listeners, name),
      first_(first),
      second_(second),
      childSpace_(childSpace),
      copy_(&PlainCopy),
      debugView_(&blocks_, &debugBlock_) {}

DetachableHeapSpace::~DetachableHeapSpace() {
  while (!blocks_.IsAlone()) Release(BlockOf(blocks_.Next()));
}

void DetachableHeapSpace::SetCopyFunction(CopyFunction copy) {
  copy_ = copy != nullptr ? copy : &PlainCopy;
}

IHandle* DetachableHeapSpace::Allocate(std::size_t size, std::uint32_t alignment, const char* category) {
  ScopedLock lock(section_);
  if (first_ == nullptr || second_ == nullptr) return nullptr;
  IHandle* first = first_->Allocate(size, alignment, category);
  IHandle* second = first != nullptr ? second_->Allocate(size, alignment, category) : nullptr;
  DetachableHeapBlock* block = nullptr;
  if (second != nullptr) {
    block =
        NewDescriptor<DetachableHeapBlock>(this, first, second, size, BlockAlignment(alignment), category);
  }
  if (block == nullptr) {
    if (second != nullptr) second_->Free(second);
    if (first != nullptr) first_->Free(first);
    return nullptr;
  }
  block->InsertAfter(&blocks_);
  Enqueue(block);  // unlocked and not detached
  return block;
}

void DetachableHeapSpace::Free(IHandle* handle) {
  if (handle == nullptr) return;
  ScopedLock lock(section_);
  if (handle->Space() != this) return;
  auto* block = static_cast<DetachableHeapBlock*>(handle);
  if (!block->IsTopLevel()) return;
  Release(block);
}

void DetachableHeapSpace::Release(DetachableHeapBlock* block) {
  block->ReleaseContents();
  block->pending_.Unlink();
  if (block->first_ != nullptr) first_->Free(block->first_);
  if (block->second_ != nullptr) second_->Free(block->second_);
  block->first_ = block->second_ = nullptr;
  DeleteDescriptor(block);
}

void DetachableHeapSpace::Dequeue(DetachableHeapBlock* block) {
  block->pending_.Unlink();
  if (block->copied_) {
    block->first_->Unlock();  // the pin of the copy step
    block->copied_ = false;
  }
}

void DetachableHeapSpace::BeginChild(DetachableHeapBlock* child) {
  if (childSpace_ == nullptr) return;
  IHandle* target = childSpace_->Allocate(child->size_, child->alignment_, child->category_);
  if (target == nullptr) return;
  target->Lock();
  child->childBlock_ = target;
  child->copied_ = false;
  child->detached_ = false;
  Enqueue(child);
}

void DetachableHeapSpace::EndChild(DetachableHeapBlock* child) {
  child->pending_.Unlink();
  if (child->childBlock_ != nullptr) {
    child->childBlock_->Unlock();
    childSpace_->Free(child->childBlock_);
  }
  child->childBlock_ = nullptr;
  child->copied_ = false;
  child->detached_ = false;
}

void DetachableHeapSpace::CopyPending() {
  ScopedLock lock(section_);
  for (Link* link = pending_.Next(); link != &pending_; link = link->Next()) {
    DetachableHeapBlock* block = static_cast<PendingLink<DetachableHeapBlock>*>(link)->Owner();
    if (block->copied_ || block->detached_) continue;
    if (block->IsTopLevel()) {
      const void* from = block->first_->Lock();  // pinned until delivered
      copy_(block->second_->Address(), from, block->size_);
    } else {
      auto* parent = static_cast<DetachableHeapBlock*>(block->parent_);
      IHandle* data = parent->detached_ ? parent->second_ : parent->first_;
      const char* from = static_cast<const char*>(data->Address()) + block->offset_;
      copy_(block->childBlock_->Address(), from, block->size_);
    }
    block->copied_ = true;
  }
}

void DetachableHeapSpace::DeliverCopied() {
  ScopedLock lock(section_);
  for (Link* link = pending_.Next(); link != &pending_;) {
    DetachableHeapBlock* block = static_cast<PendingLink<DetachableHeapBlock>*>(link)->Owner();
    link = link->Next();
    if (!block->copied_) continue;
    block->copied_ = false;
    block->detached_ = true;
    if (block->IsTopLevel()) {
      block->first_->Unlock();
      first_->Free(block->first_);  // from now on the block lives in the second space only
      block->first_ = nullptr;
      block->pending_.Unlink();
    } else {
      block->NotifyMoved(0, false);
    }
  }
}

std::size_t DetachableHeapSpace::PendingCount() {
  ScopedLock lock(section_);
  std::size_t count = 0;
  for (Link* link = pending_.Next(); link != &pending_; link = link->Next()) ++count;
  return count;
}

}  // namespace YORB::Ulka::Engine::Memory::Alternative
