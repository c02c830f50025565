#include "src/Memory/MemoryHandle.h"

#include <new>

#include "src/Memory/MemorySpace.h"

namespace YORB::Ulka::Engine::Memory::Alternative {

Handle::Handle(std::uintptr_t address, std::uint32_t size, std::uint32_t alignment, const char* name,
               MemorySpace* space)
    : address_(address), size_(size), alignment_(alignment), name_(name), space_(space) {}

Handle::~Handle() {
  if (space_ != nullptr) {
    for (Link* link = children_.Next(); link != &children_;) {
      Link* next = link->Next();
      DestroyChild(FromLink(link));
      link = next;
    }
  }
  children_.Unlink();
  // The Link base unlinks this handle from its parent's list.
}

void Handle::DestroyChild(Alternative::Handle* child) {
  void* storage = dynamic_cast<void*>(child);
  child->~Handle();
  space_->Free(storage);
}

IHandle* Handle::CreateChild(std::size_t offset, std::size_t size, std::uint32_t alignment,
                             const char* category) {
  if (space_ == nullptr) return nullptr;
  void* storage = space_->Allocate(sizeof(Alternative::Handle), {16, kCategory});
  if (storage == nullptr) return nullptr;
  auto* child =
      ::new (storage) Alternative::Handle(address_ + static_cast<std::uintptr_t>(offset),
                                          static_cast<std::uint32_t>(size), alignment, category, space_);
  child->InsertAfter(&children_);
  return child;
}

void Handle::ReleaseChild(IHandle* child) {
  if (child == nullptr || space_ == nullptr) return;
  IBlock* block = child->Block();
  if (block == nullptr) return;
  void* target = block->GetObject();
  for (Link* link = children_.Next(); link != &children_; link = link->Next()) {
    if (link->GetObject() == target) {
      DestroyChild(FromLink(link));
      return;
    }
  }
}

std::size_t Handle::ChildCount() const {
  std::size_t count = 0;
  for (const Link* link = children_.Next(); link != &children_; link = link->Next()) ++count;
  return count;
}

}  // namespace YORB::Ulka::Engine::Memory::Alternative
