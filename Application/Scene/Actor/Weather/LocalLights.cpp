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

void LocalLightIndex::Rebuild(const std::vector<LocalLight>& lights) {
  ordered_.clear();
  unordered_.clear();
  for (std::uint32_t i = 0; i < lights.size(); ++i) {
    const float x = lights[i].position.x;
    if (std::isnan(x))
      unordered_.push_back(i);
    else
      ordered_.emplace_back(x, i);
  }
  std::sort(ordered_.begin(), ordered_.end());
}

std::vector<Renderer::LightNode*> SelectLocalLights(const LocalLightQuery& query,
                                                    const std::vector<LocalLight>& lights,
                                                    const LocalLightIndex* index) {
  // Only the first two candidates in distance order are ever taken, so the
  // two best are kept while the candidates are met; at equal distances the
  // earlier one (named lights first, then registration order) stays ahead.
  struct Candidate {
    float distance = 0.0f;
    std::size_t order = 0;
    Renderer::LightNode* light = nullptr;
  };
  const auto ahead = [](const Candidate& a, const Candidate& b) {
    return a.distance < b.distance || (a.distance == b.distance && a.order < b.order);
  };
  std::array<Candidate, kMostLights> best{};
  std::size_t kept = 0;
  std::size_t met = 0;
  const auto offer = [&](const Candidate& c) {
    ++met;
    if (kept < best.size()) {
      std::size_t at = kept++;
      while (at > 0 && ahead(c, best[at - 1])) {
        best[at] = best[at - 1];
        --at;
      }
      best[at] = c;
    } else if (ahead(c, best[1])) {
      if (ahead(c, best[0])) {
        best[1] = best[0];
        best[0] = c;
      } else {
        best[1] = c;
      }
    }
  };
  std::size_t order = 0;
  for (Renderer::LightNode* light : query.named) {
    if (light != nullptr) offer(Candidate{kNamedDistance, order++, light});
  }
  const std::size_t namedCount = order;
  const auto maximum = static_cast<std::size_t>(std::max(query.maximum, 0));
  const auto tryLight = [&](std::uint32_t i) {
    const LocalLight& light = lights[i];
    if (light.light != nullptr && PassesFilter(light, query))
      offer(Candidate{SquaredDistance4(light.position, query.position), namedCount + i, light.light});
  };
  if (met < maximum && index == nullptr) {
    for (std::uint32_t i = 0; i < lights.size(); ++i) tryLight(i);
  } else if (met < maximum) {
    for (std::uint32_t i : index->Unordered()) tryLight(i);
    // Outwards from the query's x, the nearer side first; a light whose x
    // distance alone is beyond the second best cannot be taken.
    const auto& ordered = index->Ordered();
    const float x = query.position.x;
    std::size_t right = static_cast<std::size_t>(
        std::lower_bound(ordered.begin(), ordered.end(), std::make_pair(x, std::uint32_t{0})) -
        ordered.begin());
    std::size_t left = right;
    const std::size_t need = std::min(maximum, kMostLights);
    while (left > 0 || right < ordered.size()) {
      const float dl = left > 0 ? x - ordered[left - 1].first : 0.0f;
      const float dr = right < ordered.size() ? ordered[right].first - x : 0.0f;
      const bool takeLeft = right >= ordered.size() || (left > 0 && dl <= dr);
      const float dx = takeLeft ? dl : dr;
      if (kept >= need && dx * dx > best[need - 1].distance) break;
      tryLight(takeLeft ? ordered[--left].second : ordered[right++].second);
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
