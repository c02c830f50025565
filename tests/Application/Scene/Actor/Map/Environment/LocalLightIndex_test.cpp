// The nearest-light search through the k-d tree index against a
// double-precision reference (every light that passes the filter, sorted by
// distance and then registration order) and against the plain scan.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "Application/Scene/Actor/Map/Environment/LocalLights.h"

namespace Application::Scene::Actor::Map::Environment {

namespace Renderer = YORB::Ulka::Engine::Dw::Renderer;
namespace {

using Vector = YORB::Ulka::Engine::Math::Vector;

// The reference: named lights first, then passing lights by double
// distance over four components, ties in registration order; at most
// min(maximum, 2).
std::vector<Renderer::LightNode*> Reference(const LocalLightQuery& query,
                                            const std::vector<LocalLight>& lights) {
  std::vector<Renderer::LightNode*> out;
  for (Renderer::LightNode* named : query.named)
    if (named != nullptr) out.push_back(named);
  const auto maximum = static_cast<std::size_t>(std::max(query.maximum, 0));
  if (out.size() < maximum) {
    struct Entry {
      double distance;
      std::size_t order;
      Renderer::LightNode* light;
    };
    std::vector<Entry> entries;
    for (std::size_t i = 0; i < lights.size(); ++i) {
      const LocalLight& l = lights[i];
      if (l.light == nullptr || !PassesFilter(l, query)) continue;
      const double dx = double(l.position.x) - query.position.x;
      const double dy = double(l.position.y) - query.position.y;
      const double dz = double(l.position.z) - query.position.z;
      const double dw = double(l.position.w) - query.position.w;
      entries.push_back({dx * dx + dy * dy + dz * dz + dw * dw, i, l.light});
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.distance < b.distance; });
    for (const Entry& e : entries) out.push_back(e.light);
  }
  out.resize(std::min({out.size(), maximum, std::size_t{2}}));
  return out;
}

TEST(LocalLightIndexTest, TheIndexedSearchChoosesAsTheScanAndTheReference) {
  struct Case {
    const char* name;
    std::size_t lights;
    float spread;  // positions on a grid of this many metres (ties) or random
    bool grid;
    std::int32_t filterMode;
    std::int32_t maximum;
    std::size_t named;
  };
  const Case cases[] = {{"200 random lights, own layout, two", 200, 500.0f, false, 0, 2, 0},
                        {"200 random lights, any block, one", 200, 500.0f, false, 1, 1, 0},
                        {"layout filter, two", 200, 100.0f, false, 2, 2, 0},
                        {"grid positions with equal distances", 64, 8.0f, true, 2, 2, 0},
                        {"one named light and one nearest", 50, 100.0f, false, 2, 2, 1},
                        {"two named lights: no search", 50, 100.0f, false, 2, 2, 2},
                        {"maximum 0", 50, 100.0f, false, 2, 0, 0},
                        {"no lights", 0, 1.0f, false, 2, 2, 0}};
  std::mt19937 random(75);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::unique_ptr<Renderer::LightNode>> nodes;
    std::vector<LocalLight> lights;
    const int layoutA = 0;
    const int layoutB = 0;
    std::uniform_real_distribution<float> coordinate(-c.spread, c.spread);
    std::uniform_int_distribution<int> flip(0, 3);
    for (std::size_t i = 0; i < c.lights; ++i) {
      nodes.push_back(std::make_unique<Renderer::LightNode>());
      LocalLight light;
      light.light = nodes.back().get();
      if (c.grid) {
        light.position =
            Vector{static_cast<float>(i % 8) * c.spread, 0.0f, static_cast<float>(i / 8) * c.spread, 1};
      } else {
        light.position = Vector{coordinate(random), coordinate(random) * 0.1f, coordinate(random), 1.0f};
      }
      light.flags = Environment::LocalLightFlag::kOwnLayout | Environment::LocalLightFlag::kAnyBlock;
      if (flip(random) == 0) light.flags |= Environment::LocalLightFlag::kSkip;
      if (flip(random) == 0) light.flags |= Environment::LocalLightFlag::kOwnBlock;
      light.layout = flip(random) == 0 ? &layoutB : &layoutA;
      light.block = flip(random) == 0 ? &layoutB : &layoutA;
      lights.push_back(light);
    }
    LocalLightIndex index;
    index.Rebuild(lights);
    std::vector<std::unique_ptr<Renderer::LightNode>> named;
    for (int q = 0; q < 300; ++q) {
      LocalLightQuery query;
      query.filterMode = c.filterMode;
      query.maximum = c.maximum;
      query.layout = &layoutA;
      query.block = &layoutA;
      if (c.grid)
        query.position = Vector{static_cast<float>(q % 9) * c.spread * 0.5f, 0.0f,
                                static_cast<float>(q % 7) * c.spread * 0.5f, 1.0f};
      else
        query.position = Vector{coordinate(random), 0.0f, coordinate(random), 1.0f};
      for (std::size_t n = 0; n < c.named; ++n) {
        named.push_back(std::make_unique<Renderer::LightNode>());
        query.named.push_back(named.back().get());
      }
      const auto reference = Reference(query, lights);
      EXPECT_EQ(SelectLocalLights(query, lights, &index), reference) << q;
      EXPECT_EQ(SelectLocalLights(query, lights), reference) << q;
    }
  }
}

