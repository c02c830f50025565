#pragma once

// The scene's single camera actor (kind 12). Once per scene frame it lets
// the active camera context (third or first person, their lock variants,
// character selection, character creation) choose the wanted eye and
// target, glides toward them after a mode change, adds a roll shake, builds
// the view, the projection with its lens shift and a wide projection, hands
// them to its engine camera, places the first-person sound listener, reports
// to its element and moves the screen environment and the map's layouts to
// the camera. During a cut it hands the scene to the camera object
// "talmere_cutcamera", which the cut scheduler drives, and restores its eye
// and target afterwards. Scene thread only.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "Application/Scene/Actor/Camera/CameraContextSet.h"
#include "Application/Scene/Actor/CameraActor/CameraActorListeners.h"
#include "Application/Scene/Actor/CameraActor/CameraActorServices.h"
#include "Application/Scene/Actor/TalmereActor.h"
#include "Application/Scene/Interfaces/ICameraActor.h"

namespace Application::Scene::Actor::System {

class CameraActor : public TalmereActor, public Interfaces::ICameraActor, public Camera::ICameraContextHost {
 public:
  using Vector = TalmereActor::Vector;
  using Matrix = TalmereActor::Matrix;

  static constexpr const char* kCutCameraName = "talmere_cutcamera";
  static constexpr std::uint32_t kNoActor = 0xC0000000u;
  static constexpr std::uint32_t kSceneCollisionFilter = 0x10006u;
  static constexpr float kTransitionFrames = 30.0f;
  static constexpr std::int32_t kDefaultFocalLength = 18;
  static constexpr std::size_t kControlBlockSize = 24;
  static constexpr std::int32_t kModeCount = Camera::CameraContextSet::kModeCount;

  enum EventKind : std::int32_t {
    kEventControl = 0,
    kEventResetCreation = 1,
    kEventFieldOfView = 2,
    kEventListenerDistance = 3,
    kEventDistance = 4,
    kEventFollow = 5,
    kEventLensShift = 6,
    kEventTarget = 7,
    kEventRenderSetting0 = 8,
    kEventRenderSetting3 = 11,
    kEventMode = 12,
    kEventToggleView = 13,
    kEventYaw = 14,
    kEventEye = 15,
    kEventOrientation = 16,
    kEventViewProjection = 17,
    kEventSelectionPoints = 18,
    kEventCreationFirst = 19,
    kEventCreationSecond = 20,
    kEventCreationFocusFace = 21,
    kEventCreationFocusBody = 22,
  };

  // `services` is not owned and must outlive the actor; null: the defaults.
  CameraActor(const char* name, TalmereActorContainer* container, std::uint32_t id, TalmereWorld* world,
              ICameraActorServices* services);
  // Services of the actor's own (null: the defaults).
  CameraActor(const char* name, TalmereActorContainer* container, std::uint32_t id, TalmereWorld* world,
              std::unique_ptr<ICameraActorServices> services);
  ~CameraActor() override;

  // TalmereActor.
  void Update(YORB::Ulka::Engine::Common::FrameTicks elapsed) override;
  void OnReceiveEvent(std::int32_t code, const void* payload, std::uint32_t size) override;

  void SetCutMode(bool on);
  void SetMode(std::int32_t requested);
  void ToggleView();
  bool IsLockedMode() const { return mode_ == 2 || mode_ == 3; }
  bool IsFirstPersonMode() const { return mode_ == 1 || mode_ == 3; }
  bool IsCutMode() const { return cutMode_; }
  std::int32_t GetMode() const { return mode_; }
  bool IsTargetHeld();
  Camera::ICameraCharacter* GetTargetCharacter();
  // Only a stronger shake replaces the running one.
  void StartShake(float amplitude, std::int32_t cycles, std::int32_t durationFrames);
  // Copies the record into the overrides' light-environment group (bit 0x200).
  void ApplyLightEnvironment(const YORB::Ulka::Engine::Fw::Framework::Graphics::LightEnvParameter& record);

  const Matrix& GetViewMatrix() const { return view_; }
  const Matrix& GetProjectionMatrix() const { return projection_; }
  const Matrix& GetWideProjectionMatrix() const { return wideProjection_; }
  const Matrix& GetCameraWorldMatrix() const { return cameraWorld_; }
  const Vector& GetEye() const { return eye_; }
  const Vector& GetTarget() const { return target_; }
  float GetWantedFieldOfView() const { return wantedFieldOfView_; }
  float GetSmoothedFieldOfView() const { return smoothedFieldOfView_; }
  float GetYaw() const { return yaw_; }
  float GetTransitionLeft() const { return transitionLeft_; }
  float GetShakeAmplitude() const { return shakeAmplitude_; }
  float GetLastShakeAngle() const { return lastShakeAngle_; }
  std::uint32_t GetFollowedId() const { return followedId_; }
  std::uint32_t GetFollowedActorId() const override { return followedId_; }
  float GetViewAngle() const override { return smoothedFieldOfView_; }
  std::int32_t GetListenerId() const { return listenerId_; }
  const std::array<std::uint8_t, kControlBlockSize>& GetControlBlock() const { return control_; }
  Camera::CameraContextSet& GetContexts() { return contexts_; }

