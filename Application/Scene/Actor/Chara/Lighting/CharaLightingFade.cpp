#include "Application/Scene/Actor/Chara/Lighting/CharaLightingFade.h"

#include <xmmintrin.h>

#include <algorithm>

namespace Application::Scene::Actor::Chara::Lighting {

namespace {

using YORB::Ulka::Engine::Dw::Renderer::DrawEnvFog;
using YORB::Ulka::Engine::Dw::Renderer::WindParameter;
using YORB::Ulka::Engine::Math::Vector;

// (to - from) / n on four lanes.
Vector Step4(const Vector& from, const Vector& to, float n) {
  Vector out;
  return out.Put(_mm_div_ps(_mm_sub_ps(to.Get(), from.Get()), _mm_set1_ps(n)));
}

// v + step x dt on four lanes.
void Add4(Vector& v, const Vector& step, __m128 dt) {
  v.Put(_mm_add_ps(v.Get(), _mm_mul_ps(step.Get(), dt)));
}

}  // namespace

CharaLightingFade::CharaLightingFade() = default;

void CharaLightingFade::Reset() {
  source_ = nullptr;
  fade_ = 1.0f;
  fogStepCount_ = 0;
}

void CharaLightingFade::Restart() {
  if (source_ == nullptr) return;
  PrepareIncrements(*source_);
  fade_ = 0.0f;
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
    s.colour = Step4(from.colour, to.colour, n);
    s.values[0] = (to.nearDistance - from.nearDistance) / n;
    s.values[1] = (to.farDistance - from.farDistance) / n;
    s.values[2] = (to.parameter - from.parameter) / n;
    s.direction = Step4(from.direction, to.direction, n);
    s.spread = (to.spread - from.spread) / n;
  }
  for (std::int32_t i = 0; i < DrawEnv::kCubeMapSlots; ++i) own_.SetCubeMap(i, target.GetCubeMap(i));
  own_.SetFlags(target.GetFlags());
  own_.SetName(target.GetName());
  vertical_[0] = Step4(*own_.GetVerticalFogRange(), *target.GetVerticalFogRange(), n);
  vertical_[1] = Step4(*own_.GetVerticalFogTopColor(), *target.GetVerticalFogTopColor(), n);
  vertical_[2] = Step4(*own_.GetVerticalFogMidColor(), *target.GetVerticalFogMidColor(), n);
  vertical_[3] = Step4(*own_.GetVerticalFogBottomColor(), *target.GetVerticalFogBottomColor(), n);
}

void CharaLightingFade::AddIncrements(float dt) {
  const __m128 t = _mm_set1_ps(dt);
  DrawEnvFog* fogs = own_.GetFogs();
  for (std::int32_t i = 0; i < fogStepCount_; ++i) {
    DrawEnvFog& fog = fogs[i];
    const FogStep& s = fogSteps_[i];
    Add4(fog.colour, s.colour, t);
    fog.nearDistance += s.values[0] * dt;
    fog.farDistance += s.values[1] * dt;
    fog.parameter += s.values[2] * dt;
    Add4(fog.direction, s.direction, t);
    fog.spread += s.spread * dt;
  }
  Vector v = *own_.GetVerticalFogRange();
  Add4(v, vertical_[0], t);
  own_.SetVerticalFogRange(v);
  v = *own_.GetVerticalFogTopColor();
  Add4(v, vertical_[1], t);
  own_.SetVerticalFogTopColor(v);
  v = *own_.GetVerticalFogMidColor();
  Add4(v, vertical_[2], t);
  own_.SetVerticalFogMidColor(v);
  v = *own_.GetVerticalFogBottomColor();
  Add4(v, vertical_[3], t);
  own_.SetVerticalFogBottomColor(v);
}

}  // namespace Application::Scene::Actor::Chara::Lighting
