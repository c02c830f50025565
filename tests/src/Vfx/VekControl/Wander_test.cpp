#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "src/Vfx/Common/Random/MersenneTwister.h"
#include "src/Vfx/Vek/Graph/RandomSource.h"
#include "src/Vfx/VekControl/Controls/Wander.h"

namespace YORB::Ulka::Engine::Vfx::VekControl::Controls {
namespace {

struct Path {
  std::vector<Math::Vector> points;
};

// Fireflies: several wanders stepped together from one seeded generator.
std::vector<Path> Fly(std::uint32_t seed, int fireflies, int frames, const float bounds[3],
                      std::int32_t period) {
  Common::Random::MersenneTwister random(seed);
  Vek::Graph::SetRandomGenerator(&random);
  std::vector<WanderData> flies(fireflies);
  std::vector<Path> paths(fireflies);
  for (int i = 0; i < fireflies; ++i) {
    WanderDescriptor().functions.initialize(&flies[i], nullptr);
    EXPECT_TRUE(SetWanderParameters(flies[i], Math::Vector{float(i), 1.0f, -float(i), 1.0f}, bounds, period));
  }
  for (int f = 0; f < frames; ++f) {
    for (int i = 0; i < fireflies; ++i) {
      WanderDescriptor().functions.update(&flies[i], nullptr, f % 3 == 0 ? 0.5f : 1.0f);
      paths[i].points.push_back(flies[i].position);
    }
  }
  Vek::Graph::SetRandomGenerator(nullptr);
  return paths;
}

TEST(Wander, FirefliesStayInsideTheirBoundsAndCoverThem) {
  const float bounds[3] = {0.5f, 0.25f, 1.0f};
  constexpr int kFlies = 6;
  const auto paths = Fly(4242, kFlies, 600, bounds, 40 * 5000);
  for (int i = 0; i < kFlies; ++i) {
    const double centre[3] = {double(i), 1.0, -double(i)};
    double low[3] = {1e9, 1e9, 1e9}, high[3] = {-1e9, -1e9, -1e9};
    for (const Math::Vector& p : paths[i].points) {
      const float v[3] = {p.x, p.y, p.z};
      for (int k = 0; k < 3; ++k) {
        EXPECT_LE(std::fabs(v[k] - centre[k]), bounds[k] * 1.0001) << "fly " << i << " axis " << k;
        low[k] = std::min(low[k], double(v[k]));
        high[k] = std::max(high[k], double(v[k]));
      }
    }
    // Over fifteen periods each fly has wandered across a good part of its box.
    for (int k = 0; k < 3; ++k) EXPECT_GT(high[k] - low[k], 0.5 * bounds[k]) << "fly " << i << " axis " << k;
  }
  // The same seed flies the same paths.
  const auto again = Fly(4242, kFlies, 600, bounds, 40 * 5000);
  for (int i = 0; i < kFlies; ++i) {
    for (std::size_t n = 0; n < paths[i].points.size(); n += 37) {
      EXPECT_EQ(paths[i].points[n].x, again[i].points[n].x);
      EXPECT_EQ(paths[i].points[n].z, again[i].points[n].z);
    }
  }
}

TEST(Wander, ParametersFromFilesAreChecked) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    Math::Vector centre;
    float bounds[3];
    std::int32_t period;
    bool taken;
  };
  const Case cases[] = {
      {"ordinary", {0, 0, 0, 1}, {1, 1, 1}, 5000, true},
      {"flat box", {0, 0, 0, 1}, {1, 0, 1}, 5000, true},
      {"negative bound", {0, 0, 0, 1}, {1, -1, 1}, 5000, false},
      {"NaN bound", {0, 0, 0, 1}, {nan, 1, 1}, 5000, false},
      {"NaN centre", {nan, 0, 0, 1}, {1, 1, 1}, 5000, false},
      {"zero period", {0, 0, 0, 1}, {1, 1, 1}, 0, false},
  };
  for (const Case& c : cases) {
    WanderData d;
    WanderDescriptor().functions.initialize(&d, nullptr);
    EXPECT_EQ(SetWanderParameters(d, c.centre, c.bounds, c.period), c.taken) << c.name;
    EXPECT_EQ(d.periodTicks, c.taken ? c.period : 0) << c.name;
  }
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Vfx::VekControl::Controls
