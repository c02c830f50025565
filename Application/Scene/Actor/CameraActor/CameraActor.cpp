#include "Application/Scene/Actor/CameraActor/CameraActor.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Application/Scene/Actor/CameraActor/CameraViewMath.h"
#include "Application/Scene/Actor/TalmereActorContainer.h"
#include "src/Common/FrameTicks.h"

namespace Application::Scene::Actor::System {

namespace {

constexpr std::int32_t kCameraKind = 12;
constexpr float kPi = 3.1415927410125732f;
constexpr float kTwoPi = 6.2831855f;
constexpr float kMaxCastLength = 1e10f;
constexpr float kSmoothing = 0.5f;
constexpr float kThirdPersonBaseDistance = 1.8f;
constexpr float kThirdPersonDistancePerUnit = 4.2f;
constexpr std::size_t kFocalLengthOffset = 20;
constexpr std::size_t kOptionByteOffset = 17;
constexpr std::size_t kButtonByteOffset = 12;

template <typename T>
bool ReadValue(const void* payload, std::uint32_t size, std::size_t offset, T& out) {
  if (payload == nullptr || size < offset + sizeof(T)) return false;
  std::memcpy(&out, static_cast<const std::uint8_t*>(payload) + offset, sizeof(T));
  return true;
}

bool ReadVector(const void* payload, std::uint32_t size, std::size_t offset, CameraVector& out) {
  float values[4];
  if (!ReadValue(payload, size, offset, values)) return false;
  out = CameraVector{values[0], values[1], values[2], values[3]};
  return true;
}

CameraVector Lerp(const CameraVector& goal, const CameraVector& current, float k) {
  return CameraVector{goal.x + (current.x - goal.x) * k, goal.y + (current.y - goal.y) * k,
                      goal.z + (current.z - goal.z) * k, goal.w + (current.w - goal.w) * k};
}

}  // namespace

CameraActor::CameraActor(const char* name, TalmereActorContainer* container, std::uint32_t id,
                         TalmereWorld* world, ICameraActorServices* services)
    : TalmereActor(name, kCameraKind, container, id, world),
      schedulerListener_(this),
      services_(services != nullptr ? services : &defaultServices_),
      mainCameraName_(name != nullptr ? name : "") {
  SetClipListener(&clipListener_);
  SetSchedulerListener(&schedulerListener_);
  services_->GetScreenSize(screenWidth_, screenHeight_);
  if (!(screenHeight_ > 0.0f)) screenHeight_ = 1.0f;
  projection_.SetIdentity();
  view_.SetIdentity();
  cameraWorld_.SetIdentity();
  wideProjection_.SetIdentity();
  std::int32_t focal = kDefaultFocalLength;
  std::memcpy(control_.data() + kFocalLengthOffset, &focal, sizeof focal);
  control_[kOptionByteOffset] &= static_cast<std::uint8_t>(~1u);
  ReadControlBlock(control_.data());
  input_.desiredEye = eye_;
  input_.desiredLookAt = target_;
  input_.targetActorId = followedId_;

  listenerId_ = services_->CreateListener();
  if (listenerId_ >= 0) services_->EnableListener(listenerId_, false);
  SetPosition(Vector{0.0f, 0.0f, 0.0f, 1.0f});
  services_->CreateCamera(kCutCameraName);
  services_->CreateCamera(mainCameraName_.c_str());
  SetCutMode(false);
}

CameraActor::CameraActor(const char* name, TalmereActorContainer* container, std::uint32_t id,
                         TalmereWorld* world, std::unique_ptr<ICameraActorServices> services)
    : CameraActor(name, container, id, world, services.get()) {
  // The constructor above used them already; they live as long as the actor.
  ownedServices_ = std::move(services);
}

CameraActor::~CameraActor() {
  SetClipListener(nullptr);
  SetSchedulerListener(nullptr);
  services_->ReleaseCamera(kCutCameraName);
  services_->ReleaseCamera(mainCameraName_.c_str());
  if (listenerId_ >= 0) services_->DestroyListener(listenerId_);
}

void CameraActor::ReadControlBlock(const std::uint8_t* bytes) {
  std::memcpy(&input_.horizontalAxis, bytes + 0, sizeof(std::int32_t));
  std::memcpy(&input_.verticalAxis, bytes + 4, sizeof(std::int32_t));
  std::memcpy(&input_.zoomAxis, bytes + 8, sizeof(std::int32_t));
  input_.buttons = bytes[kButtonByteOffset];
  input_.options = bytes[kOptionByteOffset];
}

Camera::ICameraCharacter* CameraActor::GetTargetActor() {
  if (followedId_ != kNoActor) {
    if (Camera::ICameraCharacter* followed = services_->FindReadyCharacter(followedId_)) return followed;
  }
  return services_->GetDefaultCharacter();
}

Camera::ICameraCharacter* CameraActor::GetTargetCharacter() {
  return services_->GetSubTargetCharacter();
}

bool CameraActor::IsTargetHeld() {
  Camera::ICameraCharacter* followed = GetTargetActor();
  return followed != nullptr && services_->IsHoldingStatus(*followed);
}

void CameraActor::SetMode(std::int32_t requested) {
  const bool held = IsTargetHeld();
  std::int32_t m = requested;
  if (GetTargetCharacter() == nullptr || held) {
    if (m == 2) m = 0;
    if (m == 3) m = 1;
  } else {
    if (m == 0) m = 2;
    if (m == 1) m = 3;
  }
  if (held) m = 0;
  if (m == mode_) return;
  // A mode without a context (outside 0 to 5) is refused: every later
  // frame would look the context up again.
  Camera::CamerarContext* context = contexts_.Get(m);
  if (context == nullptr) return;
  const std::int32_t old = mode_;
  context->OnEnter(*this, old);
  transitionLeft_ = kTransitionFrames;
  mode_ = m;
  services_->SetThirdPersonView(m != 1 && m != 3);
}

void CameraActor::ToggleView() {
  if (mode_ > 3) return;
  SetMode(mode_ == 0 || mode_ == 2 ? 1 : 0);
}

void CameraActor::StartShake(float amplitude, std::int32_t cycles, std::int32_t durationFrames) {
  if (!(amplitude > shakeAmplitude_)) return;
  shakeAmplitude_ = amplitude;
  shakeLength_ = static_cast<float>(cycles) * kTwoPi;
  shakeElapsed_ = 0.0f;
  shakeDuration_ = static_cast<float>(durationFrames);
}

void CameraActor::ApplyLightEnvironment(
    const YORB::Ulka::Engine::Fw::Framework::Graphics::LightEnvParameter& record) {
  if (Interfaces::IScreenEnvOverrides* overrides = services_->GetScreenEnvOverrides()) {
    overrides->GetOverrideSet().lightEnvironment = record;
    overrides->RaiseOverride(
        YORB::Ulka::Engine::Fw::Framework::Graphics::PostEffectParameter::kLightEnvironment);
  }
  services_->SetUseDrawEnvLightEnvironment(false);
}

void CameraActor::SetCutMode(bool on) {
  if (on) {
    savedEye_ = eye_;
    savedTarget_ = target_;
    Matrix view, projection;
    services_->GetCurrentView(view);
    services_->GetCurrentProjection(projection);
    services_->SetCameraView(kCutCameraName, view);
    services_->SetCameraProjection(kCutCameraName, projection);
    services_->SwitchCamera(kCutCameraName);
  } else {
    eye_ = input_.desiredEye = savedEye_;
    target_ = input_.desiredLookAt = savedTarget_;
    services_->SwitchCamera(mainCameraName_.c_str());
    services_->SetUseDrawEnvLightEnvironment(true);
    services_->OnScreenEnvCutModeLeft();
  }
  cutMode_ = on;
}

void CameraActor::Update(YORB::Ulka::Engine::Common::FrameTicks elapsed) {
  const float dt = FrameUnitsOf(elapsed);
  if (cutMode_) {
    Matrix view, projection;
    services_->GetCurrentView(view);
    services_->GetCurrentProjection(projection);
    services_->SetCameraView(kCutCameraName, view);
    services_->SetCameraProjection(kCutCameraName, projection);
    eye_ = input_.desiredEye;
    target_ = input_.desiredLookAt;
    shakeAmplitude_ = shakeLength_ = shakeElapsed_ = 0.0f;
    UpdateSurroundings(elapsed, true);
    return;
  }
  SetMode(mode_);
  Camera::ICameraCharacter* followed = GetTargetActor();
  if (followed != lastFollowed_) {
    lastFollowed_ = followed;
    if (mode_ < 4) CurrentContext()->Reset(*this);
  }
  CurrentContext()->Update(*this, dt);
  UpdateProjection();
  UpdateFieldOfView();
  UpdateTransition(dt);

  const Vector d = ViewDirection(eye_, target_);
  yaw_ = std::atan2(d.x, d.z);
  if (mode_ < 4) CurrentContext()->OverrideHeading(&yaw_);
  lastShakeAngle_ = StepShake(dt);
  view_ = BuildCameraView(eye_, d, lastShakeAngle_);
  services_->SetCameraView(mainCameraName_.c_str(), view_);
  SetPosition(Vector{eye_.x, eye_.y, eye_.z, 1.0f});

  // The camera's axes are the columns of the view's rotation.
  const Vector x{view_.m[0][0], view_.m[1][0], view_.m[2][0], 0.0f};
  const Vector y{view_.m[0][1], view_.m[1][1], view_.m[2][1], 0.0f};
  const Vector z{view_.m[0][2], view_.m[1][2], view_.m[2][2], 0.0f};
  SendFrameEvents(x, y, z);
  UpdateListener();
  UpdateSurroundings(elapsed, false);
}

void CameraActor::UpdateProjection() {
  const float aspect = screenWidth_ / screenHeight_;
  wideProjection_ = BuildCameraPerspective(wantedFieldOfView_ + CameraViewConstants::kWideExtra, aspect);
  smoothedFieldOfView_ = smoothedFieldOfView_ + (wantedFieldOfView_ - smoothedFieldOfView_) * kSmoothing;
  const float fieldOfView = mode_ >= 4 ? CameraViewConstants::kMenuFieldOfView : smoothedFieldOfView_;
  smoothedShiftX_ = smoothedShiftX_ + (shiftX_[mode_] - smoothedShiftX_) * kSmoothing;
  smoothedShiftY_ = smoothedShiftY_ + (shiftY_[mode_] - smoothedShiftY_) * kSmoothing;
  projection_ = BuildCameraProjection(fieldOfView, aspect, smoothedShiftX_, smoothedShiftY_);
  services_->SetCameraProjection(mainCameraName_.c_str(), projection_);
}

void CameraActor::UpdateFieldOfView() {
  if (mode_ == 0 || mode_ == 2) {
    std::int32_t focal = 0;
    std::memcpy(&focal, control_.data() + kFocalLengthOffset, sizeof focal);
    wantedFieldOfView_ = FieldOfViewForFocalLength(focal);
    distance_ = input_.thirdPersonZoom * kThirdPersonDistancePerUnit + kThirdPersonBaseDistance;
    input_.maximumDistance = distance_;
  } else if (mode_ == 1 || mode_ == 3) {
    wantedFieldOfView_ = input_.firstPersonZoom * CameraViewConstants::kFirstPersonPerUnit +
                         CameraViewConstants::kFirstPersonBase;
  }
}

void CameraActor::UpdateTransition(float dt) {
  if (transitionLeft_ > 0.0f) {
    transitionLeft_ = std::max(transitionLeft_ - dt, 0.0f);
    const float k = transitionLeft_ / kTransitionFrames;
    target_ = Lerp(input_.desiredLookAt, target_, k);
    eye_ = Lerp(input_.desiredEye, eye_, k);
  } else {
    target_ = input_.desiredLookAt;
    eye_ = input_.desiredEye;
  }
}

float CameraActor::StepShake(float dt) {
  if (!(shakeDuration_ > 0.0f)) return 0.0f;
  float phase = shakeElapsed_ / shakeDuration_ * shakeLength_;
  while (phase > kPi) phase -= kTwoPi;
  const float angle = std::sin(phase) * shakeAmplitude_;
  shakeElapsed_ += dt;
  if (shakeElapsed_ >= shakeDuration_) shakeAmplitude_ = shakeLength_ = shakeElapsed_ = shakeDuration_ = 0.0f;
  return angle;
}

void CameraActor::SendFrameEvents(const Vector& x, const Vector& y, const Vector& z) {
  SendEvent(kEventYaw, &yaw_, sizeof yaw_);
  Matrix orientation{};
  orientation.SetRows(x, y, z, Vector{0.0f, 0.0f, 0.0f, 1.0f});
  SendEvent(kEventOrientation, &orientation, sizeof orientation);
  Matrix projection, viewProjection;
  services_->GetCurrentProjection(projection);
  projection.Multiply(viewProjection, view_);  // view x projection
  SendEvent(kEventViewProjection, &viewProjection, sizeof viewProjection);
  SendEvent(kEventEye, &eye_, sizeof eye_);
}

void CameraActor::UpdateListener() {
  if (listenerId_ >= 0) {
    if ((mode_ == 1 || mode_ == 3) && GetTargetActor() != nullptr) {
      Matrix translation, matrix;
      translation.SetTranslation(Vector{0.0f, 0.0f, listenerDistance_, 1.0f});
      translation.Multiply(matrix, view_);  // view x translation
      services_->SetListenerMatrix(listenerId_, matrix);
      services_->EnableListener(listenerId_, true);
    } else {
      services_->EnableListener(listenerId_, false);
    }
  }
  services_->UpdateListeners();
}

void CameraActor::UpdateSurroundings(YORB::Ulka::Engine::Common::FrameTicks elapsed, bool cut) {
  Matrix currentView;
  services_->GetCurrentView(currentView);
  currentView.InverseAffine(cameraWorld_);
  const Vector cameraPosition{cameraWorld_.m[3][0], cameraWorld_.m[3][1], cameraWorld_.m[3][2], 1.0f};
  Camera::ICameraCharacter* followed =
      followedId_ != kNoActor ? services_->FindReadyCharacter(followedId_) : nullptr;
  services_->SetScreenEnvReference(cut || followed == nullptr ? cameraPosition : followed->GetPosition());
  services_->UpdateScreenEnv(elapsed);
  services_->SetLayoutCameraPosition(cameraPosition);
}

bool CameraActor::CastScene(const Vector& from, const Vector& to, const float* radius, Vector& hitPosition,
                            Vector& hitNormal) {
  if (!services_->HasPhysicsScene()) return false;
  const float dx = to.x - from.x, dy = to.y - from.y, dz = to.z - from.z;
  const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
  const Vector direction =
      length > 0.0f ? Vector{dx / length, dy / length, dz / length, 0.0f} : Vector{0.0f, 0.0f, 0.0f, 0.0f};
  const float castLength = std::min(length, kMaxCastLength);
  Vector position{}, normal{};
  const bool hit = radius != nullptr ? services_->SweepSphere(from, direction, castLength, *radius,
                                                              kSceneCollisionFilter, position, normal)
                                     : services_->RaycastNearest(from, direction, castLength,
                                                                 kSceneCollisionFilter, position, normal);
  if (!hit) return false;
  // Only the front of a surface stops the camera.
  if (!(-dx * normal.x - dy * normal.y - dz * normal.z > 0.0f)) return false;
  hitPosition = position;
  hitNormal = normal;
  return true;
}

bool CameraActor::RaycastScene(const Vector& from, const Vector& to, Vector& hitPosition, Vector& hitNormal) {
  return CastScene(from, to, nullptr, hitPosition, hitNormal);
}

bool CameraActor::SweepSphereScene(const Vector& from, const Vector& to, float radius, Vector& hitPosition,
                                   Vector& hitNormal) {
  return CastScene(from, to, &radius, hitPosition, hitNormal);
}

void CameraActor::OnReceiveEvent(std::int32_t code, const void* payload, std::uint32_t size) {
  switch (code) {
    case kEventControl:
      if (cutMode_ || payload == nullptr || size < kControlBlockSize) return;
      std::memcpy(control_.data(), payload, kControlBlockSize);
      ReadControlBlock(control_.data());
      return;
    case kEventResetCreation:
      if (Camera::CamerarContext* creation = contexts_.Get(Camera::CameraContextSet::kCharaCreate))
        creation->Reset(*this);
      if (mode_ == 0 || mode_ == 1) CurrentContext()->Reset(*this);
      return;
    case kEventFieldOfView:
      ReadValue(payload, size, 0, wantedFieldOfView_);
      return;
    case kEventListenerDistance:
      ReadValue(payload, size, 0, listenerDistance_);
      return;
    case kEventDistance:
      ReadValue(payload, size, 0, distance_);
      return;
    case kEventFollow: {
      std::uint32_t id = 0;
      if (!ReadValue(payload, size, 0, id)) return;
      followedId_ = input_.targetActorId = id;
      // What a look-up of the followed character found is stale now.
      if (TalmereActorContainer* container = GetContainer()) container->NoteLookupChange();
      contexts_.GetCharaCreate().SetTargetActorId(id);
      for (std::int32_t m = 0; m < 4; ++m) contexts_.Get(m)->Reset(*this);
      return;
    }
    case kEventLensShift: {
      float values[2 * kModeCount];
      if (!ReadValue(payload, size, 0, values)) return;
      std::copy(values, values + kModeCount, shiftX_.begin());
      std::copy(values + kModeCount, values + 2 * kModeCount, shiftY_.begin());
      return;
    }
    case kEventTarget: {
      Vector v{};
      if (!ReadVector(payload, size, 0, v)) return;
      target_ = input_.desiredLookAt = v;
      CurrentContext()->OnEnter(*this, mode_);
      return;
    }
    case kEventMode: {
      std::int32_t m = 0;
      if (ReadValue(payload, size, 0, m)) SetMode(m);
      return;
    }
    case kEventToggleView:
      ToggleView();
      return;
    case kEventEye: {
      Vector v{};
      if (ReadVector(payload, size, 0, v)) eye_ = input_.desiredEye = v;
      return;
    }
    case kEventSelectionPoints: {
      Vector eye{}, lookAt{};
      float speeds[2];
      if (!ReadVector(payload, size, 0, eye) || !ReadVector(payload, size, 16, lookAt) ||
          !ReadValue(payload, size, 32, speeds))
        return;
      contexts_.GetCharaSelect().SetTargets(eye, lookAt, speeds[0], speeds[1]);
      return;
    }
    case kEventCreationFirst: {
      float value = 0.0f;
      if (ReadValue(payload, size, 0, value)) contexts_.GetCharaCreate().SetFaceDistance(value);
      return;
    }
    case kEventCreationSecond: {
      float value = 0.0f;
      if (ReadValue(payload, size, 0, value)) contexts_.GetCharaCreate().SetBodyDistance(value);
      return;
    }
    case kEventCreationFocusFace:
      contexts_.GetCharaCreate().FocusFace(*this);
      return;
    case kEventCreationFocusBody:
      contexts_.GetCharaCreate().FocusBody(*this);
      return;
    default:
      if (code >= kEventRenderSetting0 && code <= kEventRenderSetting3) {
        std::int32_t value = 0;
        if (ReadValue(payload, size, 0, value))
          services_->SetRenderSetting(code - kEventRenderSetting0, value);
      }
      return;
  }
}

}  // namespace Application::Scene::Actor::System
