#pragma once

#include <cstdint>

#include "src/Vfx/IVfxObject/IObject.h"

namespace YORB::Ulka::Engine::Vfx::IVfxObject {

class ILinkHandle;

// Told when the block behind a handle moves, when the handle is being
// destroyed and when it has been detached. An observer keeps its own link to
// the next observer for each handle it observes, so one object can observe
// several handles.
class ILinkHandleObserver : public virtual IObject {
 public:
  virtual ILinkHandleObserver* GetNextObserver(ILinkHandle* handle) = 0;
  virtual void SetNextObserver(ILinkHandle* handle, ILinkHandleObserver* observer) = 0;
  virtual void OnHandleDestroying(ILinkHandle* handle) = 0;
  virtual void OnHandleDetached(ILinkHandle* handle) = 0;
  virtual void OnImageMoved(ILinkHandle* handle, std::intptr_t displacement) = 0;
};

// A handle over a relocatable block (Handle) or one of the addresses that
// move with it (LinkHandle). Handles and links form one chain: the handle,
// then its links.
class ILinkHandle : public virtual IObject {
 public:
  virtual void AddObserver(ILinkHandleObserver* observer) = 0;
  virtual void RemoveObserver(ILinkHandleObserver* observer) = 0;
  // Null, with the chain unchanged, when the link cannot be allocated.
  virtual ILinkHandle* CreateLink(void* address, std::uint32_t value) = 0;
  virtual ILinkHandle* CreateDerivedLink(void* address, std::uint32_t value) = 0;
  virtual std::uint8_t GetCategory() const = 0;
  virtual void AddHold() = 0;
  virtual void ReleaseHold() = 0;
  virtual ILinkHandle* GetHandle() = 0;
  virtual ILinkHandle* GetRoot() = 0;
  virtual bool IsRoot() const = 0;
  virtual void* GetAddress() const = 0;
  virtual std::uint32_t GetValue() const = 0;
  virtual ILinkHandle* GetNext() const = 0;
  virtual ILinkHandle* GetPrevious() const = 0;
  virtual void SetNext(ILinkHandle* link) = 0;
  virtual void SetPrevious(ILinkHandle* link) = 0;
  virtual void Relocate(std::intptr_t displacement) = 0;
};

}  // namespace YORB::Ulka::Engine::Vfx::IVfxObject
