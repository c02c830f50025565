#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "src/Vfx/Common/Random/MersenneTwister.h"
#include "src/Vfx/Vek/Graph/GraphType.h"
#include "src/Vfx/Vek/Graph/RandomSource.h"
#include "tests/src/Vfx/Vek/Graph/CurveTestSupport.h"

namespace YORB::Ulka::Engine::Vfx::Vek::Graph {
namespace {

using Common::Random::MersenneTwister;
using Testing::CurveBlock;
using Testing::FloatWords;
using Testing::PolynomialKey;
using Testing::RecordingPlayer;

constexpr std::uint32_t kSeed = 4357u;

// A standard partner and the random curve bound to it, drawing from a
// generator seeded with kSeed; `reference` is plain MT19937 at the same point.
struct RandomPair {
  MersenneTwister generator{kSeed};
  std::mt19937 reference{kSeed};
  RecordingPlayer partnerPlayer;
  RecordingPlayer randomPlayer;
  CurveBlock partner;
  CurveBlock random;
  alignas(16) std::byte state[64] = {};
  std::int32_t period = 0;
  RandomBinding binding{};

  RandomPair(unsigned standardCode, unsigned randomCode, std::uint8_t mode, std::uint8_t distribution,
             const void* partnerKey, const void* randomKey)
      : partnerPlayer(&StandardGraphTypes[standardCode]), randomPlayer(&RandomGraphTypes[randomCode]) {
    reference.discard(1);  // word 0 of the first block is never handed out
    SetRandomGenerator(&generator);
    binding.parameters = &period;
    binding.mode = mode;
    binding.distribution = distribution;
    const GraphType& s = StandardGraphTypes[standardCode];
    const GraphType& r = RandomGraphTypes[randomCode];
    partner.Start(s, &partnerPlayer, partnerKey);
    random.Start(r, &randomPlayer, randomKey, true);
    int element = static_cast<int>(ElementOf(static_cast<std::uint8_t>(randomCode)));
    if (element >= 5) element = 1;
    random.RandomHeader()->SetRandomSource(&RandomSources[mode * 16 + element], &binding, state);
    random.Header()->LinkPartner(partner.Header());
    s.SetOwner(partner.Data(), partner.Header());
    r.SetOwner(random.Data(), random.Header());
  }
  ~RandomPair() { SetRandomGenerator(nullptr); }
  void Init(const void* partnerKey, const void* randomKey) {
    partnerPlayer.GetCurveType()->Initialize(partner.Data(), partnerKey);
    randomPlayer.GetCurveType()->Initialize(random.Data(), randomKey);
  }
  double NextPositive() { return static_cast<double>(reference()) * 2.3283064370807974e-10; }
  double NextSigned() { return static_cast<std::int32_t>(reference()) * 4.656612873077393e-10; }
};

TEST(RandomCurves, DrawnOnceStaysForTheWholeLife) {
  const auto partnerKey = FloatWords({10.0f});
  const auto key = FloatWords({2.0f});
  RandomPair pair(0x01, 0x01, 0, 1, partnerKey.data(), key.data());
  pair.Init(partnerKey.data(), key.data());
  const float expected = static_cast<float>(2.0 * static_cast<float>(pair.NextPositive()) + 10.0);
  const std::uint32_t wrap = 0;
  const GraphType& type = RandomGraphTypes[0x01];
  EXPECT_EQ(pair.random.Float(0), expected);
  EXPECT_GE(expected, 10.0f);
  EXPECT_LE(expected, 12.0f);
  type.Evaluate(pair.random.Data(), key.data(), 0.5f, &wrap);
  type.EnterKey(pair.random.Data(), key.data(), key.data(), 1.0f, &wrap);
  type.CarryLoop(pair.random.Data(), key.data(), key.data(), 2.0f, 0.0f, &wrap);
  type.Evaluate(pair.random.Data(), key.data(), 0.5f, &wrap);
  EXPECT_EQ(pair.random.Float(0), expected);
}

TEST(RandomCurves, PerUpdateDrawsOnEvaluateOnly) {
  const auto partnerKey = FloatWords({0.0f, 0.0f});
  const auto key = FloatWords({1.0f, 0.0f});
  RandomPair pair(0x11, 0x11, 1, 0, partnerKey.data(), key.data());
  pair.Init(partnerKey.data(), key.data());
  EXPECT_EQ(pair.random.Float(0), static_cast<float>(pair.NextSigned()));
  const GraphType& type = RandomGraphTypes[0x11];
  const std::uint32_t wrap = 0;
  type.Evaluate(pair.random.Data(), key.data(), 0.0f, &wrap);
  const float second = static_cast<float>(pair.NextSigned());
  EXPECT_EQ(pair.random.Float(0), second);
  type.EnterKey(pair.random.Data(), key.data(), key.data(), 1.0f, &wrap);
  EXPECT_EQ(pair.random.Float(0), second);
}

// Per-update curves through the many-curve entry draw from the shared
// generator in curve order, as single evaluations do.
TEST(RandomCurves, EvaluateManyEqualsEvaluateOneAfterTheOther) {
  constexpr std::size_t kCount = 5;
  for (unsigned code : {0x11u, 0x21u, 0x13u}) {
    const GraphType& type = RandomGraphTypes[code];
    ASSERT_NE(type.EvaluateMany, nullptr) << type.name;
    const int n = static_cast<int>(ElementOf(static_cast<std::uint8_t>(code)));
    const std::size_t keyWords = type.keyStride / sizeof(float);
    std::vector<float> keys(kCount * keyWords);
    for (std::size_t i = 0; i < keys.size(); ++i) keys[i] = 0.5f + 0.25f * static_cast<float>(i % 7);
    std::vector<std::unique_ptr<RandomPair>> many, one;
    std::vector<void*> data;
    std::vector<const void*> keyOf;
    std::vector<float> times;
    for (std::size_t c = 0; c < kCount; ++c) {
      const float* key = keys.data() + c * keyWords;
      for (auto* group : {&many, &one}) {
        group->push_back(std::make_unique<RandomPair>(code, code, 1, 0, key, key));
        group->back()->Init(key, key);
      }
      data.push_back(many.back()->random.Data());
      keyOf.push_back(key);
      times.push_back(0.2f * static_cast<float>(c + 1));
    }
    const std::uint32_t wrap = 0;
    MersenneTwister first{kSeed};
    MersenneTwister second{kSeed};
    SetRandomGenerator(&first);
    type.EvaluateMany(data.data(), keyOf.data(), times.data(), kCount, &wrap);
    SetRandomGenerator(&second);
    for (std::size_t c = 0; c < kCount; ++c) type.Evaluate(one[c]->random.Data(), keyOf[c], times[c], &wrap);
    for (std::size_t c = 0; c < kCount; ++c)
      for (int i = 0; i < n; ++i)
        EXPECT_EQ(many[c]->random.Float(4 * static_cast<std::size_t>(i)),
                  one[c]->random.Float(4 * static_cast<std::size_t>(i)))
            << type.name << " curve " << c << " component " << i;
    SetRandomGenerator(nullptr);
    many.clear();
    one.clear();
  }
}

TEST(RandomCurves, ComponentLinks) {
  struct Case {
    const char* name;
    std::uint8_t timing;
    std::uint8_t masks;
  } cases[] = {{"deviations linked", 2, 0x07}, {"values linked", 3, 0x03}, {"samples linked", 1, 0x07}};
  for (const Case& c : cases) {
    const auto partnerKey = FloatWords({1.0f, 2.0f, 3.0f, 0.0f});
    const auto key = FloatWords({0.5f, 0.5f, 0.5f, 0.0f});
    RandomPair pair(0x03, 0x03, 0, 0, partnerKey.data(), key.data());
    pair.binding.linkTiming = c.timing;
    pair.binding.linkMasks = c.masks;
    pair.Init(partnerKey.data(), key.data());
    const float x = pair.random.Float(0), y = pair.random.Float(4), z = pair.random.Float(8);
    if (c.timing == 3) {
      EXPECT_EQ(y, x) << c.name;
      EXPECT_NE(z - 3.0f, x - 1.0f) << c.name;
    } else {
      EXPECT_NEAR(y - 2.0f, x - 1.0f, 1e-6f) << c.name;
      EXPECT_NEAR(z - 3.0f, x - 1.0f, 1e-6f) << c.name;
    }
  }
  float v[4] = {1, 2, 3, 4};
  LinkComponents(0xE0, v, 4);
  EXPECT_EQ(v[2], 2.0f);
  EXPECT_EQ(v[3], 2.0f);
  EXPECT_EQ(v[0], 1.0f);
}

TEST(RandomCurves, SmoothWalkIsContinuousAndRestartsOnLongSteps) {
  const auto partnerKey = FloatWords({0.0f});
  const auto key = FloatWords({1.0f});
  RandomPair pair(0x01, 0x01, 2, 1, partnerKey.data(), key.data());
  pair.period = 60000;  // 12 units of curve time
  pair.Init(partnerKey.data(), key.data());
  EXPECT_EQ(pair.random.Float(0), 0.0f);
  const GraphType& type = RandomGraphTypes[0x01];
  const std::uint32_t wrap = 0;
  float previous = 0.0f;
  float t = 0.0f;
  for (int i = 0; i < 400; ++i) {
    t += 0.05f;
    type.Evaluate(pair.random.Data(), key.data(), t, &wrap);
    const float value = pair.random.Float(0);
    EXPECT_GE(value, -0.0001f);
    EXPECT_LE(value, 1.0001f);
    EXPECT_LT(std::fabs(value - previous), 0.05f) << "step " << i;
    previous = value;
  }
  // Sampled more than half a period later: a restart from a fresh positive
  // point; the first half rises from there (cosine at -1 after the restart).
  type.Evaluate(pair.random.Data(), key.data(), t + 7.0f, &wrap);
  const float value = pair.random.Float(0);
  EXPECT_GE(value, 0.0f);
  EXPECT_LE(value, 1.0f);

  // Period 0: every later sample restarts.
  pair.period = 0;
  type.Evaluate(pair.random.Data(), key.data(), t + 7.5f, &wrap);
  type.Evaluate(pair.random.Data(), key.data(), t + 8.0f, &wrap);
  EXPECT_GE(pair.random.Float(0), 0.0f);
}

TEST(RandomCurves, PolynomialLoopAddsScaledJumpToPartnerOffset) {
  const auto partnerKey = PolynomialKey(1, 1, {0.0f, 0.0f});
  const auto key = PolynomialKey(1, 1, {0.0f, 1.0f});
  RandomPair pair(0x31, 0x31, 0, 1, partnerKey.data(), key.data());
  pair.Init(partnerKey.data(), key.data());
  const float r = static_cast<float>(pair.NextPositive());
  const std::uint32_t wrap = 0;
  RandomGraphTypes[0x31].CarryLoop(pair.random.Data(), key.data(), key.data(), 2.0f, 0.0f, &wrap);
  const float expected = static_cast<float>(2.0 * r);
  EXPECT_EQ(pair.partner.Float(StandardCarryPosition(GraphKind::Polynomial, 1)), expected);

  // A Linear random curve's loop changes no offset.
  const auto lpk = FloatWords({0.0f, 0.0f});
  const auto lk = FloatWords({0.0f, 1.0f});
  RandomPair linear(0x11, 0x11, 0, 1, lpk.data(), lk.data());
  linear.Init(lpk.data(), lk.data());
  RandomGraphTypes[0x11].CarryLoop(linear.random.Data(), lk.data(), lk.data(), 2.0f, 0.0f, &wrap);
  EXPECT_EQ(linear.partner.Float(StandardCarryPosition(GraphKind::Linear, 1)), 0.0f);
}

TEST(RandomCurves, LinearSlopeIsTheMeanOfPartnerAndScaledOwn) {
  const auto partnerKey = FloatWords({0.0f, 4.0f});
  const auto key = FloatWords({0.0f, 2.0f});
  RandomPair pair(0x11, 0x11, 0, 1, partnerKey.data(), key.data());
  pair.partner.Header()->currentKey = 0;
  pair.Init(partnerKey.data(), key.data());
  const double r = static_cast<float>(pair.NextPositive());
  float out = 0.0f;
  RandomGraphTypes[0x11].GetSlope(pair.random.Data(), key.data(), 0.0f, &out);
  EXPECT_FLOAT_EQ(out, static_cast<float>((2.0 * r + 4.0) * 0.5));
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Vfx::Vek::Graph
