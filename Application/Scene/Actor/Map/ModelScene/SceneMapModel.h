#pragma once

// A background actor's renderer model: the scene actor's model object and
// the renderer drawable that is its model node. Per-instance transforms are
// the drawable's geometry instances; the draw switch decides whether the
// node is drawn at all; the fade distances and the layout's flag and state
// bits go to the drawable's fields for them.

#include <cstdint>

#include "Application/Scene/Actor/Map/Model/MaterialPorts.h"
#include "Application/Scene/Actor/Map/Model/ModelPorts.h"
#include "Application/Scene/Actor/Map/ModelScene/SceneMapMotions.h"

namespace YORB::Ulka::Engine::Fw::SceneObject {
class ModelObject;
}
namespace YORB::Ulka::Engine::Dw::Renderer {
class DrawableObject;
}

namespace Application::Scene::Actor::Map::ModelScene {

class SceneMapModel final : public Model::IMapModel, public Model::IMaterialDrawable {
 public:
  using ModelObject = YORB::Ulka::Engine::Fw::SceneObject::ModelObject;
  using DrawableObject = YORB::Ulka::Engine::Dw::Renderer::DrawableObject;

  // Both must outlive this object (the model object owns the drawable).
  SceneMapModel(ModelObject& model, DrawableObject& drawable)
      : model_(model), drawable_(drawable), motions_(model) {}

  DrawableObject& GetDrawable() const { return drawable_; }
  ModelObject& GetModelObject() const { return model_; }
  std::int32_t GetSubPriority() const { return subPriority_; }
  std::uint8_t GetDrawMode() const { return drawMode_; }
  bool GetModelFlag() const { return modelFlag_; }

  void SetWorldMatrix(const Model::Matrix& world) override;
  void UpdateModel() override;
  void RefreshBounds() override;
  bool GetWorldBoundingBox(Model::AABB& box) const override;
  bool GetResourceBoundingBox(Model::AABB& box) const override;
  bool CreateInstanceArray(std::uint32_t count) override;
  std::uint32_t GetInstanceCount() const override;
  void SetInstanceMatrix(std::uint32_t slot, const Model::Matrix& matrix) override;
  void SetSubPriority(std::int32_t priority) override { subPriority_ = priority; }
  void SetDrawEnvironment(Model::DrawEnv* environment) override;
  Model::DrawEnv* GetDrawEnvironment() const override;
  void SetLightSet(Model::LightSet* lightSet) override;
  std::uint32_t GetDrawFlags() const override;
  void SetDrawFlags(std::uint32_t flags) override;
  std::uint8_t GetDrawGroup() const override { return drawGroup_; }
  void SetDrawGroup(std::uint8_t group) override { drawGroup_ = group; }
  void SetDrawMode(std::uint8_t mode) override { drawMode_ = mode; }
  void SetModelFlag(bool on) override { modelFlag_ = on; }
  void SetModelFlagBit2() override;
  void SetStateBit3(bool on) override;
  void SetUpdateEnabled(bool enabled) override;
  bool GetDrawSwitch() const override { return drawSwitch_; }
  // The draw calls the model makes when drawn: one per draw tag (an
  // instanced model draws all its slots with each).
  std::size_t GetDrawTagCount() const;
  void SetDrawSwitch(bool on) override;
  void SetFarFadeDistance(float distance) override;
  void SetNearFadeDistance(float distance) override;
  bool SetModelInstanceFlag(const char* name, bool on) override;
  bool SetDrawItemFlag(bool) override { return false; }
  // The model object's motions (its controller made with the first one).
  Model::IMapMotionController* GetMotionController() override { return &motions_; }
  // The drawable's material instances, by position.
  Model::IMaterialDrawable* GetMaterials() override { return this; }
  std::uint32_t GetMaterialCount() const override;
  std::int32_t FindMaterialParameter(std::uint32_t material, const char* name) const override;
  // A component name ("NameR", "NameX") sets one value of the parameter.
  void SetMaterialParameter(std::uint32_t material, const char* name, float value) override;
  // The material's own values, shared by every model drawn with it.
  float* FindMaterialVector(std::uint32_t material, const char* name) override;
  // The model object's colour A (x, y and z; its fourth value kept).
  void SetColorA(const Model::Vector& value) override;
  void SetExAlpha(const Model::Vector& value) override;

 private:
  ModelObject& model_;
  DrawableObject& drawable_;
  SceneMapMotions motions_;
  std::int32_t subPriority_ = 0;
  std::uint8_t drawGroup_ = 0;
  std::uint8_t drawMode_ = 0;
  bool modelFlag_ = false;
  bool drawSwitch_ = true;
};

}  // namespace Application::Scene::Actor::Map::ModelScene
