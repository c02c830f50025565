#pragma once

// What the game manager actor's post-effect controller drives besides the
// camera's screen-environment overrides: the framework's plane and cross
// fades, the ambient-occlusion settings and the draw environments' fog
// switch. FrameworkPostEffectServices is the running program's; tests use
// doubles.

#include <cstdint>

#include "src/Math/Vector.h"

namespace Application::Scene::Actor::System {

class IPostEffectServices {
 public:
  static constexpr int kAmbientOcclusionValues = 4;

  virtual ~IPostEffectServices() = default;
  // Fades from the present colour to `colour` over `ticks` engine ticks.
  virtual void FadePlane(const YORB::Ulka::Engine::Math::Vector& colour, std::int64_t ticks) = 0;
  virtual bool IsPlaneFadeFinished() const = 0;
  // A cross fade with an empty name.
  virtual void StartCrossFade(std::int64_t ticks, float value) = 0;
  virtual bool IsCrossFadeFinished() const = 0;
  // Off, or on with the mode and four values (the third is a count).
  virtual void SetAmbientOcclusion(bool on, std::int32_t mode,
                                   const float (&values)[kAmbientOcclusionValues]) = 0;
  // True: draw environments use their own fog entries; false: the
  // post-effect fog group.
  virtual void SetDrawEnvFog(bool ownEntries) = 0;
};

}  // namespace Application::Scene::Actor::System
