#pragma once

#include <cstdint>

#include "src/Dw/SceneGraph/BindResourceNode.h"
#include "src/Dw/SceneGraph/ResourceDataNode.h"
#include "src/Dw/SceneGraph/ResourceNodeFactory.h"

namespace YORB::Ulka::Engine::Dw::SceneGraph::Resource {

// A resource of a type that no factory knows: its bytes, copied into a
// block of its own or left in the caller's handle.
class DefaultResourceNode : public ResourceDataNode<BindResourceNode> {
 public:
  static const NodeType kType;
  static constexpr const char* kDataCategory = "Ulka.Engine.DefaultResourceNode";

  DefaultResourceNode(const char* name, std::uint32_t type, const void* data, std::uint32_t size);
  DefaultResourceNode(const char* name, std::uint32_t type, Memory::Alternative::IHandle* handle,
                      std::uint32_t size);

  const NodeType* GetNodeType() const override { return &kType; }
  bool IsDataOwned() const { return OwnsData(); }
};

// Fallback for type codes without a factory.
class DefaultResourceNodeFactory : public ResourceNodeFactory<DefaultResourceNode> {
 public:
  static constexpr const char* kCategory = "Ulka.Engine.Dw.SceneGraph.DefaultNode";
  DefaultResourceNodeFactory() : ResourceNodeFactory(kCategory) {}
};

}  // namespace YORB::Ulka::Engine::Dw::SceneGraph::Resource
