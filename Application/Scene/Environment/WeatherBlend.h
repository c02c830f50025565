#pragma once

// The functions the weather manager moves between weathers and times of day
// with: clones of draw environments, lights and light sets, and blends of
// two complete sets of environment data into a working set. Every blend is
// blend(a, b, t) = b + (a - b) x t: t = 1 gives the first source, t = 0 the
// second. Scene thread only.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>

#include "Application/Scene/Environment/WeatherDrawEnv.h"
#include "src/Dw/Renderer/Context/DrawEnvFog.h"
#include "src/Dw/Renderer/Context/WindParameter.h"
#include "src/Dw/Renderer/Lighting/LightNode.h"
#include "src/Dw/Renderer/Lighting/LightSet.h"
#include "src/Math/Vector.h"

namespace YORB::Ulka::Engine::Dw::RenderInterface {
class BaseTexture;
class CubeTexture;
}  // namespace YORB::Ulka::Engine::Dw::RenderInterface

namespace YORB::Ulka::Engine::Dw::Renderer {
class TextureResourceNode;
class TextureRecord;
}  // namespace YORB::Ulka::Engine::Dw::Renderer

namespace Application::Scene::Actor::Map::Weather {

using Vector = YORB::Ulka::Engine::Math::Vector;

inline float Blend(float a, float b, float t) {
  return b + (a - b) * t;
}
// The four lanes at once, each exactly as the float blend computes it; inline
// so that a whole environment blends without a call and a spill per vector.
inline Vector Blend(const Vector& a, const Vector& b, float t) {
  Vector out;
  const __m128 second = b.Get();
  out.Put(_mm_add_ps(second, _mm_mul_ps(_mm_sub_ps(a.Get(), second), _mm_set1_ps(t))));
  return out;
}

// The wind of two environments blended into out's (the map's wind blend
// owns the power sets; the default blends the direction only).
using WindBlendFunction = void (*)(YORB::Ulka::Engine::Dw::Renderer::WindParameter& out,
                                   const YORB::Ulka::Engine::Dw::Renderer::WindParameter& first,
                                   const YORB::Ulka::Engine::Dw::Renderer::WindParameter& second, float t);
void BlendWindDirection(YORB::Ulka::Engine::Dw::Renderer::WindParameter& out,
                        const YORB::Ulka::Engine::Dw::Renderer::WindParameter& first,
                        const YORB::Ulka::Engine::Dw::Renderer::WindParameter& second, float t);

// A new weather draw environment with everything of the source: name, light
// environment and set, fog source, fog header, count and entries, wind, the
// 32 cube-map slots, flags and the four vertical-fog vectors.
std::unique_ptr<DrawEnv> CloneDrawEnvironment(const YORB::Ulka::Engine::Dw::Renderer::DrawEnv& source);

// Unless alreadyBlended: out's flags switch to the second's below t = 0.5
// and to the first's from 0.5 on; when out's fog count differs from either
// source's nothing else is blended; otherwise the fog header and entries.
// Then the wind and the four vertical-fog vectors.
void BlendDrawEnvironment(YORB::Ulka::Engine::Dw::Renderer::DrawEnv& out,
                          const YORB::Ulka::Engine::Dw::Renderer::DrawEnv& first,
                          const YORB::Ulka::Engine::Dw::Renderer::DrawEnv& second, float t,
                          bool alreadyBlended, WindBlendFunction blendWind = &BlendWindDirection);

// The colour, the three distances and the direction with its spread; the
// spare word keeps its value.
void BlendFog(YORB::Ulka::Engine::Dw::Renderer::DrawEnvFog& out,
              const YORB::Ulka::Engine::Dw::Renderer::DrawEnvFog& first,
              const YORB::Ulka::Engine::Dw::Renderer::DrawEnvFog& second, float t);
void CopyFog(YORB::Ulka::Engine::Dw::Renderer::DrawEnvFog& out,
             const YORB::Ulka::Engine::Dw::Renderer::DrawEnvFog& source);

std::unique_ptr<LightNode> CloneLightNode(const YORB::Ulka::Engine::Dw::Renderer::LightNode& source);
// Colour, intensity, position, direction (unnormalised), decay, the minimum
// distance (at least 0.001 after blending), cone, penumbra, radius and the
// priority (blended as a float and truncated).
// Inline: the weather blends every output light each frame. The plain
// values are all read before any is written, so that they blend side by
// side (the result is the same when the output is one of the sources).
inline void BlendLight(YORB::Ulka::Engine::Dw::Renderer::LightNode& out,
                       const YORB::Ulka::Engine::Dw::Renderer::LightNode& first,
                       const YORB::Ulka::Engine::Dw::Renderer::LightNode& second, float t) {
  out.SetColor(Blend(first.GetColor(), second.GetColor(), t));
  out.SetIntensity(Blend(first.GetIntensity(), second.GetIntensity(), t));
  out.SetPosition(Blend(first.GetPosition(), second.GetPosition(), t));
  out.SetDirection(Blend(first.GetDirection(false), second.GetDirection(false), t));
  const float decay = Blend(first.GetDecayRate(), second.GetDecayRate(), t);
  const float cone = Blend(first.GetConeAngle(), second.GetConeAngle(), t);
  const float penumbra = Blend(first.GetPenumbraAngle(), second.GetPenumbraAngle(), t);
  const float radius = Blend(first.GetRadius(), second.GetRadius(), t);
  const float minimum = std::max(Blend(first.GetMinimumDistance(), second.GetMinimumDistance(), t),
                                 YORB::Ulka::Engine::Dw::Renderer::LightNode::kMinimumDistanceFloor);
  const auto priority = static_cast<std::int32_t>(
      Blend(static_cast<float>(first.GetPriority()), static_cast<float>(second.GetPriority()), t));
  out.SetDecayRate(decay);
  out.SetConeAngle(cone);
  out.SetPenumbraAngle(penumbra);
  out.SetRadius(radius);
  out.SetMinimumDistance(minimum);
  out.SetPriority(priority);
}
// Null for null; else a set with the source's name and light list.
std::unique_ptr<YORB::Ulka::Engine::Dw::Renderer::LightSet> CloneLightSet(
    const YORB::Ulka::Engine::Dw::Renderer::LightSet* source);

// The weather layouts' per-object values: layout id, object id, name,
// channel id to a four-float value.
struct NameLess {
  bool operator()(const char* a, const char* b) const { return std::strcmp(a, b) < 0; }
};
using ChannelValues = std::map<std::uint32_t, Vector>;
using NameValues = std::map<const char*, ChannelValues, NameLess>;
using ObjectValues = std::map<std::uint32_t, NameValues>;
using LayoutValues = std::map<std::uint32_t, ObjectValues>;

class IWeatherValueSink {
 public:
  virtual ~IWeatherValueSink() = default;
  virtual void SetLayoutValue(std::uint32_t layout, std::uint32_t object, const char* name,
                              std::uint32_t channel, const Vector& value) = 0;
};

// Every key path present on both sides is blended and handed to the sink;
// paths present on one side only are skipped.
void BlendMaterialClips(IWeatherValueSink& weather, const LayoutValues& first, const LayoutValues& second,
                        float t);

// The engine's plain 32-bit colour format, used in place of the compressed ones.
inline constexpr std::uint32_t kBlendTargetFormat = 4;
// A cube render target of the source's size and format, one level, the
// compressed formats 24, 25 and 26 replaced by format 4.
YORB::Ulka::Engine::Dw::RenderInterface::CubeTexture* CreateBlendTargetTexture(
    const YORB::Ulka::Engine::Dw::RenderInterface::BaseTexture& source);
std::uint32_t BlendTargetFormat(std::uint32_t sourceFormat);
// A new texture node whose texture is a blend target made from the source
// node's texture; null when the source has none.
std::unique_ptr<YORB::Ulka::Engine::Dw::Renderer::TextureResourceNode> CreateBlendTarget(
    const YORB::Ulka::Engine::Dw::Renderer::TextureResourceNode& source);
// The record releases its previous texture and takes the new one.
void BindTexture(YORB::Ulka::Engine::Dw::Renderer::TextureRecord& record,
                 YORB::Ulka::Engine::Dw::RenderInterface::BaseTexture* texture);
// The two source cube textures blended into out's texture on the device;
// the renderer then re-establishes its cached bindings and states.
void BlendCubeTextures(YORB::Ulka::Engine::Dw::Renderer::TextureResourceNode& out,
                       const YORB::Ulka::Engine::Dw::Renderer::TextureResourceNode& first,
                       const YORB::Ulka::Engine::Dw::Renderer::TextureResourceNode& second, float t);

}  // namespace Application::Scene::Actor::Map::Weather