  // Interfaces::ICameraActor.
  void EnterCutMode() override { SetCutMode(true); }
  void LeaveCutMode() override { SetCutMode(false); }
  void SetDesiredEye(const Vector& eye) override { input_.desiredEye = eye; }
  void SetDesiredLookAt(const Vector& at) override { input_.desiredLookAt = at; }
  void SetFieldOfView(float radians) override { wantedFieldOfView_ = radians; }
  void RestartScreenEnv() override { services_->RestartScreenEnv(); }
  Interfaces::IScreenEnvOverrides* GetScreenEnvOverrides() override {
    return services_->GetScreenEnvOverrides();
  }
  // The shake, with the period factor as its whole number of cycles.
  void StartQuake(float amplitude, float periodFactor, std::int32_t duration) override {
    StartShake(amplitude, static_cast<std::int32_t>(periodFactor), duration);
  }

  // Camera::ICameraContextHost.
  Camera::CameraInput& GetCameraInput() override { return input_; }
  Camera::ICameraCharacter* GetTargetActor() override;
  Camera::ICameraCharacter* FindActor(std::uint32_t id) override { return services_->FindReadyCharacter(id); }
  Camera::ICameraCharacter* GetLockOnTarget() override { return GetTargetCharacter(); }
  bool RaycastScene(const Vector& from, const Vector& to, Vector& hitPosition, Vector& hitNormal) override;
  bool SweepSphereScene(const Vector& from, const Vector& to, float radius, Vector& hitPosition,
                        Vector& hitNormal) override;

 private:
  bool CastScene(const Vector& from, const Vector& to, const float* radius, Vector& hitPosition,
                 Vector& hitNormal);
  void UpdateProjection();
  void UpdateFieldOfView();
  void UpdateTransition(float dt);
  float StepShake(float dt);
  void SendFrameEvents(const Vector& x, const Vector& y, const Vector& z);
  void UpdateListener();
  void UpdateSurroundings(YORB::Ulka::Engine::Common::FrameTicks elapsed, bool cut);
  Camera::CamerarContext* CurrentContext() const { return contexts_.Get(mode_); }
  void ReadControlBlock(const std::uint8_t* bytes);

  CameraActorClipListener clipListener_;
  CameraActorSchedulerListener schedulerListener_;
  ICameraActorServices defaultServices_;
  std::unique_ptr<ICameraActorServices> ownedServices_;
  ICameraActorServices* services_;
  std::string mainCameraName_;
  float screenWidth_ = 1280.0f;
  float screenHeight_ = 720.0f;
  Matrix projection_{};
  Camera::CameraContextSet contexts_;
  std::array<std::uint8_t, kControlBlockSize> control_{};
  Camera::CameraInput input_{};
  Camera::ICameraCharacter* lastFollowed_ = nullptr;
  Matrix view_{};
  Vector eye_{0.0f, 0.0f, 0.0f, 0.0f};
  Vector target_{0.0f, 0.0f, 1.0f, 0.0f};
  Vector savedEye_{0.0f, 0.0f, 0.0f, 0.0f};
  Vector savedTarget_{0.0f, 0.0f, 1.0f, 0.0f};
  Matrix cameraWorld_{};
  Matrix wideProjection_{};
  float smoothedFieldOfView_ = 0.0f;
  float wantedFieldOfView_ = 0.0f;
  float yaw_ = 0.0f;
  float distance_ = 0.0f;
  std::array<float, kModeCount> shiftX_{};
  std::array<float, kModeCount> shiftY_{};
  float smoothedShiftX_ = 0.0f;
  float smoothedShiftY_ = 0.0f;
  float listenerDistance_ = 0.0f;
  std::int32_t mode_ = 0;
  float transitionLeft_ = 0.0f;
  std::uint32_t followedId_ = kNoActor;
  std::int32_t listenerId_ = -1;
  bool cutMode_ = false;
  float shakeAmplitude_ = 0.0f;
  float shakeLength_ = 0.0f;
  float shakeElapsed_ = 0.0f;
  float shakeDuration_ = 0.0f;
  float lastShakeAngle_ = 0.0f;
};

}  // namespace Application::Scene::Actor::System
