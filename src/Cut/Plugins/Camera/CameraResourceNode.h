#pragma once

#include <cstddef>
#include <cstdint>

#include "src/Dw/SceneGraph/ResourceDataNode.h"
#include "src/Dw/SceneGraph/ResourceNode.h"
#include "src/Dw/SceneGraph/ResourceNodeFactory.h"
#include "src/Memory/ISpace.h"

namespace YORB::Ulka::Engine::Cut::Plugins {

class CameraObject;

inline constexpr std::uint32_t kTypeCutCamera = Dw::SceneGraph::Resource::MakeTypeCode("ccb");

// Camera animation data of a cut in a movable memory block: a copy of its
// own, or (adopted) a block that belongs to someone else.
class CameraResourceNode
    : public Dw::SceneGraph::Resource::ResourceDataNode<Dw::SceneGraph::Resource::ResourceNode> {
 public:
  static const Dw::SceneGraph::NodeType kType;
  static constexpr const char* kCategory = "Ulka.Engine.Cut.CameraNode";
  static constexpr const char* kListenerName = "CameraResourceNode";

  // Over a copy of the bytes.
  CameraResourceNode(const char* name, std::uint32_t typeWord, const void* data, std::size_t size);
  // Over the caller's block, which the node does not free.
  CameraResourceNode(const char* name, std::uint32_t typeWord, Memory::Alternative::IHandle* block);

  const Dw::SceneGraph::NodeType* GetNodeType() const override { return &kType; }
  std::uint32_t GetTypeWord() const { return typeWord_; }
  Memory::Alternative::IHandle* GetBlock() const { return GetDataHandle(); }
  // The data's current address (null once the block is gone).
  const std::uint8_t* GetData() const { return data_; }
  std::size_t GetSize() const { return GetBlock() != nullptr ? GetBlock()->Size() : 0; }
  bool IsAdopted() const { return adopted_; }

 protected:
  void OnDataMoved(std::ptrdiff_t distance) override;
  void OnDataReleased() override;

 private:
  void Start(Memory::Alternative::IHandle* block, bool owns);

  std::uint32_t typeWord_;
  const std::uint8_t* data_ = nullptr;
  bool adopted_ = false;
};

// Makes camera resource nodes.
class CameraResourceNodeFactory : public Dw::SceneGraph::Resource::ResourceNodeFactory<CameraResourceNode> {
 public:
  CameraResourceNodeFactory() : ResourceNodeFactory(CameraResourceNode::kCategory) {}
  // Over the caller's block as it is, even without one.
  Dw::SceneGraph::Resource::ResourceNode* CreateFromHandle(
      std::uint32_t type, const char* name, Memory::Alternative::IHandle* handle, std::uint32_t size,
      Dw::SceneGraph::Resource::ResourceAllocationContext* context) override;

 protected:
  // A copy that could not be made leaves a node without data, which is no node.
  bool CanServe(const CameraResourceNode& node) const override { return node.GetBlock() != nullptr; }
};

// Makes the camera object the camera clips drive over a camera node.
class CameraObjectFactory {
 public:
  explicit CameraObjectFactory(CameraResourceNode* node) : node_(node) {}
  // The caller owns the result; null without a node or usable data.
  CameraObject* Create() const;

 private:
  CameraResourceNode* node_;
};

}  // namespace YORB::Ulka::Engine::Cut::Plugins
