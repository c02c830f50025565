// The screen-environment parameter blend (stepped switches, lerped floats,
// truncated integers) and the walk of the environment-map blend.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <set>
#include <tuple>
#include <vector>

#include "Application/Scene/Actor/Map/Environment/EnvMapBlend.h"
#include "Application/Scene/Actor/Map/Environment/ScreenEnvBlend.h"

namespace Application::Scene::Actor::Map::Environment {

namespace M = Application::Scene::Actor::Map;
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
  // Fog-layer entries: as many as `entries` holds (the table the image has).
  float GetFogEntryFloat(std::int32_t i, std::uint32_t at) const {
    return i >= 0 && i < static_cast<std::int32_t>(entries.size()) ? entries[i][at / 4] : 0.0f;
  }
  bool SetFogEntryFloat(std::int32_t i, std::uint32_t at, float v) {
    if (i < 0 || i >= static_cast<std::int32_t>(entries.size())) return false;
    entries[i][at / 4] = v;
    return true;
  }
  std::vector<std::array<float, 12>> entries;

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
  newer.SetFloat(ScreenEnvBlock::kGlare, Environment::ScreenEnvOffset::kGlareFirstFloat, 9.0f);
  newer.SetFloat(ScreenEnvBlock::kLatitude, Environment::ScreenEnvOffset::kLatitudeMinimum, 4.0f);
  target.SetFloat(ScreenEnvBlock::kGlare, Environment::ScreenEnvOffset::kGlareFirstFloat, -1.0f);
  BlendScreenEnvironment(target, newer, older, 0.5f);
  EXPECT_EQ(target.GetFloat(ScreenEnvBlock::kGlare, Environment::ScreenEnvOffset::kGlareFirstFloat), -1.0f);
  EXPECT_EQ(target.GetFloat(ScreenEnvBlock::kLatitude, Environment::ScreenEnvOffset::kLatitudeMinimum), 2.0f);
}

const std::set<ScreenEnvBlock> kLater = {ScreenEnvBlock::kShadow,
                                         ScreenEnvBlock::kColorCorrection,
                                         ScreenEnvBlock::kBlur,
                                         ScreenEnvBlock::kVolumetricLight,
                                         ScreenEnvBlock::kFog,
                                         ScreenEnvBlock::kPlaneFilter,
                                         ScreenEnvBlock::kLutColorCorrection};

// Every float field of a block: (offset, old value, new value).
struct FloatField {
  ScreenEnvBlock block;
  std::uint32_t at;
};

double OldToNew(double oldValue, double newValue, double x) {
  return oldValue + (newValue - oldValue) * x;
}

