#include "Application/Scene/Actor/Map/ModelScene/SceneMapModel.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "src/Dw/Renderer/Drawing/DrawableObject.h"
#include "src/Dw/Renderer/Drawing/ModelInstanceNode.h"
#include "src/Dw/Renderer/Materials/Material.h"
#include "src/Dw/Renderer/Materials/MaterialInstanceNode.h"
#include "src/Fw/SceneObject/ModelObject.h"

namespace Application::Scene::Actor::Map::ModelScene {
namespace {

// The layout's draw flags are bits 2 to 5, its state bit is bit 3.
constexpr std::uint32_t kMapFlagMask = 0x3C;
constexpr std::uint8_t kMapStateBit = 0x08;

}  // namespace

void SceneMapModel::SetWorldMatrix(const Model::Matrix& world) {
  model_.SetWorldMatrix(world);
}

void SceneMapModel::UpdateModel() {
  model_.Update();
  RefreshBounds();
}

void SceneMapModel::RefreshBounds() {
  drawable_.UpdateBounds();
}

std::size_t SceneMapModel::GetDrawTagCount() const {
  return drawable_.GetDrawTags().size();
}

bool SceneMapModel::GetWorldBoundingBox(Model::AABB& box) const {
  return drawable_.ComputeBounds(box.minimum, box.maximum);
}

bool SceneMapModel::GetResourceBoundingBox(Model::AABB& box) const {
  YORB::Ulka::Engine::Fw::SceneObject::IModelNode* node = model_.GetModelNode();
  return node != nullptr && node->GetLocalBounds(box.minimum, box.maximum);
}

bool SceneMapModel::CreateInstanceArray(std::uint32_t count) {
  if (count > static_cast<std::uint32_t>(DrawableObject::kMaxGeometryInstances)) return false;
  if (!drawable_.EnableInstancing(static_cast<std::int32_t>(count))) return false;
  // The slots carry the whole placement: the node itself stays at the origin.
  Model::Matrix identity;
  identity.SetIdentity();
  for (std::uint32_t i = 0; i < count; ++i)
    drawable_.SetInstanceMatrix(static_cast<std::int32_t>(i), identity);
  return true;
}

std::uint32_t SceneMapModel::GetInstanceCount() const {
  const std::int32_t count = drawable_.GetGeometryInstanceCount();
  return count > 0 ? static_cast<std::uint32_t>(count) : 0;
}

void SceneMapModel::SetInstanceMatrix(std::uint32_t slot, const Model::Matrix& matrix) {
  if (slot < GetInstanceCount()) drawable_.SetInstanceMatrix(static_cast<std::int32_t>(slot), matrix);
}

void SceneMapModel::SetDrawEnvironment(Model::DrawEnv* environment) {
  model_.SetDrawEnv(reinterpret_cast<std::uintptr_t>(environment));
}

Model::DrawEnv* SceneMapModel::GetDrawEnvironment() const {
  return drawable_.GetDrawEnv();
}

void SceneMapModel::SetLightSet(Model::LightSet* lightSet) {
  model_.SetLightSet(reinterpret_cast<std::uintptr_t>(lightSet));
}

std::uint32_t SceneMapModel::GetDrawFlags() const {
  return drawable_.GetFrameworkFields().mapFlagBits;
}

void SceneMapModel::SetDrawFlags(std::uint32_t flags) {
  drawable_.GetFrameworkFields().mapFlagBits = flags & kMapFlagMask;
}

void SceneMapModel::SetModelFlagBit2() {
  model_.EnableMotion();
}

void SceneMapModel::SetStateBit3(bool on) {
  std::uint8_t& bits = drawable_.GetFrameworkFields().mapStateBits;
  bits = static_cast<std::uint8_t>(on ? bits | kMapStateBit : bits & ~kMapStateBit);
}

void SceneMapModel::SetUpdateEnabled(bool enabled) {
  model_.SetUpdateEnabled(enabled);
}

void SceneMapModel::SetDrawSwitch(bool on) {
  drawSwitch_ = on;
  model_.SetNodeSwitch(on);
  // Only a switched-on model is found by the draw passes.
  model_.SetVisible(on);
}

void SceneMapModel::SetFarFadeDistance(float distance) {
  drawable_.GetFrameworkFields().fadeFar = distance;
}

void SceneMapModel::SetNearFadeDistance(float distance) {
  drawable_.GetFrameworkFields().fadeNear = distance;
}

bool SceneMapModel::SetModelInstanceFlag(const char* name, bool on) {
  using YORB::Ulka::Engine::Dw::Renderer::ModelInstanceNode;
  ModelInstanceNode* instance = name != nullptr ? drawable_.FindModelInstance(name) : nullptr;
  if (instance == nullptr) return false;
  instance->flags = static_cast<std::uint8_t>(on ? instance->flags | ModelInstanceNode::kEnabled
                                                 : instance->flags & ~ModelInstanceNode::kEnabled);
  return true;
}

}  // namespace Application::Scene::Actor::Map::ModelScene

namespace Application::Scene::Actor::Map::ModelScene {

namespace {
// Values of a vector parameter the material clips write in one go.
constexpr std::int32_t kVectorFloats = 4;

YORB::Ulka::Engine::Dw::Renderer::Material* MaterialOf(const SceneMapModel::DrawableObject& drawable,
                                                       std::uint32_t index) {
  if (index > static_cast<std::uint32_t>(INT32_MAX)) return nullptr;
  auto* instance = drawable.GetMaterialInstance(static_cast<std::int32_t>(index));
  return instance != nullptr ? instance->GetMaterial() : nullptr;
}
}  // namespace

std::uint32_t SceneMapModel::GetMaterialCount() const {
  return static_cast<std::uint32_t>(std::max(drawable_.GetMaterialInstanceCount(), 0));
}

std::int32_t SceneMapModel::FindMaterialParameter(std::uint32_t material, const char* name) const {
  const auto* found = MaterialOf(drawable_, material);
  return found != nullptr && name != nullptr ? found->FindParameterIndex(name) : -1;
}

void SceneMapModel::SetMaterialParameter(std::uint32_t material, const char* name, float value) {
  if (material > static_cast<std::uint32_t>(INT32_MAX)) return;
  if (auto* instance = drawable_.GetMaterialInstance(static_cast<std::int32_t>(material)))
    (void)instance->SetFloatAttribute(name, value);
}

float* SceneMapModel::FindMaterialVector(std::uint32_t material, const char* name) {
  const auto* found = MaterialOf(drawable_, material);
  if (found == nullptr || name == nullptr) return nullptr;
  const std::int32_t index = found->FindParameterIndex(name);
  // The clips write four floats: a value with fewer inside the block is not handed out.
  if (index < 0 || found->GetParameterValueCapacity(index) < kVectorFloats) return nullptr;
  return found->GetParameterValue(index);
}

void SceneMapModel::SetColorA(const Model::Vector& value) {
  const Model::Vector& own = model_.GetParameterA();
  model_.SetParameterA({value.x, value.y, value.z, own.w});
}

void SceneMapModel::SetExAlpha(const Model::Vector& value) {
  model_.SetParameterC(value);
}

}  // namespace Application::Scene::Actor::Map::ModelScene
