#include "Application/Scene/Actor/Map/Environment/WindBlend.h"

#include <algorithm>

#include "Application/Scene/Environment/WeatherBlend.h"
#include "src/Dw/Renderer/Context/WindPowerSet.h"

namespace Application::Scene::Actor::Map::Environment {

namespace Renderer = YORB::Ulka::Engine::Dw::Renderer;

namespace {

// b + (a - b) t, with the first source itself at t = 1: the sum b + (a - b)
// rounds away from a when the two lie far apart (t = 0 already gives b).
float Mix(float a, float b, float t) {
  return t == 1.0f ? a : Weather::Blend(a, b, t);
}
Weather::Vector Mix(const Weather::Vector& a, const Weather::Vector& b, float t) {
  return t == 1.0f ? a : Weather::Blend(a, b, t);
}

void BlendPowerSet(Renderer::WindPowerSet& out, const Renderer::WindPowerSet& first,
                   const Renderer::WindPowerSet& second, float t) {
  out.SetCurrentTime(Mix(first.GetCurrentTime(), second.GetCurrentTime(), t));
  const std::uint32_t keys =
      std::min({out.GetCurveKeyCount(), first.GetCurveKeyCount(), second.GetCurveKeyCount()});
  // The keys as arrays: a call and a bounds check per key cost ten times the
  // blend itself. The output is neither source (the caller skips shared sets).
  Weather::Vector* to = out.GetCurveKeys();
  const Weather::Vector* a = first.GetCurveKeys();
  const Weather::Vector* b = second.GetCurveKeys();
  if (t == 1.0f) {
    std::copy(a, a + keys, to);
    return;
  }
  for (std::uint32_t i = 0; i < keys; ++i) to[i] = Weather::Blend(a[i], b[i], t);
}

}  // namespace

void BlendWindParameter(Renderer::WindParameter& out, const Renderer::WindParameter& first,
                        const Renderer::WindParameter& second, float t) {
  out.SetDirection(Mix(first.GetDirection(), second.GetDirection(), t));
  const std::uint32_t count = first.GetPowerSetCount();
  const std::uint32_t had = out.GetPowerSetCount();
  // Sets beyond the first's count go (deleted when owned) before the resize.
  for (std::uint32_t i = count; i < had; ++i) out.SetPowerSet(i, nullptr, true);
  out.ResizePowerSets(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    const Renderer::WindPowerSet* from = first.GetPowerSet(i);
    // Only an owner can take a set of its own for a slot it gains.
    if (out.GetPowerSet(i) == nullptr && from != nullptr && out.OwnsPowerSets())
      out.SetPowerSet(i, from->Clone(), false);
    Renderer::WindPowerSet* target = out.GetPowerSet(i);
    const Renderer::WindPowerSet* other = second.GetPowerSet(i);
    if (target == nullptr || from == nullptr || other == nullptr) continue;
    // An output that shares the first's set must not blend it in place.
    if (target == from || target == other) continue;
    BlendPowerSet(*target, *from, *other, t);
  }
}

}  // namespace Application::Scene::Actor::Map::Environment
