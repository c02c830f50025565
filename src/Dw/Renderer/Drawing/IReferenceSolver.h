#pragma once

// Finds the resources that other resources refer to (the framework's
// scene-graph adapter implements it).

#include <cstdint>

#include "src/Dw/SceneGraph/ResourceUid.h"

namespace YORB::Ulka::Engine::Dw::SceneGraph::Resource {
class ResourceNode;
}

namespace YORB::Ulka::Engine::Dw::Renderer::InstanceCreator {

class IReferenceSolver {
 public:
  virtual ~IReferenceSolver() = default;
  virtual SceneGraph::Resource::ResourceNode* Solve(const SceneGraph::Resource::ResourceUid& id,
                                                    std::uint32_t type,
                                                    const SceneGraph::Resource::ResourceUid& contextId,
                                                    std::uint32_t contextKey) = 0;
};

}  // namespace YORB::Ulka::Engine::Dw::Renderer::InstanceCreator
