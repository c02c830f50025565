#include "src/Vfx/Common/Memory/EffectHandle.h"

#include "src/Vfx/Common/Memory/LinkHandle.h"

namespace YORB::Ulka::Engine::Vfx::Common::Memory {

using IVfxObject::ILinkHandle;
using IVfxObject::ILinkHandleObserver;

void ObserverChain::Add(ILinkHandle* owner, ILinkHandleObserver* observer) {
  if (destroying || observer == nullptr) return;
  observer->SetNextObserver(owner, first_);
  first_ = observer;
}

void ObserverChain::Remove(ILinkHandle* owner, ILinkHandleObserver* observer) {
  if (destroying) return;
  ILinkHandleObserver* previous = nullptr;
  for (ILinkHandleObserver* current = first_; current != nullptr; current = current->GetNextObserver(owner)) {
    if (current == observer) {
      ILinkHandleObserver* next = current->GetNextObserver(owner);
      if (previous != nullptr)
        previous->SetNextObserver(owner, next);
      else
        first_ = next;
      return;
    }
    previous = current;
  }
}

void ObserverChain::TellDestroying(ILinkHandle* owner) {
  for (ILinkHandleObserver* current = first_; current != nullptr; current = current->GetNextObserver(owner))
    current->OnHandleDestroying(owner);
}

void ObserverChain::TellMoved(ILinkHandle* owner, std::intptr_t displacement) {
  for (ILinkHandleObserver* current = first_; current != nullptr; current = current->GetNextObserver(owner))
    current->OnImageMoved(owner, displacement);
}

void ObserverChain::Detach(ILinkHandle* owner) {
  ILinkHandleObserver* current = first_;
  first_ = nullptr;
  while (current != nullptr) {
    ILinkHandleObserver* next = current->GetNextObserver(owner);
    current->SetNextObserver(owner, nullptr);
    current->OnHandleDetached(owner);
    current = next;
  }
}

Handle::Handle(std::int32_t category, void* address, std::uint32_t value)
    : address_(address), value_(value), category_(static_cast<std::uint8_t>(category)) {}

Handle::~Handle() {
  observers_.destroying = true;
  observers_.TellDestroying(this);
  // Derived links at the front go with the handle; the first root link and
  // what follows it stay as a chain of their own.
  LinkHandle* link = firstLink_;
  while (link != nullptr && !link->IsRoot()) {
    auto* next = static_cast<LinkHandle*>(link->GetNext());
    link->SetPrevious(nullptr);
    link->SetNext(nullptr);
    delete link;
    link = next;
  }
  firstLink_ = link;
  if (link != nullptr) link->SetPrevious(nullptr);
  observers_.Detach(this);
}

ILinkHandle* Handle::GetNext() const {
  return firstLink_;
}

void Handle::SetNext(ILinkHandle* link) {
  firstLink_ = static_cast<LinkHandle*>(link);
}

ILinkHandle* Handle::AppendLink(void* address, std::uint32_t value, ILinkHandle* root) {
  ILinkHandle* last = this;
  while (last->GetNext() != nullptr) last = last->GetNext();
  return LinkHandle::Make(category_, root, address, value, last, nullptr);
}

ILinkHandle* Handle::CreateLink(void* address, std::uint32_t value) {
  return AppendLink(address, value, nullptr);
}

ILinkHandle* Handle::CreateDerivedLink(void* address, std::uint32_t value) {
  return AppendLink(address, value, this);
}

void Handle::Relocate(std::intptr_t displacement) {
  address_ = static_cast<std::uint8_t*>(address_) + displacement;
  observers_.TellMoved(this, displacement);
  for (ILinkHandle* link = firstLink_; link != nullptr; link = link->GetNext()) link->Relocate(displacement);
}

}  // namespace YORB::Ulka::Engine::Vfx::Common::Memory
