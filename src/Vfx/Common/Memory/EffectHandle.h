#pragma once

#include <cstdint>

#include "src/Vfx/Common/EffectObject.h"
#include "src/Vfx/IVfxObject/ILinkHandle.h"

namespace YORB::Ulka::Engine::Vfx::Common::Memory {

class LinkHandle;

// Walks and edits the observer chain of one handle or link. Changes are
// ignored while the owner is being destroyed.
class ObserverChain {
 public:
  void Add(IVfxObject::ILinkHandle* owner, IVfxObject::ILinkHandleObserver* observer);
  void Remove(IVfxObject::ILinkHandle* owner, IVfxObject::ILinkHandleObserver* observer);
  void TellDestroying(IVfxObject::ILinkHandle* owner);
  void TellMoved(IVfxObject::ILinkHandle* owner, std::intptr_t displacement);
  // Unlinks every observer and tells it that it has been detached.
  void Detach(IVfxObject::ILinkHandle* owner);
  IVfxObject::ILinkHandleObserver* First() const { return first_; }

  bool destroying = false;

 private:
  IVfxObject::ILinkHandleObserver* first_ = nullptr;
};

// Stands for one relocatable block: its address, a user value and a hold
// count (kept for whoever pins the block; the handle does not act on it).
// Links made from it follow it in one chain and move with the block.
// Destruction deletes the derived links at the front of the chain and
// detaches the rest (starting with the first root link).
class Handle : public Object, public IVfxObject::ILinkHandle, private NonCopyable {
 public:
  Handle(std::int32_t category, void* address, std::uint32_t value);
  ~Handle() override;

  void AddObserver(IVfxObject::ILinkHandleObserver* observer) override { observers_.Add(this, observer); }
  void RemoveObserver(IVfxObject::ILinkHandleObserver* observer) override {
    observers_.Remove(this, observer);
  }
  // Appended at the end of the chain.
  ILinkHandle* CreateLink(void* address, std::uint32_t value) override;
  ILinkHandle* CreateDerivedLink(void* address, std::uint32_t value) override;
  std::uint8_t GetCategory() const override { return category_; }
  void AddHold() override { ++holdCount_; }
  void ReleaseHold() override { --holdCount_; }
  ILinkHandle* GetHandle() override { return this; }
  ILinkHandle* GetRoot() override { return this; }
  bool IsRoot() const override { return true; }
  void* GetAddress() const override { return address_; }
  std::uint32_t GetValue() const override { return value_; }
  ILinkHandle* GetNext() const override;
  ILinkHandle* GetPrevious() const override { return nullptr; }
  void SetNext(ILinkHandle* link) override;
  void SetPrevious(ILinkHandle*) override {}
  void Relocate(std::intptr_t displacement) override;

  std::int32_t GetHoldCount() const { return holdCount_; }
  IVfxObject::ILinkHandleObserver* GetFirstObserver() const { return observers_.First(); }

 private:
  ILinkHandle* AppendLink(void* address, std::uint32_t value, ILinkHandle* root);

  void* address_;
  std::int32_t holdCount_ = 0;
  std::uint32_t value_;
  LinkHandle* firstLink_ = nullptr;
  ObserverChain observers_;
  std::uint8_t category_;
};

}  // namespace YORB::Ulka::Engine::Vfx::Common::Memory
