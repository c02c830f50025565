#include "Application/Scene/Actor/Chara/Lighting/CharaLightNode.h"

namespace Application::Scene::Actor::Chara::Lighting {

const YORB::Ulka::Engine::Dw::SceneGraph::NodeType CharaLightNode::kType{&LightNode::kType};

}  // namespace Application::Scene::Actor::Chara::Lighting
