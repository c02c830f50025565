#include "Application/Scene/Cut/Clip/Background/CameraQuakeClip.h"

#include <cmath>

#include "Application/Scene/Interfaces/ICharaActor.h"

namespace Application::Scene::Cut::Clip {

namespace {
constexpr std::size_t kStrengthOffset = 16;
constexpr std::size_t kDurationOffset = 20;
constexpr std::uint32_t kLow16 = 0xFFFFu;
constexpr std::uint32_t kLow8 = 0xFFu;
}  // namespace

TalmereCameraQuakeClip::Effect TalmereCameraQuakeClip::Compute(std::uint8_t strength, std::int32_t duration,
                                                               float distance) {
  Effect effect;
  if (strength == 0 || !(distance < kReach)) return effect;
  const float falloff = 1.0f - distance / kReach;
  effect.pad = true;
  effect.padStrength = static_cast<std::uint8_t>(
      static_cast<std::uint32_t>(static_cast<std::int32_t>(strength * kPadScale * falloff)) & kLow8);
  effect.padDuration = static_cast<std::uint16_t>(static_cast<std::uint32_t>(duration) & kLow16);
  if (strength > kQuakeThreshold) {
    effect.quake = true;
    effect.amplitude = static_cast<float>((strength - kQuakeThreshold) * kAmplitudeStep * falloff);
  }
  return effect;
}

void TalmereCameraQuakeClip::OnEnter(const ClipParameter& parameter) {
  ClipBase::OnEnter(parameter);
  if (GetBoundAs<Interfaces::ICharaActor>(parameter) == nullptr) return;
  // Any scene world may answer the quake (found on the engine world).
  auto* scene = dynamic_cast<ICutQuakeScene*>(EngineWorldOf(parameter.scheduler));
  if (scene == nullptr) return;
  YORB::Ulka::Engine::Fw::SceneObject::Actor* focus = scene->GetFocusActor();
  YORB::Ulka::Engine::Math::Vector camera;
  std::uint8_t strength = 0;
  std::int32_t duration = 0;
  if (focus == nullptr || !scene->GetCameraPosition(camera) || !ReadField(kStrengthOffset, strength) ||
      strength == 0)
    return;
  ReadField(kDurationOffset, duration);
  YORB::Ulka::Engine::Math::Vector at;
  focus->GetPosition(at);
  const float dx = camera.x - at.x;
  const float dy = camera.y - at.y;
  const float dz = camera.z - at.z;
  const float distance = std::sqrt(dx * dx + dy * dy + dz * dz);
  const Effect effect = Compute(strength, duration, distance);
  if (effect.pad) {
    if (auto* pad = dynamic_cast<IPadVibration*>(focus))
      pad->RequestPadVibration(effect.padStrength, effect.padDuration);
  }
  if (effect.quake) scene->StartCameraQuake(effect.amplitude, kPeriodFactor, duration);
}

}  // namespace Application::Scene::Cut::Clip
