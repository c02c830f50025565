#pragma once

#include <cstdint>

#include "src/Vfx/Common/EffectObject.h"
#include "src/Vfx/Common/Memory/EffectHandle.h"
#include "src/Vfx/IVfxObject/ILinkHandle.h"

namespace YORB::Ulka::Engine::Vfx::Common::Memory {

// A further address that moves with a handle's block. A root link has no
// root; a derived link names the link (or handle) it was derived from, and
// goes when that root link goes. Links are allocated in the category of the
// object that creates them.
class LinkHandle : public Object, public IVfxObject::ILinkHandle, private NonCopyable {
 public:
  LinkHandle(std::int32_t category, IVfxObject::ILinkHandle* root, void* address, std::uint32_t value);
  ~LinkHandle() override;

  void AddObserver(IVfxObject::ILinkHandleObserver* observer) override { observers_.Add(this, observer); }
  void RemoveObserver(IVfxObject::ILinkHandleObserver* observer) override {
    observers_.Remove(this, observer);
  }
  // Inserted right after this link.
  ILinkHandle* CreateLink(void* address, std::uint32_t value) override;
  ILinkHandle* CreateDerivedLink(void* address, std::uint32_t value) override;
  std::uint8_t GetCategory() const override { return category_; }
  // Forwarded to the handle at the start of the chain (nothing on a chain
  // that has lost its handle).
  void AddHold() override;
  void ReleaseHold() override;
  ILinkHandle* GetHandle() override;
  ILinkHandle* GetRoot() override { return root_ != nullptr ? root_ : this; }
  bool IsRoot() const override { return root_ == nullptr; }
  void* GetAddress() const override { return address_; }
  std::uint32_t GetValue() const override { return value_; }
  ILinkHandle* GetNext() const override { return next_; }
  ILinkHandle* GetPrevious() const override { return previous_; }
  void SetNext(ILinkHandle* link) override { next_ = link; }
  void SetPrevious(ILinkHandle* link) override { previous_ = link; }
  void Relocate(std::intptr_t displacement) override;

  IVfxObject::ILinkHandleObserver* GetFirstObserver() const { return observers_.First(); }

  // A new link inserted between previous and next; null when it cannot be
  // allocated.
  static LinkHandle* Make(std::int32_t category, IVfxObject::ILinkHandle* root, void* address,
                          std::uint32_t value, IVfxObject::ILinkHandle* previous,
                          IVfxObject::ILinkHandle* next);

 private:
  IVfxObject::ILinkHandle* root_;
  void* address_;
  std::uint32_t value_;
  IVfxObject::ILinkHandle* previous_ = nullptr;
  IVfxObject::ILinkHandle* next_ = nullptr;
  ObserverChain observers_;
  std::uint8_t category_;
};

}  // namespace YORB::Ulka::Engine::Vfx::Common::Memory
