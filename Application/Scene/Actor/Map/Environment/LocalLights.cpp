#include "Application/Scene/Actor/Map/Environment/LocalLights.h"

#include <xmmintrin.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <utility>

namespace Application::Scene::Actor::Map::Environment {

namespace Renderer = YORB::Ulka::Engine::Dw::Renderer;

namespace {

// Named lights sort before every real distance.
constexpr float kNamedDistance = -1.0f;
// A query never adds more than two lights, whatever its maximum.
constexpr std::size_t kMostLights = 2;
constexpr std::uint32_t kGroupLanes = LocalLightIndex::kGroupLanes;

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
  if ((light.flags & Environment::LocalLightFlag::kSkip) != 0) return false;
  switch (query.filterMode) {
    case 0:
    case 3:
      return (light.flags & Environment::LocalLightFlag::kOwnLayout) != 0 && light.layout == query.layout;
    case 1:
    case 4:
      if ((light.flags & Environment::LocalLightFlag::kAnyBlock) == 0) return false;
      return (light.flags & Environment::LocalLightFlag::kOwnBlock) == 0 || light.block == query.block;
    case 2:
      return light.layout == query.layout;
    default:
      return false;
  }
}

void LocalLightIndex::Rebuild(const std::vector<LocalLight>& lights) {
  groups_.clear();
  nodes_.clear();
  unordered_.clear();
  std::vector<Entry> entries;
  entries.reserve(lights.size());
  for (std::uint32_t i = 0; i < lights.size(); ++i) {
    const YORB::Ulka::Engine::Math::Vector& p = lights[i].position;
    if (std::isnan(p.x) || std::isnan(p.y) || std::isnan(p.z))
      unordered_.push_back(i);
    else
      entries.push_back(Entry{{p.x, p.y, p.z, p.w}, i});
  }
  if (!entries.empty()) Build(entries, 0, static_cast<std::uint32_t>(entries.size()));
}

std::int32_t LocalLightIndex::Build(std::vector<Entry>& entries, std::uint32_t begin, std::uint32_t end) {
  const auto at = static_cast<std::int32_t>(nodes_.size());
  nodes_.push_back(Node{});
  const auto firstGroup = static_cast<std::uint32_t>(groups_.size());
  if (end - begin <= kLeafSize) {
    for (std::uint32_t i = begin; i < end; i += kGroupLanes) {
      Group group{};
      group.count = std::min(kGroupLanes, end - i);
      for (std::uint32_t lane = 0; lane < group.count; ++lane) {
        const Entry& e = entries[i + lane];
        group.x[lane] = e.p[0];
        group.y[lane] = e.p[1];
        group.z[lane] = e.p[2];
        group.w[lane] = e.p[3];
        group.light[lane] = e.light;
      }
      groups_.push_back(group);
    }
    Node& leaf = nodes_[static_cast<std::size_t>(at)];
    leaf.begin = firstGroup;
    leaf.end = static_cast<std::uint32_t>(groups_.size());
    return at;
  }
  // Split across the widest of x, y and z near the median, the low side
  // holding whole groups of four.
  float low[3] = {entries[begin].p[0], entries[begin].p[1], entries[begin].p[2]};
  float high[3] = {low[0], low[1], low[2]};
  for (std::uint32_t i = begin; i < end; ++i) {
    for (int a = 0; a < 3; ++a) {
      low[a] = std::min(low[a], entries[i].p[a]);
      high[a] = std::max(high[a], entries[i].p[a]);
    }
  }
  int axis = 0;
  for (int a = 1; a < 3; ++a)
    if (high[a] - low[a] > high[axis] - low[axis]) axis = a;
  const std::uint32_t half = ((end - begin) / 2 + kGroupLanes - 1) / kGroupLanes * kGroupLanes;
  const std::uint32_t middle = begin + std::min(half, end - begin - 1);
  std::nth_element(entries.begin() + begin, entries.begin() + middle, entries.begin() + end,
                   [axis](const Entry& a, const Entry& b) { return a.p[axis] < b.p[axis]; });
  const float highLeast = entries[middle].p[axis];
  float lowMost = entries[begin].p[axis];
  for (std::uint32_t i = begin; i < middle; ++i) lowMost = std::max(lowMost, entries[i].p[axis]);
  const std::int32_t lowChild = Build(entries, begin, middle);
  const std::int32_t highChild = Build(entries, middle, end);
  Node& node = nodes_[static_cast<std::size_t>(at)];
  node.begin = firstGroup;
  node.end = static_cast<std::uint32_t>(groups_.size());
  node.axis = axis;
  node.lowMost = lowMost;
  node.highLeast = highLeast;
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
    const auto& groups = index->Groups();
    const auto& nodes = index->Nodes();
    const float q[4] = {query.position.x, query.position.y, query.position.z, query.position.w};
    const __m128 qx = _mm_set1_ps(q[0]);
    const __m128 qy = _mm_set1_ps(q[1]);
    const __m128 qz = _mm_set1_ps(q[2]);
    const __m128 qw = _mm_set1_ps(q[3]);
    const std::size_t need = std::min(maximum, kMostLights);
    // Four lights at a time, each measured as the scan measures it (the
    // same operations in the same order); only a light that would enter the
    // two best is filtered and offered.
    const auto tryGroups = [&](std::uint32_t begin, std::uint32_t end) {
      for (std::uint32_t g = begin; g < end; ++g) {
        const LocalLightIndex::Group& group = groups[g];
        const __m128 dx = _mm_sub_ps(_mm_load_ps(group.x), qx);
        const __m128 dy = _mm_sub_ps(_mm_load_ps(group.y), qy);
        const __m128 dz = _mm_sub_ps(_mm_load_ps(group.z), qz);
        const __m128 dw = _mm_sub_ps(_mm_load_ps(group.w), qw);
        const __m128 distance =
            _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dy, dy)), _mm_mul_ps(dz, dz)),
                       _mm_mul_ps(dw, dw));
        // Beyond the second best: not taken (an equal one may be, by order,
        // and one that is not a number is offered as the scan offers it).
        const float limit = kept >= best.size() ? best[1].distance : std::numeric_limits<float>::infinity();
        auto lanes = static_cast<unsigned>(_mm_movemask_ps(_mm_cmpngt_ps(distance, _mm_set1_ps(limit)))) &
                     ((1u << group.count) - 1u);
        if (lanes == 0) continue;
        alignas(16) float measured[kGroupLanes];
        _mm_store_ps(measured, distance);
        for (; lanes != 0; lanes &= lanes - 1) {
          const auto lane = static_cast<std::size_t>(std::countr_zero(lanes));
          const float d = measured[lane];
          if (kept >= best.size() && d > best[1].distance) continue;
          const Candidate c{d, namedCount + group.light[lane], nullptr};
          if (kept >= best.size() && !ahead(c, best[1])) continue;
          const LocalLight& light = lights[group.light[lane]];
          if (light.light != nullptr && PassesFilter(light, query)) offer(Candidate{d, c.order, light.light});
        }
      }
    };
    // Nearer side first: from each subtree taken from the stack the walk
    // descends to the query's own leaf, leaving the farther sides on the
    // stack. A subtree keeps, per axis, how far the query lies outside it;
    // once the sum of their squares (added as the distances are, so never
    // above a distance inside it) is beyond the second best, it cannot hold
    // a light that is taken.
    struct Visit {
      std::int32_t node;
      float outside[3];
    };
    const auto lowerBound = [](const float(&outside)[3]) {
      return outside[0] * outside[0] + outside[1] * outside[1] + outside[2] * outside[2];
    };
    std::array<Visit, 64> stack;
    std::size_t depth = 0;
    if (!nodes.empty()) stack[depth++] = Visit{0, {0.0f, 0.0f, 0.0f}};
    while (depth > 0) {
      const Visit visit = stack[--depth];
      if (kept >= need && lowerBound(visit.outside) > best[need - 1].distance) continue;
      const LocalLightIndex::Node* node = &nodes[static_cast<std::size_t>(visit.node)];
      while (node->low >= 0 && depth < stack.size()) {
        // Past the low child's farthest light and before the high child's
        // nearest (negative when inside them).
        const float pastLow = q[node->axis] - node->lowMost;
        const float beforeHigh = q[node->axis] - node->highLeast;
        const bool lowFirst = pastLow + beforeHigh < 0.0f;
        // A query coordinate that is not a number searches both sides.
        const float gap = lowFirst ? beforeHigh : pastLow;
        Visit& farther = stack[depth++];
        farther =
            Visit{lowFirst ? node->high : node->low, {visit.outside[0], visit.outside[1], visit.outside[2]}};
        if (!std::isnan(gap)) farther.outside[node->axis] = gap;
        node = &nodes[static_cast<std::size_t>(lowFirst ? node->low : node->high)];
      }
      tryGroups(node->begin, node->end);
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

}  // namespace Application::Scene::Actor::Map::Environment
