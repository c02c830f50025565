#include "src/Util/Cut/AuthoringResourceNode.h"

namespace YORB::Ulka::Util::Cut::CutToolCommunicator {

const Engine::Dw::SceneGraph::NodeType AuthoringResourceNode::kType{
    &Engine::Dw::SceneGraph::Resource::ResourceNode::kType};

AuthoringResourceNode::AuthoringResourceNode(Engine::Fw::SceneObject::IWorld* world)
    : ResourceNode(kName), world_(world) {
  SetType(kTypeCode);
}

}  // namespace YORB::Ulka::Util::Cut::CutToolCommunicator
