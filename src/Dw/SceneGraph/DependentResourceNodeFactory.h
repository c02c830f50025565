#pragma once

#include "src/Dw/SceneGraph/DependentResourceNode.h"
#include "src/Dw/SceneGraph/ResourceNodeFactory.h"

namespace YORB::Ulka::Engine::Dw::SceneGraph::Resource {

// 'depb'. Places its node in the pool like every other factory, so a
// placement pass fills its block exactly and the root can take it.
class DependentResourceNode::Factory : public ResourceNodeFactory<DependentResourceNode> {
 public:
  Factory() : ResourceNodeFactory(DependentResourceNode::kDataCategory) {}
};

}  // namespace YORB::Ulka::Engine::Dw::SceneGraph::Resource
