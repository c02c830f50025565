#include "Application/Scene/Actor/Chara/CharaLightNode.h"

namespace Application::Scene::Controllers {

const YORB::Ulka::Engine::Dw::SceneGraph::NodeType CharaLightNode::kType{&LightNode::kType};

}  // namespace Application::Scene::Controllers
