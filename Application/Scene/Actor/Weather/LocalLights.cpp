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
  entries_.clear();
  nodes_.clear();
  unordered_.clear();
  for (std::uint32_t i = 0; i < lights.size(); ++i) {
    const YORB::Ulka::Engine::Math::Vector& p = lights[i].position;
    if (std::isnan(p.x) || std::isnan(p.y) || std::isnan(p.z))
      unordered_.push_back(i);
    else
      entries_.push_back(Entry{{p.x, p.y, p.z, p.w}, i});
  }
  if (!entries_.empty()) Build(0, static_cast<std::uint32_t>(entries_.size()));
}

std::int32_t LocalLightIndex::Build(std::uint32_t begin, std::uint32_t end) {
  const auto at = static_cast<std::int32_t>(nodes_.size());
  nodes_.push_back(Node{begin, end, 0, 0.0f, -1, -1});
  if (end - begin <= kLeafSize) return at;
  // Split across the widest of x, y and z at the median.
  float low[3] = {entries_[begin].p[0], entries_[begin].p[1], entries_[begin].p[2]};
  float high[3] = {low[0], low[1], low[2]};
  for (std::uint32_t i = begin; i < end; ++i) {
    for (int a = 0; a < 3; ++a) {
      low[a] = std::min(low[a], entries_[i].p[a]);
      high[a] = std::max(high[a], entries_[i].p[a]);
    }
  }
  int axis = 0;
  for (int a = 1; a < 3; ++a)
    if (high[a] - low[a] > high[axis] - low[axis]) axis = a;
  const std::uint32_t middle = begin + (end - begin) / 2;
  std::nth_element(entries_.begin() + begin, entries_.begin() + middle, entries_.begin() + end,
                   [axis](const Entry& a, const Entry& b) { return a.p[axis] < b.p[axis]; });
  const float split = entries_[middle].p[axis];
  const std::int32_t lowChild = Build(begin, middle);
  const std::int32_t highChild = Build(middle, end);
  Node& node = nodes_[static_cast<std::size_t>(at)];
  node.axis = axis;
  node.split = split;
  node.low = lowChild;
  node.high = highChild;
  return at;
}

std::size_t ChooseLocalLights(const LocalLightQuery& query, const std::vector<LocalLight>& lights,
                              const LocalLightIndex* index, LocalLightChoice& out) {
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
    const auto& entries = index->Entries();
    const auto& nodes = index->Nodes();
    const float q[4] = {query.position.x, query.position.y, query.position.z, query.position.w};
    const std::size_t need = std::min(maximum, kMostLights);
    // Measured as the scan measures; only a light that would enter the two
    // best is filtered and offered.
    const auto tryEntries = [&](std::uint32_t begin, std::uint32_t end) {
      for (std::uint32_t i = begin; i < end; ++i) {
        const LocalLightIndex::Entry& e = entries[i];
        const float dx = e.p[0] - q[0];
        const float dy = e.p[1] - q[1];
        const float dz = e.p[2] - q[2];
        const float dw = e.p[3] - q[3];
        const float distance = dx * dx + dy * dy + dz * dz + dw * dw;
        // Beyond the second best: not taken (an equal one may be, by order).
        if (kept >= best.size() && distance > best[1].distance) continue;
        const Candidate c{distance, namedCount + e.light, nullptr};
        if (kept >= best.size() && !ahead(c, best[1])) continue;
        const LocalLight& light = lights[e.light];
        if (light.light != nullptr && PassesFilter(light, query))
          offer(Candidate{distance, c.order, light.light});
      }
    };
    // Nearer side first. A subtree keeps, per axis, how far the query lies
    // outside it; once the sum of their squares (added as the distances
    // are, so never above a distance inside it) is beyond the second best,
    // it cannot hold a light that is taken.
    struct Visit {
      std::int32_t node;
      float outside[3];
    };
    const auto lowerBound = [](const Visit& v) {
      return v.outside[0] * v.outside[0] + v.outside[1] * v.outside[1] + v.outside[2] * v.outside[2];
    };
    std::array<Visit, 64> stack;
    std::size_t depth = 0;
    if (!nodes.empty()) stack[depth++] = Visit{0, {0.0f, 0.0f, 0.0f}};
    while (depth > 0) {
      const Visit visit = stack[--depth];
      if (kept >= need && lowerBound(visit) > best[need - 1].distance) continue;
      const LocalLightIndex::Node& node = nodes[static_cast<std::size_t>(visit.node)];
      if (node.low < 0 || depth + 2 > stack.size()) {
        tryEntries(node.begin, node.end);
        continue;
      }
      const float d = q[node.axis] - node.split;
      // A query coordinate that is not a number searches both sides.
      Visit farther{d < 0.0f ? node.high : node.low, {visit.outside[0], visit.outside[1], visit.outside[2]}};
      if (!std::isnan(d)) farther.outside[node.axis] = d;
      stack[depth++] = farther;
      stack[depth++] =
          Visit{d < 0.0f ? node.low : node.high, {visit.outside[0], visit.outside[1], visit.outside[2]}};
    }
  }
  const std::size_t n = std::min({kept, maximum, kMostLights});
  for (std::size_t i = 0; i < n; ++i) {
    out[i] = best[i].light;
    if (query.target != nullptr) query.target->AddLight(best[i].light, false);
  }
  return n;
}

std::vector<Renderer::LightNode*> SelectLocalLights(const LocalLightQuery& query,
                                                    const std::vector<LocalLight>& lights,
                                                    const LocalLightIndex* index) {
  LocalLightChoice chosen{};
  const std::size_t n = ChooseLocalLights(query, lights, index, chosen);
  return std::vector<Renderer::LightNode*>(chosen.begin(), chosen.begin() + static_cast<std::ptrdiff_t>(n));
}

}  // namespace Application::Scene::Actor::Map::Weather
