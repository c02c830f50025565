#include "src/Fw/Graphics/DrawableModelNode.h"

#include "src/Dw/Renderer/Context/DrawEnv.h"
#include "src/Dw/Renderer/Lighting/LightSet.h"
#include "src/Dw/SceneGraph/Joint.h"
#include "src/Dw/SceneGraph/Skeleton.h"

namespace YORB::Ulka::Engine::Fw::SceneObject {

Dw::Renderer::DrawableObject* DrawableModelNode::Make() {
  return new DrawableModelNode;
}

void DrawableModelNode::AddRef() {
  DrawableObject::AddRef();
}

void DrawableModelNode::Release() {
  DrawableObject::Release();
}

void DrawableModelNode::SetWorldMatrix(const Math::Matrix& matrix) {
  SetMatrix(matrix);
}

void DrawableModelNode::SetVisible(bool visible) {
  // A node without meshes is never shown.
  const bool was = (GetCullFlags() & kDrawnClass) != 0;
  visible_ = visible && !IsEmpty();
  if (visible_)
    SetCullFlagBits(kDrawnClass);
  else
    ClearCullFlagBits(kDrawnClass);
  // The spatial trees keep each entry's flags: a change is taken in at their
  // next update, as a move is.
  if (was != visible_) SetCullFlagBits(kMoved);
}

bool DrawableModelNode::IsVisible() const {
  return visible_;
}

bool DrawableModelNode::IsEmpty() const {
  return empty_ || GetDrawTags().empty();
}

void DrawableModelNode::SetEmpty() {
  empty_ = true;
  SetVisible(false);
}

std::int32_t DrawableModelNode::GetJointCount() const {
  const Dw::SceneGraph::Skeleton* skeleton = GetSkeleton();
  return skeleton != nullptr ? skeleton->GetJointCount() : 0;
}

std::int32_t DrawableModelNode::FindJoint(const char* name, bool /*withDefaultLocator*/) const {
  // Without a locator table only the joint table is searched.
  const Dw::SceneGraph::Skeleton* skeleton = GetSkeleton();
  if (skeleton == nullptr || name == nullptr) return -1;
  const int index = skeleton->FindJoint(name);
  return index >= 0 ? index : -1;
}

Dw::SceneGraph::JointMatrixBlock* DrawableModelNode::Joint(std::int32_t joint) const {
  const Dw::SceneGraph::Skeleton* skeleton = GetSkeleton();
  if (skeleton == nullptr || (joint & kLocatorBit) != 0 || joint < 0 || joint >= skeleton->GetJointCount())
    return nullptr;
  return skeleton->GetMatrixBlock(joint);
}

void DrawableModelNode::GetJointWorldMatrix(Math::Matrix& out, std::int32_t joint) const {
  const Dw::SceneGraph::JointMatrixBlock* block = Joint(joint);
  if (block == nullptr) {
    out = GetMatrix();
    return;
  }
  // Joint matrices are in the object's space; its world matrix places them.
  GetMatrix().Multiply(out, block->world);
}

void DrawableModelNode::GetJointBindMatrix(Math::Matrix& out, std::int32_t joint) const {
  const Dw::SceneGraph::Skeleton* skeleton = GetSkeleton();
  const Dw::SceneGraph::JointTransformBlock* block =
      Joint(joint) != nullptr ? skeleton->GetTransformBlock(joint) : nullptr;
  if (block == nullptr) {
    out.SetIdentity();
    return;
  }
  block->inverseBind.Inverse(out);
}

void DrawableModelNode::GetJointMatrix(Math::Matrix& out, std::int32_t joint) const {
  const Dw::SceneGraph::JointMatrixBlock* block = Joint(joint);
  out = block != nullptr ? block->world : GetMatrix();
}

void DrawableModelNode::SetJointMatrix(std::int32_t joint, const Math::Matrix& matrix, bool relative) {
  Dw::SceneGraph::JointMatrixBlock* block = Joint(joint);
  if (block == nullptr) return;
  if (relative)
    GetMatrix().Multiply(block->world, matrix);
  else
    block->world = matrix;
}

void DrawableModelNode::SetDrawEnvWord(std::uintptr_t value) {
  // The world hands out the address of its draw manager's environment.
  SetDrawEnv(reinterpret_cast<Dw::Renderer::DrawEnv*>(value));
}

std::uintptr_t DrawableModelNode::GetDrawEnvWord() const {
  return reinterpret_cast<std::uintptr_t>(GetDrawEnv());
}

void DrawableModelNode::SetDrawMask(std::uint32_t mask) {
  GetFrameworkFields().drawMaskWord = mask;
}

void DrawableModelNode::SetOwnerActor(Actor* actor) {
  GetFrameworkFields().ownerActor = reinterpret_cast<std::uintptr_t>(actor);
}

void DrawableModelNode::SetParentNode(IModelNode* parent) {
  // A node without lights of its own takes those of the nearest drawable
  // above it.
  SetLightParent(dynamic_cast<DrawableNode*>(parent));
}

bool DrawableModelNode::GetLocalBounds(Math::Vector& minimum, Math::Vector& maximum) const {
  if (!HasValidBounds()) return false;
  minimum = GetBoundsMin();
  maximum = GetBoundsMax();
  return true;
}

void DrawableModelNode::RecomputeLocalBounds() {
  DrawableObject::RecomputeLocalBounds();
}

void DrawableModelNode::SetWorldBoundsCentre(const Math::Vector& centre) {
  SetWorldCentre(centre);
}

void DrawableModelNode::SetLightSetWord(std::uintptr_t value) {
  SetLightSet(reinterpret_cast<Dw::Renderer::LightSet*>(value));
}

void DrawableModelNode::SetSwitchByte(std::uint8_t value) {
  GetFrameworkFields().switchByte = value;
}

std::uint8_t DrawableModelNode::GetSwitchByte() const {
  return GetFrameworkFields().switchByte;
}

void DrawableModelNode::UpdateSkeletonMatrices() {
  UpdateSkeletonJoints();
}

void DrawableModelNode::SetSkinning(bool on) {
  GetFrameworkFields().skinning = on;
}

}  // namespace YORB::Ulka::Engine::Fw::SceneObject
