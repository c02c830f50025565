#pragma once

#include <cstddef>
#include <cstdint>

#include "src/Dw/SceneGraph/ResourceNode.h"
#include "src/Dw/SceneGraph/ResourceNodeFactory.h"
#include "src/Memory/ISpace.h"

namespace YORB::Ulka::Engine::Fw::SceneObject::Controllers {

// Offsets and addresses of a block that may move.
class ICompactionMemory {
 public:
  virtual ~ICompactionMemory() = default;
  virtual std::uintptr_t ToAddress(std::uintptr_t offset) const = 0;
  virtual std::uintptr_t ToOffset(std::uintptr_t address) const = 0;
};

// The bytes of a physics data file: its own copy, or the memory of a
// relocatable handle it borrows and follows when the block moves.
class PhysicsResourceNode : public Dw::SceneGraph::Resource::ResourceNode,
                            public Memory::Alternative::IHandleListener,
                            public ICompactionMemory {
 public:
  static const Dw::SceneGraph::NodeType kType;
  static constexpr std::uint32_t kTypeCode = 0x00706862;
  static constexpr const char* kCategory = "Ulka.Engine.Phy.ResourceNode";
  static constexpr std::uint32_t kDataAlignment = 64;

  PhysicsResourceNode(const char* name, std::uint32_t type, const void* data, std::uint32_t size);
  PhysicsResourceNode(const char* name, std::uint32_t type, Memory::Alternative::IHandle* handle,
                      std::uint32_t size);
  ~PhysicsResourceNode() override;

  const Dw::SceneGraph::NodeType* GetNodeType() const override { return &kType; }
  void Moved(Memory::Alternative::IHandle* handle, void* cookie, std::ptrdiff_t distance) override;
  std::uintptr_t ToAddress(std::uintptr_t offset) const override;
  std::uintptr_t ToOffset(std::uintptr_t address) const override;

  const void* GetData() const { return data_; }
  std::uint32_t GetSize() const { return size_; }
  bool IsBorrowed() const { return borrowed_; }

 private:
  void* data_ = nullptr;
  std::uint32_t size_ = 0;
  Memory::Alternative::IHandle* handle_ = nullptr;
  Memory::Alternative::HandleListenerElement* listener_ = nullptr;
  bool borrowed_ = false;
  bool ownedCopy_ = false;
};

// Borrows the caller's handle, but not inside a resource file.
class PhysicsResourceNodeFactory
    : public Dw::SceneGraph::Resource::ResourceNodeFactory<
          PhysicsResourceNode,
          Dw::SceneGraph::Resource::ResourceNodeFactoryTraits{.acceptsHandleInFile = false}> {
 public:
  PhysicsResourceNodeFactory() : ResourceNodeFactory(PhysicsResourceNode::kCategory) {}
};

}  // namespace YORB::Ulka::Engine::Fw::SceneObject::Controllers
