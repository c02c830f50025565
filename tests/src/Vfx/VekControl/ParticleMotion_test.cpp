#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "src/Vfx/VekControl/Controls/ParticleMotion.h"

namespace YORB::Ulka::Engine::Vfx::VekControl::Controls {
namespace {

constexpr std::uint32_t kSeed = 20261215;

TEST(ParticleMotion, SparksFollowAnExplicitIntegration) {
  EmitterSettings emitter;
  emitter.shape = EmitterShape::Sphere;
  emitter.extent[0] = 0.2f;
  emitter.direction[1] = 1.0f;
  emitter.coneAngle = 0.5f;
  emitter.speed = 0.3f;
  MotionSettings motion;
  motion.gravity[1] = -0.01f;
  motion.wind[0] = 0.002f;
  motion.drag = 0.02f;
  Common::Random::MersenneTwister random(kSeed);
  std::vector<BillboardParticle> sparks(32);
  for (auto& p : sparks) EmitParticle(emitter, random, p.position, p.velocity);

  // The same equations in double precision, from the same start.
  std::vector<std::array<double, 6>> reference;
  for (const auto& p : sparks) {
    reference.push_back(
        {p.position[0], p.position[1], p.position[2], p.velocity[0], p.velocity[1], p.velocity[2]});
  }
  const float steps[] = {1.0f, 1.0f, 0.5f, 2.0f, 1.0f, 1.5f, 1.0f, 1.0f};
  for (float dt : steps) {
    ASSERT_TRUE(StepParticles(sparks.data(), sparks.size(), motion, dt));
    const double keep = std::max(0.0, 1.0 - 0.02 * dt);
    const double accel[3] = {0.002, -0.01, 0.0};
    for (auto& r : reference) {
      for (int k = 0; k < 3; ++k) {
        r[3 + k] = (r[3 + k] + accel[k] * dt) * keep;
        r[k] += r[3 + k] * dt;
      }
    }
  }
  double meanFallSpeed = 0.0;
  for (std::size_t i = 0; i < sparks.size(); ++i) {
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(sparks[i].position[k], reference[i][k], 1e-5) << i;
      EXPECT_NEAR(sparks[i].velocity[k], reference[i][3 + k], 1e-6) << i;
    }
    meanFallSpeed += reference[i][4];
  }
  // They were thrown upward and gravity has turned them over or is slowing them.
  EXPECT_LT(meanFallSpeed / sparks.size(), 0.3 * std::cos(0.5));
}

TEST(ParticleMotion, ShapesAndConesHoldTheirBounds) {
  struct Case {
    const char* name;
    EmitterSettings s;
  };
  EmitterSettings sphere{EmitterShape::Sphere, {1.5f, 0, 0}, {0, 0, 2}, 0.3f, 2.0f};
  EmitterSettings box{EmitterShape::Box, {1.0f, 2.0f, 0.5f}, {1, 1, 0}, 1.2f, 0.5f};
  EmitterSettings disc{EmitterShape::Disc, {3.0f, 0, 0}, {0, -1, 0}, 0.0f, 1.0f};
  EmitterSettings point{EmitterShape::Point, {0, 0, 0}, {1, 0, 0}, 3.14159f, 1.0f};
  const Case cases[] = {{"sphere", sphere}, {"box", box}, {"disc", disc}, {"point, full cone", point}};
  for (const Case& c : cases) {
    ASSERT_TRUE(CheckEmitterSettings(c.s)) << c.name;
    Common::Random::MersenneTwister random(kSeed);
    const double dl =
        std::sqrt(double(c.s.direction[0]) * c.s.direction[0] + double(c.s.direction[1]) * c.s.direction[1] +
                  double(c.s.direction[2]) * c.s.direction[2]);
    double mean[3] = {};
    constexpr int kDraws = 2000;
    for (int n = 0; n < kDraws; ++n) {
      float p[3], v[3];
      EmitParticle(c.s, random, p, v);
      const double r = std::sqrt(double(p[0]) * p[0] + double(p[1]) * p[1] + double(p[2]) * p[2]);
      switch (c.s.shape) {
        case EmitterShape::Point:
          EXPECT_EQ(r, 0.0) << c.name;
          break;
        case EmitterShape::Sphere:
          EXPECT_LE(r, c.s.extent[0] * 1.0001) << c.name;
          break;
        case EmitterShape::Box:
          for (int k = 0; k < 3; ++k) EXPECT_LE(std::fabs(p[k]), c.s.extent[k]) << c.name;
          break;
        case EmitterShape::Disc:
          EXPECT_EQ(p[1], 0.0f) << c.name;
          EXPECT_LE(r, c.s.extent[0] * 1.0001) << c.name;
          break;
      }
      const double speed = std::sqrt(double(v[0]) * v[0] + double(v[1]) * v[1] + double(v[2]) * v[2]);
      EXPECT_NEAR(speed, c.s.speed, 1e-4) << c.name;
      const double cosAngle =
          (v[0] * c.s.direction[0] + v[1] * c.s.direction[1] + v[2] * c.s.direction[2]) / (speed * dl);
      EXPECT_GE(cosAngle, std::cos(double(c.s.coneAngle)) - 1e-4) << c.name;
      for (int k = 0; k < 3; ++k) mean[k] += p[k];
    }
    for (double m : mean) EXPECT_NEAR(m / kDraws, 0.0, 0.1) << c.name;
  }
}

TEST(ParticleMotion, SettingsFromFilesAreChecked) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EmitterSettings ok;
  struct Case {
    const char* name;
    void (*spoil)(EmitterSettings&);
  };
  const Case bad[] = {
      {"negative radius", [](EmitterSettings& s) { s.extent[0] = -1.0f; }},
      {"zero direction", [](EmitterSettings& s) { s.direction[1] = 0.0f; }},
      {"cone past pi", [](EmitterSettings& s) { s.coneAngle = 3.2f; }},
      {"unknown shape", [](EmitterSettings& s) { s.shape = static_cast<EmitterShape>(9); }},
      {"NaN speed", [](EmitterSettings& s) { s.speed = std::numeric_limits<float>::quiet_NaN(); }},
  };
  EXPECT_TRUE(CheckEmitterSettings(ok));
  for (const Case& c : bad) {
    EmitterSettings s;
    c.spoil(s);
    EXPECT_FALSE(CheckEmitterSettings(s)) << c.name;
  }
  BillboardParticle p{{1, 2, 3}, {0.5f, 0, 0}, 1, 0, {1, 1, 1, 1}, 0};
  MotionSettings m;
  m.drag = -0.1f;
  EXPECT_FALSE(StepParticles(&p, 1, m, 1.0f));
  m.drag = 0.0f;
  m.wind[2] = nan;
  EXPECT_FALSE(StepParticles(&p, 1, m, 1.0f));
  m.wind[2] = 0.0f;
  EXPECT_FALSE(StepParticles(&p, 1, m, -1.0f));
  EXPECT_EQ(p.position[0], 1.0f);  // nothing moved
  // Drag beyond one step's worth stops the particle rather than reversing it.
  m.drag = 3.0f;
  ASSERT_TRUE(StepParticles(&p, 1, m, 1.0f));
  EXPECT_EQ(p.velocity[0], 0.0f);
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Vfx::VekControl::Controls
