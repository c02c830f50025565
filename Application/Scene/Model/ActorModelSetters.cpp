#include "Application/Scene/Model/ActorModelSetters.h"

#include <cstddef>

#include "src/Fw/Base/RendererSeam.h"
#include "src/Fw/SceneObject/Actor.h"
#include "src/Fw/SceneObject/ModelObject.h"

namespace Application::Scene::Model {

namespace {

using YORB::Ulka::Engine::Fw::SceneObject::IModelNode;
using YORB::Ulka::Engine::Fw::SceneObject::ModelObject;

constexpr Vector kZero{0.0f, 0.0f, 0.0f, 0.0f};
constexpr Vector kOne{1.0f, 1.0f, 1.0f, 1.0f};

ModelObject* ModelOf(const SceneActor* actor) {
  return actor != nullptr ? actor->GetModelObject() : nullptr;
}

// The model object when it has a built instance.
ModelObject* BuiltModelOf(const SceneActor* actor) {
  ModelObject* model = ModelOf(actor);
  return model != nullptr && model->HasModel() ? model : nullptr;
}

Vector KeepFourth(const Vector& rgb, const Vector& kept) {
  return Vector{rgb.x, rgb.y, rgb.z, kept.w};
}

bool SetShadowSwitch(SceneActor* actor, std::size_t index, bool on) {
  ModelObject* model = BuiltModelOf(actor);
  IModelNode* node = model != nullptr ? model->GetModelNode() : nullptr;
  if (node == nullptr) return false;
  const std::uint32_t flags = node->GetFlagWord();
  const std::uint32_t bit = kShadowSwitchBits[index];
  node->SetFlagWord(on ? (flags | bit) : (flags & ~bit));
  return true;
}

}  // namespace

void SetModelColor(SceneActor* actor, const Vector& rgb) {
  if (ModelObject* model = ModelOf(actor)) model->SetNodeVector(rgb);
}

Vector GetModelColor(const SceneActor* actor) {
  const ModelObject* model = ModelOf(actor);
  return model != nullptr ? model->GetNodeVector() : kZero;
}

void SetModelTint1(SceneActor* actor, const Vector& rgb) {
  if (ModelObject* model = ModelOf(actor)) model->SetParameterA(KeepFourth(rgb, model->GetParameterA()));
}

Vector GetModelTint1(const SceneActor* actor) {
  const ModelObject* model = ModelOf(actor);
  return model != nullptr ? model->GetParameterA() : kZero;
}

void SetModelTint2(SceneActor* actor, const Vector& rgb) {
  if (ModelObject* model = ModelOf(actor)) model->SetParameterB(KeepFourth(rgb, model->GetParameterB()));
}

Vector GetModelTint2(const SceneActor* actor) {
  const ModelObject* model = ModelOf(actor);
  if (model == nullptr) return kZero;
  return model->HasModel() ? model->GetParameterB() : kOne;
}

void SetModelAlpha(SceneActor* actor, float alpha) {
  ModelObject* model = BuiltModelOf(actor);
  if (model == nullptr) return;
  const float clamped = !(alpha > 0.0f) ? 0.0f : (alpha > 1.0f ? 1.0f : alpha);
  model->SetNodeScalar(clamped);
}

float GetModelAlpha(const SceneActor* actor) {
  const ModelObject* model = BuiltModelOf(actor);
  return model != nullptr ? model->GetNodeScalar() : 0.0f;
}

void SetModelLightSet(SceneActor* actor, YORB::Ulka::Engine::Dw::Renderer::LightSet* lights) {
  if (ModelObject* model = BuiltModelOf(actor)) model->SetLightSet(reinterpret_cast<std::uintptr_t>(lights));
}

void SetModelDrawParameter(SceneActor* actor, std::uint32_t parameter) {
  if (ModelObject* model = ModelOf(actor)) model->SetDrawParameter(parameter);
}

bool SetShadowSwitch1(SceneActor* actor, bool on) {
  return SetShadowSwitch(actor, 0, on);
}
bool SetShadowSwitch2(SceneActor* actor, bool on) {
  return SetShadowSwitch(actor, 1, on);
}
bool SetShadowSwitch3(SceneActor* actor, bool on) {
  return SetShadowSwitch(actor, 2, on);
}
bool SetShadowSwitch4(SceneActor* actor, bool on) {
  return SetShadowSwitch(actor, 3, on);
}

void SetViewDepth(SceneActor* actor, float depth) {
  if (auto* depths = dynamic_cast<ActorSortDepths*>(actor)) depths->SetViewDepth(depth);
}

void SetSortDepth(SceneActor* actor, float depth) {
  if (auto* depths = dynamic_cast<ActorSortDepths*>(actor)) depths->SetSortDepth(depth);
}

void MovePosition(SceneActor* actor, const Vector& position) {
  if (actor != nullptr) actor->MoveTo(position);
}

}  // namespace Application::Scene::Model
