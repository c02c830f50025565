#pragma once

// The values the game manager actor keeps for each full-screen effect the
// main thread sets, one record per filter, and each filter's state: pending
// (set since the last draw, not applied yet) and reported (the element has
// been told it was applied). At construction every filter is reported and
// not pending.

#include <cstdint>

#include "src/Fw/Graphics/PostEffectParameter.h"
#include "src/Math/Vector.h"

namespace Application::Scene::Actor::System {

using PostEffectParameter = YORB::Ulka::Engine::Fw::Framework::Graphics::PostEffectParameter;
using PostEffectValues = YORB::Ulka::Engine::Fw::Framework::Graphics::PostEffectValues;
using LightEnvParameter = YORB::Ulka::Engine::Fw::Framework::Graphics::LightEnvParameter;

// The filters in the order the controller applies them.
enum class PostFilter : std::uint8_t {
  kPlaneFade,
  kCrossFade,
  kGlare,
  kAmbientOcclusion,
  kDepthOfField,
  kVolumetricLight,
  kColourCorrection,
  kLookUpTable,
  kBlur,
  kLatitude,
  kFog,
  kShadow,
  kCount,
};
inline constexpr std::size_t kPostFilterCount = static_cast<std::size_t>(PostFilter::kCount);

struct PostFilterState {
  bool pending = false;
  bool reported = true;
};

struct PlaneFadeValues {
  YORB::Ulka::Engine::Math::Vector colour{0.0f, 0.0f, 0.0f, 0.0f};
  std::int64_t ticks = 0;
};

struct CrossFadeValues {
  float value = 0.0f;
  std::int64_t ticks = 0;
};

struct AmbientOcclusionValues {
  // -1 switches ambient occlusion off.
  static constexpr std::int32_t kOff = -1;
  std::int32_t mode = 0;
  float values[4] = {};
};

// The colour-table group without its table, which the main thread never
// fills: the override keeps the table it holds.
struct LookUpTableValues {
  std::uint32_t enable = 0;
  std::int32_t value = 0;
  YORB::Ulka::Engine::Math::Vector vector{0.0f, 0.0f, 0.0f, 0.0f};
  float scalar = 0.0f;
};

struct LatitudeValues {
  std::uint32_t enable = 0;
  float minimum = 0.0f;
  float maximum = 0.0f;
};

struct FogValues {
  std::uint32_t enable = 0;
  LightEnvParameter record;
};

// The record the boot-up lighting hands over, laid out as the shadow event.
struct ShadowValues {
  std::uint8_t enable = 0;
  PostEffectParameter::Shadow group;
};

}  // namespace Application::Scene::Actor::System
