#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "src/Vfx/Vek/Graph/AnimationPlayer.h"
#include "tests/src/Vfx/Vek/Graph/CurveTestSupport.h"

namespace YORB::Ulka::Engine::Vfx::Vek::Graph {
namespace {

// Records the operations a player calls (a curve type of its own).
struct Call {
  char op;
  int key;
  float t;
  float spanStart, spanEnd;
};
std::vector<Call>* g_calls = nullptr;
const float* g_keyBase = nullptr;

int KeyIndex(const void* key) {
  return static_cast<int>(static_cast<const float*>(key) - g_keyBase);
}
GenesisContext SpanOf(const void* c, bool genesis) {
  return genesis ? *static_cast<const GenesisContext*>(c) : GenesisContext{};
}
template <bool G>
void RecEvaluate(void*, const void* key, float t, const void* c) {
  const GenesisContext s = SpanOf(c, G);
  g_calls->push_back({'E', KeyIndex(key), t, s.spanStart, s.spanEnd});
}
template <bool G>
void RecEnter(void*, const void* key, const void*, float d, const void* c) {
  const GenesisContext s = SpanOf(c, G);
  g_calls->push_back({'K', KeyIndex(key), d, s.spanStart, s.spanEnd});
}
void RecCarry(void*, const void* current, const void* loop, float tc, float tl, const void*) {
  g_calls->push_back({'C', KeyIndex(current), tc, static_cast<float>(KeyIndex(loop)), tl});
}

template <bool G>
GraphType RecordingType() {
  GraphType t = StandardGraphTypes[G ? 0x05 : 0x01];
  t.Evaluate = &RecEvaluate<G>;
  t.EnterKey = &RecEnter<G>;
  t.CarryLoop = &RecCarry;
  t.EvaluateMany = nullptr;  // the recorder's Evaluate sees every evaluation
  return t;
}

struct PlayerFixture {
  std::vector<Call> calls;
  float keys[3] = {0, 1, 2};
  const std::byte* keyBlock = reinterpret_cast<const std::byte*>(keys);
  std::int32_t times[3] = {0, 5000, 10000};
  GraphCurve curve{&keyBlock, times, 3};
  GraphDefinition graph{0x01, 0, &curve, 1};
  GraphType type;
  std::uint16_t strides[1];
  std::int16_t steps[1];
  PlayerDefinition def;
  alignas(16) std::byte block[256] = {};
  AnimationPlayer player;
  explicit PlayerFixture(bool genesis, std::uint16_t keyCount = 3)
      : type(genesis ? RecordingType<true>() : RecordingType<false>()),
        def((curve.keyCount = keyCount, &graph), &type, 0, strides, steps, false),
        player(nullptr, &def, block) {
    g_calls = &calls;
    g_keyBase = keys;
  }
};

TEST(AnimationPlayer, OneStepCrossesEveryKeyInOrder) {
  PlayerFixture f(false);
  f.player.Advance(12000, 12000);
  ASSERT_EQ(f.calls.size(), 4u);
  EXPECT_EQ(f.calls[0].op, 'K');
  EXPECT_EQ(f.calls[0].key, 0);
  EXPECT_EQ(f.calls[1].op, 'K');
  EXPECT_EQ(f.calls[1].key, 1);
  EXPECT_EQ(f.calls[1].t, 1.0f);
  EXPECT_EQ(f.calls[2].key, 2);
  EXPECT_EQ(f.calls[2].t, 1.0f);
  EXPECT_EQ(f.calls[3].op, 'E');
  EXPECT_EQ(f.calls[3].key, 2);
  EXPECT_EQ(f.calls[3].t, static_cast<float>(2000.0 / 5000.0));
  EXPECT_EQ(f.player.Curve(0)->keyState, 2);
}

TEST(AnimationPlayer, NoKeysAndExactBoundaries) {
  PlayerFixture empty(false, 0);
  empty.player.Advance(5000, 5000);
  EXPECT_TRUE(empty.calls.empty());

  PlayerFixture f(false);
  f.player.Advance(5000, 5000);
  ASSERT_EQ(f.calls.size(), 3u);
  EXPECT_EQ(f.calls[1].op, 'K');
  EXPECT_EQ(f.calls[1].key, 1);
  EXPECT_EQ(f.calls[2].op, 'E');
  EXPECT_EQ(f.calls[2].t, 0.0f);
}

TEST(AnimationPlayer, GenesisSpansSplitAtKeyBoundaries) {
  PlayerFixture f(true);
  f.player.Advance(2500, 2500);
  f.calls.clear();
  f.player.Advance(5000, 7500);  // step 1.0 from 2500: the boundary at 5000 is 0.5 in
  ASSERT_EQ(f.calls.size(), 3u);
  EXPECT_EQ(f.calls[0].op, 'E');
  EXPECT_EQ(f.calls[0].key, 0);
  EXPECT_EQ(f.calls[0].t, 1.0f);
  EXPECT_EQ(f.calls[0].spanStart, 0.0f);
  EXPECT_EQ(f.calls[0].spanEnd, 0.5f);
  EXPECT_EQ(f.calls[1].op, 'K');
  EXPECT_EQ(f.calls[1].spanStart, 0.5f);
  EXPECT_EQ(f.calls[1].spanEnd, 0.5f);
  EXPECT_EQ(f.calls[2].op, 'E');
  EXPECT_EQ(f.calls[2].t, 0.5f);
  EXPECT_EQ(f.calls[2].spanStart, 0.5f);
  EXPECT_EQ(f.calls[2].spanEnd, 1.0f);
}

TEST(AnimationPlayer, RestartLoopCarriesAndReentersTheLoopKey) {
  PlayerFixture f(false);
  f.player.Advance(12000, 12000);
  f.calls.clear();
  f.player.RestartLoop(6000, 6000);
  ASSERT_EQ(f.calls.size(), 1u);
  EXPECT_EQ(f.calls[0].op, 'C');
  EXPECT_EQ(f.calls[0].key, 2);
  EXPECT_EQ(f.calls[0].t, static_cast<float>(2000.0 / 5000.0));
  EXPECT_EQ(f.calls[0].spanStart, 1.0f);  // loop key index
  EXPECT_EQ(f.calls[0].spanEnd, static_cast<float>(1000.0 / 5000.0));
  f.calls.clear();
  f.player.Advance(1000, 7000);
  ASSERT_EQ(f.calls.size(), 2u);
  EXPECT_EQ(f.calls[0].op, 'K');
  EXPECT_EQ(f.calls[0].key, 1);
  EXPECT_EQ(f.calls[1].op, 'E');
}

TEST(AnimationPlayer, KeyQueriesAndBounds) {
  PlayerFixture f(false);
  EXPECT_EQ(f.player.FindKey(0, -1), -1);
  EXPECT_EQ(f.player.FindKeyData(0, -1), nullptr);
  EXPECT_EQ(f.player.FindKey(0, 5000), 1);
  EXPECT_EQ(f.player.FindKey(0, 99999), 2);
  EXPECT_EQ(f.player.GetKeyTime(0, 3), -1);
  EXPECT_EQ(f.player.GetKeyTime(0, 2), 10000);
  EXPECT_EQ(f.player.Curve(0)->player, &f.player);
  EXPECT_EQ(f.player.Curve(0)->currentKey, -1);
  UnitBounds b{};
  ResetUnitBounds(b);
  EXPECT_EQ(b.transform[2][2], 1.0f);
  EXPECT_EQ(b.boxMin[0], -1000000.0f);
  EXPECT_EQ(b.boxMax[3], 1.0f);
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Vfx::Vek::Graph

namespace YORB::Ulka::Engine::Vfx::Vek::Graph {
namespace {

// A real Linear Float32 curve stepped by a player: keys (v 1, s 2) at tick 0
// and (v 10, s 0) at tick 5000; a loop over the first 10000 ticks.
struct LinearPlayer {
  float keys[4] = {1.0f, 2.0f, 10.0f, 0.0f};
  const std::byte* keyBlock = reinterpret_cast<const std::byte*>(keys);
  std::int32_t times[2] = {0, 5000};
  GraphCurve curve{&keyBlock, times, 2};
  GraphDefinition graph{0x11, 0, &curve, 1};
  std::uint16_t strides[1];
  std::int16_t steps[1];
  PlayerDefinition def{&graph, &StandardGraphTypes[0x11], 0, strides, steps, false};
  alignas(16) std::byte block[256] = {};
  AnimationPlayer player{nullptr, &def, block};
  LinearPlayer() {
    CurveHeader* h = player.Curve(0);
    StandardGraphTypes[0x11].SetOwner(h->Data(), h);
    StandardGraphTypes[0x11].Initialize(h->Data(), keys);
  }
  float Value() {
    float v;
    std::memcpy(&v, player.Curve(0)->Data(), sizeof v);
    return v;
  }
};

TEST(AnimationPlayer, DrivesRealCurvesAcrossKeysAndLoops) {
  LinearPlayer p;
  EXPECT_EQ(p.player.Curve(0)->keyStride, 8);
  p.player.Advance(2500, 2500);
  EXPECT_EQ(p.Value(), 2.0f);
  float slope = -1.0f;
  StandardGraphTypes[0x11].GetSlope(p.player.Curve(0)->Data(), p.player.GetKey(0, 0), 0.5f, &slope);
  EXPECT_EQ(slope, 2.0f);
  p.player.Advance(3750, 6250);
  EXPECT_EQ(p.Value(), 10.0f);
  StandardGraphTypes[0x11].GetSlope(p.player.Curve(0)->Data(), p.player.GetKey(0, 1), 0.25f, &slope);
  EXPECT_EQ(slope, 0.0f);
}

// The players hand the closing evaluations of a step to the type's
// many-curve entry in runs: a player of 41 curves (more than one run) of each
// kind gives, step by step, the bytes of a player whose type evaluates one
// curve at a time.
TEST(AnimationPlayer, ManyCurveEvaluationsEqualOneAtATime) {
  constexpr int kCurveCount = 41;  // runs of 32 and 9: an odd last run
  for (const unsigned code : {0x01u, 0x11u, 0x12u, 0x13u, 0x21u, 0x24u}) {
    SCOPED_TRACE(code);
    const GraphType& type = StandardGraphTypes[code];
    ASSERT_NE(type.EvaluateMany, nullptr);
    GraphType single = type;
    single.EvaluateMany = nullptr;
    // Three keys a curve at 0, 4000 and 9000 ticks; values vary per curve.
    std::vector<float> keys(kCurveCount * 3 * type.keyStride / sizeof(float));
    for (std::size_t i = 0; i < keys.size(); ++i) keys[i] = 0.37f * static_cast<float>(i % 23) - 2.0f;
    std::vector<const std::byte*> blocks(kCurveCount);
    const std::int32_t times[3] = {0, 4000, 9000};
    std::vector<GraphCurve> curves(kCurveCount);
    for (int c = 0; c < kCurveCount; ++c) {
      blocks[c] = reinterpret_cast<const std::byte*>(keys.data()) + std::size_t{3} * c * type.keyStride;
      curves[c] = {&blocks[c], times, 3};
    }
    GraphDefinition graph{static_cast<std::uint16_t>(code), 0, curves.data(), kCurveCount};
    struct Run {
      std::vector<std::uint16_t> strides = std::vector<std::uint16_t>(kCurveCount);
      std::vector<std::int16_t> steps = std::vector<std::int16_t>(kCurveCount);
      PlayerDefinition def;
      std::vector<std::byte> block;
      std::unique_ptr<AnimationPlayer> player;
      Run(const GraphDefinition& g, const GraphType& t)
          : def(&g, &t, 0, strides.data(), steps.data(), false), block(def.dataSize + 16) {
        auto* base = reinterpret_cast<std::byte*>((reinterpret_cast<std::uintptr_t>(block.data()) + 15) &
                                                  ~std::uintptr_t{15});
        player = std::make_unique<AnimationPlayer>(nullptr, &def, base);
        for (unsigned c = 0; c < player->CurveCount(); ++c) {
          t.SetOwner(player->Curve(c)->Data(), player->Curve(c));
          t.Initialize(player->Curve(c)->Data(), player->GetKey(c, 0));
        }
      }
    };
    Run many(graph, type), one(graph, single);
    // The values (the owner words name different headers).
    const std::size_t valueBytes = sizeof(float) * (code & 0x0Fu);
    std::int32_t now = 0;
    for (const std::int32_t step : {0, 1500, 2500, 3000, 5000, 2500}) {
      now += step;
      many.player->Advance(step, now);
      one.player->Advance(step, now);
      for (int c = 0; c < kCurveCount; ++c)
        ASSERT_EQ(std::memcmp(many.player->Curve(c)->Data(), one.player->Curve(c)->Data(), valueBytes), 0)
            << "curve " << c << " at " << now;
    }
    float value;
    std::memcpy(&value, many.player->Curve(7)->Data(), sizeof value);
    EXPECT_TRUE(std::isfinite(value));
  }
}

TEST(AnimationPlayer, LoopingLineContinuesFromItsEnd) {
  // One key (v 0, s 1); the loop runs from tick 0 to 10000 (curve time 2).
  LinearPlayer p;
  p.keys[0] = 0.0f;
  p.keys[1] = 1.0f;
  p.curve.keyCount = 1;
  StandardGraphTypes[0x11].Initialize(p.player.Curve(0)->Data(), p.keys);
  p.player.Curve(0)->keyCount = 1;
  p.player.Advance(10000, 10000);
  EXPECT_EQ(p.Value(), 2.0f);
  p.player.RestartLoop(0, 10000);
  const float expected[] = {2.0f, 2.5f, 3.0f};
  for (int i = 0; i < 3; ++i) {
    p.player.Advance(i == 0 ? 0 : 2500, 2500 * i);
    EXPECT_EQ(p.Value(), expected[i]) << i;
  }
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Vfx::Vek::Graph
