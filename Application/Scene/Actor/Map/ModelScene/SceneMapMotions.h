#pragma once

// The motions of a map model over its model object's motion controller: what
// the layout's model kinds play through the drawable (a layout character's
// motions, global-time ones included). The controller is made with the first
// motion added (over the model node's skeleton), so models that never play
// a motion keep none. A motion added plays at once (the motion utilities
// expect it to run); its index is the controller's motion index.

#include <cstdint>
#include <utility>
#include <vector>

#include "Application/Scene/Actor/Map/Model/ModelPorts.h"

namespace YORB::Ulka::Engine::Fw::SceneObject {
class ModelObject;
class MotionController;
class MotionLayerController;
}  // namespace YORB::Ulka::Engine::Fw::SceneObject

namespace Application::Scene::Actor::Map::ModelScene {

class SceneMapMotions final : public Model::IMapMotionController {
 public:
  using ModelObject = YORB::Ulka::Engine::Fw::SceneObject::ModelObject;
  using MotionController = YORB::Ulka::Engine::Fw::SceneObject::MotionController;

  // The model object must outlive this object.
  explicit SceneMapMotions(ModelObject& model) : model_(model) {}

  // IMotionContainer
  std::int32_t FindMotion(std::uint32_t typeCode, const char* name16) const override;
  std::int32_t AddMotion(Model::ResourceNode* resource) override;
  void SetLoop(std::int32_t index, std::uint32_t value) override;
  void SetSecondSetting(std::int32_t index, std::uint8_t value) override;
  void SetPosition(std::int32_t index, float frames) override;
  void SetSpeed(std::int32_t index, float speed) override;
  // In the controller's play lists and not at its end.
  bool IsPlaying(std::int32_t index) const override;
  void Stop(std::int32_t index) override;
  void RemoveMotion(std::int32_t index) override;

  // IMapMotionController
  void Play(std::int32_t index, std::uint32_t blend) override;
  void StopAll() override;
  void SetSpeedAll(float speed) override;
  float GetFrame(std::int32_t index) const override;
  float GetEndFrame(std::int32_t index) const override;
  // A motion's own integer: its layer option (0 or 1).
  std::int32_t GetValue(std::int32_t index) const override;
  void SetValue(std::int32_t index, std::int32_t value) override;
  void SetEnabled(bool enabled) override;

  // Null until the first motion is added.
  MotionController* GetController() const;
  std::size_t GetMotionCount() const { return motions_.size(); }

 private:
  YORB::Ulka::Engine::Fw::SceneObject::MotionLayerController* Layer(std::int32_t index) const;

  ModelObject& model_;
  std::vector<std::pair<std::int32_t, Model::ResourceNode*>> motions_;
};

}  // namespace Application::Scene::Actor::Map::ModelScene
