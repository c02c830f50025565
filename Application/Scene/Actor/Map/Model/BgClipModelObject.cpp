#include "Application/Scene/Actor/Map/Model/BgClipModelObject.h"

#include <climits>
#include <string>

#include "Application/Scene/Actor/Map/Model/MapDefaultModelObject.h"

namespace Application::Scene::Actor::Map::Model {

namespace ClipSeams = Application::Scene::Cut::Clip;

float* BgClipMaterial::FindParameter(const char* name) {
  IMapModel* model = model_.CurrentModel();
  Model::IMaterialDrawable* materials = model != nullptr ? model->GetMaterials() : nullptr;
  return materials != nullptr && name != nullptr ? materials->FindMaterialVector(index_, name) : nullptr;
}

bool BgClipMaterial::SetParameterComponent(const char* name, float value) {
  IMapModel* model = model_.CurrentModel();
  Model::IMaterialDrawable* materials = model != nullptr ? model->GetMaterials() : nullptr;
  if (materials == nullptr || name == nullptr || *name == '\0') return false;
  // The component's parameter ("NameR" is "Name") must be in the material.
  const std::string base(name, std::char_traits<char>::length(name) - 1);
  if (materials->FindMaterialParameter(index_, base.c_str()) < 0) return false;
  materials->SetMaterialParameter(index_, name, value);
  return true;
}

IMapModel* BgClipModelObject::CurrentModel() const {
  const auto* drawable = dynamic_cast<const LayDefaultModelObject*>(property_.GetDrawable());
  return drawable != nullptr ? drawable->GetModelObject(true) : nullptr;
}

void BgClipModelObject::SetColorA(const ClipSeams::Vector4& value) {
  if (IMapModel* model = CurrentModel()) model->SetColorA(value);
}

bool BgClipModelObject::HasMaterialList() const {
  IMapModel* model = CurrentModel();
  return model != nullptr && model->GetMaterials() != nullptr;
}

std::int32_t BgClipModelObject::GetMaterialCount() const {
  IMapModel* model = CurrentModel();
  const Model::IMaterialDrawable* materials = model != nullptr ? model->GetMaterials() : nullptr;
  if (materials == nullptr) return 0;
  const std::uint32_t count = materials->GetMaterialCount();
  return count > static_cast<std::uint32_t>(INT32_MAX) ? INT32_MAX : static_cast<std::int32_t>(count);
}

ClipSeams::IClipMaterialInstance* BgClipModelObject::GetMaterial(std::int32_t index) {
  if (index < 0 || index >= GetMaterialCount()) return nullptr;
  while (materials_.size() <= static_cast<std::size_t>(index))
    materials_.emplace_back(*this, static_cast<std::uint32_t>(materials_.size()));
  return &materials_[static_cast<std::size_t>(index)];
}

}  // namespace Application::Scene::Actor::Map::Model
