// The application kinds over the real weather manager: the effects of two
// blending weather layouts and a map layout's lamp registered as a local light.

#include "Application/Scene/Actor/Map/Kinds/WeatherManagerKindWeather.h"

#include <gtest/gtest.h>

#include <vector>

#include "Application/Scene/Actor/Map/Environment/WeatherManager.h"
#include "Application/Scene/Actor/Map/Kinds/TalmereLightProperty.h"
#include "Application/Scene/Actor/Map/Kinds/TalmereVfxProperty.h"
#include "src/Common/FrameTicks.h"
#include "src/Dw/Renderer/Lighting/LightNode.h"
#include "tests/Application/Scene/Actor/Map/Environment/WeatherDoubles.h"

namespace {

namespace K = Application::Scene::Actor::Map::Kinds;
namespace W = Application::Scene::Actor::Map::Weather;
namespace MapEnvironment = Application::Scene::Actor::Map::Environment;
namespace Renderer = YORB::Ulka::Engine::Dw::Renderer;

constexpr YORB::Ulka::Engine::Common::FrameTicks kOneFrame(YORB::Ulka::Engine::Common::kTicksPerMotionFrame);

class PlainEffect final : public K::IKindEffect {
 public:
  std::vector<K::KindVector> colours;
  void SetColor(const K::KindVector& c) override { colours.push_back(c); }
  void SetOption(std::uint32_t) override {}
  K::IKindEffectDrawObject* GetDrawObject() override { return nullptr; }
};

struct RealWeather : ::testing::Test {
  MapEnvironment::Test::FakeHost host;
  MapEnvironment::Test::FakeLayout day{"weather_day"};
  MapEnvironment::Test::FakeLayout night{"weather_night"};
  MapEnvironment::WeatherManager weather{0, host};
  K::WeatherManagerKindWeather kinds{weather};

