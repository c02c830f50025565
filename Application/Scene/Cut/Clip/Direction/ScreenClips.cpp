#include "Application/Scene/Cut/Clip/Direction/ScreenClips.h"

#include "src/Math/Matrix.h"

namespace Application::Scene::Cut::Clip {

namespace Sch = YORB::Ulka::Engine::Cut::Scheduler;

namespace {

constexpr std::size_t kFadeTarget = 20, kFadeFrames = 24;
constexpr std::size_t kOnOffNear = 20, kOnOffFar = 24;
constexpr std::size_t kNearFarPair = 20, kNearFarMask = 24, kNearFarNear = 28, kNearFarFar = 32;
constexpr std::size_t kCollisionOn = 20, kCollisionScope = 24;
constexpr std::size_t kBoxEnable = 20, kBoxCentre = 24, kBoxSize = 36;
constexpr float kHalf = 0.5f;
constexpr std::int32_t kTransparentTarget = 1;
constexpr std::uint8_t kNearBit = 1u << 0;
constexpr std::uint8_t kFarBit = 1u << 1;

// The scheduler's clock in whole frames.
std::int32_t ClockFrames(const Sch::Scheduler* scheduler) {
  if (scheduler == nullptr) return 0;
  const std::int64_t step = Sch::GetTicksPerFrame();
  return step > 0 ? static_cast<std::int32_t>(scheduler->GetTimer().GetTime() / step) : 0;
}

}  // namespace

void TalmereBlackFadeClip::OnEnter(const Sch::ClipParameter& parameter) {
  ClipBase::OnEnter(parameter);
  ICutDirectionScene* scene = GetDirectionScene(parameter);
  IPlaneFader* fader = scene != nullptr ? scene->GetPlaneFader() : nullptr;
  if (fader == nullptr) return;
  std::int32_t frames = Field<std::int32_t>(kFadeFrames);
  if (frames < 0) frames = kDefaultFrames;
  const auto ticks = static_cast<std::int32_t>(
      static_cast<std::int64_t>(frames) * Sch::ClipParameter::GetTicksPerSecond() / kRecordFramesPerSecond);
  const float alpha = Field<std::int32_t>(kFadeTarget) == kTransparentTarget ? 0.0f : 1.0f;
  fader->StartPlaneFade({0.0f, 0.0f, 0.0f, alpha}, ticks);
  start_ = ClockFrames(parameter.scheduler);
  end_ = start_ + frames;
  SetHoldMode(kWaitRunOn);
}

void TalmereBlackFadeClip::OnIdle(const Sch::ClipParameter& parameter) {
  ClipBase::OnIdle(parameter);
  if (end_ >= 0 && ClockFrames(parameter.scheduler) >= end_) SetHoldMode(kWaitNone);
}

void TalmereCameraClipOnOffClip::OnEnter(const Sch::ClipParameter& parameter) {
  ClipBase::OnEnter(parameter);
  ICutDirection* direction = GetDirection(parameter);
  if (direction == nullptr) return;
  direction->SetCubeNear(ICutDirection::kPairOne, Field<float>(kOnOffNear));
  direction->SetCubeFar(ICutDirection::kPairOne, Field<float>(kOnOffFar));
}

void TalmereCameraNearFarClip::OnEnter(const Sch::ClipParameter& parameter) {
  ClipBase::OnEnter(parameter);
  ICutDirection* direction = GetDirection(parameter);
  if (direction == nullptr) return;
  std::int32_t pair = 0;
  switch (Field<std::int32_t>(kNearFarPair)) {
    case 0:
      pair = ICutDirection::kPairOne;
      break;
    case 1:
      pair = ICutDirection::kPairZero;
      break;
    default:
      return;
  }
  const auto mask = Field<std::uint8_t>(kNearFarMask);
  if (mask & kNearBit) direction->SetCubeNear(pair, Field<float>(kNearFarNear));
  if (mask & kFarBit) direction->SetCubeFar(pair, Field<float>(kNearFarFar));
}

void TalmereMapCollisionOnOffClip::OnEnter(const Sch::ClipParameter& parameter) {
  ClipBase::OnEnter(parameter);
  ICutDirection* direction = GetDirection(parameter);
  if (direction == nullptr) return;
  const bool on = Field<std::uint8_t>(kCollisionOn) != 0;
  if (Field<std::int32_t>(kCollisionScope) != kBoundProxyOnly) {
    direction->BroadcastOptionA(on);
    return;
  }
  if (!IsCutProxy(parameter.scheduler, GetCutActor(parameter))) return;
  if (auto* actor = GetBoundAs<IDirectionActor>(parameter)) actor->SetOptionA(on);
}

void TalmereShadowLocalAABBClip::OnEnter(const Sch::ClipParameter& parameter) {
  namespace Math = YORB::Ulka::Engine::Math;
  ClipBase::OnEnter(parameter);
  ICutDirectionScene* scene = GetDirectionScene(parameter);
  IShadowSettings* shadow = scene != nullptr ? scene->GetShadowSettings() : nullptr;
  if (scene == nullptr || scene->GetCutDirection() == nullptr || shadow == nullptr ||
      parameter.scheduler == nullptr)
    return;
  float centre[3] = {};
  float size[3] = {};
  ReadField(kBoxCentre, centre);
  ReadField(kBoxSize, size);
  Math::Vector minimum{0.0f, 0.0f, 0.0f, 1.0f};
  Math::Vector maximum{0.0f, 0.0f, 0.0f, 1.0f};
  float* low[3] = {&minimum.x, &minimum.y, &minimum.z};
  float* high[3] = {&maximum.x, &maximum.y, &maximum.z};
  for (int i = 0; i < 3; ++i) {
    const float half = size[i] * kHalf;
    *low[i] = centre[i] - half;
    *high[i] = centre[i] + half;
  }
  // The origin: its rotation, then its translation (row vectors).
  Math::Matrix rotation;
  rotation.SetRotation(parameter.scheduler->GetRootRotation());
  Math::Matrix translation;
  translation.SetTranslation(parameter.scheduler->GetRootPosition());
  Math::Matrix origin;
  translation.Multiply(origin, rotation);
  Math::Vector placedMin;
  Math::Vector placedMax;
  origin.TransformPoint(placedMin, minimum);
  origin.TransformPoint(placedMax, maximum);
  shadow->SetLocalShadowBox((Field<std::uint8_t>(kBoxEnable) & 1u) != 0, placedMin, placedMax);
}

}  // namespace Application::Scene::Cut::Clip
