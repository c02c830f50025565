#include "src/Dw/SceneGraph/AttributedNode.h"

namespace YORB::Ulka::Engine::Dw::SceneGraph {

const NodeType AttributedNode::kType{&DagNode::kType};

}  // namespace YORB::Ulka::Engine::Dw::SceneGraph