  RealWeather() {
    day.AddDrawEnv("dwev_0_field", 1.0f);
    night.AddDrawEnv("dwev_0_field", 5.0f);
    day.Collect();
    night.Collect();
  }
};

TEST_F(RealWeather, HalfwayThroughAWeatherChangeBothLayoutsEffectsHaveHalfAlpha) {
  weather.AddLayout(1, &day, MapEnvironment::kLayoutKindWeather);
  weather.Update(kOneFrame);
  weather.AddLayout(2, &night, MapEnvironment::kLayoutKindWeather);
  ASSERT_EQ(kinds.GetMode(), MapEnvironment::WeatherMode::kBlending);
  EXPECT_EQ(kinds.FindWeatherLayout(&day), 0);
  EXPECT_EQ(kinds.FindWeatherLayout(&night), 1);
  int mapLayout = 0;
  EXPECT_EQ(kinds.FindWeatherLayout(&mapLayout), -1);

  PlainEffect outgoing, incoming;
  K::TalmereVfxInstanceObjectProperty rain("rain", &day, &outgoing);
  K::TalmereVfxInstanceObjectProperty snow("snow", &night, &incoming);
  rain.ApplyInitialAlpha(&kinds);
  snow.ApplyInitialAlpha(&kinds);
  EXPECT_EQ(outgoing.colours.back().w, 0.0f);
  EXPECT_EQ(incoming.colours.back().w, 0.0f);

  int frames = 0;
  while (kinds.GetTransitionProgress() < 0.5f && frames < 1000) {
    weather.Update(kOneFrame);
    ++frames;
  }
  const float progress = kinds.GetTransitionProgress();
  ASSERT_NEAR(progress, 0.5f, 0.01f);
  rain.UpdateWeatherAlpha(&kinds);
  snow.UpdateWeatherAlpha(&kinds);
  EXPECT_FLOAT_EQ(outgoing.colours.back().w, 1.0f - progress);
  EXPECT_FLOAT_EQ(incoming.colours.back().w, progress);
}

TEST_F(RealWeather, AMapLampBecomesALocalLightThatFollowsItsMoves) {
  int town = 0;
  Renderer::LightNode lamp;
  lamp.SetType(Renderer::LightType::POINT);
  lamp.SetIntensity(1.5f);
  lamp.SetPosition({10, 0, 0, 1});
  Renderer::LightNode other;
  other.SetType(Renderer::LightType::POINT);
  other.SetPosition({20, 0, 0, 1});
  constexpr std::uint32_t kOwnLayout = MapEnvironment::LocalLightFlag::kOwnLayout;
  K::TalmereLightInstanceObjectProperty lampKind(&lamp, {}, 8193, {&town, nullptr, kOwnLayout});
  K::TalmereLightInstanceObjectProperty otherKind(&other, {}, 8193, {&town, nullptr, kOwnLayout});
  ASSERT_TRUE(lampKind.OnLightTransformUpdated({10, 0, 0, 1}, &kinds));
  ASSERT_TRUE(otherKind.OnLightTransformUpdated({20, 0, 0, 1}, &kinds));

  MapEnvironment::LocalLightQuery query;
  query.position = {12, 0, 0, 1};
  query.filterMode = 0;  // own-layout lights of the query's layout
  query.layout = &town;
  query.maximum = 2;
  EXPECT_EQ(weather.SelectLocalLights(query), (std::vector<Renderer::LightNode*>{&lamp, &other}));

  // The lamp moves far away: registered afresh at its new place.
  lamp.SetPosition({100, 0, 0, 1});
  ASSERT_TRUE(lampKind.OnLightTransformUpdated({100, 0, 0, 1}, &kinds));
  EXPECT_EQ(weather.SelectLocalLights(query), (std::vector<Renderer::LightNode*>{&other, &lamp}));

  query.layout = nullptr;  // another layout's query sees neither
  EXPECT_TRUE(weather.SelectLocalLights(query).empty());

  lampKind.OnRelease(&kinds);
  query.layout = &town;
  EXPECT_EQ(weather.SelectLocalLights(query), (std::vector<Renderer::LightNode*>{&other}));
}

class DrawnEffect final : public K::IKindEffect, public K::IKindEffectDrawObject {
 public:
  std::vector<const void*> lightSets;
  void SetColor(const K::KindVector&) override {}
  void SetOption(std::uint32_t) override {}
  K::IKindEffectDrawObject* GetDrawObject() override { return this; }
  void SetDrawEnvironment(const void*) override {}
  void SetLightSet(const void* l) override { lightSets.push_back(l); }
};

// A bound effect instance is one of the weather's lit instances: once its own
// light set is bound, the collection refills it from the weather
// environment's lights and adds the lights it names, then the nearest of its
// layout; the own set is skipped on weather, sky and low layouts and before
// it is bound; leaving takes it out of the collection.
TEST_F(RealWeather, ALitEffectInstanceGetsTheWeatherLightsAndItsLocalLights) {
  int mapLayout = 0, otherLayout = 0;
  Renderer::LightNode sun, named, near, far, foreign;
  weather.AddLocalLight({&far, K::KindVector{9, 0, 0, 1}, 0, &mapLayout, nullptr});
  weather.AddLocalLight({&near, K::KindVector{2, 0, 0, 1}, 0, &mapLayout, nullptr});
  weather.AddLocalLight({&foreign, K::KindVector{1, 0, 0, 1}, 0, &otherLayout, nullptr});
  Renderer::LightSet weatherLights;
  weatherLights.AddLight(&sun, false);

  struct Case {
    const char* name;
    std::int32_t layoutKind;
    std::vector<Renderer::LightNode*> named;
    bool bound;
    std::vector<Renderer::LightNode*> lights;
  };
  const Case cases[] = {
      {"names none: the weather's lights only", 8192, {}, true, {&sun}},
      {"names one: that light", 8192, {&named}, true, {&sun, &named}},
      {"names two: the named one, then the nearest of its layout",
       8192,
       {&named, nullptr},
       true,
       {&sun, &named, &near}},
      {"own set not bound: skipped", 8192, {&named}, false, {}},
      {"weather layout: skipped", 0, {&named}, true, {&sun}},
      {"sky layout: skipped", 1, {&named}, true, {&sun}},
      {"low layout: skipped", 4096, {&named}, true, {&sun}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DrawnEffect effect;
    K::TalmereVfxInstanceObjectProperty fx("lamp_glow", &mapLayout, &effect);
    fx.SetLightPlaceReader([&c, &mapLayout] {
      K::EffectLightPlace place;
      place.layoutKind = c.layoutKind;
      place.position = K::KindVector{0, 0, 0, 1};
      place.layout = &mapLayout;
      // A second name that is no light stands for a name the outputs lack.
      for (Renderer::LightNode* light : c.named)
        if (light != nullptr) place.named.push_back(light);
      place.named.resize(c.named.size(), nullptr);
      return place;
    });
    if (c.bound) fx.BindOwnLightSet(&weatherLights);
    fx.JoinLitInstances(kinds);
    EXPECT_TRUE(fx.IsLitInstance());
    weather.CollectLocalLights();
    const Renderer::LightSet& own = fx.GetOwnLightSet();
    std::vector<Renderer::LightNode*> got;
    for (std::uint32_t i = 0; i < own.GetLightCount(); ++i) got.push_back(own.GetLight(i));
    EXPECT_EQ(got, c.lights);
    if (c.bound) EXPECT_EQ(effect.lightSets.back(), &own);
    fx.LeaveLitInstances(kinds);
    EXPECT_FALSE(fx.IsLitInstance());
  }
}

}  // namespace
