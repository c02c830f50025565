#pragma once

// What the screen-environment controller's update uses of its neighbours:
// the map layout's screen-environment and draw-environment areas, the
// weather manager, the layout system's parameter loader, the record fade of
// the characters' controller code and the post-effect application. The
// camera actor's controller supplies them; tests supply doubles.

#include <cstdint>

#include "src/Fw/Graphics/PostEffectParameter.h"
#include "src/Math/Vector.h"

namespace Application::Scene::Controllers {

using PostEffectParameter = YORB::Ulka::Engine::Fw::Framework::Graphics::PostEffectParameter;
using Vector = YORB::Ulka::Engine::Math::Vector;

// A layout object of the ScreenEnv kind placed by the map.
class IScreenEnvArea {
 public:
  virtual ~IScreenEnvArea() = default;
  virtual const char* GetName() const = 0;
};

// The draw-environment area found with it.
class IDrawEnvArea {
 public:
  virtual ~IDrawEnvArea() = default;
  virtual const char* GetName() const = 0;
};

// The weather manager as the screen-environment update uses it.
class IScreenEnvWeather {
 public:
  virtual ~IScreenEnvWeather() = default;
  virtual void OnDrawEnvChanged(const char* newName, const char* oldName) = 0;
  // Raised while the current draw-environment area is a "dwev_1" or "dwev_2" area.
  virtual void SetDrawEnvEventFlag(bool on) = 0;
  // The area registered as a replacement under that name, or null.
  virtual IScreenEnvArea* FindScreenEnvReplacement(const char* name) = 0;
  // (0, 0, 0, 1) without a sky.
  virtual Vector GetSunPosition() const = 0;
};

class IScreenEnvControllerServices {
 public:
  virtual ~IScreenEnvControllerServices() = default;
  // The vertical probe at the target position: either answer may be null.
  virtual void FindScreenEnv(const Vector& target, IScreenEnvArea*& area, IDrawEnvArea*& drawEnv) = 0;
  // Fills the set from the area's screen-environment base object.
  virtual void LoadScreenEnvParameters(PostEffectParameter& set, IScreenEnvArea& area) = 0;
  // The record fade: increments := (target - current) / steps, then
  // current += increments x t per call.
  virtual void PrepareScreenEnvIncrements(const PostEffectParameter& current,
                                          const PostEffectParameter& target, PostEffectParameter& increments,
                                          int steps) = 0;
  virtual void AddScreenEnvIncrements(const PostEffectParameter& increments, float t,
                                      PostEffectParameter& current) = 0;
  // Null while no map is loaded.
  virtual IScreenEnvWeather* GetWeatherManager() = 0;
  // Hands the groups of the mask to the renderer (PostEffectParameter::Apply).
  virtual void ApplyPostEffect(const PostEffectParameter& set, std::uint32_t groups) = 0;
  // One apply pass: the map's set with its groups, then the override set
  // with its groups (either set null when the pass does not apply it; the
  // two masks never share a group). The default makes the two applies in
  // that order; services that send to the renderer override it with
  // ApplyInOnePass, which leaves the renderer with the same values.
  virtual void ApplyPostEffects(const PostEffectParameter* map, std::uint32_t mapGroups,
                                const PostEffectParameter* overrides, std::uint32_t overrideGroups) {
    if (map) ApplyPostEffect(*map, mapGroups);
    if (overrides) ApplyPostEffect(*overrides, overrideGroups);
  }
};

// An apply pass as one renderer pass (the two-set PostEffectParameter::Apply):
// the renderer looks up its objects once and takes each group once.
inline void ApplyInOnePass(const PostEffectParameter* map, std::uint32_t mapGroups,
                           const PostEffectParameter* overrides, std::uint32_t overrideGroups) {
  if (map && overrides) {
    PostEffectParameter::Apply(*map, mapGroups, *overrides, overrideGroups);
  } else if (map) {
    map->Apply(mapGroups);
  } else if (overrides) {
    overrides->Apply(overrideGroups);
  }
}

}  // namespace Application::Scene::Controllers
