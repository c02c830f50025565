// The screen-environment parameter blend (stepped switches, lerped floats,
// truncated integers) and the walk of the environment-map blend.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <tuple>
#include <vector>

#include "Application/Scene/Actor/Weather/EnvMapBlend.h"
#include "Application/Scene/Actor/Weather/ScreenEnvBlend.h"

namespace Application::Scene::Actor::Map::Weather {
namespace {

// A parameter set with the base object's block accessors over plain maps.
class FakeScreenEnv {
 public:
  explicit FakeScreenEnv(std::set<ScreenEnvBlock> blocks) : blocks_(std::move(blocks)) {}
  bool HasBlock(ScreenEnvBlock b) const { return blocks_.count(b) != 0; }
  float GetFloat(ScreenEnvBlock b, std::uint32_t at) const { return Find(floats_, b, at); }
  void SetFloat(ScreenEnvBlock b, std::uint32_t at, float v) { floats_[{b, at}] = v; }
  std::int32_t GetInt(ScreenEnvBlock b, std::uint32_t at) const { return Find(ints_, b, at); }
  void SetInt(ScreenEnvBlock b, std::uint32_t at, std::int32_t v) { ints_[{b, at}] = v; }
  std::uint8_t GetByte(ScreenEnvBlock b, std::uint32_t at) const { return Find(bytes_, b, at); }
  void SetByte(ScreenEnvBlock b, std::uint32_t at, std::uint8_t v) { bytes_[{b, at}] = v; }
  bool GetFlag(ScreenEnvBlock b, std::uint32_t at, std::uint32_t bit) const {
    return (GetByte(b, at) >> bit & 1u) != 0;
  }
  void SetFlag(ScreenEnvBlock b, std::uint32_t at, std::uint32_t bit, bool on) {
    const auto mask = static_cast<std::uint8_t>(1u << bit);
    SetByte(b, at, static_cast<std::uint8_t>(on ? (GetByte(b, at) | mask) : (GetByte(b, at) & ~mask)));
  }

