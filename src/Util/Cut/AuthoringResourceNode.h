#pragma once

#include <cstdint>

#include "src/Dw/SceneGraph/ResourceNode.h"

namespace YORB::Ulka::Engine::Fw::SceneObject {
class IWorld;
}

namespace YORB::Ulka::Util::Cut::CutToolCommunicator {

// The link's own node of the world's resource graph: every cut the tool
// loads hangs under it, and the models the tool binds to proxies are looked
// for below it first. A plain resource node with nothing to load.
class AuthoringResourceNode : public Engine::Dw::SceneGraph::Resource::ResourceNode {
 public:
  static const Engine::Dw::SceneGraph::NodeType kType;
  static constexpr const char* kName = "CutScene";
  // The bytes 'n', 'c', 's', 0 in memory order.
  static constexpr std::uint32_t kTypeCode = 0x0073636Eu;

  explicit AuthoringResourceNode(Engine::Fw::SceneObject::IWorld* world);
  const Engine::Dw::SceneGraph::NodeType* GetNodeType() const override { return &kType; }
  Engine::Fw::SceneObject::IWorld* GetWorld() const { return world_; }

 private:
  Engine::Fw::SceneObject::IWorld* world_;
};

}  // namespace YORB::Ulka::Util::Cut::CutToolCommunicator
