#include "Application/Scene/Actor/Chara/Lighting/TalmereCharacterController.h"

#include <algorithm>

#include "src/Dw/Renderer/Context/DrawEnv.h"
#include "src/Fw/Base/CharacterPhysics.h"
#include "src/Fw/SceneObject/Actor.h"
#include "src/Fw/SceneObject/CharacterProxy.h"
#include "src/Math/Matrix.h"

namespace Application::Scene::Actor::Chara::Lighting {

namespace {

using YORB::Ulka::Engine::Dw::Renderer::LightNode;
using YORB::Ulka::Engine::Dw::Renderer::LightType;
using YORB::Ulka::Engine::Math::Matrix;
using Vector = TalmereCharacterController::Vector;

// The base controller's control word: bits 1-7 the period, 8-14 the
// countdown.
constexpr std::uint16_t kPeriodMask = 0x00FE;
constexpr std::uint16_t kCountdownMask = 0x7F00;
constexpr int kPeriodShift = 1;
constexpr int kCountdownShift = 8;

// The last controller made: the lighting's global character controller.
TalmereCharacterController* lastMade = nullptr;

Vector Plus(const Vector& a, const Vector& b) {
  return Vector{a.x + b.x, a.y + b.y, a.z + b.z, 1.0f};
}

Vector Step(const Vector& from, const Vector& to, float n) {
  return Vector{(to.x - from.x) / n, (to.y - from.y) / n, (to.z - from.z) / n, (to.w - from.w) / n};
}

Vector AddScaled(const Vector& v, const Vector& step, float t) {
  return Vector{v.x + step.x * t, v.y + step.y * t, v.z + step.z * t, v.w + step.w * t};
}

// An offset in the frame of the character's heading.
Vector InHeading(float heading, const Vector& offset) {
  Matrix frame;
  frame.SetIdentity();
  frame.SetRotationY(heading);
  Vector out;
  frame.TransformVector(out, offset);
  out.w = 1.0f;
  return out;
}

}  // namespace

TalmereCharacterController::TalmereCharacterController(EngineActor* actor, CharacterProxy* proxy,
                                                       ICollisionScene* const* sceneHolder,
                                                       ICharaLightingServices& services, bool paired)
    : EngineController(actor, proxy, sceneHolder), services_(services) {
  // The engine counts down from 4 every 4 steps; the lighting starts on the
  // first step, and a character without an element runs the full update on
  // every step.
  enginePeriod_ = static_cast<std::uint16_t>((GetControlWord() & kPeriodMask) >> kPeriodShift);
  SetControlWord(static_cast<std::uint16_t>((GetControlWord() & ~kCountdownMask) | (1u << kCountdownShift)));
  SetPaired(paired);
  // The application's controller steps from the start.
  SetGroundProbeEnabled(true);
  services_.AddLayoutWorldListener(*this);
  lastMade = this;
}

TalmereCharacterController::TalmereCharacterController(EngineActor* actor, CharacterProxy* proxy,
                                                       ICollisionScene* const* sceneHolder,
                                                       std::unique_ptr<ICharaLightingServices> services,
                                                       bool paired)
    : TalmereCharacterController(actor, proxy, sceneHolder, *services, paired) {
  ownedServices_ = std::move(services);
}

TalmereCharacterController::~TalmereCharacterController() {
  services_.RemoveLayoutWorldListener(*this);
  if (lastMade == this) lastMade = nullptr;
  lightSet_.ClearLights();
}

TalmereCharacterController* TalmereCharacterController::GetLastMade() {
  return lastMade;
}

Vector TalmereCharacterController::GetProbeOrigin() const {
  if (GetProxy() != nullptr && GetProxy()->GetBody() != nullptr) return GetBodyPosition();
  Vector position{0.0f, 0.0f, 0.0f, 1.0f};
  if (GetActor() != nullptr) GetActor()->GetPosition(position);
  position.w = 1.0f;
  return position;
}

bool TalmereCharacterController::CreateDefaultShape() {
  EngineActor* actor = GetActor();
  if (actor == nullptr || actor->GetModelObject() == nullptr) return false;
  if (!CreateCapsule(kCapsuleRadius, kCapsuleHeight, Vector{0.0f, 1.0f, 0.0f, 0.0f})) return false;
  auto* body = GetProxy() != nullptr ? GetProxy()->GetBody() : nullptr;
  if (body == nullptr) return false;
  body->SetCollisionGroup(kCapsuleGroup);
  body->SetUserPointer(static_cast<EngineController*>(this));
  return true;
}

void TalmereCharacterController::SetPaired(bool paired) {
  const std::uint16_t period = paired ? enginePeriod_ : 1;
  SetControlWord(static_cast<std::uint16_t>((GetControlWord() & ~kPeriodMask) |
                                            ((period << kPeriodShift) & kPeriodMask)));
}

void TalmereCharacterController::SetCollisionFlag(bool on) {
  if (GetProxy() != nullptr) GetProxy()->SetFlag(kProxyCollisionFlag, on);
}

void TalmereCharacterController::SetStepValue(float value) {
  if (GetProxy() != nullptr) GetProxy()->SetSlopeLimit(value);
}

float TalmereCharacterController::FrameUnits() const {
  return static_cast<float>(GetLastTicks()) * kFrameUnitsPerTick;
}

void TalmereCharacterController::UpdateGroundProbe() {
  if (!IsGroundProbeEnabled()) return;
  const std::uint16_t word = GetControlWord();
  std::uint16_t countdown =
      static_cast<std::uint16_t>(((word & kCountdownMask) >> kCountdownShift) - 1) & 0x7F;
  if (countdown != 0) {
    SetControlWord(static_cast<std::uint16_t>((word & ~kCountdownMask) | (countdown << kCountdownShift)));
    LightUpdate(FrameUnits());
    return;
  }
  countdown = static_cast<std::uint16_t>((word & kPeriodMask) >> kPeriodShift);
  SetControlWord(static_cast<std::uint16_t>((word & ~kCountdownMask) | (countdown << kCountdownShift)));
  FullUpdate();
  CastForwardProbes();
}

bool TalmereCharacterController::CastProbe(std::int32_t mode, const Vector& start, const Vector& end,
                                           CharaLayoutHit& hit) {
  if (!services_.HasLayout() || GetActor() == nullptr) return false;
  const Vector origin = GetProbeOrigin();
  return services_.CastRay(Plus(origin, start), Plus(origin, end), mode, hit);
}

bool TalmereCharacterController::ReadHit(const CharaLayoutHit& hit, ProbeInfo& probe,
                                         ICharaDrawEnvArea** area) {
  probe.name = hit.meshName.empty() ? ProbeInfo::kNoName : hit.meshName;
  if (hit.layoutId != kNoId) {
    probe.layoutId = hit.layoutId;
    if (hit.instanceId != kNoId) {
      probe.instanceId = hit.instanceId;
      if (hit.hasRegion) {
        probe.regionA = hit.regionA;
        probe.regionB = hit.regionB;
      }
    }
  }
  if (!hit.hasAttribute) return false;
  probe.surfaceKind = hit.attribute & kSurfaceMask;
  if (area != nullptr) {
    const auto slot = static_cast<std::uint32_t>((hit.attribute >> kDrawEnvSlotShift) & kDrawEnvSlotMask);
    *area = probe.layoutId != kNoId && probe.instanceId != kNoId
                ? services_.FindDrawEnvArea(probe.layoutId, probe.instanceId, slot)
                : nullptr;
  }
  return (hit.attribute & kAttributeFlag) != 0;
}

bool TalmereCharacterController::RefreshRegion(const Vector& position) {
  const bool inRegion = services_.IsInRegion(position);
  flags_ = inRegion ? (flags_ | kInRegion) : (flags_ & ~kInRegion);
  return inRegion;
}

void TalmereCharacterController::FullUpdate() {
  ProbeInfo& ground = probes_[0];
  ground.Reset();
  area_ = nullptr;
  const Vector origin = GetProbeOrigin();
  RefreshRegion(origin);
  CharaLayoutHit hit;
  if (!CastProbe(kGroundMode, Vector{0.0f, 1.0f, 0.0f, 0.0f}, Vector{0.0f, -30.0f, 0.0f, 0.0f}, hit)) return;
  ReadHit(hit, ground, &area_);
  if (ground.surfaceKind == kSurfaceLookThrough) {
    firstHitPosition_ = hit.position;
    firstHitNormal_ = hit.normal;
    CharaLayoutHit second;
    if (CastProbe(kSecondGroundMode, Vector{0.0f, 1.0f, 0.0f, 0.0f}, Vector{0.0f, -30.0f, 0.0f, 0.0f},
                  second)) {
      ground.Reset();
      area_ = nullptr;
      ReadHit(second, ground, &area_);
    }
  }
  replacement_ = area_ != nullptr && services_.HasWeather() ? services_.GetWeatherReplacement(*area_) : area_;
  std::uint8_t a = 0;
  std::uint8_t b = 0;
  if (services_.FindRegionBytes(ground.layoutId, origin, a, b)) {
    ground.regionA = a;
    ground.regionB = b;
  }
  services_.TellGround(ground.layoutId, ground.regionA, ground.regionB);
  LightUpdate(FrameUnits());
}

void TalmereCharacterController::CastForwardProbes() {
  const float heading = services_.GetHeading();
  if (services_.IsMainCharacter()) {
    std::int32_t ids[2] = {-1, -1};
    float blend = 0.0f;
    const std::int32_t count = services_.GetWeatherIds(ids, blend);
    services_.SetCurrentWeatherId(count == 1 ? ids[0] : count == 2 ? (blend < 0.5f ? ids[0] : ids[1]) : -1);
    CharaLayoutHit hit;
    if (!CastProbe(kGroundMode, InHeading(heading, Vector{0.0f, 2.0f, 0.0f, 0.0f}),
                   InHeading(heading, Vector{0.0f, 2.0f, 2.0f, 0.0f}), hit)) {
      CharaLayoutHit below;
      if (CastProbe(kGroundMode, InHeading(heading, Vector{0.0f, 2.0f, 2.0f, 0.0f}),
                    InHeading(heading, Vector{0.0f, -80.0f, 42.0f, 0.0f}), below)) {
        probes_[1].Reset();
        ReadHit(below, probes_[1], nullptr);
      }
    }
  }
  CharaLayoutHit forward;
  if (CastProbe(kGroundMode, Vector{0.0f, 0.25f, 0.0f, 0.0f},
                InHeading(heading, Vector{0.0f, 0.25f, 1.0f, 0.0f}), forward)) {
    probes_[2].Reset();
    ReadHit(forward, probes_[2], nullptr);
    forwardHitPosition_ = forward.position;
    forwardHitNormal_ = forward.normal;
  }
}

void TalmereCharacterController::LightUpdate(float dt) {
  const DrawEnv* source = area_ != nullptr ? area_->GetDrawEnv() : nullptr;
  inUse_ = area_;
  if (area_ != nullptr && services_.HasWeather()) {
    const std::int32_t kind = (flags_ & kWeatherAlternative) != 0 ? kWeatherAlternativeKind : kWeatherKind;
    const DrawEnv* weather = services_.GetWeatherDrawEnv(*area_, kind);
    if (weather != nullptr && weather != source) {
      source = weather;
      if (replacement_ != nullptr) inUse_ = replacement_;
    }
  }
  if (source == nullptr) {
    // Without an environment the model loses it, and the next one found is
    // applied at once (leaving the old source in place would never hand
    // the same environment back to the model).
    services_.SetModelDrawEnv(nullptr);
    if ((flags_ & kLightsOn) != 0) services_.SetModelLightSet(nullptr);
    sourceName_ = ProbeInfo::kNoName;
    fade_.Reset();
    lightStepCount_ = 0;
    return;
  }
  const DrawEnv* previous = fade_.GetSource();
  float fade = fade_.GetFadeFactor();
  if (source != previous) {
    SwitchTo(source);
    fade = previous == nullptr ? 1.0f : 0.0f;
  }
  if (fade < 1.0f && fade + dt / kFadeFrames > 1.0f) fade = 1.0f;
  if ((flags_ & kLightsOn) != 0) lightSet_.RemoveLightsOfType(LightType::POINT);
  fade_.Update(source, dt);
  const LightSet* sourceLights = source->GetLightSet();
  for (std::int32_t i = 0; i < lightStepCount_; ++i) {
    CharaLightNode& light = lights_[static_cast<std::size_t>(i)];
    const LightNode* target =
        sourceLights != nullptr ? sourceLights->GetLight(static_cast<std::uint32_t>(i)) : nullptr;
    if (fade >= 1.0f) {
      if (target != nullptr) light.CopyParameters(*target);
      continue;
    }
    const LightStep& s = lightSteps_[static_cast<std::size_t>(i)];
    light.SetColor(AddScaled(light.GetColor(), s.colour, dt));
    light.SetIntensity(light.GetIntensity() + s.intensity * dt);
    light.SetPosition(AddScaled(light.GetPosition(), s.position, dt));
    light.SetDirection(AddScaled(light.GetDirection(false), s.direction, dt));
    light.SetDecayRate(light.GetDecayRate() + s.values[0] * dt);
    light.SetMinimumDistance(std::max(light.GetMinimumDistance() + s.values[1] * dt, kLeastLightSecondValue));
    light.SetConeAngle(light.GetConeAngle() + s.values[2] * dt);
    light.SetPenumbraAngle(light.GetPenumbraAngle() + s.values[3] * dt);
    light.SetRadius(light.GetRadius() + s.values[4] * dt);
    light.SetPriority(light.GetPriority() + static_cast<std::int32_t>(static_cast<float>(s.priority) * dt));
  }
  const ProbeInfo& ground = probes_[0];
  if ((flags_ & kLightsOn) != 0 && ground.layoutId != kNoId && ground.instanceId != kNoId &&
      services_.HasInstanceLight(ground.layoutId, ground.instanceId))
    services_.AddLocalLights(ground.layoutId, ground.instanceId, GetProbeOrigin(), lightSet_,
                             kLocalLightCount, kLocalLightKind);
}

void TalmereCharacterController::SwitchTo(const DrawEnv* source) {
  services_.SetModelDrawEnv(nullptr);
  lightSet_.ClearLights();
  services_.SetModelLightSet((flags_ & kLightsOn) != 0 ? nullptr : &lightSet_);
  sourceName_ = inUse_ != nullptr ? inUse_->GetName() : ProbeInfo::kNoName;
  lightStepCount_ = 0;
  if ((flags_ & kDrawEnvFade) != 0) services_.SetModelDrawEnv(&fade_.GetDrawEnv());
  if ((flags_ & kLightsOn) == 0) return;
  services_.SetModelLightSet(&lightSet_);
  const LightSet* sourceLights = source->GetLightSet();
  if (sourceLights == nullptr) return;
  // The character has five lights: a source with more gives the first five.
  const auto count = std::min<std::uint32_t>(sourceLights->GetLightCount(), kLightCount);
  for (std::uint32_t i = 0; i < count; ++i) {
    const LightNode* target = sourceLights->GetLight(i);
    if (target == nullptr) continue;
    CharaLightNode& light = lights_[i];
    LightStep& s = lightSteps_[i];
    light.SetType(target->GetType());
    s.colour = Step(light.GetColor(), target->GetColor(), kFadeFrames);
    s.intensity = (target->GetIntensity() - light.GetIntensity()) / kFadeFrames;
    s.position = Step(light.GetPosition(), target->GetPosition(), kFadeFrames);
    s.direction = Step(light.GetDirection(false), target->GetDirection(false), kFadeFrames);
    s.values[0] = (target->GetDecayRate() - light.GetDecayRate()) / kFadeFrames;
    s.values[1] = std::max((target->GetMinimumDistance() - light.GetMinimumDistance()) / kFadeFrames,
                           kLeastLightSecondValue);
    s.values[2] = (target->GetConeAngle() - light.GetConeAngle()) / kFadeFrames;
    s.values[3] = (target->GetPenumbraAngle() - light.GetPenumbraAngle()) / kFadeFrames;
    s.values[4] = (target->GetRadius() - light.GetRadius()) / kFadeFrames;
    s.priority = static_cast<std::int32_t>(static_cast<float>(target->GetPriority() - light.GetPriority()) /
                                           kFadeFrames);
    light.SetEnabled(target->IsEnabled());
    light.SetCategory(target->GetCategory());
    lightSet_.AddLight(&light, false);
    lightStepCount_ = static_cast<std::int32_t>(i) + 1;
  }
}

void TalmereCharacterController::RefreshLighting() {
  const DrawEnv* source = fade_.GetSource();
  if (source == nullptr) return;
  SwitchTo(source);
  fade_.Restart();
  const ProbeInfo& ground = probes_[0];
  if ((flags_ & kLightsOn) != 0 && ground.layoutId != kNoId && ground.instanceId != kNoId &&
      services_.HasInstanceLight(ground.layoutId, ground.instanceId))
    services_.AddLocalLights(ground.layoutId, ground.instanceId, GetProbeOrigin(), lightSet_,
                             kLocalLightCount, kLocalLightKind);
}

void TalmereCharacterController::ResetLighting() {
  services_.SetCurrentWeatherId(-1);
  services_.SetModelDrawEnv(nullptr);
  if ((flags_ & kLightsOn) != 0) services_.SetModelLightSet(nullptr);
  fade_.Reset();
  lightSet_.ClearLights();
  lightStepCount_ = 0;
  area_ = replacement_ = inUse_ = nullptr;
  sourceName_ = ProbeInfo::kNoName;
  for (ProbeInfo& probe : probes_) probe.Reset();
  services_.ResetWeaponLighting();
}

void TalmereCharacterController::OnLayoutReleased(std::int32_t layoutId) {
  if (services_.WeatherUsesLayout(layoutId) || (inUse_ != nullptr && inUse_->GetLayoutId() == layoutId) ||
      (area_ != nullptr && area_->GetLayoutId() == layoutId))
    ResetLighting();
}

}  // namespace Application::Scene::Actor::Chara::Lighting
