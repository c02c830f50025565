#pragma once

#include <cstddef>
#include <cstdint>

#include "src/Dw/SceneGraph/ResourceDataNode.h"
#include "src/Dw/SceneGraph/ResourceNode.h"
#include "src/Memory/ISpace.h"

namespace YORB::Ulka::Engine::Dw::SceneGraph::Resource {

// Layout of a dependency table ("KVDB" + "depb").
struct DependencyTableLayout {
  static constexpr char kMagic[9] = "KVDBdepb";
  static constexpr std::size_t kDependencyCount = 48;  // u16, little-endian
  static constexpr std::size_t kRemapCount = 50;       // u16, little-endian
  static constexpr std::size_t kTable = 56;
  static constexpr std::size_t kDependencySize = 40;  // id, type (big-endian), id, type
  static constexpr std::size_t kRemapSize = 32;       // old id, new id
};

// The dependency table of a resource file: which resources need which, and
// which ids stand for others. A table whose counts do not fit its bytes is
// read as empty.
class DependentResourceNode : public ResourceDataNode<ResourceNode> {
 public:
  static const NodeType kType;
  static constexpr const char* kDataCategory = "Ulka.Engine.Dw.SceneGraph";

  DependentResourceNode(const char* name, std::uint32_t type, const void* data, std::uint32_t size);
  DependentResourceNode(const char* name, std::uint32_t type, Memory::Alternative::IHandle* handle,
                        std::uint32_t size);

  const NodeType* GetNodeType() const override { return &kType; }
  void RequestReferenceResources(IReferenceRequestListener* listener) override;

  // The data begins with "KVDBdepb" and its counts fit: its remaps apply.
  bool IsTable() const;
  std::uint16_t GetDependencyCount() const;
  std::uint16_t GetRemapCount() const;
  // out = the replacement of `id` and true when the table lists it; else
  // out = id and false.
  bool Remap(ResourceUid* out, const ResourceUid& id) const;

  class Factory;

 private:
  // The bytes and their size when the counts fit; null otherwise.
  const std::uint8_t* Table(std::uint16_t* dependencies, std::uint16_t* remaps) const;
};

}  // namespace YORB::Ulka::Engine::Dw::SceneGraph::Resource
