#include "src/Cut/Plugins/Motion/ModelActor.h"

#include "src/Cut/Scheduler/ResourceReference.h"
#include "src/Cut/Scheduler/SchedulerParameter.h"
#include "src/Dw/SceneGraph/ResourceNode.h"
#include "src/Fw/SceneObject/Actor.h"

namespace YORB::Ulka::Engine::Cut::Plugins {

namespace CutData = Scheduler::CutData;

ModelActor::~ModelActor() {
  ReleaseResources();
}

std::int32_t ModelActor::GetResourceIndex() const {
  if (data_ == nullptr) return -1;
  const std::int16_t size = CutData::I16(data_);
  if (size < static_cast<std::int16_t>(kResourceIndexOffset + 4)) return -1;
  return CutData::I32(data_ + kResourceIndexOffset);
}

Fw::SceneObject::IActorContainer* ModelActor::ModelCreator() const {
  Scheduler::SchedulerParameter* parameter =
      reference_ != nullptr ? reference_->GetSchedulerParameter() : nullptr;
  Fw::SceneObject::IWorld* world = parameter != nullptr ? parameter->GetWorld() : nullptr;
  return world != nullptr ? world->GetActorContainer() : nullptr;
}

bool ModelActor::LoadResources() {
  if (modelResource_ != nullptr) return false;
  const std::int32_t number = GetResourceIndex();
  if (number < 0 || reference_ == nullptr) return false;
  Dw::SceneGraph::Resource::ResourceNode* resource = reference_->RequestByIndex(nullptr, number);
  if (resource == nullptr) return false;
  Fw::SceneObject::IActorContainer* creator = ModelCreator();
  if (creator == nullptr) return false;
  if (model_ != nullptr) ReleaseResources();
  Scheduler::SceneObject* model = creator->CreateActor(GetName(), kModelKind);
  // A model that cannot be made is no load: nothing is kept.
  if (model == nullptr) return false;
  resource->AddRef();
  modelResource_ = resource;
  model_ = model;
  model_->CreateModelFromResource(modelResource_, 0, false);
  model_->SetUserValue(0);
  return true;
}

bool ModelActor::ReleaseResources() {
  if (modelResource_ == nullptr) return false;
  // A copy: a listener may remove itself while it is told.
  const auto listeners = listeners_;
  for (Scheduler::IActorListener* listener : listeners) listener->OnActorReleased(model_);
  if (Fw::SceneObject::IActorContainer* creator = ModelCreator(); creator != nullptr && model_ != nullptr)
    creator->DestroyActor(model_);
  model_ = nullptr;
  Dw::SceneGraph::Resource::ResourceNode* resource = modelResource_;
  modelResource_ = nullptr;
  resource->Release();
  return true;
}

}  // namespace YORB::Ulka::Engine::Cut::Plugins