 private:
  template <class M>
  static typename M::mapped_type Find(const M& m, ScreenEnvBlock b, std::uint32_t at) {
    auto it = m.find({b, at});
    return it == m.end() ? typename M::mapped_type{} : it->second;
  }
  std::set<ScreenEnvBlock> blocks_;
  std::map<std::pair<ScreenEnvBlock, std::uint32_t>, float> floats_;
  std::map<std::pair<ScreenEnvBlock, std::uint32_t>, std::int32_t> ints_;
  std::map<std::pair<ScreenEnvBlock, std::uint32_t>, std::uint8_t> bytes_;
};

const std::set<ScreenEnvBlock> kAll = {ScreenEnvBlock::kLatitude, ScreenEnvBlock::kGlare,
                                       ScreenEnvBlock::kDepthOfField};

TEST(ScreenEnvBlendTest, GlareTypesSwitchesAndFloatsAgainstADoubleReference) {
  namespace O = ScreenEnvOffset;
  constexpr ScreenEnvBlock G = ScreenEnvBlock::kGlare;
  struct Case {
    const char* name;
    float x;
    std::uint8_t oldType, newType;
    std::int32_t oldCount, newCount;
    bool enabled;  // old off, new on
    std::uint8_t type;
    std::int32_t count;
  };
  const Case cases[] = {
      {"glare type 0 to 3 at 0.5 gives 1 (1.5 truncated)", 0.5f, 0, 3, 2, 5, true, 1, 3},
      {"0.49 keeps the old switch", 0.49f, 0, 3, 2, 5, false, 1, 3},
      {"the end is the new weather", 1.0f, 0, 3, 2, 5, true, 3, 5},
      {"downwards truncates toward zero", 0.5f, 3, 0, 5, 2, true, 1, 3},
  };
  for (const Case& c : cases) {
    FakeScreenEnv target(kAll), newer(kAll), older(kAll);
    older.SetByte(G, O::kGlareType, c.oldType);
    newer.SetByte(G, O::kGlareType, c.newType);
    older.SetInt(G, O::kGlareDirectionCount, c.oldCount);
    newer.SetInt(G, O::kGlareDirectionCount, c.newCount);
    newer.SetFlag(G, O::kGlareFlags, 0, true);
    for (std::uint32_t i = 0; i < O::kGlareFloatCount; ++i) {
      older.SetFloat(G, O::kGlareFirstFloat + 4 * i, 0.1f * static_cast<float>(i + 1));
      newer.SetFloat(G, O::kGlareFirstFloat + 4 * i, 3.0f + static_cast<float>(i));
    }
    older.SetFloat(ScreenEnvBlock::kDepthOfField, O::kDoFFirstFloat + 8, 100.0f);
    newer.SetFloat(ScreenEnvBlock::kDepthOfField, O::kDoFFirstFloat + 8, 40.0f);
    BlendScreenEnvironment(target, newer, older, c.x);
    EXPECT_EQ(target.GetByte(G, O::kGlareType), c.type) << c.name;
    EXPECT_EQ(target.GetInt(G, O::kGlareDirectionCount), c.count) << c.name;
    EXPECT_EQ(target.GetFlag(G, O::kGlareFlags, 0), c.enabled) << c.name;
    for (std::uint32_t i = 0; i < O::kGlareFloatCount; ++i) {
      const double o = 0.1 * (i + 1);
      const double n = 3.0 + i;
      EXPECT_NEAR(target.GetFloat(G, O::kGlareFirstFloat + 4 * i), o + (n - o) * c.x, 1e-5) << c.name << i;
    }
    EXPECT_NEAR(target.GetFloat(ScreenEnvBlock::kDepthOfField, O::kDoFFirstFloat + 8), 100.0 - 60.0 * c.x,
                1e-4)
        << c.name;
  }
}

TEST(ScreenEnvBlendTest, ABlockIsWrittenOnlyWhenAllThreeHaveIt) {
  FakeScreenEnv target(kAll), newer(kAll), older({ScreenEnvBlock::kLatitude});
  newer.SetFloat(ScreenEnvBlock::kGlare, ScreenEnvOffset::kGlareFirstFloat, 9.0f);
  newer.SetFloat(ScreenEnvBlock::kLatitude, ScreenEnvOffset::kLatitudeMinimum, 4.0f);
  target.SetFloat(ScreenEnvBlock::kGlare, ScreenEnvOffset::kGlareFirstFloat, -1.0f);
  BlendScreenEnvironment(target, newer, older, 0.5f);
  EXPECT_EQ(target.GetFloat(ScreenEnvBlock::kGlare, ScreenEnvOffset::kGlareFirstFloat), -1.0f);
  EXPECT_EQ(target.GetFloat(ScreenEnvBlock::kLatitude, ScreenEnvOffset::kLatitudeMinimum), 2.0f);
}

struct BlendCall {
  BaseTexture* out;
  BaseTexture* a;
  BaseTexture* b;
  BaseTexture* c;
  BaseTexture* d;
  float w1, w2, w3;
};
std::vector<BlendCall> g_calls;
void Record(BaseTexture* out, BaseTexture* a, BaseTexture* b, BaseTexture* c, BaseTexture* d, float w1,
            float w2, float w3) {
  g_calls.push_back({out, a, b, c, d, w1, w2, w3});
}

BaseTexture* T(std::uintptr_t n) {
  return reinterpret_cast<BaseTexture*>(n * 16);
}

TEST(EnvMapBlendTest, SourcesInOrderAndTheWalkStopsAtTheShortest) {
  struct Case {
    const char* name;
    std::size_t outputs, newFirst, newSecond, oldFirst, oldSecond;
    std::size_t rendered;
  };
  const Case cases[] = {
      {"equal lengths", 3, 3, 3, 3, 3, 3},
      {"a short new first list bounds the array", 3, 2, 3, 3, 3, 2},
      {"a short old second list bounds the array", 4, 4, 4, 4, 1, 1},
      {"an empty source list skips the array", 3, 3, 0, 3, 3, 0},
      {"an empty output array renders nothing", 0, 3, 3, 3, 3, 0},
  };
  for (const Case& c : cases) {
    g_calls.clear();
    EnvMapOutputs outputs;
    EnvMapSources newer, older;
    for (std::size_t i = 0; i < c.outputs; ++i) outputs["sky"].push_back(T(100 + i));
    outputs["sky"];
    auto fill = [](std::vector<BaseTexture*>& list, std::size_t n, std::uintptr_t base) {
      for (std::size_t i = 0; i < n; ++i) list.push_back(T(base + i));
    };
    fill(newer["sky"].first, c.newFirst, 200);
    fill(newer["sky"].second, c.newSecond, 300);
    fill(older["sky"].first, c.oldFirst, 400);
    fill(older["sky"].second, c.oldSecond, 500);
    newer["sky"].weight = 0.25f;
    older["sky"].weight = 0.75f;
    EXPECT_EQ(BlendEnvironmentMaps(outputs, newer, older, 0.4f, &Record), c.rendered) << c.name;
    ASSERT_EQ(g_calls.size(), c.rendered) << c.name;
    if (!g_calls.empty()) {
      const BlendCall& call = g_calls[0];
      EXPECT_EQ(std::make_tuple(call.out, call.a, call.b, call.c, call.d),
                std::make_tuple(T(100), T(300), T(200), T(500), T(400)))
          << c.name;
      EXPECT_EQ(std::make_tuple(call.w1, call.w2, call.w3), std::make_tuple(0.4f, 0.25f, 0.75f)) << c.name;
    }
  }
  // The tables walk together and end with the shortest.
  g_calls.clear();
  EnvMapOutputs outputs = {{"a", {T(1)}}, {"b", {T(2)}}};
  EnvMapSources one = {{"a", {{T(3)}, {T(4)}, 1.0f}}};
  EnvMapSources two = {{"a", {{T(5)}, {T(6)}, 1.0f}}, {"b", {{T(7)}, {T(8)}, 1.0f}}};
  EXPECT_EQ(BlendEnvironmentMaps(outputs, one, two, 1.0f, &Record), 1u);
  EXPECT_EQ(EnvMapOutputCount(4, 2), 2u);
  EXPECT_EQ(EnvMapOutputCount(2, 4), 2u);
}

}  // namespace
}  // namespace Application::Scene::Actor::Map::Weather
