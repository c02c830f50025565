// The screen-environment controller's update against doubles of the map's
// areas, the weather manager, the record fade and the renderer.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Application/Scene/Environment/TalmereScreenEnvController.h"
#include "src/Common/FrameTicks.h"
#include "src/Dw/Renderer/Context/DrawEnv.h"

namespace Application::Scene::Controllers {
namespace {

constexpr std::int64_t kOneFrame = YORB::Ulka::Engine::Common::kTicksPerMotionFrame;

struct Area : IScreenEnvArea {
  explicit Area(std::string n, float threshold, std::uint8_t fixed = 0) : name(std::move(n)) {
    set.glare.threshold = threshold;
    set.shadow.directionFixed = fixed;
  }
  const char* GetName() const override { return name.c_str(); }
  std::string name;
  PostEffectParameter set;
};

struct DrawEnvArea : IDrawEnvArea {
  explicit DrawEnvArea(std::string n) : name(std::move(n)) {}
  const char* GetName() const override { return name.c_str(); }
  std::string name;
};

struct Weather : IScreenEnvWeather {
  void OnDrawEnvChanged(const char* n, const char* o) override {
    changes.push_back(std::string(n) + "<-" + o);
  }
  void SetDrawEnvEventFlag(bool on) override { eventFlag = on; }
  IScreenEnvArea* FindScreenEnvReplacement(const char* name) override {
    return replacementName == name ? replacement : nullptr;
  }
  Vector GetSunPosition() const override { return sun; }
  std::vector<std::string> changes;
  bool eventFlag = false;
  std::string replacementName;
  IScreenEnvArea* replacement = nullptr;
  Vector sun{0.0f, 100.0f, 0.0f, 1.0f};
};

struct Applied {
  std::uint32_t groups;
  float threshold;
  float shadowAlpha;
  const PostEffectParameter* set;
};

// The fade double blends the glare threshold only, as the record fade does
// every float: increments (T - C) / n, then C += I x t.
struct Services : IScreenEnvControllerServices {
  void FindScreenEnv(const Vector& at, IScreenEnvArea*& a, IDrawEnvArea*& d) override {
    probedAt = at;
    a = area;
    d = drawEnv;
  }
  void LoadScreenEnvParameters(PostEffectParameter& set, IScreenEnvArea& a) override {
    set = static_cast<Area&>(a).set;
  }
  void PrepareScreenEnvIncrements(const PostEffectParameter& c, const PostEffectParameter& t,
                                  PostEffectParameter& i, int n) override {
    i = c;
    i.glare.threshold = (t.glare.threshold - c.glare.threshold) / static_cast<float>(n);
  }
  void AddScreenEnvIncrements(const PostEffectParameter& i, float t, PostEffectParameter& c) override {
    c.glare.threshold += i.glare.threshold * t;
  }
  IScreenEnvWeather* GetWeatherManager() override { return weather; }
  void ApplyPostEffect(const PostEffectParameter& set, std::uint32_t groups) override {
    applied.push_back({groups, set.glare.threshold, set.shadow.colour.w, &set});
  }
  IScreenEnvArea* area = nullptr;
  IDrawEnvArea* drawEnv = nullptr;
  IScreenEnvWeather* weather = nullptr;
  std::vector<Applied> applied;
  Vector probedAt{0.0f, 0.0f, 0.0f, 0.0f};
};

class ScreenEnvTest : public ::testing::Test {
 protected:
  void Frame(int n = 1) {
    for (int i = 0; i < n; ++i) controller.Update(YORB::Ulka::Engine::Common::FrameTicks(kOneFrame));
  }
  Services services;
  Weather weather;
  TalmereScreenEnvController controller{services};
  Area first{"first", 1.0f}, second{"second", 3.0f};
};

TEST_F(ScreenEnvTest, AnAreaChangeBlendsOverSixtyFrames) {
  services.area = &first;
  Frame(3);
  EXPECT_FLOAT_EQ(controller.GetResultSet()->glare.threshold, 1.0f);
  services.area = &second;
  Frame(1);
  EXPECT_NEAR(controller.GetResultSet()->glare.threshold, 1.0f + 2.0f / 60.0f, 1e-5f);
  Frame(29);
  EXPECT_NEAR(controller.GetResultSet()->glare.threshold, 2.0f, 1e-4f);
  EXPECT_NEAR(controller.GetBlendProgress(), 0.5f, 1e-4f);
  Frame(29);
  EXPECT_LT(controller.GetBlendProgress(), 1.0f);
  Frame(2);
  EXPECT_GE(controller.GetBlendProgress(), 1.0f);
  EXPECT_EQ(controller.GetResultSet()->glare.threshold, 3.0f) << "the end is an exact copy of the area";
  ASSERT_FALSE(services.applied.empty());
  EXPECT_EQ(services.applied.back().threshold, 3.0f);
}

TEST_F(ScreenEnvTest, TheAreaProbeLooksUnderTheStoredTargetAndAnswersBothObjects) {
  DrawEnvArea town{"town"};
  struct Case {
    const char* name;
    IScreenEnvArea* area;
    IDrawEnvArea* drawEnv;
  };
  const Case cases[] = {{"both", &first, &town},
                        {"area only", &second, nullptr},
                        {"draw env only", nullptr, &town},
                        {"none", nullptr, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    services.area = c.area;
    services.drawEnv = c.drawEnv;
    controller.SetReferencePosition(Vector{4.0f, 5.0f, 6.0f, 1.0f});
    TalmereScreenEnvController::AreaObjects found;
    found.area = &first;  // stale values are replaced
    found.drawEnv = &town;
    controller.FindAreaObjects(found);
    EXPECT_EQ(found.area, c.area);
    EXPECT_EQ(found.drawEnv, c.drawEnv);
    EXPECT_EQ(services.probedAt.x, 4.0f);
    EXPECT_EQ(services.probedAt.z, 6.0f);
  }
}

TEST_F(ScreenEnvTest, BeginBlendAndBlendStepMoveASetTowardItsTargetByFrames) {
  PostEffectParameter from;
  from.glare.threshold = 1.0f;
  PostEffectParameter to;
  to.glare.threshold = 7.0f;
  PostEffectParameter work;
  controller.BeginBlend(from, to, work, 6);
  EXPECT_FLOAT_EQ(work.glare.threshold, 1.0f);
  PostEffectParameter result = from;
  controller.BlendStep(work, 2.0f, result);
  EXPECT_FLOAT_EQ(result.glare.threshold, 3.0f);
  controller.BlendStep(work, 4.0f, result);
  EXPECT_FLOAT_EQ(result.glare.threshold, 7.0f);
}

TEST_F(ScreenEnvTest, AReplacementRegisteredUnderTheAreaNameTakesItsPlace) {
  services.weather = &weather;
  weather.replacementName = "first";
  weather.replacement = &second;
  services.area = &first;
  Frame(1);
  EXPECT_EQ(controller.GetCurrentArea(), &second);
  EXPECT_FLOAT_EQ(controller.GetResultSet()->glare.threshold, 3.0f);
}

TEST_F(ScreenEnvTest, LeavingTheLastAreaAppliesOnceMoreThenStops) {
  services.area = &first;
  Frame(2);
  const std::size_t inside = services.applied.size();
  EXPECT_EQ(inside, 2u);
  services.area = nullptr;
  Frame(1);
  ASSERT_EQ(services.applied.size(), inside + 1);
  EXPECT_EQ(services.applied.back().groups, ~0u);
  Frame(5);
  EXPECT_EQ(services.applied.size(), inside + 1);
  services.area = &first;
  Frame(1);
  EXPECT_EQ(services.applied.size(), inside + 2);
}

TEST_F(ScreenEnvTest, AnOverriddenGroupIsLeftOutAndTheOverrideAppliedEveryTime) {
  services.area = &first;
  controller.GetOverrideSet().glare.threshold = 9.0f;
  controller.RaiseOverride(PostEffectParameter::kGlare);
  Frame(2);
  ASSERT_EQ(services.applied.size(), 4u);
  for (int i = 0; i < 4; i += 2) {
    EXPECT_EQ(services.applied[i].groups, ~static_cast<std::uint32_t>(PostEffectParameter::kGlare));
    EXPECT_EQ(services.applied[i + 1].groups, static_cast<std::uint32_t>(PostEffectParameter::kGlare));
    EXPECT_EQ(services.applied[i + 1].threshold, 9.0f);
  }
  // Released: the map's values come back at the next update.
  controller.ReleaseOverride(PostEffectParameter::kGlare);
  EXPECT_TRUE(controller.GetFlags() & TalmereScreenEnvController::kReapply);
  services.applied.clear();
  Frame(1);
  ASSERT_EQ(services.applied.size(), 2u);
  EXPECT_EQ(services.applied[0].groups, ~0u);
  EXPECT_EQ(services.applied[0].threshold, 1.0f);
  EXPECT_EQ(services.applied[1].groups, 0u) << "the emptied override mask is handed over once";
  services.applied.clear();
  Frame(1);
  EXPECT_EQ(services.applied.size(), 1u);
}

TEST_F(ScreenEnvTest, PeriodsSpaceOutTheProbeAndTheApplyUntilARestart) {
  services.area = &first;
  controller.SetPeriods(2, 3);
  Frame(8);
  EXPECT_EQ(services.applied.size(), 2u);  // updates 1 and 5
  controller.Restart();
  Frame(1);
  EXPECT_EQ(services.applied.size(), 3u);
}

TEST_F(ScreenEnvTest, DrawEnvironmentChangesReachTheWeather) {
  services.weather = &weather;
  DrawEnvArea plain("area_dwev_0"), event("area_dwev_2");
  services.drawEnv = &plain;
  Frame(1);
  services.drawEnv = &event;
  Frame(1);
  ASSERT_EQ(weather.changes.size(), 2u);
  EXPECT_EQ(weather.changes[0], "area_dwev_0<-null");
  EXPECT_EQ(weather.changes[1], "area_dwev_2<-area_dwev_0");
  EXPECT_TRUE(weather.eventFlag);
  EXPECT_EQ(controller.GetDrawEnvName(), "area_dwev_2");
  Frame(1);
  EXPECT_EQ(weather.changes.size(), 2u) << "the same area again is no change";
}

TEST_F(ScreenEnvTest, ASunBelowTheHorizonGivesAnUpwardShadowDirection) {
  services.weather = &weather;
  services.area = &first;
  weather.sun = Vector{0.0f, -10.0f, 0.0f, 1.0f};
  Frame(1);
  const Vector d = controller.GetResultSet()->shadow.vector3;
  EXPECT_NEAR(d.x, -std::sin(0.17453294f), 1e-5f);
  EXPECT_NEAR(d.y, std::cos(0.17453294f), 1e-5f);
  EXPECT_NEAR(d.z, 0.0f, 1e-6f);
  EXPECT_EQ(d.w, 1.0f);
}

TEST_F(ScreenEnvTest, ALowSunIsRaisedToHalfHeightBeforeNormalising) {
  services.weather = &weather;
  services.area = &first;
  weather.sun = Vector{10.0f, -0.5f, 0.0f, 1.0f};
  Frame(1);
  const Vector d = controller.GetResultSet()->shadow.vector3;
  const float c = std::cos(0.17453294f), s = std::sin(0.17453294f);
  const float l = std::sqrt(100.25f);
  const float x = (10.0f * c + 0.5f * s) / l;
  const float n = std::sqrt(x * x + 0.25f);
  EXPECT_NEAR(d.x, x / n, 1e-5f);
  EXPECT_NEAR(d.y, 0.5f / n, 1e-5f);
}

TEST_F(ScreenEnvTest, TheSunCrossingTheHorizonFadesTheShadowOutAndBackOverFifteenUpdates) {
  services.weather = &weather;
  services.area = &first;
  Frame(1);
  EXPECT_FLOAT_EQ(services.applied.back().shadowAlpha, 0.5f);
  weather.sun = Vector{0.0f, -10.0f, 0.0f, 1.0f};
  for (int step = 0; step < 15; ++step) {
    Frame(1);
    EXPECT_NEAR(services.applied.back().shadowAlpha, 0.5f * static_cast<float>(step) / 15.0f, 1e-6f) << step;
  }
  Frame(1);
  EXPECT_FLOAT_EQ(services.applied.back().shadowAlpha, 0.5f);
}

TEST_F(ScreenEnvTest, AFixedDirectionChangeSwitchesAtTheDarkestPointOfTheFade) {
  Area fixed{"fixed", 3.0f, 1};
  services.area = &first;
  Frame(1);
  services.area = &fixed;
  std::vector<float> alphas;
  std::vector<int> switched;
  for (int i = 0; i < 18; ++i) {
    Frame(1);
    alphas.push_back(services.applied.back().shadowAlpha);
    switched.push_back(controller.GetResultSet()->shadow.directionFixed);
  }
  // Update 1 starts the fade (15); then |k - 7| / 7 for k = 15 .. 1.
  EXPECT_FLOAT_EQ(alphas[0], 0.5f);
  for (int k = 15, i = 1; k >= 1; --k, ++i)
    EXPECT_NEAR(alphas[static_cast<std::size_t>(i)], 0.5f * static_cast<float>(std::abs(k - 7)) / 7.0f, 1e-6f)
        << k;
  EXPECT_EQ(alphas[9], 0.0f);
  EXPECT_EQ(switched[8], 0);
  EXPECT_EQ(switched[9], 1) << "DirFixed switches when the alpha is 0";
  EXPECT_FLOAT_EQ(alphas[16], 0.5f);
}

TEST_F(ScreenEnvTest, TheRampsWithoutTheirRecordsStayAtFull) {
  Vector out;
  // A sign change without a record starts no ramp.
  controller.GetFadeInFactor(out, nullptr, -1.0f);
  EXPECT_EQ(out.w, 0.5f);
  controller.GetFadeInFactor(out, nullptr, 1.0f);
  EXPECT_EQ(out.w, 0.5f);
  PostEffectParameter a;
  PostEffectParameter b;
  b.shadow.directionFixed = 1;
  controller.GetSwitchFactor(out, &a, nullptr);
  EXPECT_EQ(out.x, 1.0f);
  EXPECT_EQ(out.w, 1.0f);
  // With both: the first call arms the ramp at full, the next starts it at
  // counter 15, |15 - 7| / 7.
  controller.GetSwitchFactor(out, &a, &b);
  EXPECT_EQ(out.w, 1.0f);
  controller.GetSwitchFactor(out, &a, &b);
  EXPECT_FLOAT_EQ(out.w, 8.0f / 7.0f);
}

// One marked field per group of the record, read back from the override set:
// each selected group is copied and raised, nothing else; only the light
// environment takes the draw environments off their own light environment.
TEST_F(ScreenEnvTest, ApplyOverridesCopiesAndRaisesTheSelectedGroupsOnly) {
  using DrawEnv = YORB::Ulka::Engine::Dw::Renderer::DrawEnv;
  using P = PostEffectParameter;
  struct Group {
    std::uint32_t bit;
    float (*read)(const P&);
  };
  const Group groups[] = {
      {P::kLatitude, [](const P& r) { return r.latitude.maximum; }},
      {P::kGlare, [](const P& r) { return r.glare.threshold; }},
      {P::kDepthOfField, [](const P& r) { return r.depthOfField.focusDistance; }},
      {P::kColourCorrection, [](const P& r) { return r.colourCorrection.brightness; }},
      {P::kLookUpTable, [](const P& r) { return static_cast<float>(r.lookUpTable.table[7][2]); }},
      {P::kScreenBlur, [](const P& r) { return r.screenBlur.scale; }},
      {P::kShadow, [](const P& r) { return r.shadow.bias; }},
      {P::kVolumetricLight, [](const P& r) { return r.volumetricLight.values[3]; }},
      {P::kPlane, [](const P& r) { return r.plane.values[1]; }},
      {P::kLightEnvironment, [](const P& r) { return r.lightEnvironment.values[2]; }},
  };
  P record;
  record.latitude.maximum = 11.0f;
  record.glare.threshold = 12.0f;
  record.depthOfField.focusDistance = 13.0f;
  record.colourCorrection.brightness = 14.0f;
  record.lookUpTable.table[7][2] = 15;
  record.screenBlur.scale = 16.0f;
  record.shadow.bias = 17.0f;
  record.volumetricLight.values[3] = 18.0f;
  record.plane.values[1] = 19.0f;
  record.lightEnvironment.values[2] = 20.0f;
  const P defaults;

  struct Case {
    const char* name;
    std::uint32_t bits;
  };
  const Case cases[] = {
      {"nothing", 0},
      {"glare alone", P::kGlare},
      {"latitude, colour table and shadow", P::kLatitude | P::kLookUpTable | P::kShadow},
      {"the light environment", P::kLightEnvironment},
      {"every group, with bits past the last", 0xFFFFFFFFu},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TalmereScreenEnvController fresh{services};
    DrawEnv::SetFogSwitch(true);
    fresh.ApplyOverrides(record, c.bits);
    EXPECT_EQ(fresh.GetOverrideMask(), c.bits & P::kAllGroups);
    for (const Group& g : groups) {
      const bool selected = (c.bits & g.bit) != 0;
      EXPECT_EQ(g.read(fresh.GetOverrideSet()), g.read(selected ? record : defaults)) << "group " << g.bit;
    }
    EXPECT_EQ(DrawEnv::GetFogSwitch(), (c.bits & P::kLightEnvironment) == 0);
  }
  DrawEnv::SetFogSwitch(true);
}

// Between apply passes the result is the current set again, also where the
// controller skips the whole copy: without an area only the shadow group the
// pass wrote is put back; with one every reloaded value comes through.
TEST_F(ScreenEnvTest, BetweenPassesTheResultIsTheCurrentSetWhetherOrNotAnAreaReloadsIt) {
  services.weather = &weather;  // the pass turns the shadow toward the sun
  controller.SetPeriods(0, 1);
  Frame();  // applies: the pass writes the result's shadow direction and colour
  const PostEffectParameter& result = *controller.GetResultSet();
  const PostEffectParameter::Shadow& current = controller.GetCurrentAreaSet().shadow;
  EXPECT_FLOAT_EQ(result.shadow.colour.w, 0.5f);
  EXPECT_GT(result.shadow.vector3.y, 0.9f);
  Frame();  // no pass
  EXPECT_FLOAT_EQ(result.shadow.colour.w, current.colour.w);
  EXPECT_FLOAT_EQ(result.shadow.colour.x, current.colour.x);
  EXPECT_EQ(result.shadow.vector3.x, current.vector3.x);
  EXPECT_EQ(result.shadow.vector3.y, current.vector3.y);
  EXPECT_EQ(result.shadow.vector3.w, current.vector3.w);
  EXPECT_EQ(result.shadow.directionFixed, current.directionFixed);

  services.area = &first;
  Frame(2);
  EXPECT_FLOAT_EQ(result.glare.threshold, 1.0f);
  first.set.glare.threshold = 1.5f;  // the area's values change (weather)
  first.set.depthOfField.focusDistance = 9.0f;
  Frame(2);
  EXPECT_FLOAT_EQ(result.glare.threshold, 1.5f);
  EXPECT_FLOAT_EQ(result.depthOfField.focusDistance, 9.0f);
}

}  // namespace
}  // namespace Application::Scene::Controllers