// Shadow, colour correction, blur, blocks 7, 8 and 10 against a double
// evaluation: floats lerped, integers and bytes lerped and truncated,
// switches from the new weather at 0.5; shadow scalar F1 kept.
TEST(ScreenEnvBlendTest, LaterBlocksAgainstADoubleReference) {
  namespace O = ScreenEnvOffset;
  using B = ScreenEnvBlock;
  std::vector<FloatField> lerped;
  for (std::uint32_t i = 0; i < O::kShadowFirstFloatCount; ++i) lerped.push_back({B::kShadow, 0x10 + 4 * i});
  for (std::uint32_t i = 0; i < O::kShadowSecondFloatCount; ++i) lerped.push_back({B::kShadow, 0x38 + 4 * i});
  for (std::uint32_t at : {0x54u, 0x58u, 0x60u}) lerped.push_back({B::kShadow, at});
  for (std::uint32_t i = 0; i < 7; ++i) lerped.push_back({B::kColorCorrection, 0x10 + 4 * i});
  for (std::uint32_t at : {0x30u, 0x34u, 0x38u}) lerped.push_back({B::kColorCorrection, at});
  for (std::uint32_t i = 0; i < 7; ++i) lerped.push_back({B::kBlur, 0x10 + 4 * i});
  for (std::uint32_t i = 0; i < 18; ++i) lerped.push_back({B::kVolumetricLight, 0x10 + 4 * i});
  lerped.push_back({B::kVolumetricLight, 0x60});
  for (std::uint32_t at : {0x1Cu, 0x20u, 0x24u, 0x28u}) lerped.push_back({B::kFog, at});
  for (std::uint32_t at : {0x10u, 0x14u}) lerped.push_back({B::kPlaneFilter, at});
  struct IntField {
    ScreenEnvBlock block;
    std::uint32_t at;
    std::int32_t oldValue, newValue;
  };
  const IntField ints[] = {{B::kColorCorrection, O::kColorVignettingType, 0, 3},
                           {B::kVolumetricLight, O::kBlock7IntegerA, 2, 7},
                           {B::kVolumetricLight, O::kBlock7IntegerB, 9, 1},
                           {B::kFog, O::kFogCount, 2, 3}};
  struct Case {
    const char* name;
    float x;
  };
  const Case cases[] = {{"start", 0.0f},
                        {"0.49 keeps the old switches", 0.49f},
                        {"0.5 takes the new switches", 0.5f},
                        {"three quarters", 0.75f},
                        {"end", 1.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeScreenEnv target(kLater), newer(kLater), older(kLater);
    float k = 1.0f;
    for (const FloatField& f : lerped) {
      older.SetFloat(f.block, f.at, k);
      newer.SetFloat(f.block, f.at, -3.0f * k + 0.5f);
      k += 1.0f;
    }
    for (const IntField& f : ints) {
      older.SetInt(f.block, f.at, f.oldValue);
      newer.SetInt(f.block, f.at, f.newValue);
    }
    target.SetFloat(B::kShadow, 0x50, 42.0f);
    older.SetFloat(B::kShadow, 0x50, 1.0f);
    newer.SetFloat(B::kShadow, 0x50, 2.0f);
    older.SetByte(B::kPlaneFilter, O::kPlaneByte, 1);
    newer.SetByte(B::kPlaneFilter, O::kPlaneByte, 4);
    // Switches: all on in the new weather, off in the old (shadow both on).
    older.SetFlag(B::kShadow, O::kShadowFlags, O::kShadowEnabledBit, true);
    for (std::uint32_t bit = 0; bit < 4; ++bit) newer.SetFlag(B::kShadow, O::kShadowFlags, bit, true);
    const std::pair<ScreenEnvBlock, std::uint32_t> switches[] = {{B::kColorCorrection, O::kColorFlags},
                                                                 {B::kBlur, O::kBlurFlags},
                                                                 {B::kVolumetricLight, O::kBlock7Flags},
                                                                 {B::kFog, O::kFogFlags},
                                                                 {B::kPlaneFilter, O::kPlaneFlags}};
    for (const auto& [block, at] : switches) newer.SetFlag(block, at, 0, true);
    newer.SetFlag(B::kColorCorrection, O::kColorFlags, 1, true);
    // Fog entries: the old weather has two, the new three, the target room for three.
    older.entries.assign(2, {});
    newer.entries.assign(3, {});
    target.entries.assign(3, {});
    for (int e = 0; e < 3; ++e)
      for (int f = 0; f < 11; ++f) {
        if (e < 2) older.entries[e][f] = static_cast<float>(e * 100 + f);
        newer.entries[e][f] = static_cast<float>(-e * 50 - f);
      }
    target.entries[2][0] = 77.0f;

    BlendScreenEnvironment(target, newer, older, c.x);

    k = 1.0f;
    for (const FloatField& f : lerped) {
      EXPECT_NEAR(target.GetFloat(f.block, f.at), OldToNew(k, -3.0 * k + 0.5, c.x), 1e-4)
          << static_cast<int>(f.block) << " at " << f.at;
      k += 1.0f;
    }
    for (const IntField& f : ints)
      EXPECT_EQ(target.GetInt(f.block, f.at),
                static_cast<std::int32_t>(OldToNew(f.oldValue, f.newValue, c.x)))
          << static_cast<int>(f.block) << " at " << f.at;
    EXPECT_EQ(target.GetFloat(B::kShadow, 0x50), 42.0f);  // F1 is not blended
    EXPECT_EQ(target.GetByte(B::kPlaneFilter, O::kPlaneByte), static_cast<std::uint8_t>(OldToNew(1, 4, c.x)));
    const bool toNew = c.x >= 0.5f;
    EXPECT_TRUE(target.GetFlag(B::kShadow, O::kShadowFlags, O::kShadowEnabledBit));
    for (std::uint32_t bit = 1; bit < 4; ++bit)
      EXPECT_EQ(target.GetFlag(B::kShadow, O::kShadowFlags, bit), toNew);
    for (const auto& [block, at] : switches) EXPECT_EQ(target.GetFlag(block, at, 0), toNew);
    EXPECT_EQ(target.GetFlag(B::kColorCorrection, O::kColorFlags, 1), toNew);
    // Entries below the target's new count that both weathers have.
    for (int e = 0; e < 2; ++e)
      for (int f = 0; f < 11; ++f)
        EXPECT_NEAR(target.entries[e][f], OldToNew(e * 100 + f, -e * 50 - f, c.x), 1e-4) << e << "/" << f;
    EXPECT_EQ(target.entries[2][0], 77.0f);
  }
}

// Shadow is blended only when both weathers have it enabled or both have
// flag Q; otherwise it keeps its values.
TEST(ScreenEnvBlendTest, ShadowNeedsBothEnabledOrBothFlagQ) {
  namespace O = ScreenEnvOffset;
  constexpr ScreenEnvBlock S = ScreenEnvBlock::kShadow;
  struct Case {
    const char* name;
    bool oldEnabled, newEnabled, oldQ, newQ;
    bool blended;
  };
  const Case cases[] = {{"both enabled", true, true, false, false, true},
                        {"both flag Q", false, false, true, true, true},
                        {"one enabled, one Q", true, false, false, true, false},
                        {"only the new enabled", false, true, false, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::set<ScreenEnvBlock> blocks = {S};
    FakeScreenEnv target(blocks), newer(blocks), older(blocks);
    older.SetFlag(S, O::kShadowFlags, O::kShadowEnabledBit, c.oldEnabled);
    newer.SetFlag(S, O::kShadowFlags, O::kShadowEnabledBit, c.newEnabled);
    older.SetFlag(S, O::kShadowFlags, O::kShadowFlagQBit, c.oldQ);
    newer.SetFlag(S, O::kShadowFlags, O::kShadowFlagQBit, c.newQ);
    older.SetFloat(S, 0x1C, 2.0f);
    newer.SetFloat(S, 0x1C, 4.0f);
    target.SetFloat(S, 0x1C, -1.0f);
    BlendScreenEnvironment(target, newer, older, 0.25f);
    EXPECT_EQ(target.GetFloat(S, 0x1C), c.blended ? 2.5f : -1.0f);
  }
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
}  // namespace Application::Scene::Actor::Map::Environment
