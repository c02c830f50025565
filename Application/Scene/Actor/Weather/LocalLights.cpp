#include "Application/Scene/Actor/Weather/LocalLights.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Application::Scene::Actor::Map::Weather {

namespace {

// Named lights sort before every real distance.
constexpr float kNamedDistance = -1.0f;
// A query never adds more than two lights, whatever its maximum.
constexpr std::size_t kMostLights = 2;

float Distance4(const YORB::Ulka::Engine::Math::Vector& a, const YORB::Ulka::Engine::Math::Vector& b) {
  const float dx = a.x - b.x;
  const float dy = a.y - b.y;
  const float dz = a.z - b.z;
  const float dw = a.w - b.w;
  return std::sqrt(dx * dx + dy * dy + dz * dz + dw * dw);
}

}  // namespace

bool PassesFilter(const LocalLight& light, const LocalLightQuery& query) {
  if ((light.flags & LocalLightFlag::kSkip) != 0) return false;
  switch (query.filterMode) {
    case 0:
    case 3:
      return (light.flags & LocalLightFlag::kOwnLayout) != 0 && light.layout == query.layout;
    case 1:
    case 4:
      if ((light.flags & LocalLightFlag::kAnyBlock) == 0) return false;
      return (light.flags & LocalLightFlag::kOwnBlock) == 0 || light.block == query.block;
    case 2:
      return light.layout == query.layout;
    default:
      return false;
  }
}

std::vector<Renderer::LightNode*> SelectLocalLights(const LocalLightQuery& query,
                                                    const std::vector<LocalLight>& lights) {
  std::vector<std::pair<float, Renderer::LightNode*>> candidates;
  for (Renderer::LightNode* light : query.named) {
    if (light != nullptr) candidates.emplace_back(kNamedDistance, light);
  }
  const auto maximum = static_cast<std::size_t>(std::max(query.maximum, 0));
  if (candidates.size() < maximum) {
    for (const LocalLight& light : lights) {
      if (light.light != nullptr && PassesFilter(light, query)) {
        candidates.emplace_back(Distance4(light.position, query.position), light.light);
      }
    }
  }
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  const std::size_t n = std::min({candidates.size(), maximum, kMostLights});
  std::vector<Renderer::LightNode*> chosen;
  for (std::size_t i = 0; i < n; ++i) {
    chosen.push_back(candidates[i].second);
    if (query.target != nullptr) query.target->AddLight(candidates[i].second, false);
  }
  return chosen;
}

}  // namespace Application::Scene::Actor::Map::Weather
