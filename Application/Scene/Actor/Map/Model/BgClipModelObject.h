#pragma once

// The model object of a background instance's drawable as the material and
// sun clips write it: its colour A and its materials' parameters. The model
// is looked up at every call: the drawable makes it when its resources
// arrive and may drop it again.

#include <cstdint>
#include <deque>

#include "Application/Scene/Cut/Clip/Layout/LayoutClipSeams.h"
#include "src/Lay/Library/Kinds/ModelKinds.h"

namespace Application::Scene::Actor::Map::Model {

class IMapModel;

class BgClipModelObject;

// One material of the model, by position.
class BgClipMaterial final : public Application::Scene::Cut::Clip::IClipMaterialInstance {
 public:
  BgClipMaterial(const BgClipModelObject& model, std::uint32_t index) : model_(model), index_(index) {}
  float* FindParameter(const char* name) override;
  // False when the material has no parameter of the name without its
  // component letter.
  bool SetParameterComponent(const char* name, float value) override;

 private:
  const BgClipModelObject& model_;
  std::uint32_t index_;
};

class BgClipModelObject final : public Application::Scene::Cut::Clip::IClipModelObject {
 public:
  explicit BgClipModelObject(
      const YORB::Ulka::Engine::Lay::Parvel::Layout::IModelInstanceObjectProperty& property)
      : property_(property) {}
  BgClipModelObject(const BgClipModelObject&) = delete;
  BgClipModelObject& operator=(const BgClipModelObject&) = delete;

  void SetColorA(const Application::Scene::Cut::Clip::Vector4& value) override;
  std::int32_t GetMaterialCount() const override;
  // Null past the count.
  Application::Scene::Cut::Clip::IClipMaterialInstance* GetMaterial(std::int32_t index) override;
  bool HasMaterialList() const override;

  // The drawable's model: its own, else the share group's; null without.
  IMapModel* CurrentModel() const;

 private:
  const YORB::Ulka::Engine::Lay::Parvel::Layout::IModelInstanceObjectProperty& property_;
  // Made on first use; their addresses stay put as the list grows.
  std::deque<BgClipMaterial> materials_;
};

// The clips' face of a background instance property: whether it has a
// drawable, and that drawable's model object (null while there is no model).
class BgClipPropertyFace : public Application::Scene::Cut::Clip::IBGInstanceObjectProperty {
 public:
  explicit BgClipPropertyFace(
      const YORB::Ulka::Engine::Lay::Parvel::Layout::IModelInstanceObjectProperty& property)
      : property_(property), model_(property) {}
  bool HasDrawable() const override { return property_.GetDrawable() != nullptr; }
  Application::Scene::Cut::Clip::IClipModelObject* GetModelObject() override {
    return model_.CurrentModel() != nullptr ? &model_ : nullptr;
  }

 private:
  const YORB::Ulka::Engine::Lay::Parvel::Layout::IModelInstanceObjectProperty& property_;
  BgClipModelObject model_;
};

}  // namespace Application::Scene::Actor::Map::Model
