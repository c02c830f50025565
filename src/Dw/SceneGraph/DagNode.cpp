#include "src/Dw/SceneGraph/DagNode.h"

namespace YORB::Ulka::Engine::Dw::SceneGraph {

const NodeType DagNode::kType{nullptr};

DagNode::~DagNode() {
  DetachAll();
}

bool DagNode::CopyTransform(ResourceLoader::IHierarchyData*) {
  return true;
}

void DagNode::AddChild(Held<DagNode> child) {
  DagNode* node = child.Get();
  if (node == nullptr || node == this) return;
  if (node->parent_ != nullptr) node->parent_->RemoveChild(node);
  node->parent_ = this;
  node->nextSibling_ = nullptr;
  DagNode** link = &firstChild_;
  while (*link != nullptr) link = &(*link)->nextSibling_;
  *link = node;
  node->AddRef();
}

bool DagNode::RemoveChild(DagNode* node) {
  if (node == nullptr) return false;
  for (DagNode** link = &firstChild_; *link != nullptr; link = &(*link)->nextSibling_) {
    if (*link != node) continue;
    *link = node->nextSibling_;
    node->parent_ = nullptr;
    node->nextSibling_ = nullptr;
    node->Release();
    return true;
  }
  return false;
}

bool DagNode::Detach() {
  return parent_ != nullptr && parent_->RemoveChild(this);
}

void DagNode::DetachAll() {
  if (parent_ != nullptr) {
    for (DagNode** link = &parent_->firstChild_; *link != nullptr; link = &(*link)->nextSibling_) {
      if (*link == this) {
        *link = nextSibling_;
        break;
      }
    }
  }
  DagNode* child = firstChild_;
  firstChild_ = nullptr;
  while (child != nullptr) {
    DagNode* next = child->nextSibling_;
    child->parent_ = nullptr;
    child->nextSibling_ = nullptr;
    child->Release();
    child = next;
  }
  parent_ = nullptr;
  nextSibling_ = nullptr;
}

bool DagNode::Create(DagNode** out) {
  if (out == nullptr) return false;
  *out = new (kCategory) DagNode();
  return *out != nullptr;
}

}  // namespace YORB::Ulka::Engine::Dw::SceneGraph
