#pragma once

#include <cstdint>

#include "src/Dw/SceneGraph/AttributedNode.h"
#include "src/Math/Matrix.h"

namespace YORB::Ulka::Engine::Dw::SceneGraph {

// A tree node with a local translation, Euler rotation (radians) and world
// matrix. Translation and rotation channels read and write the node's own
// fields. The node stores neither scale nor a quaternion w: "sx", "sy", "sz"
// and "qw" read 1, SetFloat accepts only 1 for them, and their float
// addresses point at a per-node vector of ones that nothing reads back.
class TransformNode : public AttributedNode {
 public:
  static const NodeType kType;
  static constexpr std::uint32_t kFlagQuaternionChannels = 1u << 0;
  static constexpr std::uint32_t kFlagRefuseSet = 1u << 1;

  TransformNode();
  ~TransformNode() override = default;

  const NodeType* GetNodeType() const override { return &kType; }
  bool IsTransformNode() const override { return true; }
  // Copies the source's current record's translation and rotation into the
  // current and the initial pose.
  bool CopyTransform(ResourceLoader::IHierarchyData* source) override;
  void ResetTransform();
  // world = R x T x P, P the parent's world matrix when the parent is a
  // transform node, else `fallback`.
  void UpdateWorldMatrix(const Math::Matrix& fallback);

  const char* GetName() const override { return AttributedNode::GetName(); }
  bool GetFloat(const char* channel, float* out) const override;
  bool SetFloat(const char* channel, float value) override;
  bool GetFloatAddress(const char* channel, float** out) override;

  const Math::Matrix& GetWorldMatrix() const { return world_; }
  const float* GetTranslation() const { return translation_; }
  const float* GetRotation() const { return rotation_; }
  std::uint32_t GetFlags() const { return flags_; }
  void SetFlags(std::uint32_t flags) { flags_ = flags; }

  static bool Create(TransformNode** out);

 private:
  Math::Matrix world_;
  float translation_[3];
  float rotation_[3];
  float initialTranslation_[3];
  float initialRotation_[3];
  std::uint32_t flags_;
  float ones_[4];  // what the scale and w channel addresses show
};

}  // namespace YORB::Ulka::Engine::Dw::SceneGraph
