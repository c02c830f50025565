#pragma once

// The post-effect services of the running program: the framework's plane
// and cross fade managers, the graphics manager's settings and the renderer's
// draw-environment fog switch. Each operation does nothing (and a fade counts
// as finished) while the framework part is missing.

#include "Application/Scene/Actor/System/IPostEffectServices.h"

namespace Application::Scene::Actor::System {

class FrameworkPostEffectServices final : public IPostEffectServices {
 public:
  void FadePlane(const YORB::Ulka::Engine::Math::Vector& colour, std::int64_t ticks) override;
  bool IsPlaneFadeFinished() const override;
  void StartCrossFade(std::int64_t ticks, float value) override;
  bool IsCrossFadeFinished() const override;
  void SetAmbientOcclusion(bool on, std::int32_t mode,
                           const float (&values)[kAmbientOcclusionValues]) override;
  void SetDrawEnvFog(bool ownEntries) override;

  // The one instance (it keeps no state).
  static FrameworkPostEffectServices& Shared();
};

}  // namespace Application::Scene::Actor::System