// Many lights sharing their coordinates (splits fall among equal values, so
// a light on the splitting plane may sit on either side), leaves of every
// fill, and queries inside, on and far outside the lights' box.
TEST(LocalLightIndexTest, SharedCoordinatesAndFarQueriesChooseAsTheReference) {
  std::mt19937 random(111);
  std::uniform_int_distribution<int> plane(0, 2);
  std::uniform_real_distribution<float> along(-50.0f, 50.0f);
  for (std::size_t count :
       {std::size_t{1}, std::size_t{5}, std::size_t{9}, std::size_t{33}, std::size_t{1000}}) {
    SCOPED_TRACE(count);
    std::vector<std::unique_ptr<Renderer::LightNode>> nodes;
    std::vector<LocalLight> lights;
    for (std::size_t i = 0; i < count; ++i) {
      nodes.push_back(std::make_unique<Renderer::LightNode>());
      const auto x = static_cast<float>(plane(random) * 10);
      const auto z = static_cast<float>(plane(random) * 10);
      lights.push_back({nodes.back().get(), Vector{x, along(random), z, 1.0f},
                        Environment::LocalLightFlag::kOwnLayout, nullptr, nullptr});
    }
    LocalLightIndex index;
    index.Rebuild(lights);
    const Vector queries[] = {{10, 0, 10, 1},  {0, 0, 0, 1},      {5, 12.5f, 5, 1}, {-1000, 0, 0, 1},
                              {0, 0, 1000, 1}, {300, -300, 0, 1}, {20, 50, 20, 1},  {10, 0, 10, 5}};
    for (const Vector& at : queries) {
      LocalLightQuery query;
      query.filterMode = 2;
      query.maximum = 2;
      query.position = at;
      const auto reference = Reference(query, lights);
      EXPECT_EQ(SelectLocalLights(query, lights, &index), reference) << at.x << " " << at.y << " " << at.z;
      EXPECT_EQ(SelectLocalLights(query, lights), reference) << at.x << " " << at.y << " " << at.z;
    }
  }
}

// A light whose position is not a number is still tried (it is kept aside).
TEST(LocalLightIndexTest, LightsWithoutAnOrderedPositionAreStillTried) {
  Renderer::LightNode a, b;
  std::vector<LocalLight> lights(2);
  lights[0] = {&a, Vector{std::nanf(""), 0, 0, 1}, Environment::LocalLightFlag::kOwnLayout, nullptr, nullptr};
  lights[1] = {&b, Vector{3, 0, 0, 1}, Environment::LocalLightFlag::kOwnLayout, nullptr, nullptr};
  LocalLightIndex index;
  index.Rebuild(lights);
  ASSERT_EQ(index.Unordered().size(), 1u);
  LocalLightQuery query;
  query.filterMode = 2;
  query.maximum = 2;
  const auto chosen = SelectLocalLights(query, lights, &index);
  ASSERT_EQ(chosen.size(), 2u);
  EXPECT_EQ(chosen[0], &a);  // first met, with a distance no other compares below
  EXPECT_EQ(chosen[1], &b);
}

}  // namespace
}  // namespace Application::Scene::Actor::Map::Environment
