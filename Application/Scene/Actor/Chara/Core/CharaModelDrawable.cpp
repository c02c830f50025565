#include "Application/Scene/Actor/Chara/Core/CharaModelDrawable.h"

#include <algorithm>

#include "src/Dw/Renderer/Drawing/DrawableObject.h"
#include "src/Dw/Renderer/Drawing/MeshDrawTag.h"
#include "src/Dw/Renderer/Drawing/ModelInstanceNode.h"
#include "src/Dw/Renderer/Materials/MaterialInstanceNode.h"
#include "src/Fw/Base/RendererSeam.h"
#include "src/Fw/SceneObject/ModelObject.h"

namespace Application::Scene::Actor::Chara::Core {

namespace {

using YORB::Ulka::Engine::Dw::Renderer::MeshDrawTag;
using YORB::Ulka::Engine::Dw::Renderer::ModelInstanceNode;

bool EndsWith(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// Each name once, in the order met.
std::vector<std::string> Unique(const std::vector<std::string>& names) {
  std::vector<std::string> out;
  for (const std::string& name : names) {
    if (std::find(out.begin(), out.end(), name) == out.end()) out.push_back(name);
  }
  return out;
}

}  // namespace

DrawableObject* ModelDrawableOf(const YORB::Ulka::Engine::Fw::SceneObject::ModelObject* model) {
  YORB::Ulka::Engine::Fw::SceneObject::IModelNode* node = model != nullptr ? model->GetModelNode() : nullptr;
  return node != nullptr ? node->GetDrawable() : nullptr;
}

MaterialInstanceNode* FindMaterialBySuffix(const DrawableObject& drawable, std::string_view suffix) {
  for (std::int32_t i = 0; i < drawable.GetMaterialInstanceCount(); ++i) {
    MaterialInstanceNode* material = drawable.GetMaterialInstance(i);
    if (material != nullptr && EndsWith(material->GetName(), suffix)) return material;
  }
  return nullptr;
}

DrawableObject* CharaModelDrawable::GetDrawable() const {
  return drawable_ != nullptr ? drawable_ : ModelDrawableOf(model_);
}

std::vector<std::string> CharaModelDrawable::GetObjectNames() const {
  std::vector<std::string> names;
  if (const DrawableObject* drawable = GetDrawable()) {
    for (std::int32_t i = 0; i < drawable->GetModelInstanceCount(); ++i)
      names.emplace_back(drawable->GetModelInstance(i)->GetName());
  }
  return names;
}

void CharaModelDrawable::HideObject(std::size_t index) {
  DrawableObject* drawable = GetDrawable();
  if (drawable == nullptr || index >= static_cast<std::size_t>(drawable->GetModelInstanceCount())) return;
  ModelInstanceNode* instance = drawable->GetModelInstance(static_cast<std::int32_t>(index));
  // The drawable draws its tags by their enabled bit, the instance's own
  // passes by the instance's.
  instance->flags = static_cast<std::uint8_t>(instance->flags & ~ModelInstanceNode::kEnabled);
  for (std::int32_t t = 0; t < instance->GetDrawTagCount(); ++t) instance->SetTagEnabled(t, false);
}

bool CharaModelDrawable::IsObjectShown(std::size_t index) const {
  const DrawableObject* drawable = GetDrawable();
  if (drawable == nullptr || index >= static_cast<std::size_t>(drawable->GetModelInstanceCount()))
    return false;
  const ModelInstanceNode* instance = drawable->GetModelInstance(static_cast<std::int32_t>(index));
  if ((instance->flags & ModelInstanceNode::kEnabled) == 0) return false;
  for (std::int32_t t = 0; t < instance->GetDrawTagCount(); ++t) {
    if (!instance->IsTagEnabled(t)) return false;
  }
  return true;
}

std::vector<std::string> CharaModelDrawable::GetAttributeNames() const {
  std::vector<std::string> names;
  if (const DrawableObject* drawable = GetDrawable()) drawable->GetMeshNames(names);
  return Unique(names);
}

void CharaModelDrawable::SetAttributeVisible(std::size_t index, bool visible) {
  const std::vector<std::string> names = GetAttributeNames();
  if (index < names.size()) SetAttributeVisible(names[index].c_str(), visible);
}

bool CharaModelDrawable::SetAttributeVisible(const char* name, bool visible) {
  DrawableObject* drawable = GetDrawable();
  if (drawable == nullptr || name == nullptr) return false;
  bool found = false;
  for (std::int32_t i = 0; i < drawable->GetModelInstanceCount(); ++i) {
    const ModelInstanceNode* instance = drawable->GetModelInstance(i);
    for (std::int32_t t = 0; t < instance->GetDrawTagCount(); ++t)
      found = instance->GetDrawTag(t)->SetGroupHidden(name, !visible) || found;
  }
  return found;
}

bool CharaModelDrawable::IsAttributeShown(const char* name) const {
  const DrawableObject* drawable = GetDrawable();
  if (drawable == nullptr || name == nullptr) return false;
  for (std::int32_t i = 0; i < drawable->GetModelInstanceCount(); ++i) {
    const ModelInstanceNode* instance = drawable->GetModelInstance(i);
    for (std::int32_t t = 0; t < instance->GetDrawTagCount(); ++t) {
      bool hidden = false;
      if (instance->GetDrawTag(t)->IsGroupHidden(name, &hidden)) return !hidden;
    }
  }
  return false;
}

void CharaModelDrawable::CommitAttributes() {
  if (DrawableObject* drawable = GetDrawable()) drawable->RebuildGroupIndexBuffers();
}

std::vector<std::string> CharaModelDrawable::GetShapeNames() const {
  std::vector<std::string> names;
  if (const DrawableObject* drawable = GetDrawable()) drawable->GetShapeNames(names);
  return Unique(names);
}

void CharaModelDrawable::SetShapeWeight(std::size_t index, float weight) {
  const std::vector<std::string> names = GetShapeNames();
  if (index < names.size()) SetShapeWeight(names[index].c_str(), weight);
}

float CharaModelDrawable::GetShapeWeight(const char* name) const {
  const DrawableObject* drawable = GetDrawable();
  return drawable != nullptr ? drawable->GetShapeWeight(name) : 0.0f;
}

void CharaModelDrawable::SetShapeWeight(const char* name, float weight) {
  if (DrawableObject* drawable = GetDrawable()) drawable->SetShapeWeight(name, weight);
}

void CharaModelDrawable::CommitShapeWeights() {
  if (DrawableObject* drawable = GetDrawable()) drawable->ApplyShapeWeights();
}

bool CharaModelDrawable::HasMaterial(const std::string& suffix) const {
  const DrawableObject* drawable = GetDrawable();
  return drawable != nullptr && FindMaterialBySuffix(*drawable, suffix) != nullptr;
}

void CharaModelDrawable::SetMaterialParameter(const std::string& suffix, const char* parameter, float value) {
  const DrawableObject* drawable = GetDrawable();
  MaterialInstanceNode* material = drawable != nullptr ? FindMaterialBySuffix(*drawable, suffix) : nullptr;
  if (material != nullptr) material->SetFloatAttribute(parameter, value);
}

}  // namespace Application::Scene::Actor::Chara::Core
