#pragma once

// What the renderer's resource-node factories share: the scene graph's
// discard of a node whose file failed to load.

#include "src/Dw/SceneGraph/IResourceNodeFactory.h"

namespace YORB::Ulka::Engine::Dw::Renderer::Detail {

using SceneGraph::Resource::DiscardNode;

}  // namespace YORB::Ulka::Engine::Dw::Renderer::Detail
