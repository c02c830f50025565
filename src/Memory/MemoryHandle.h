#pragma once

#include <cstddef>
#include <cstdint>

#include "src/Memory/ISpace.h"

namespace YORB::Ulka::Engine::Memory {
class MemorySpace;
}

namespace YORB::Ulka::Engine::Memory::Alternative {

// The block face of Handle. IBlock names an operation Handle, which a class
// called Handle cannot declare itself, so the override lives here.
class RegionBlock : public IBlock {
 public:
  IHandle* Handle() override { return HandleOfBlock(); }
  ISpace* Owner() override { return nullptr; }

 protected:
  virtual IHandle* HandleOfBlock() = 0;
};

// A block handle over any region of memory, for code that expects the blocks
// of the relocatable spaces: an address, a size, an alignment and a name fixed
// at construction. It never owns, reads or moves the region, so it never
// notifies listeners. Child handles describe parts of it (address = parent's
// address + offset, wrapping); their storage comes from the space given to
// the root and goes back when the parent releases or outlives them. One tree
// of handles is used by one thread at a time.
class Handle : public IHandle, public RegionBlock, public Link {
 public:
  static constexpr int kKind = 5;
  static constexpr const char* kCategory = "Ulka.Engine.Memory.Alternative.Handle";

  Handle(std::uintptr_t address, std::uint32_t size, std::uint32_t alignment, const char* name,
         MemorySpace* space);
  // Destroys the children, newest first, and returns their storage to the space.
  ~Handle() override;

  // Deleting a handle runs its destructor only: a child's storage is returned
  // by its parent, and a root lives inside its owner.
  static void operator delete(void*) noexcept {}

  // IHandle
  void* Address() const override { return reinterpret_cast<void*>(address_); }
  std::size_t Size() const override { return size_; }
  std::uint32_t Alignment() const override { return alignment_; }
  const char* Category() const override { return name_; }
  IBlock* Block() override { return this; }
  // A handle belongs to no relocatable space.
  ISpace* Space() override { return nullptr; }
  void* Lock() override { return Address(); }
  void Unlock() override {}
  // Null when the handle has no space or the space cannot serve.
  IHandle* CreateChild(std::size_t offset, std::size_t size, std::uint32_t alignment,
                       const char* category) override;
  // A handle that is not a child of this one is left alone.
  void ReleaseChild(IHandle* child) override;
  HandleListenerElement* AddListener(IHandleListener*, void*) override { return nullptr; }
  void RemoveListener(HandleListenerElement*) override {}

  // IBlock
  int GetKind() override { return kKind; }

  // The complete object, as every face answers it.
  void* GetObject() { return dynamic_cast<void*>(static_cast<IHandle*>(this)); }
  std::uintptr_t AddressValue() const { return address_; }
  MemorySpace* MemorySpaceOf() const { return space_; }
  std::size_t ChildCount() const;

 protected:
  IHandle* HandleOfBlock() override { return this; }

 private:
  static Alternative::Handle* FromLink(Link* link) { return static_cast<Alternative::Handle*>(link); }
  void DestroyChild(Alternative::Handle* child);

  Link children_;
  std::uintptr_t address_;
  std::uint32_t size_;
  std::uint32_t alignment_;
  const char* name_;
  MemorySpace* space_;
};

}  // namespace YORB::Ulka::Engine::Memory::Alternative
