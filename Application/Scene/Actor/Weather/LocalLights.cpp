#include "Application/Scene/Actor/Weather/LocalLights.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace Application::Scene::Actor::Map::Weather {

namespace {

// Named lights sort before every real distance.
constexpr float kNamedDistance = -1.0f;
// A query never adds more than two lights, whatever its maximum.
constexpr std::size_t kMostLights = 2;

// Squared: only the order of the distances matters.
float SquaredDistance4(const YORB::Ulka::Engine::Math::Vector& a, const YORB::Ulka::Engine::Math::Vector& b) {
  const float dx = a.x - b.x;
  const float dy = a.y - b.y;
  const float dz = a.z - b.z;
  const float dw = a.w - b.w;
  return dx * dx + dy * dy + dz * dz + dw * dw;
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
  // Only the first two candidates in distance order are ever taken, so the
  // two best are kept while the candidates are met; a later candidate at an
  // equal distance stays behind an earlier one.
  struct Candidate {
    float distance = 0.0f;
    Renderer::LightNode* light = nullptr;
  };
  std::array<Candidate, kMostLights> best{};
  std::size_t kept = 0;
  std::size_t met = 0;
  const auto offer = [&](float distance, Renderer::LightNode* light) {
    ++met;
    if (kept < best.size()) {
      std::size_t at = kept++;
      while (at > 0 && distance < best[at - 1].distance) {
        best[at] = best[at - 1];
        --at;
      }
      best[at] = Candidate{distance, light};
    } else if (distance < best[1].distance) {
      if (distance < best[0].distance) {
        best[1] = best[0];
        best[0] = Candidate{distance, light};
      } else {
        best[1] = Candidate{distance, light};
      }
    }
  };
  for (Renderer::LightNode* light : query.named) {
    if (light != nullptr) offer(kNamedDistance, light);
  }
  const auto maximum = static_cast<std::size_t>(std::max(query.maximum, 0));
  if (met < maximum) {
    for (const LocalLight& light : lights) {
      if (light.light != nullptr && PassesFilter(light, query)) {
        offer(SquaredDistance4(light.position, query.position), light.light);
      }
    }
  }
  const std::size_t n = std::min({kept, maximum, kMostLights});
  std::vector<Renderer::LightNode*> chosen;
  chosen.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    chosen.push_back(best[i].light);
    if (query.target != nullptr) query.target->AddLight(best[i].light, false);
  }
  return chosen;
}

}  // namespace Application::Scene::Actor::Map::Weather
