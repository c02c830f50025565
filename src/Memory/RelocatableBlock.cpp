#include "src/Memory/RelocatableBlock.h"

#include "src/Memory/CurrentSpaceStack.h"
#include "src/Memory/MemorySpace.h"

namespace YORB::Ulka::Engine::Memory::Alternative {

void RelocatableSpaceBase::DeleteDescriptor(RelocatableBlock* block) {
  if (block == nullptr) return;
  void* element = dynamic_cast<void*>(block);
  block->~RelocatableBlock();
  descriptorPool_->Give(element);
}

void* RelocatableSpaceBase::AllocateObject(MemorySpace* parent, std::size_t bytes) {
  const AllocationTag tag{16, kCategory};
  return parent != nullptr ? parent->Allocate(bytes, tag) : AllocateFromCurrentSpace(bytes, tag);
}

void RelocatableSpaceBase::FreeObject(void* object) {
  FreeEngineBlock(object);
}

RelocatableBlock::RelocatableBlock(RelocatableSpaceBase* space, RelocatableBlock* parent, std::size_t offset,
                                   std::size_t size, std::uint32_t alignment, const char* category)
    : space_(space),
      parent_(parent != nullptr ? parent : this),
      offset_(offset),
      size_(size),
      alignment_(alignment),
      category_(category) {}

RelocatableBlock::~RelocatableBlock() {
  ReleaseContents();
}

HandleListenerElement* RelocatableBlock::AddListener(IHandleListener* listener, void* cookie) {
  ScopedLock lock(space_->Section());
  FixedAllocatorCompound* pool = space_->ListenerPool();
  if (pool == nullptr || pool->ElementSize() < sizeof(HandleListenerElement)) return nullptr;
  void* memory = pool->Take();
  if (memory == nullptr) return nullptr;
  auto* element = ::new (memory) HandleListenerElement(listener, cookie);
  element->InsertAfter(&listeners_);
  return element;
}

void RelocatableBlock::RemoveListener(HandleListenerElement* element) {
  if (element == nullptr) return;
  ScopedLock lock(space_->Section());
  element->~HandleListenerElement();  // unlinks it
  space_->ListenerPool()->Give(element);
}

void RelocatableBlock::ReleaseChild(IHandle* handle) {
  if (handle == nullptr) return;
  ScopedLock lock(space_->Section());
  // Only a child of this block's family is released here.
  for (Link* link = parent_->children_.Next(); link != &parent_->children_; link = link->Next()) {
    RelocatableBlock* child = FromLink(link);
    if (static_cast<IHandle*>(child) != handle) continue;
    parent_->DisposeChild(child);
    space_->DeleteDescriptor(child);
    return;
  }
}

bool RelocatableBlock::CountLock() {
  ++lockCount_;
  if (parent_ != this) ++parent_->lockCount_;
  return lockCount_ == 1;
}

bool RelocatableBlock::CountUnlock() {
  if (lockCount_ == 0) return false;
  --lockCount_;
  if (parent_ != this && parent_->lockCount_ > 0) --parent_->lockCount_;
  return true;
}

void RelocatableBlock::NotifyMoved(std::ptrdiff_t distance, bool withChildren) {
  // A listener may remove itself while being told: step on before calling.
  for (Link* link = listeners_.Next(); link != &listeners_;) {
    auto* element = static_cast<HandleListenerElement*>(link);
    link = link->Next();
    if (element->Listener() != nullptr) element->Listener()->Moved(this, element->Cookie(), distance);
  }
  if (!withChildren) return;
  for (Link* link = children_.Next(); link != &children_;) {
    RelocatableBlock* child = FromLink(link);
    link = link->Next();
    child->NotifyMoved(distance, false);
  }
}

std::size_t RelocatableBlock::ChildCount() const {
  std::size_t count = 0;
  for (const Link* link = children_.Next(); link != &children_; link = link->Next()) ++count;
  return count;
}

std::size_t RelocatableBlock::ListenerCount() const {
  std::size_t count = 0;
  for (const Link* link = listeners_.Next(); link != &listeners_; link = link->Next()) ++count;
  for (const Link* link = children_.Next(); link != &children_; link = link->Next()) {
    const auto* child = static_cast<const RelocatableBlock*>(link);
    for (const Link* l = child->listeners_.Next(); l != &child->listeners_; l = l->Next()) ++count;
  }
  return count;
}

void RelocatableBlock::ReleaseContents() {
  while (!listeners_.IsAlone()) {
    auto* element = static_cast<HandleListenerElement*>(listeners_.Next());
    element->~HandleListenerElement();
    space_->ListenerPool()->Give(element);
  }
  while (!children_.IsAlone()) {
    RelocatableBlock* child = FromLink(children_.Next());
    DisposeChild(child);
    space_->DeleteDescriptor(child);
  }
  // A child that goes away takes its locks off its parent.
  if (parent_ != this) {
    parent_->lockCount_ = parent_->lockCount_ >= lockCount_ ? parent_->lockCount_ - lockCount_ : 0;
    lockCount_ = 0;
  }
}

}  // namespace YORB::Ulka::Engine::Memory::Alternative
