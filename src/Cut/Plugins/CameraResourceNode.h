#pragma once

#include <cstddef>
#include <cstdint>

#include "src/Dw/SceneGraph/IResourceNodeFactory.h"
#include "src/Dw/SceneGraph/ResourceNode.h"
#include "src/Memory/ISpace.h"

namespace YORB::Ulka::Engine::Cut::Plugins {

class CameraObject;

inline constexpr std::uint32_t kTypeCutCamera = Dw::SceneGraph::Resource::MakeTypeCode("ccb");

// Camera animation data of a cut in a movable memory block: a copy of its
// own, or (adopted) a block that belongs to someone else.
class CameraResourceNode : public Dw::SceneGraph::Resource::ResourceNode,
                           public Memory::Alternative::IHandleListener {
 public:
  static const Dw::SceneGraph::NodeType kType;
  static constexpr const char* kCategory = "Ulka.Engine.Cut.CameraNode";
  static constexpr const char* kListenerName = "CameraResourceNode";

  // Over a copy of the bytes.
  CameraResourceNode(const char* name, std::uint32_t typeWord, const void* data, std::size_t size);
  // Over the caller's block, which the node does not free.
  CameraResourceNode(const char* name, std::uint32_t typeWord, Memory::Alternative::IHandle* block);
  ~CameraResourceNode() override;
  CameraResourceNode(const CameraResourceNode&) = delete;
  CameraResourceNode& operator=(const CameraResourceNode&) = delete;

  const Dw::SceneGraph::NodeType* GetNodeType() const override { return &kType; }
  std::uint32_t GetTypeWord() const { return typeWord_; }
  Memory::Alternative::IHandle* GetBlock() const { return block_; }
  // The data's current address (null once the block is gone).
  const std::uint8_t* GetData() const { return data_; }
  std::size_t GetSize() const { return block_ != nullptr ? block_->Size() : 0; }
  bool IsAdopted() const { return adopted_; }

  void Moved(Memory::Alternative::IHandle* handle, void* cookie, std::ptrdiff_t distance) override;
  void Released(Memory::Alternative::IHandle* handle, void* cookie, std::ptrdiff_t distance) override;

 private:
  void Listen();

  std::uint32_t typeWord_;
  Memory::Alternative::IHandle* block_ = nullptr;
  Memory::Alternative::HandleListenerElement* cookie_ = nullptr;
  const std::uint8_t* data_ = nullptr;
  bool adopted_ = false;
};

// Makes camera resource nodes.
class CameraResourceNodeFactory : public Dw::SceneGraph::Resource::ReferencedResourceNodeFactory {
 public:
  bool Create(Dw::SceneGraph::Resource::ResourceNode** out, std::uint32_t type, const char* name,
              const void* data, std::uint32_t size,
              Dw::SceneGraph::Resource::ResourceAllocationContext* context) override;
  Dw::SceneGraph::Resource::ResourceNode* CreateFromHandle(
      std::uint32_t type, const char* name, Memory::Alternative::IHandle* handle, std::uint32_t size,
      Dw::SceneGraph::Resource::ResourceAllocationContext* context) override;
  std::uint32_t GetNodeSize() const override { return sizeof(CameraResourceNode); }
  bool AcceptsHandle() const override { return true; }
  bool AcceptsHandleInFile() const override { return true; }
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
