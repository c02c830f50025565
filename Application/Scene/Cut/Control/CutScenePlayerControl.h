#pragma once

// The cut manager actor's own play control: builds the cut through the
// actor's cut-scene manager, listens to it with the actor's scheduler
// listener (so that the actor hears the cut's start, end and blocks) and
// plays it at the cut frame rate of 30 frames a second.

#include <cstdint>

#include "Application/Scene/Cut/Control/CutManagerActorSchedulerListener.h"
#include "Application/Scene/Cut/Control/ICutScenePlayerControl.h"
#include "src/Cut/CutScenePlayer/PlayerCutSceneObject.h"

namespace Application::Scene::Cut::CutScenePlayer {

class CutScenePlayerControl : public ICutScenePlayerControl {
 public:
  static constexpr float kCutFrameRate = 30.0f;
  static constexpr float kPlaySpeed = 1.0f;

  using Handle = YORB::Ulka::Engine::Cut::CutScenePlayer::CutSceneObject;

  explicit CutScenePlayerControl(ICutSceneHost& host) : listener_(host, this) {}
  // The cut is not released here (Stop does that); the listener leaves it.
  ~CutScenePlayerControl() override;
  CutScenePlayerControl(const CutScenePlayerControl&) = delete;
  CutScenePlayerControl& operator=(const CutScenePlayerControl&) = delete;

  // A cut still held is released first (stopped at once when it plays).
  bool SetScheduleData(YORB::Ulka::Engine::Cut::Scheduler::CutDataResourceNode* data,
                       YORB::Ulka::Engine::Fw::SceneObject::IReferenceResource* reference) override;
  bool Play() override;
  bool Stop() override;
  bool Pause() override;
  std::int32_t GetNumberRegister(std::int32_t index) const override;
  void SetNumberRegister(std::int32_t index, std::int32_t value) override;
  const char* GetStringRegister(std::int32_t index) const override;
  void SetStringRegister(std::int32_t index, const char* text) override;
  std::int32_t GetState() const override;

  Handle* GetHandle() const { return handle_; }
  // Releases the cut whatever its state (for an owner that goes away).
  void ReleaseNow() { Release(); }
  CutManagerActorSchedulerListener& GetListener() { return listener_; }
  // From the listener: the cut went away under the control.
  void Forget(const YORB::Ulka::Engine::Cut::Scheduler::ICutSceneObject* cut);

 private:
  void Release();

  Handle* handle_ = nullptr;
  CutManagerActorSchedulerListener listener_;
};

}  // namespace Application::Scene::Cut::CutScenePlayer
