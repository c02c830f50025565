#include "Application/Scene/Actor/Map/Model/LayoutModelInstance.h"

#include "src/Lay/Interfaces/ILayoutInstanceObject.h"
#include "src/Lay/Library/Kinds/KindCommon.h"
#include "src/Lay/Library/Kinds/ModelKinds.h"

namespace Application::Scene::Actor::Map::Model {

namespace LayKinds = YORB::Ulka::Engine::Lay::Parvel::Layout;

namespace {
constexpr std::uint32_t kModelTypes[] = {1, 2, 14};
}

std::uint32_t LayoutModelInstance::GetType() const {
  for (std::uint32_t type : kModelTypes)
    if (instance_.IsOfType(type)) return type;
  return 0;
}

const char* LayoutModelInstance::GetId() const {
  const char* id = instance_.GetId();
  return id != nullptr ? id : "";
}

Matrix LayoutModelInstance::GetLocalMatrix() const {
  Matrix local;
  instance_.GetLocalMatrix(local);
  return local;
}

bool LayoutModelInstance::IsVisible() const {
  return instance_.IsVisible();
}

const LayKinds::IBGModelBaseObject* LayoutModelInstance::Definition() const {
  return dynamic_cast<const LayKinds::IBGModelBaseObject*>(instance_.GetBaseObject());
}

std::uint8_t LayoutModelInstance::GetModelCategory() const {
  const LayKinds::IBGModelBaseObject* base = Definition();
  return base != nullptr ? base->GetModelCategory() : 0;
}

float LayoutModelInstance::GetNearDistance() const {
  const LayKinds::IBGModelBaseObject* base = Definition();
  return base != nullptr ? base->GetNearDistance() : 0.0f;
}

float LayoutModelInstance::GetFarDistance() const {
  const LayKinds::IBGModelBaseObject* base = Definition();
  return base != nullptr ? base->GetFarDistance() : 0.0f;
}

std::uint32_t LayoutModelInstance::GetSubResourceCount() const {
  const LayKinds::IBGModelBaseObject* base = Definition();
  return base != nullptr ? base->GetSubResourceCount() : 0;
}

BgInstanceRecord LayoutModelInstance::GetRecord() const {
  const std::uint32_t type = GetType();
  if (type != 1 && type != 2) return BgInstanceRecord();
  return BgInstanceRecord(LayKinds::Kinds::InstanceImage(&instance_), instance_.GetBaseTypeData());
}

}  // namespace Application::Scene::Actor::Map::Model
