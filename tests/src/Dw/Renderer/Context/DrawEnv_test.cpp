#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "src/Dw/Renderer/Context/DrawContext.h"
#include "src/Dw/Renderer/Context/DrawEnv.h"
#include "src/Dw/Renderer/Context/WindPowerSet.h"
#include "src/Dw/Renderer/Lighting/LightNode.h"
#include "src/Dw/Renderer/Lighting/LightSet.h"

namespace YORB::Ulka::Engine::Dw::Renderer {
namespace {

using Math::Matrix;
using Math::Vector;

TEST(DrawEnvTest, FreshEnvironmentDefaults) {
  DrawEnv env(false);
  EXPECT_EQ(env.GetHeadGuard(), 0x44524556u);
  EXPECT_EQ(env.GetTailGuard(), 0x44524556u);
  char bytes[4];
  const std::uint32_t guard = env.GetHeadGuard();
  std::memcpy(bytes, &guard, 4);
  EXPECT_EQ(std::string(bytes, 4), "VERD");
  EXPECT_EQ(env.GetFogCount(), 0);
  EXPECT_EQ(env.GetFogBlock()->header[0], 1.0f);
  EXPECT_EQ(env.GetFog(0)->colour.x, 1.0f);
  EXPECT_EQ(env.GetFog(0)->colour.w, 0.0f);
  EXPECT_EQ(env.GetFlags(), 0) << "inactive until SetFlags(1): no projection shadows";
  EXPECT_EQ(env.GetName(), nullptr);
  EXPECT_EQ(env.GetLightSet(), nullptr);
  EXPECT_EQ(env.GetCubeMap(31), nullptr);
  EXPECT_EQ(env.GetVerticalFogRange()->y, -5.0f);
  EXPECT_EQ(env.GetVerticalFogRange()->z, -10.0f);
  EXPECT_EQ(env.GetVerticalFogRange()->w, 1.0f);
  EXPECT_EQ(env.GetWindParameter()->GetPowerSetCount(), 0u);
  EXPECT_FALSE(env.GetWindParameter()->OwnsPowerSets());
  EXPECT_TRUE(DrawEnv(true).GetWindParameter()->OwnsPowerSets());
}

TEST(DrawEnvTest, FogCountsAndCubeSlotsOutsideTheirTablesAreRefused) {
  DrawEnv env(false);
  EXPECT_TRUE(env.SetFogCount(8));
  EXPECT_FALSE(env.SetFogCount(9));
  EXPECT_FALSE(env.SetFogCount(-1));
  EXPECT_EQ(env.GetFogCount(), 8);
  EXPECT_EQ(env.GetFog(8), nullptr);
  EXPECT_EQ(env.GetFog(-1), nullptr);
  env.SetFogColour(8, Vector{9, 9, 9, 9});  // ignored, no write past the table
  env.SetFogParameters(-1, 1, 2, 3);
  EXPECT_EQ(env.GetFog(7), env.GetFogs() + 7);

  auto* node = reinterpret_cast<TextureResourceNode*>(&env);  // never dereferenced
  EXPECT_TRUE(env.SetCubeMap(31, node));
  EXPECT_FALSE(env.SetCubeMap(32, node));
  EXPECT_FALSE(env.SetCubeMap(-1, node));
  EXPECT_EQ(env.GetCubeMap(31), node);
  EXPECT_EQ(env.GetCubeMap(32), nullptr);
  EXPECT_EQ(env.GetCubeMap(-1), nullptr);
  EXPECT_EQ(env.GetVerticalFogRange()->x, 0.0f) << "the members after the table are untouched";
}

TEST(DrawEnvTest, SingleFogSettersWriteEntryZeroAndCountOne) {
  DrawEnv env(false);
  env.SetSingleFogColour(Vector{0.1f, 0.2f, 0.3f, 0.4f});
  env.SetSingleFogParameters(5, 50, 0.5f);
  EXPECT_EQ(env.GetFogCount(), 1);
  EXPECT_EQ(env.GetFog(0)->colour.z, 0.3f);
  EXPECT_EQ(env.GetFog(0)->farDistance, 50.0f);
  EXPECT_EQ(env.GetFog(0)->parameter, 0.5f);
}

// Entry 0: colour red 1, near 100, far 200, parameter 1; directional entries
// carry other values so that every mix shows in the result.
struct FogEntry {
  Vector direction;
  float spread;
  float red;
  float nearDistance;
};

struct FogCase {
  const char* name;
  std::int32_t count;
  std::vector<FogEntry> entries;
  Vector view;
  float red;  // expected, worked out by hand
  float nearDistance;
};

class DirectionalFogTest : public ::testing::TestWithParam<FogCase> {};

TEST_P(DirectionalFogTest, BlendMatchesTheHandWorkedWeights) {
  const FogCase& c = GetParam();
  DrawEnvFogSet set{};
  set.count = c.count;
  set.entries[0].colour = Vector{1.0f, 0.0f, 0.0f, 1.0f};
  set.entries[0].nearDistance = 100.0f;
  set.entries[0].farDistance = 200.0f;
  set.entries[0].parameter = 1.0f;
  for (std::size_t i = 0; i < c.entries.size(); ++i) {
    DrawEnvFog& e = set.entries[i + 1];
    e.direction = c.entries[i].direction;
    e.spread = c.entries[i].spread;
    e.colour = Vector{c.entries[i].red, 0.0f, 0.0f, 1.0f};
    e.nearDistance = c.entries[i].nearDistance;
    e.farDistance = 200.0f;
    e.parameter = 1.0f;
  }
  const DrawEnvFog fog = EvaluateDirectionalFog(c.view, set);
  EXPECT_NEAR(fog.colour.x, c.red, 1e-5);
  EXPECT_NEAR(fog.nearDistance, c.nearDistance, 1e-3);
  EXPECT_NEAR(fog.farDistance, 200.0f, 1e-3) << "equal far distances stay";
  EXPECT_NEAR(fog.colour.w, 1.0f, 1e-5) << "weights that sum to one keep alpha";
}

const Vector kAhead{0, 0, -1, 0};
const Vector kRight{1, 0, 0, 0};
const Vector kBack{0, 0, 1, 0};
const Vector kLeft{-1, 0, 0, 0};

INSTANTIATE_TEST_SUITE_P(
    Cases, DirectionalFogTest,
    ::testing::Values(
        FogCase{"NoEntriesGiveEntryZero", 0, {}, kAhead, 1.0f, 100.0f},
        FogCase{"OneEntryGivesEntryZero", 1, {{kAhead, 0.5f, 0.0f, 10.0f}}, kAhead, 1.0f, 100.0f},
        FogCase{"AlongTheEntryItAloneCounts", 2, {{kAhead, 0.5f, 0.0f, 10.0f}}, kAhead, 0.0f, 10.0f},
        FogCase{"OppositeTheEntryGivesEntryZero", 2, {{kAhead, 0.5f, 0.0f, 10.0f}}, kBack, 1.0f, 100.0f},
        // t = 0.5, s = 1: w = 0.5, so half of each.
        FogCase{"FullSpreadAtRightAnglesHalves", 2, {{kAhead, 1.0f, 0.0f, 10.0f}}, kRight, 0.5f, 55.0f},
        // Unnormalised entry direction: normalised first, weight 1.
        FogCase{"EntryDirectionIsNormalised",
                2,
                {{Vector{0, 0, -7, 3}, 0.25f, 0.0f, 10.0f}},
                kAhead,
                0.0f,
                10.0f},
        FogCase{"ZeroSpreadNeverWeighs", 2, {{kAhead, 0.0f, 0.0f, 10.0f}}, kAhead, 1.0f, 100.0f},
        // t = 0.5 against spread 0.25: below the cone edge at 0.75.
        FogCase{"OutsideTheConeWeighsNothing", 2, {{kAhead, 0.25f, 0.0f, 10.0f}}, kRight, 1.0f, 100.0f},
        // Two entries of weight 1 each: normalised to 0.5 each, entry 0 drops out.
        FogCase{"TwoFullWeightsAreAveraged",
                3,
                {{kAhead, 0.5f, 0.2f, 10.0f}, {kAhead, 1.0f, 0.6f, 30.0f}},
                kAhead,
                0.4f,
                20.0f},
        // Weights 0.5 (spread 1 at right angles) and 0 (spread 0.5 behind): entry 0 takes 0.5.
        FogCase{"PartialWeightLeavesEntryZeroTheRest",
                3,
                {{kAhead, 1.0f, 0.0f, 20.0f}, {kLeft, 0.5f, 0.0f, 0.0f}},
                kRight,
                0.5f,
                60.0f},
        // Counts past the table are read as eight entries.
        FogCase{"CountsPastEightReadEight", 99, {{kAhead, 0.5f, 0.0f, 10.0f}}, kAhead, 0.0f, 10.0f}),
    [](const ::testing::TestParamInfo<FogCase>& info) { return std::string(info.param.name); });

TEST(DrawEnvTest, ApplyUsesTheEnvironmentFogOnlyWithEntriesAndTheSwitchOn) {
  auto context = std::make_unique<DrawContext>();
  context->defaultFogSet.count = 1;
  context->defaultFogSet.entries[0].colour = Vector{0, 0, 1, 1};
  context->defaultFogSet.entries[0].nearDistance = 7.0f;
  // Camera turned to look along +X: the view direction selects entry 1.
  Matrix view;
  view.SetRotationY(-1.5707964f);
  Matrix inverse;
  view.InverseAffine(inverse);
  Vector lookDirection;
  inverse.Transform(lookDirection, kAhead);
  context->view = view;

  DrawEnv env(false);
  env.SetFogColour(0, Vector{1, 0, 0, 1});
  env.SetFogParameters(0, 100, 200, 1);
  env.SetFogColour(1, Vector{0, 1, 0, 1});
  env.SetFogParameters(1, 10, 20, 2);
  env.SetFogDirection(1, lookDirection);
  env.SetFogSpread(1, 0.5f);

  env.Apply(*context);  // count 0: the context's default set
  EXPECT_EQ(context->fogColour.z, 1.0f);
  EXPECT_EQ(context->fogNear, 7.0f);

  env.SetFogCount(2);
  env.Apply(*context);
  EXPECT_NEAR(context->fogColour.y, 1.0f, 1e-5);
  EXPECT_NEAR(context->fogNear, 10.0f, 1e-3);
  EXPECT_NEAR(context->fogFar, 20.0f, 1e-3);
  EXPECT_NEAR(context->fogDensity, 2.0f, 1e-4);
  EXPECT_NEAR(env.GetEvaluatedFog().farDistance, 20.0f, 1e-3);

  DrawEnv::SetFogSwitch(false);
  env.Apply(*context);
  DrawEnv::SetFogSwitch(true);
  EXPECT_EQ(context->fogColour.z, 1.0f) << "switch off: the default set even with entries";
  EXPECT_EQ(context->fogNear, 7.0f);
}

TEST(DrawEnvTest, CopyTakesEverythingButTheFogSourceAndSharesTheWind) {
  LightNode sun;
  LightSet set;
  DrawEnv source(true);
  source.SetName("forest");
  source.SetLightSet(&set);
  source.GetLightEnv()->AddLight(0, &sun);
  source.SetSingleFogColour(Vector{0.5f, 0.5f, 0.5f, 1});
  source.SetFogSource(&sun);
  source.SetFlags(1);
  source.SetVerticalFogTopColor(Vector{1, 2, 3, 4});
  source.GetWindParameter()->ResizePowerSets(1);
  source.GetWindParameter()->SetPowerSet(0, new (WindPowerSet::kCategory) MultiCurvePowerSet("n", 30.0f),
                                         false);
  source.GetWindParameter()->SetName("main_lght_sky");
  source.GetWindParameter()->SetDirection(Vector{1, 0, 0, 1});

  const long before = DwLiveBlocks(WindPowerSet::kCategory);
  {
    DrawEnv copy(false);
    copy.SetFogSource(&set);
    copy.Copy(source);
    EXPECT_STREQ(copy.GetName(), "forest");
    EXPECT_EQ(copy.GetLightSet(), &set);
    EXPECT_EQ(copy.GetLightEnv()->GetLight(0, 0), &sun);
    EXPECT_EQ(copy.GetFogCount(), 1);
    EXPECT_EQ(copy.GetFog(0)->colour.x, 0.5f);
    EXPECT_EQ(copy.GetFogSource(), &set) << "the fog source is not copied";
    EXPECT_EQ(copy.GetFlags(), 1);
    EXPECT_EQ(copy.GetVerticalFogTopColor()->w, 4.0f);
    EXPECT_EQ(copy.GetWindParameter()->GetPowerSet(0), source.GetWindParameter()->GetPowerSet(0));
    EXPECT_STREQ(copy.GetWindParameter()->GetName(), "main_lght_sky");
    EXPECT_EQ(copy.GetWindParameter()->GetDirection().w, 0.0f);
    EXPECT_FALSE(copy.GetWindParameter()->OwnsPowerSets());
  }
  EXPECT_EQ(DwLiveBlocks(WindPowerSet::kCategory), before) << "the non-owning copy deleted no set";
  EXPECT_EQ(source.GetWindParameter()->GetPowerSet(0)->GetLoopLength(), 30.0f);
}

TEST(DrawEnvTest, UpdateWindAdvancesEveryPowerSet) {
  DrawEnv env(true);
  WindParameter* wind = env.GetWindParameter();
  wind->ResizePowerSets(3);
  wind->SetPowerSet(0, new (WindPowerSet::kCategory) MultiCurvePowerSet("a", 100.0f), false);
  wind->SetPowerSet(2, new (WindPowerSet::kCategory) TimeOffsetPowerSet("b", 10.0f), false);
  env.UpdateWind(Common::FrameTicks(Common::kTicksPerSecond / 2));
  EXPECT_FLOAT_EQ(wind->GetPowerSet(0)->GetCurrentTime(), 29.970029830932617f / 2);
  EXPECT_NEAR(wind->GetPowerSet(2)->GetCurrentTime(), 29.970029830932617 / 2 - 10.0, 1e-4);
  EXPECT_EQ(wind->GetPowerSet(1), nullptr);
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Dw::Renderer
