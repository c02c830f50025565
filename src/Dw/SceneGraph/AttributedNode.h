#pragma once

#include "src/Dw/SceneGraph/DagNode.h"
#include "src/Dw/SceneGraph/IAttributeAccessor.h"

namespace YORB::Ulka::Engine::Dw::SceneGraph {

// A tree node that is also an attribute accessor. It answers false or null
// to every query; transform nodes and the renderer's attributed nodes
// override what they hold.
class AttributedNode : public DagNode, public IAttributeAccessor {
 public:
  static const NodeType kType;

  AttributedNode() = default;
  ~AttributedNode() override = default;

  const NodeType* GetNodeType() const override { return &kType; }

  const char* GetName() const override { return DagNode::GetName(); }
  const char* GetParentName() const override { return ""; }
  bool GetFloat(const char*, float*) const override { return false; }
  bool SetFloat(const char*, float) override { return false; }
  bool GetInteger(const char*, int*) const override { return false; }
  bool GetQuaternionAddress(const char*, float**) override { return false; }
  bool GetVectorAddress(const char*, float**) override { return false; }
  bool GetFloatAddress(const char*, float**) override { return false; }
  float* GetInitialTranslation() override { return nullptr; }
  float* GetInitialRotation() override { return nullptr; }
  float* GetInitialScale() override { return nullptr; }
  int GetUserValue() const override { return 0; }
};

}  // namespace YORB::Ulka::Engine::Dw::SceneGraph
