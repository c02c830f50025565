#include "src/Memory/ReceivableHeapSpace.h"

#include <cstring>

namespace YORB::Ulka::Engine::Memory::Alternative {

namespace {

void PlainCopy(void* destination, const void* source, std::size_t bytes) {
  std::memcpy(destination, source, bytes);
}

ReceivableHeapBlock* BlockOf(Link* link) {
  return static_cast<ReceivableHeapBlock*>(RelocatableBlock::FromLink(link));
}

}  // namespace

// ---- ReceivableHeapBlock ----

ReceivableHeapBlock::ReceivableHeapBlock(ReceivableHeapSpace* space, IHandle* source, std::size_t size,
                                         std::uint32_t alignment, const char* category)
    : RelocatableBlock(space, nullptr, 0, size, alignment, category), source_(source) {}

ReceivableHeapBlock::ReceivableHeapBlock(ReceivableHeapSpace* space, ReceivableHeapBlock* parent,
                                         std::size_t offset, std::size_t size, std::uint32_t alignment,
                                         const char* category)
    : RelocatableBlock(space, parent, offset, size, alignment, category) {}

void* ReceivableHeapBlock::Address() const {
  ScopedLock lock(space_->Section());
  if (IsTopLevel()) return source_->Address();
  return received_ ? destination_->Address() : nullptr;
}

void* ReceivableHeapBlock::Lock() {
  ScopedLock lock(space_->Section());
  const bool first = CountLock();
  if (IsTopLevel()) return source_->Lock();
  if (first) static_cast<ReceivableHeapSpace*>(space_)->BeginReceive(this);
  return received_ ? destination_->Address() : nullptr;
}

void ReceivableHeapBlock::Unlock() {
  ScopedLock lock(space_->Section());
  if (!CountUnlock()) return;
  if (IsTopLevel()) {
    source_->Unlock();
  } else if (lockCount_ == 0) {
    static_cast<ReceivableHeapSpace*>(space_)->EndReceive(this);
  }
}

IHandle* ReceivableHeapBlock::CreateChild(std::size_t offset, std::size_t size, std::uint32_t alignment,
                                          const char* category) {
  ScopedLock lock(space_->Section());
  auto* top = static_cast<ReceivableHeapBlock*>(parent_);
  auto* child =
      space_->NewDescriptor<ReceivableHeapBlock>(static_cast<ReceivableHeapSpace*>(space_), top,
                                                 offset_ + offset, size, BlockAlignment(alignment), category);
  if (child == nullptr) return nullptr;
  top->AdoptChild(child);
  return child;
}

void ReceivableHeapBlock::DisposeChild(RelocatableBlock* child) {
  static_cast<ReceivableHeapSpace*>(space_)->EndReceive(static_cast<ReceivableHeapBlock*>(child));
}

// ---- ReceivableHeapSpace ----

ReceivableHeapSpace* ReceivableHeapSpace::Create(ISpace* source, ISpace* destination, MemorySpace* parent,
                                                 FixedAllocatorCompound* descriptors,
                                                 FixedAllocatorCompound* listeners, const char* name) {
  void* object = AllocateObject(parent, sizeof(ReceivableHeapSpace));
  if (object == nullptr) return nullptr;
  return ::new (object) ReceivableHeapSpace(source, destination, parent, descriptors, listeners, name);
}

void ReceivableHeapSpace::Destroy(ReceivableHeapSpace* space) {
  if (space == nullptr) return;
  space->~ReceivableHeapSpace();
  FreeObject(space);
}

ReceivableHeapSpace::ReceivableHeapSpace(ISpace* source, ISpace* destination, MemorySpace* parent,
                                         FixedAllocatorCompound* descriptors,
                                         FixedAllocatorCompound* listeners, const char* name)
    : RelocatableSpaceBase(parent, descriptors, listeners, name),
      source_(source),
      destination_(destination),
      copy_(&PlainCopy),
      debugView_(&blocks_, &debugBlock_) {}

ReceivableHeapSpace::~ReceivableHeapSpace() {
  while (!blocks_.IsAlone()) Release(BlockOf(blocks_.Next()));
}

void ReceivableHeapSpace::SetCopyFunction(CopyFunction copy) {
  copy_ = copy != nullptr ? copy : &PlainCopy;
}

IHandle* ReceivableHeapSpace::Allocate(std::size_t size, std::uint32_t alignment, const char* category) {
  ScopedLock lock(section_);
  if (source_ == nullptr) return nullptr;
  IHandle* source = source_->Allocate(size, alignment, category);
  if (source == nullptr) return nullptr;
  auto* block = NewDescriptor<ReceivableHeapBlock>(this, source, size, BlockAlignment(alignment), category);
  if (block == nullptr) {
    source_->Free(source);
    return nullptr;
  }
  block->InsertAfter(&blocks_);
  return block;
}

void ReceivableHeapSpace::Free(IHandle* handle) {
  if (handle == nullptr) return;
  ScopedLock lock(section_);
  if (handle->Space() != this) return;
  auto* block = static_cast<ReceivableHeapBlock*>(handle);
  if (!block->IsTopLevel()) return;
  Release(block);
}

void ReceivableHeapSpace::Release(ReceivableHeapBlock* block) {
  block->ReleaseContents();  // children give their destination blocks back
  if (block->source_ != nullptr) source_->Free(block->source_);
  block->source_ = nullptr;
  DeleteDescriptor(block);
}

void ReceivableHeapSpace::BeginReceive(ReceivableHeapBlock* child) {
  if (destination_ == nullptr) return;
  IHandle* destination = destination_->Allocate(child->size_, child->alignment_, child->category_);
  if (destination == nullptr) return;
  destination->Lock();
  child->destination_ = destination;
  child->copied_ = false;
  child->received_ = false;
  child->pending_.InsertBefore(&pending_);
}

void ReceivableHeapSpace::EndReceive(ReceivableHeapBlock* child) {
  child->pending_.Unlink();
  if (child->destination_ != nullptr) {
    child->destination_->Unlock();
    destination_->Free(child->destination_);
  }
  child->destination_ = nullptr;
  child->copied_ = false;
  child->received_ = false;
}

void ReceivableHeapSpace::CopyPending() {
  ScopedLock lock(section_);
  for (Link* link = pending_.Next(); link != &pending_; link = link->Next()) {
    ReceivableHeapBlock* child = static_cast<PendingLink<ReceivableHeapBlock>*>(link)->Owner();
    if (child->copied_ || child->received_) continue;
    auto* parent = static_cast<ReceivableHeapBlock*>(child->parent_);
    const char* from = static_cast<const char*>(parent->source_->Address()) + child->offset_;
    // The destination block holds the part's size; that is what is copied.
    copy_(child->destination_->Address(), from, child->size_);
    child->copied_ = true;
  }
}

void ReceivableHeapSpace::DeliverCopied() {
  ScopedLock lock(section_);
  for (Link* link = pending_.Next(); link != &pending_;) {
    ReceivableHeapBlock* child = static_cast<PendingLink<ReceivableHeapBlock>*>(link)->Owner();
    link = link->Next();
    if (!child->copied_) continue;
    child->copied_ = false;
    child->received_ = true;
    child->NotifyMoved(0, false);
  }
}

std::size_t ReceivableHeapSpace::PendingCount() {
  ScopedLock lock(section_);
  std::size_t count = 0;
  for (Link* link = pending_.Next(); link != &pending_; link = link->Next()) ++count;
  return count;
}

}  // namespace YORB::Ulka::Engine::Memory::Alternative
