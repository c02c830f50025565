// Light-environment blends against an independent double-precision
// evaluation of the two rounding rules, bit for bit.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#include "src/Lay/Default/External/Dw/LightEnvBlend.h"

namespace {

namespace D = YORB::Ulka::Engine::Lay::Default::External::Dw;
using D::LightEnvBlend;
using D::LightEnvParameter;

// Vector rule, one lane: every operation rounded to single precision (a
// double-precision operation on two floats rounded once is the correctly
// rounded single-precision result).
float VectorStepRef(float target, float current, double n) {
  const auto difference = static_cast<float>(static_cast<double>(target) - static_cast<double>(current));
  return static_cast<float>(static_cast<double>(difference) / n);
}
float VectorApplyRef(float step, float current, double t) {
  const auto product = static_cast<float>(static_cast<double>(step) * t);
  return static_cast<float>(static_cast<double>(current) + static_cast<double>(product));
}
// Scalar rule: the difference rounded, the quotient and the value rounded once.
float ScalarStepRef(float target, float current, double n) {
  return VectorStepRef(target, current, n);
}
float ScalarApplyRef(float step, float current, double t) {
  return static_cast<float>(static_cast<double>(step) * t + static_cast<double>(current));
}

bool SameBits(float a, float b) {
  return std::memcmp(&a, &b, sizeof(float)) == 0;
}

LightEnvParameter RandomBlock(std::mt19937& random, std::int32_t count) {
  std::uniform_real_distribution<float> value(-1000.0f, 1000.0f);
  LightEnvParameter p;
  p.lightCount = count;
  for (float& q : p.values) q = value(random);
  for (auto& e : p.entries) {
    e.colour = {value(random), value(random), value(random), value(random)};
    for (float& b : e.values) b = value(random);
    e.spare = static_cast<std::uint32_t>(random());
    e.pairA[0] = value(random);
    e.pairA[1] = value(random);
    e.pairB[0] = value(random);
    e.pairB[1] = value(random);
  }
  p.trailing = static_cast<std::uint32_t>(random());
  return p;
}

TEST(LightEnvBlendTest, PrepareAndApplyMatchTheDoublePrecisionRulesBitForBit) {
  struct Case {
    const char* name;
    std::int32_t count;
    float n;
    float t;
  };
  const Case cases[] = {
      {"start", 3, 60.0f, 0.0f},         {"middle", 8, 60.0f, 17.25f}, {"end", 5, 60.0f, 60.0f},
      {"past the end", 2, 60.0f, 90.0f}, {"odd n", 8, 7.0f, 3.3f},     {"no entries", 0, 60.0f, 30.0f},
  };
  std::mt19937 random(68);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const LightEnvParameter target = RandomBlock(random, 8);
    const LightEnvParameter current = RandomBlock(random, c.count);
    LightEnvBlend blend;
    ASSERT_TRUE(D::PrepareLightEnvBlend(blend, target, current, c.n));
    EXPECT_EQ(blend.step.lightCount, 0);
    LightEnvParameter out = RandomBlock(random, 1);
    const LightEnvParameter before = out;
    D::ApplyLightEnvBlend(blend, out, c.t);
    ASSERT_EQ(out.lightCount, c.count);
    for (int k = 0; k < 4; ++k) {
      const float step = ScalarStepRef(target.values[k], current.values[k], c.n);
      EXPECT_TRUE(SameBits(out.values[k], ScalarApplyRef(step, current.values[k], c.t))) << "q" << k;
    }
    for (int i = 0; i < 8; ++i) {
      const auto& got = out.entries[i];
      if (i >= c.count) {
        EXPECT_EQ(std::memcmp(&got, &before.entries[i], sizeof(got)), 0)
            << "entry " << i << " past the count";
        continue;
      }
      const auto& s = current.entries[i];
      const auto& g = target.entries[i];
      const float a[4] = {s.colour.x, s.colour.y, s.colour.z, s.colour.w};
      const float ga[4] = {g.colour.x, g.colour.y, g.colour.z, g.colour.w};
      const float oa[4] = {got.colour.x, got.colour.y, got.colour.z, got.colour.w};
      const float cc[4] = {s.pairA[0], s.pairA[1], s.pairB[0], s.pairB[1]};
      const float gc[4] = {g.pairA[0], g.pairA[1], g.pairB[0], g.pairB[1]};
      const float oc[4] = {got.pairA[0], got.pairA[1], got.pairB[0], got.pairB[1]};
      for (int lane = 0; lane < 4; ++lane) {
        EXPECT_TRUE(SameBits(oa[lane], VectorApplyRef(VectorStepRef(ga[lane], a[lane], c.n), a[lane], c.t)))
            << "entry " << i << " A" << lane;
        EXPECT_TRUE(SameBits(oc[lane], VectorApplyRef(VectorStepRef(gc[lane], cc[lane], c.n), cc[lane], c.t)))
            << "entry " << i << " C" << lane;
      }
      for (int k = 0; k < 3; ++k)
        EXPECT_TRUE(SameBits(got.values[k],
                             ScalarApplyRef(ScalarStepRef(g.values[k], s.values[k], c.n), s.values[k], c.t)))
            << "entry " << i << " b" << k;
      EXPECT_EQ(got.spare, before.entries[i].spare) << "w is never blended";
    }
    EXPECT_EQ(out.trailing, before.trailing);
  }
}

