#pragma once

#include "src/Dw/SceneGraph/Node.h"

namespace YORB::Ulka::Engine::Dw::ResourceLoader {
class IHierarchyData;
}

namespace YORB::Ulka::Engine::Dw::SceneGraph {

// A node of a tree: parent (not counted), first child and next sibling.
// Children form a singly linked list in insertion order; a parent holds one
// reference on each child.
class DagNode : public Node {
 public:
  static const NodeType kType;
  static constexpr const char* kCategory = "Ulka.Engine.Dw.SceneGraph";

  DagNode() = default;
  ~DagNode() override;

  const NodeType* GetNodeType() const override { return &kType; }
  // True and nothing else here; transform nodes copy the record's pose.
  virtual bool CopyTransform(ResourceLoader::IHierarchyData* source);

  // Moves the child here from any previous parent and appends it; the
  // parent takes one reference (the caller's own is untouched).
  void AddChild(Held<DagNode> child);
  // Unlinks and releases a direct child; false when `node` is not one.
  bool RemoveChild(DagNode* node);
  // RemoveChild on the parent; false without a parent.
  bool Detach();
  // Leaves the parent's list without releasing this node, then lets every
  // child go (in list order). Used by destructors.
  void DetachAll();

  DagNode* GetParent() const { return parent_; }
  DagNode* GetFirstChild() const { return firstChild_; }
  DagNode* GetNextSibling() const { return nextSibling_; }

  static bool Create(DagNode** out);

 private:
  DagNode* parent_ = nullptr;
  DagNode* firstChild_ = nullptr;
  DagNode* nextSibling_ = nullptr;
};

}  // namespace YORB::Ulka::Engine::Dw::SceneGraph
