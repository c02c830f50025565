#pragma once

// The light node class of a character's own lights: a light node in every
// respect, with its own type record so that the renderer and the layout's
// light look-ups can tell a character's lights from the map's.

#include "src/Dw/Renderer/Lighting/LightNode.h"

namespace Application::Scene::Actor::Chara::Lighting {

class CharaLightNode : public YORB::Ulka::Engine::Dw::Renderer::LightNode {
 public:
  // Derives from the light node's record.
  static const YORB::Ulka::Engine::Dw::SceneGraph::NodeType kType;

  const YORB::Ulka::Engine::Dw::SceneGraph::NodeType* GetNodeType() const override { return &kType; }
};

}  // namespace Application::Scene::Actor::Chara::Lighting
