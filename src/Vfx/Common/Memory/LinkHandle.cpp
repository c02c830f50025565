#include "src/Vfx/Common/Memory/LinkHandle.h"

namespace YORB::Ulka::Engine::Vfx::Common::Memory {

using IVfxObject::ILinkHandle;

LinkHandle::LinkHandle(std::int32_t category, ILinkHandle* root, void* address, std::uint32_t value)
    : root_(root), address_(address), value_(value), category_(static_cast<std::uint8_t>(category)) {}

LinkHandle* LinkHandle::Make(std::int32_t category, ILinkHandle* root, void* address, std::uint32_t value,
                             ILinkHandle* previous, ILinkHandle* next) {
  auto* link = new (category) LinkHandle(category, root, address, value);
  if (link == nullptr) return nullptr;
  link->previous_ = previous;
  link->next_ = next;
  if (previous != nullptr) previous->SetNext(link);
  if (next != nullptr) next->SetPrevious(link);
  return link;
}

LinkHandle::~LinkHandle() {
  observers_.destroying = true;
  observers_.TellDestroying(this);
  // Every following link derived from the same root goes too.
  ILinkHandle* const root = GetRoot();
  for (ILinkHandle* link = next_; link != nullptr;) {
    ILinkHandle* following = link->GetNext();
    if (link->GetRoot() == root && link != root) {
      ILinkHandle* before = link->GetPrevious();
      if (before != nullptr) before->SetNext(following);
      if (following != nullptr) following->SetPrevious(before);
      link->SetPrevious(nullptr);
      link->SetNext(nullptr);
      delete static_cast<LinkHandle*>(link);
    }
    link = following;
  }
  if (previous_ != nullptr) previous_->SetNext(next_);
  if (next_ != nullptr) next_->SetPrevious(previous_);
  previous_ = nullptr;
  next_ = nullptr;
  observers_.Detach(this);
}

ILinkHandle* LinkHandle::CreateLink(void* address, std::uint32_t value) {
  return Make(category_, nullptr, address, value, this, next_);
}

ILinkHandle* LinkHandle::CreateDerivedLink(void* address, std::uint32_t value) {
  return Make(category_, GetRoot(), address, value, this, next_);
}

ILinkHandle* LinkHandle::GetHandle() {
  ILinkHandle* start = this;
  while (start->GetPrevious() != nullptr) start = start->GetPrevious();
  return start;
}

void LinkHandle::AddHold() {
  ILinkHandle* handle = GetHandle();
  if (handle != this) handle->AddHold();
}

void LinkHandle::ReleaseHold() {
  ILinkHandle* handle = GetHandle();
  if (handle != this) handle->ReleaseHold();
}

void LinkHandle::Relocate(std::intptr_t displacement) {
  address_ = static_cast<std::uint8_t*>(address_) + displacement;
  observers_.TellMoved(this, displacement);
}

}  // namespace YORB::Ulka::Engine::Vfx::Common::Memory
