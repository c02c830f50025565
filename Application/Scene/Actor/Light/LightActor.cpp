#include "Application/Scene/Actor/Light/LightActor.h"

#include "src/Fw/SceneObject/ModelObject.h"

namespace Application::Scene::Actor::Light {

LightActor::LightActor(const char* name, TalmereActorContainer* container, std::uint32_t id,
                       TalmereWorld* world)
    : UlkaActor(name, kKind, container, id, world) {
  SetClipListener(&clipListener_);
}

LightActor::~LightActor() {
  SetClipListener(nullptr);
}

void LightActor::OnCreate() {
  if (YORB::Ulka::Engine::Fw::SceneObject::ModelObject* model = GetModelObject()) model->EnableMotion();
}

void LightActor::BindModel(YORB::Ulka::Engine::Cut::Plugins::ResourceNode* model) {
  if (model == nullptr) return;
  model_ = model;
  CreateModelFromResource(model, kAllDrawLayers, true);
}

void LightActor::SetPosition(const YORB::Ulka::Engine::Math::Vector& position) {
  UlkaActor::SetPosition(position);
}

void LightActor::SetRotation(const YORB::Ulka::Engine::Math::Vector& rotation) {
  UlkaActor::SetRotation(rotation);
}

void LightActor::SetScale(const YORB::Ulka::Engine::Math::Vector& scale) {
  if (YORB::Ulka::Engine::Fw::SceneObject::ModelObject* model = GetModelObject()) model->SetScale(scale);
}

}  // namespace Application::Scene::Actor::Light
