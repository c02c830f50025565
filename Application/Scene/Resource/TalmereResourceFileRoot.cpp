#include "Application/Scene/Resource/TalmereResourceFileRoot.h"

#include <vector>

#include "Application/Scene/Resource/ResourceNodeName.h"

namespace Application::Scene {

namespace {

namespace SG = YORB::Ulka::Engine::Dw::SceneGraph;
using SG::Resource::ResourceNode;

// Nodes held by nothing but their parent link.
constexpr std::uint32_t kOnlyParentHolds = 1;

struct EffectTeardownLists {
  std::vector<ResourceNode*> instances;
  std::vector<ResourceNode*> leaves;
  std::vector<ResourceNode*> effects;
};

// Below `first` and its following siblings: every node that only its parent
// holds, children before their parent. Nodes held elsewhere keep their whole
// subtree.
void Collect(SG::DagNode* first, EffectTeardownLists& lists) {
  for (SG::DagNode* node = first; node != nullptr; node = node->GetNextSibling()) {
    if (node->GetReferenceCount() > kOnlyParentHolds) continue;
    Collect(node->GetFirstChild(), lists);
    if (!SG::IsKindOf(node, ResourceNode::kType)) continue;
    auto* resource = static_cast<ResourceNode*>(node);
    switch (resource->GetType()) {
      case ResourceType::kEffectLeafInstance:
        lists.instances.push_back(resource);
        break;
      case ResourceType::kEffectLeaf:
        lists.leaves.push_back(resource);
        break;
      case ResourceType::kEffect:
        lists.effects.push_back(resource);
        break;
      default:
        break;
    }
  }
}

// Each node leaves its parent, which drops the parent's reference: the node
// goes, and nothing keeps a link to it.
void ReleaseAll(std::vector<ResourceNode*>& nodes) {
  for (ResourceNode* node : nodes) node->Detach();
  nodes.clear();
}

}  // namespace

const SG::NodeType TalmereResourceFileRoot::kType{&ResourceNode::kType};

TalmereResourceFileRoot::TalmereResourceFileRoot(const char* name) {
  SetResourceId(NodeIdFromName(name));
  SetType(ResourceType::kFileRoot);
  SetName(name != nullptr ? name : "");
}

TalmereResourceFileRoot::~TalmereResourceFileRoot() {
  ReleaseEffectNodesInOrder();
}

bool TalmereResourceFileRoot::IsFileRoot(const ResourceNode* node) {
  return node != nullptr && node->GetType() == ResourceType::kFileRoot;
}

void TalmereResourceFileRoot::ReleaseEffectNodesInOrder() {
  // Lists of this teardown only: a file root below an effect node would
  // otherwise share them.
  EffectTeardownLists lists;
  Collect(GetFirstChild(), lists);
  ReleaseAll(lists.instances);
  ReleaseAll(lists.leaves);
  ReleaseAll(lists.effects);
}

}  // namespace Application::Scene