TEST(LightEnvBlendTest, StartGivesTheCurrentBlockAndEveryFrameFollowsItsRule) {
  LightEnvParameter current;
  current.lightCount = 1;
  current.values[0] = 1.0f;
  current.entries[0].values[0] = 1.0f;
  current.entries[0].colour = {1.0f, 0.0f, 0.0f, 0.0f};
  LightEnvParameter target = current;
  // A target a few units in the last place away: steps and products are inexact.
  target.values[0] = 1.0f + 3.0f * 0x1p-23f;
  target.entries[0].values[0] = target.values[0];
  target.entries[0].colour.x = target.values[0];
  LightEnvBlend blend;
  ASSERT_TRUE(D::PrepareLightEnvBlend(blend, target, current, 60.0f));
  LightEnvParameter out;
  D::ApplyLightEnvBlend(blend, out, 0.0f);
  EXPECT_EQ(out.values[0], 1.0f);
  EXPECT_EQ(out.entries[0].colour.x, 1.0f);
  for (float t = 1.0f; t <= 60.0f; t += 1.0f) {
    D::ApplyLightEnvBlend(blend, out, t);
    const float step = ScalarStepRef(target.values[0], 1.0f, 60.0);
    ASSERT_TRUE(SameBits(out.values[0], ScalarApplyRef(step, 1.0f, t))) << t;
    ASSERT_TRUE(SameBits(out.entries[0].colour.x, VectorApplyRef(step, 1.0f, t))) << t;
  }
}

TEST(LightEnvBlendTest, CountsAreBoundedAndAZeroLengthBlendHoldsTheCurrentValues) {
  std::mt19937 random(7);
  LightEnvParameter target = RandomBlock(random, 8);
  LightEnvParameter current = RandomBlock(random, 8);
  struct Case {
    const char* name;
    std::int32_t count;
    std::int32_t bounded;
  };
  const Case cases[] = {{"above eight", 12, 8}, {"negative", -3, 0}, {"eight", 8, 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    current.lightCount = c.count;
    LightEnvBlend blend;
    ASSERT_TRUE(D::PrepareLightEnvBlend(blend, target, current, 60.0f));
    LightEnvParameter out;
    D::ApplyLightEnvBlend(blend, out, 30.0f);
    EXPECT_EQ(out.lightCount, c.bounded);
  }
  current.lightCount = 4;
  for (float n : {0.0f, -0.0f, INFINITY, NAN}) {
    LightEnvBlend blend;
    EXPECT_FALSE(D::PrepareLightEnvBlend(blend, target, current, n)) << n;
    LightEnvParameter out;
    D::ApplyLightEnvBlend(blend, out, 45.0f);
    EXPECT_EQ(out.values[2], current.values[2]);
    EXPECT_EQ(out.entries[3].colour.y, current.entries[3].colour.y);
    EXPECT_EQ(out.entries[3].pairB[1], current.entries[3].pairB[1]);
    EXPECT_FALSE(std::isnan(out.entries[0].values[0]));
  }
}

TEST(LightEnvBlendTest, EntryAssignCopiesEveryField) {
  std::mt19937 random(3);
  const LightEnvParameter source = RandomBlock(random, 8);
  D::LightEnvEntry out{};
  D::AssignLightEnvEntry(out, source.entries[5]);
  EXPECT_EQ(std::memcmp(&out, &source.entries[5], sizeof(out)), 0);
}

}  // namespace
