#include "Application/Scene/Actor/Chara/CharaLightingFade.h"

#include <algorithm>

namespace Application::Scene::Actor::Chara {

namespace {

using YORB::Ulka::Engine::Dw::Renderer::DrawEnvFog;
using YORB::Ulka::Engine::Dw::Renderer::WindParameter;
using YORB::Ulka::Engine::Math::Vector;

void Step4(float (&out)[4], const Vector& from, const Vector& to, float n) {
  out[0] = (to.x - from.x) / n;
  out[1] = (to.y - from.y) / n;
  out[2] = (to.z - from.z) / n;
  out[3] = (to.w - from.w) / n;
}

Vector Add4(const Vector& v, const float (&step)[4], float dt) {
  return Vector{v.x + step[0] * dt, v.y + step[1] * dt, v.z + step[2] * dt, v.w + step[3] * dt};
}

}  // namespace

CharaLightingFade::CharaLightingFade() = default;

void CharaLightingFade::Reset() {
  source_ = nullptr;
  fade_ = 1.0f;
  fogStepCount_ = 0;
}

bool CharaLightingFade::Update(const DrawEnv* source, float dt) {
  if (source == nullptr) {
    Reset();
    return false;
  }
  const DrawEnv* previous = source_;
  if (source != previous) {
    source_ = source;
    PrepareIncrements(*source);
    fade_ = previous == nullptr ? 1.0f : 0.0f;
  }
  if (fade_ < 1.0f && fade_ + dt / kFadeFrames > 1.0f) fade_ = 1.0f;
  if (fade_ < 1.0f) {
    AddIncrements(dt);
    fade_ += dt * kFadePerFrame;
  } else {
    own_.Copy(*source_);
    own_.GetWindParameter()->Assign(WindParameter(false));
  }
  return true;
}

void CharaLightingFade::PrepareIncrements(const DrawEnv& target) {
  const float n = kFadeFrames;
  fogStepCount_ = std::min(own_.GetFogCount(), target.GetFogCount());
  for (std::int32_t i = 0; i < fogStepCount_; ++i) {
    const DrawEnvFog& from = *own_.GetFog(i);
    const DrawEnvFog& to = *target.GetFog(i);
    FogStep& s = fogSteps_[i];
    Step4(s.colour, from.colour, to.colour, n);
    s.values[0] = (to.nearDistance - from.nearDistance) / n;
    s.values[1] = (to.farDistance - from.farDistance) / n;
    s.values[2] = (to.parameter - from.parameter) / n;
    Step4(s.direction, from.direction, to.direction, n);
    s.spread = (to.spread - from.spread) / n;
  }
  for (std::int32_t i = 0; i < DrawEnv::kCubeMapSlots; ++i) own_.SetCubeMap(i, target.GetCubeMap(i));
  own_.SetFlags(target.GetFlags());
  own_.SetName(target.GetName());
  Step4(vertical_[0], *own_.GetVerticalFogRange(), *target.GetVerticalFogRange(), n);
  Step4(vertical_[1], *own_.GetVerticalFogTopColor(), *target.GetVerticalFogTopColor(), n);
  Step4(vertical_[2], *own_.GetVerticalFogMidColor(), *target.GetVerticalFogMidColor(), n);
  Step4(vertical_[3], *own_.GetVerticalFogBottomColor(), *target.GetVerticalFogBottomColor(), n);
}

void CharaLightingFade::AddIncrements(float dt) {
  for (std::int32_t i = 0; i < fogStepCount_; ++i) {
    DrawEnvFog& fog = *own_.GetFog(i);
    const FogStep& s = fogSteps_[i];
    fog.colour = Add4(fog.colour, s.colour, dt);
    fog.nearDistance += s.values[0] * dt;
    fog.farDistance += s.values[1] * dt;
    fog.parameter += s.values[2] * dt;
    fog.direction = Add4(fog.direction, s.direction, dt);
    fog.spread += s.spread * dt;
  }
  own_.SetVerticalFogRange(Add4(*own_.GetVerticalFogRange(), vertical_[0], dt));
  own_.SetVerticalFogTopColor(Add4(*own_.GetVerticalFogTopColor(), vertical_[1], dt));
  own_.SetVerticalFogMidColor(Add4(*own_.GetVerticalFogMidColor(), vertical_[2], dt));
  own_.SetVerticalFogBottomColor(Add4(*own_.GetVerticalFogBottomColor(), vertical_[3], dt));
}

}  // namespace Application::Scene::Actor::Chara
