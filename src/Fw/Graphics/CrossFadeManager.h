#pragma once

#include <cstdint>
#include <string>

#include "src/Common/FrameTask.h"
#include "src/Common/FrameTicks.h"
#include "src/Memory/Object.h"

namespace YORB::Ulka::Engine::Fw::SceneObject {
class IWorld;
}

namespace YORB::Ulka::Engine::Fw::Framework::Graphics {

// Blends from an old picture to a new one. It opens a second screen in the
// multi-screen manager, draws the old view into it through the camera
// "CrossFadeCamera" (a live named camera, or a frozen copy of camera 0 drawn
// once) and blends that screen over screen 0 in the composite pass with a
// factor that runs from 1 to the target. When the blend reaches 0 the next
// update closes the screen and removes the camera. One instance
// (Instance()); scene thread only.
class CrossFadeManager : public ::YORB::Ulka::Engine::Memory::Object {
 public:
  static constexpr const char* kCameraName = "CrossFadeCamera";
  // Blend with the constant factor: factor, inverse factor; alpha one, zero.
  static constexpr std::uint32_t kBlendFactor = 11;
  static constexpr std::uint32_t kBlendInverseFactor = 12;
  static constexpr int kFullScreenPrograms = 2;

  CrossFadeManager();
  ~CrossFadeManager() override;
  CrossFadeManager(const CrossFadeManager&) = delete;
  CrossFadeManager& operator=(const CrossFadeManager&) = delete;

  static CrossFadeManager* Instance();

  void Initialize(SceneObject::IWorld* world);
  void Finalize();

  // An unnamed cross fade: a frozen copy of the current picture.
  void StartCrossFade(std::int64_t ticks, float targetBlend);
  // A cross fade that keeps showing the named camera (empty: frozen copy).
  void StartCrossFade(const char* cameraName, std::int64_t ticks, float targetBlend);

  float GetBlend() const { return blend_; }
  std::int32_t GetScreen() const { return screen_; }
  bool IsFinished() const { return finished_; }
  bool IsFinishedDrawn() const { return finishedDrawn_; }

  // The framework draw manager's composite pass calls this after screen 0
  // has been copied onto the composition surface.
  void DrawComposite();
  // The update task's operation.
  void Update(Common::FrameTicks elapsedTicks);

 private:
  void SetUpCamera();
  void SetScreenVisibility();
  void RemoveCamera();

  SceneObject::IWorld* world_ = nullptr;
  std::string cameraName_;
  std::int32_t screen_ = 0;
  float duration_ = 0.0f;
  float elapsed_ = 0.0f;
  // The same two in ticks: the fraction is taken from these, so that a fade
  // ends exactly when its ticks have passed.
  std::int64_t durationTicks_ = 0;
  std::int64_t elapsedTicks_ = 0;
  float blend_ = 0.0f;
  float startBlend_ = 0.0f;
  float targetBlend_ = 0.0f;
  bool hasCamera_ = false;
  bool screenDrawn_ = false;
  bool finished_ = false;
  bool finishedDrawn_ = false;
  Common::FrameTask task_;
};

}  // namespace YORB::Ulka::Engine::Fw::Framework::Graphics
