#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "src/Vfx/Common/Random/MersenneTwister.h"
#include "src/Vfx/Vek/Graph/GraphType.h"
#include "src/Vfx/Vek/Graph/RandomSource.h"
#include "src/Vfx/Vek/Graph/StandardCurves.h"
#include "tests/src/Vfx/Vek/Graph/CurveTestSupport.h"

namespace YORB::Ulka::Engine::Vfx::Vek::Graph {
namespace {

using Testing::CurveBlock;
using Testing::FloatWords;
using Testing::PolynomialKey;
using Testing::RecordingPlayer;

const std::size_t kEmitted = 4 + 2 * sizeof(void*);

struct GenesisCurve {
  const GraphType& type;
  RecordingPlayer player;
  CurveBlock block;
  GenesisCurve(unsigned code, const void* firstKey) : type(StandardGraphTypes[code]), player(&type) {
    block.Start(type, &player, firstKey);
    type.SetOwner(block.Data(), block.Header());
    type.Initialize(block.Data(), firstKey);
  }
  float Emitted() { return block.Float(kEmitted); }
};

TEST(GenesisCurves, ImmediateEmitsAtKeys) {
  const auto k3 = FloatWords({3.0f}), k5 = FloatWords({5.0f}), k2 = FloatWords({2.0f});
  GenesisContext ctx{0, 0, 0.25f, 1.0f, 1.0f};
  GenesisCurve c(0x05, k3.data());
  c.type.EnterKey(c.block.Data(), k3.data(), k3.data(), 0.0f, &ctx);
  ASSERT_EQ(c.player.spawns.size(), 3u);
  EXPECT_EQ(c.player.spawns[0].ticks, 1250);
  EXPECT_EQ(c.player.spawns[0].buffer, 0u);
  EXPECT_EQ(c.player.spawns[0].data, c.block.Data());
  c.type.EnterKey(c.block.Data(), k5.data(), k3.data(), 1.0f, &ctx);
  EXPECT_EQ(c.player.spawns.size(), 5u);
  c.type.EnterKey(c.block.Data(), k2.data(), k5.data(), 1.0f, &ctx);
  EXPECT_EQ(c.player.spawns.size(), 5u);
  EXPECT_EQ(c.Emitted(), 2.0f);
}

TEST(GenesisCurves, LinearEmitsAtAnalyticCrossings) {
  struct Case {
    const char* name;
    float v, s, t, spanStart, spanEnd, step;
  } cases[] = {
      {"one crossing", 0.0f, 10.0f, 0.1f, 0.0f, 0.1f, 0.1f},
      {"several crossings", 0.5f, 7.0f, 1.3f, 0.0f, 0.8f, 0.8f},
      {"part of a step", 0.0f, 3.0f, 2.0f, 0.2f, 0.7f, 1.0f},
  };
  for (const Case& c : cases) {
    const auto key = FloatWords({c.v, c.s});
    GenesisContext ctx{0, 1, c.spanStart, c.spanEnd, c.step};
    GenesisCurve g(0x16, key.data());
    g.type.Evaluate(g.block.Data(), key.data(), c.t, &ctx);
    const double d = static_cast<double>(c.t) - (static_cast<double>(c.spanEnd) - c.spanStart);
    const long n = static_cast<long>(c.v + static_cast<double>(c.s) * c.t);
    ASSERT_EQ(g.player.spawns.size(), static_cast<std::size_t>(n)) << c.name;
    for (long i = 1; i <= n; ++i) {
      double m = (static_cast<double>(i) - c.v) / c.s;
      if (m < d) m = d;
      const auto ticks =
          static_cast<std::int32_t>((c.step - (m - (static_cast<double>(c.t) - c.spanEnd))) * 5000.0);
      EXPECT_EQ(g.player.spawns[static_cast<std::size_t>(i - 1)].ticks, ticks) << c.name << " " << i;
      EXPECT_EQ(g.player.spawns[static_cast<std::size_t>(i - 1)].buffer, 1u) << c.name;
    }
    EXPECT_EQ(g.Emitted(), static_cast<float>(n)) << c.name;
  }
}

TEST(GenesisCurves, FallingParabolaEmitsUpToItsTopOnly) {
  // f = 4 t - t^2 (v 0, s 4, a -2): top 4 at t = 2.
  const auto key = FloatWords({0.0f, 4.0f, -2.0f});
  GenesisContext ctx{0, 0, 0.0f, 3.0f, 3.0f};
  GenesisCurve g(0x25, key.data());
  g.type.Evaluate(g.block.Data(), key.data(), 3.0f, &ctx);
  ASSERT_EQ(g.player.spawns.size(), 4u);
  for (int j = 1; j <= 4; ++j) {
    const double tau = 2.0 - std::sqrt(4.0 - j);  // smaller root of t^2 - 4t + j = 0
    EXPECT_EQ(g.player.spawns[static_cast<std::size_t>(j - 1)].ticks,
              static_cast<std::int32_t>((3.0 - tau) * 5000.0))
        << j;
  }
  GenesisContext later{0, 0, 0.0f, 1.0f, 1.0f};
  g.type.Evaluate(g.block.Data(), key.data(), 4.0f, &later);
  EXPECT_EQ(g.player.spawns.size(), 4u);
}

TEST(GenesisCurves, SolveCrossingCases) {
  double tau = -1.0;
  EXPECT_TRUE(SolveCrossing(0.0, 1.0, 0.2, 4.0, 0.0, 1.0, tau));
  EXPECT_DOUBLE_EQ(tau, (1.0 - 0.2) / 4.0);
  EXPECT_TRUE(SolveCrossing(0.0, 1.0, 2.0, 0.0, 0.5, 1.0, tau));
  EXPECT_EQ(tau, 0.5);
  EXPECT_FALSE(SolveCrossing(0.0, 3.0, 2.0, 0.0, 0.5, 1.0, tau));
  EXPECT_FALSE(SolveCrossing(-2.0, 5.0, 0.0, 4.0, 0.0, 10.0, tau));  // top at 4
  EXPECT_TRUE(SolveCrossing(2.0, 1.0, 0.0, 0.0, 0.0, 2.0, tau));     // t^2 = 1
  EXPECT_DOUBLE_EQ(tau, 1.0);
  EXPECT_TRUE(SolveCrossing(-2.0, 3.0, 0.0, 4.0, 2.0, 4.0, tau));  // roots 1 and 3: 3 inside
  EXPECT_DOUBLE_EQ(tau, 3.0);
}

TEST(GenesisCurves, HighDegreePolynomialAndLoopCarry) {
  const auto cubic = PolynomialKey(3, 1, {0.0f, 10.0f, 1.0f, 1.0f});
  GenesisContext ctx{0, 0, 0.0f, 1.0f, 1.0f};
  GenesisCurve p(0x35, cubic.data());
  p.type.Evaluate(p.block.Data(), cubic.data(), 1.0f, &ctx);
  EXPECT_TRUE(p.player.spawns.empty());

  const auto key = FloatWords({0.0f, 10.0f});
  GenesisCurve g(0x15, key.data());
  GenesisContext span{0, 0, 0.0f, 2.0f, 2.0f};
  g.type.Evaluate(g.block.Data(), key.data(), 2.0f, &span);
  EXPECT_EQ(g.Emitted(), 20.0f);
  g.type.CarryLoop(g.block.Data(), key.data(), key.data(), 2.0f, 0.0f, &span);
  EXPECT_EQ(g.Emitted(), 0.0f);
  GenesisContext next{0, 0, 0.0f, 0.5f, 0.5f};
  g.type.Evaluate(g.block.Data(), key.data(), 0.5f, &next);
  EXPECT_EQ(g.player.spawns.size(), 25u);
}

TEST(GenesisCurves, LinearParabolaWithoutCurvatureCrossesAtTheLineRoot) {
  // a = 0, s = 4, v = 0.2: level 1 is reached at (1 - 0.2) / 4.
  const auto key = FloatWords({0.2f, 4.0f, 0.0f});
  GenesisContext ctx{0, 0, 0.0f, 0.5f, 0.5f};
  GenesisCurve g(0x26, key.data());
  g.type.Evaluate(g.block.Data(), key.data(), 0.5f, &ctx);
  ASSERT_EQ(g.player.spawns.size(), 2u);
  const double tau = (1.0 - static_cast<double>(0.2f)) / 4.0;
  EXPECT_EQ(g.player.spawns[0].ticks, static_cast<std::int32_t>((0.5 - tau) * 5000.0));
  EXPECT_EQ(g.player.spawns[0].buffer, 0u);  // the context's sure field, not the type, picks the buffer
}

TEST(GenesisCurves, RandomCurveEmitsForItsPartner) {
  Common::Random::MersenneTwister generator(99u);
  SetRandomGenerator(&generator);
  const auto partnerKey = FloatWords({2.0f});
  const auto randomKey = FloatWords({1.0f});
  GenesisCurve partner(0x05, partnerKey.data());
  RecordingPlayer randomPlayer(&RandomGraphTypes[0x05]);
  CurveBlock random;
  random.Start(RandomGraphTypes[0x05], &randomPlayer, randomKey.data(), true);
  std::int32_t period = 0;
  alignas(16) float state[4] = {};
  const RandomBinding binding{&period, 0, 1, 0, 0, 0};
  random.RandomHeader()->SetRandomSource(&RandomSources[0x01], &binding, state);
  random.Header()->LinkPartner(partner.block.Header());
  RandomGraphTypes[0x05].SetOwner(random.Data(), random.Header());
  RandomGraphTypes[0x05].Initialize(random.Data(), randomKey.data());
  GenesisContext ctx{0, 0, 0.0f, 1.0f, 1.0f};
  // The partner's key entry keeps its value but does not emit.
  partner.type.EnterKey(partner.block.Data(), partnerKey.data(), partnerKey.data(), 0.0f, &ctx);
  EXPECT_TRUE(partner.player.spawns.empty());
  RandomGraphTypes[0x05].EnterKey(random.Data(), randomKey.data(), randomKey.data(), 0.0f, &ctx);
  EXPECT_TRUE(randomPlayer.spawns.empty());
  // Each update adds A r to the partner's value, so emission goes on.
  const float r = state[0];
  float expected = 2.0f;
  long emitted = 0;
  for (int update = 0; update < 6; ++update) {
    RandomGraphTypes[0x05].Evaluate(random.Data(), randomKey.data(), 0.5f, &ctx);
    expected = static_cast<float>(1.0 * r + expected);
    EXPECT_EQ(partner.block.Float(0), expected) << update;
    emitted = std::max(emitted, static_cast<long>(expected));
  }
  EXPECT_EQ(randomPlayer.spawns.size(), static_cast<std::size_t>(emitted));
  if (!randomPlayer.spawns.empty()) EXPECT_EQ(randomPlayer.spawns[0].data, partner.block.Data());
  EXPECT_EQ(partner.Emitted(), static_cast<float>(emitted));
  SetRandomGenerator(nullptr);
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Vfx::Vek::Graph
