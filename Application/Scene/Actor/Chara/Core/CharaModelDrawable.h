#pragma once

// The character's drawn model as the dressing, the attribute clips and the
// shape-weight fades use it: the renderer's drawable behind the model
// object, looked up at each call (the model is rebuilt at each appearance,
// so no drawable is held). Without a built model every operation does
// nothing and every list is empty.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Application/Scene/Actor/Chara/Core/CharaScaleController.h"
#include "Application/Scene/Actor/Chara/Visual/CharaDressRules.h"

namespace YORB::Ulka::Engine::Dw::Renderer {
class DrawableObject;
class MaterialInstanceNode;
}  // namespace YORB::Ulka::Engine::Dw::Renderer

namespace YORB::Ulka::Engine::Fw::SceneObject {
class ModelObject;
}

namespace Application::Scene::Actor::Chara::Core {

using DrawableObject = YORB::Ulka::Engine::Dw::Renderer::DrawableObject;
using MaterialInstanceNode = YORB::Ulka::Engine::Dw::Renderer::MaterialInstanceNode;

// The drawable of the model object's built model; null without one.
DrawableObject* ModelDrawableOf(const YORB::Ulka::Engine::Fw::SceneObject::ModelObject* model);

// The first material instance of the drawable whose name ends with the
// suffix; null when none does (an empty suffix matches the first material).
MaterialInstanceNode* FindMaterialBySuffix(const DrawableObject& drawable, std::string_view suffix);

class CharaModelDrawable final : public Chara::Visual::CharaDressTarget, public CharaShapeSet {
 public:
  // Over the model object's drawable, whatever model it holds at the call.
  explicit CharaModelDrawable(const YORB::Ulka::Engine::Fw::SceneObject::ModelObject* model)
      : model_(model) {}
  // Over one drawable.
  explicit CharaModelDrawable(DrawableObject* drawable) : drawable_(drawable) {}

  DrawableObject* GetDrawable() const;

  // Mesh objects: the model instances and their names.
  std::vector<std::string> GetObjectNames() const override;
  // The instance draws nothing until the model is built again.
  void HideObject(std::size_t index) override;
  bool IsObjectShown(std::size_t index) const;

  // Mesh attributes: the named polygon groups of every mesh, each name once
  // in the order met.
  std::vector<std::string> GetAttributeNames() const override;
  void SetAttributeVisible(std::size_t index, bool visible) override;
  // Every attribute of that exact name; false when the model has none.
  bool SetAttributeVisible(const char* name, bool visible);
  // Whether the named attribute is shown (false when the model has none).
  bool IsAttributeShown(const char* name) const;
  // The drawn meshes follow the attributes' visibility.
  void CommitAttributes();

  // Shape weights: the drawable's shape-weight list (each name once).
  std::vector<std::string> GetShapeNames() const override;
  void SetShapeWeight(std::size_t index, float weight) override;

  // CharaShapeSet.
  float GetShapeWeight(const char* name) const override;
  void SetShapeWeight(const char* name, float weight) override;
  void CommitShapeWeights() override;

  // Materials by the ending of their name.
  bool HasMaterial(const std::string& suffix) const override;
  void SetMaterialParameter(const std::string& suffix, const char* parameter, float value) override;

 private:
  const YORB::Ulka::Engine::Fw::SceneObject::ModelObject* model_ = nullptr;
  DrawableObject* drawable_ = nullptr;
};

}  // namespace Application::Scene::Actor::Chara::Core
