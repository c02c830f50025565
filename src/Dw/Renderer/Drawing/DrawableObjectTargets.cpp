// DrawableObject: the skeleton display, PRT buffers per instance and mesh,
// and the list of everything an animation can drive.

#include "src/Dw/Debug/DebugShapes.h"
#include "src/Dw/Renderer/Drawing/DrawableObject.h"
#include "src/Dw/Renderer/Drawing/MeshDrawTag.h"
#include "src/Dw/Renderer/Drawing/ModelInstanceNode.h"
#include "src/Dw/Renderer/Lighting/LightNode.h"
#include "src/Dw/Renderer/Materials/MaterialInstanceNode.h"
#include "src/Dw/Renderer/Resources/PrtBuffer.h"
#include "src/Dw/SceneGraph/CharacterSkeletonNode.h"
#include "src/Dw/SceneGraph/Skeleton.h"

namespace YORB::Ulka::Engine::Dw::Renderer {

namespace {

namespace GRC = RenderInterface::GRC;

constexpr float kSkeletonColour[4] = {64.0f / 255.0f, 32.0f / 255.0f, 16.0f / 255.0f, 1.0f};
constexpr float kSkeletonLineWidth = 1.0f;

// Joint matrices are relative to the object: its world matrix places them.
Math::Vector JointPosition(const SceneGraph::JointMatrixBlock& block, const Math::Matrix& object) {
  const float x = block.world.m[3][0], y = block.world.m[3][1], z = block.world.m[3][2];
  return Math::Vector{x * object.m[0][0] + y * object.m[1][0] + z * object.m[2][0] + object.m[3][0],
                      x * object.m[0][1] + y * object.m[1][1] + z * object.m[2][1] + object.m[3][1],
                      x * object.m[0][2] + y * object.m[1][2] + z * object.m[2][2] + object.m[3][2], 1.0f};
}

}  // namespace

void DrawableObject::DrawSkeleton() {
  const SceneGraph::Skeleton* s = GetSkeleton();
  if (s == nullptr) return;
  for (int j = 0; j < s->GetJointCount(); ++j) {
    const SceneGraph::JointTransformBlock* pose = s->GetTransformBlock(j);
    if (pose == nullptr || pose->parent < 0 || pose->parent >= s->GetJointCount()) continue;
    const SceneGraph::JointMatrixBlock* joint = s->GetMatrixBlock(j);
    const SceneGraph::JointMatrixBlock* parent = s->GetMatrixBlock(pose->parent);
    if (joint == nullptr || parent == nullptr) continue;
    GRC::DrawLine(JointPosition(*joint, GetMatrix()), JointPosition(*parent, GetMatrix()), kSkeletonColour,
                  kSkeletonLineWidth);
  }
}

std::int32_t DrawableObject::GetDepthShadowJointCount() {
  return static_cast<std::int32_t>(GetShadowAnchorCount());
}

bool DrawableObject::GetDepthShadowJoint(std::int32_t index, Math::Matrix* world) {
  const ShadowAnchor* anchor = index >= 0 ? GetShadowAnchor(static_cast<std::uint32_t>(index)) : nullptr;
  const SceneGraph::Skeleton* s = GetSkeleton();
  // An anchor whose joint the skeleton lacks holds index -1 (all ones).
  if (anchor == nullptr || s == nullptr || anchor->joint >= static_cast<std::uint32_t>(s->GetJointCount()))
    return false;
  const SceneGraph::JointMatrixBlock* joint = s->GetMatrixBlock(static_cast<int>(anchor->joint));
  if (joint == nullptr) return false;
  // Joint matrices are relative to the object: its world matrix places them.
  GetMatrix().Multiply(*world, joint->world);
  return true;
}

std::int32_t DrawableObject::SetPrtBuffers(std::int32_t block, std::uint32_t kind, const PrtTable& table,
                                           bool force) {
  std::int32_t handed = 0;
  for (std::int32_t i = 0; i < modelInstanceCount_; ++i) {
    // An instance or mesh the table has no entry for keeps what it has.
    if (static_cast<std::size_t>(i) >= table.size()) break;
    const std::vector<PrtEntry>& entries = table[static_cast<std::size_t>(i)].entries;
    ModelInstanceNode& instance = modelInstances_[i];
    for (std::int32_t t = 0; t < instance.GetDrawTagCount(); ++t) {
      MeshDrawTag* tag = instance.GetDrawTag(t);
      if (tag == nullptr || tag->meshIndex < 0 || static_cast<std::size_t>(tag->meshIndex) >= entries.size())
        continue;
      const PrtEntry& entry = entries[static_cast<std::size_t>(tag->meshIndex)];
      PrtBufferRecord record;
      record.kind = kind;
      record.size = entry.wordCount;
      record.data = entry.bytes.data();
      record.dataBytes = static_cast<std::uint32_t>(entry.bytes.size());
      PRTDataBuffer* buffer = CreatePRTBuffer(record, block);
      if (buffer == nullptr) continue;
      tag->SetPrtBuffer(block, buffer, force);
      ++handed;
    }
  }
  return handed;
}

void DrawableObject::CollectAnimationTargets(std::vector<SceneGraph::IAttributeAccessor*>& out) const {
  if (skeleton_ != nullptr) {
    for (SceneGraph::Detail::Joint* joint : skeleton_->GetJoints()) out.push_back(joint);
  }
  for (std::int32_t i = 0; i < materialInstanceCount_; ++i) out.push_back(&materialInstances_[i]);
  for (LightNode* light : lights_) out.push_back(dynamic_cast<SceneGraph::IAttributeAccessor*>(light));
  for (std::int32_t i = 0; i < modelInstanceCount_; ++i) out.push_back(&modelInstances_[i]);
}

}  // namespace YORB::Ulka::Engine::Dw::Renderer
