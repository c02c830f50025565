#pragma once

// The character's root-motion player over the engine's motion controller of
// its model: a "btm" animation resource becomes a motion of that controller,
// its root translation stretched and pointed, its root rotation scaled. The
// controller is looked up at every call, so a model rebuilt under a held
// motion (which takes its motions with it) leaves handles that count as
// finished and are not touched again.

#include <cstdint>
#include <functional>
#include <vector>

#include "Application/Scene/Actor/Chara/Core/CharaActorTargetMotion.h"

namespace YORB::Ulka::Engine::Fw::SceneObject {
class MotionController;
}

namespace Application::Scene::Actor::Chara::Core {

class CharaModelRootMotionPlayer final : public CharaRootMotionPlayer {
 public:
  using MotionController = YORB::Ulka::Engine::Fw::SceneObject::MotionController;
  // The model's motion controller now (null: none).
  using ControllerSource = std::function<MotionController*()>;
  // The character's heading now (radians about the vertical, 0 facing +z):
  // directions are handed in world space and played in the model's frame.
  using HeadingSource = std::function<float()>;
  // Root motions play above every other motion of the model.
  static constexpr std::uint8_t kPriority = 255;

  CharaModelRootMotionPlayer(ControllerSource controller, HeadingSource heading);
  CharaModelRootMotionPlayer(const CharaModelRootMotionPlayer&) = delete;
  CharaModelRootMotionPlayer& operator=(const CharaModelRootMotionPlayer&) = delete;

  std::int32_t Load(YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceNode* resource) override;
  void SetRoot(std::int32_t handle, const Vector& direction, const Vector& scale,
               const Vector& turn) override;
  void Play(std::int32_t handle) override;
  void Release(std::int32_t handle) override;
  bool IsFinished(std::int32_t handle) const override;
  float GetFrame(std::int32_t handle) const override;
  float GetEndFrame(std::int32_t handle) const override;
  void SetFrame(std::int32_t handle, float frame) override;

  std::size_t GetHeldCount() const { return held_.size(); }
  // A world direction in the frame of a model turned by `heading`.
  static Vector ToModelFrame(const Vector& direction, float heading);

 private:
  // The controller when it still holds the handle; null otherwise.
  MotionController* Holding(std::int32_t handle) const;
  void SaveRootSettings(MotionController& controller);
  void RestoreRootSettings(MotionController& controller) const;

  ControllerSource source_;
  HeadingSource heading_;
  // The controller the held motions belong to.
  MotionController* controller_ = nullptr;
  std::vector<std::int32_t> held_;
  // The controller's root settings before the first held motion, given back
  // when the last one goes.
  std::uint32_t savedMode_ = 0;
  Vector savedDirection_{};
  Vector savedTranslationScale_{};
  Vector savedScale_{};
};

}  // namespace Application::Scene::Actor::Chara::Core
