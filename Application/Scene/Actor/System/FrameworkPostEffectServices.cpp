#include "Application/Scene/Actor/System/FrameworkPostEffectServices.h"

#include "src/Dw/Renderer/Context/DrawEnv.h"
#include "src/Fw/Graphics/CrossFadeManager.h"
#include "src/Fw/Graphics/GraphicsManager.h"
#include "src/Fw/Graphics/PlaneFadeManager.h"

namespace Application::Scene::Actor::System {

namespace Graphics = YORB::Ulka::Engine::Fw::Framework::Graphics;

namespace {
// The settings keep the third value as a count; a value outside the integer
// range (or not a number) counts as 0 rather than overflowing.
std::int32_t ToCount(float value) {
  constexpr float kLimit = 2147483648.0f;
  if (!(value > -kLimit && value < kLimit)) return 0;
  return static_cast<std::int32_t>(value);
}
}  // namespace

void FrameworkPostEffectServices::FadePlane(const YORB::Ulka::Engine::Math::Vector& colour,
                                            std::int64_t ticks) {
  if (Graphics::PlaneFadeManager* fades = Graphics::PlaneFadeManager::Instance())
    fades->FadeTo(colour, ticks);
}

bool FrameworkPostEffectServices::IsPlaneFadeFinished() const {
  const Graphics::PlaneFadeManager* fades = Graphics::PlaneFadeManager::Instance();
  return fades == nullptr || fades->IsFinished();
}

void FrameworkPostEffectServices::StartCrossFade(std::int64_t ticks, float value) {
  if (Graphics::CrossFadeManager* fades = Graphics::CrossFadeManager::Instance())
    fades->StartCrossFade("", ticks, value);
}

bool FrameworkPostEffectServices::IsCrossFadeFinished() const {
  const Graphics::CrossFadeManager* fades = Graphics::CrossFadeManager::Instance();
  return fades == nullptr || fades->IsFinished();
}

void FrameworkPostEffectServices::SetAmbientOcclusion(bool on, std::int32_t mode,
                                                      const float (&values)[kAmbientOcclusionValues]) {
  Graphics::GraphicsManager* graphics = Graphics::GraphicsManager::Instance();
  if (graphics == nullptr) return;
  Graphics::GraphicsSettings::AmbientOcclusion& settings = graphics->GetSettings().ambientOcclusion;
  settings.enabled = on;
  if (!on) return;
  settings.mode = mode;
  settings.firstValue = values[0];
  settings.secondValue = values[1];
  settings.count = ToCount(values[2]);
  settings.fourthValue = values[3];
}

void FrameworkPostEffectServices::SetDrawEnvFog(bool ownEntries) {
  YORB::Ulka::Engine::Dw::Renderer::DrawEnv::SetFogSwitch(ownEntries);
}

FrameworkPostEffectServices& FrameworkPostEffectServices::Shared() {
  static FrameworkPostEffectServices services;
  return services;
}

}  // namespace Application::Scene::Actor::System
