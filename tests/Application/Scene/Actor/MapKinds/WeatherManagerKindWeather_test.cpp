// The application kinds over the real weather manager: the effects of two
// blending weather layouts and a map layout's lamp registered as a local light.

#include "Application/Scene/Actor/MapKinds/WeatherManagerKindWeather.h"

#include <gtest/gtest.h>

#include <vector>

#include "Application/Scene/Actor/MapKinds/TalmereLightProperty.h"
#include "Application/Scene/Actor/MapKinds/TalmereVfxProperty.h"
#include "Application/Scene/Actor/Weather/WeatherManager.h"
#include "src/Dw/Renderer/Lighting/LightNode.h"
#include "tests/Application/Scene/Actor/Weather/WeatherDoubles.h"

namespace {

namespace K = Application::Scene::Actor::Map::Layout;
namespace W = Application::Scene::Actor::Map::Weather;
namespace Renderer = YORB::Ulka::Engine::Dw::Renderer;

constexpr std::int64_t kFrameTicks = 10000;  // 1/30 s

class PlainEffect final : public K::IKindEffect {
 public:
  std::vector<K::KindVector> colours;
  void SetColor(const K::KindVector& c) override { colours.push_back(c); }
  void SetOption(std::uint32_t) override {}
  K::IKindEffectDrawObject* GetDrawObject() override { return nullptr; }
};

struct RealWeather : ::testing::Test {
  W::Test::FakeHost host;
  W::Test::FakeLayout day{"weather_day"};
  W::Test::FakeLayout night{"weather_night"};
  W::WeatherManager weather{0, host};
  K::WeatherManagerKindWeather kinds{weather};

  RealWeather() {
    day.AddDrawEnv("dwev_0_field", 1.0f);
    night.AddDrawEnv("dwev_0_field", 5.0f);
    day.Collect();
    night.Collect();
  }
};

TEST_F(RealWeather, HalfwayThroughAWeatherChangeBothLayoutsEffectsHaveHalfAlpha) {
  weather.AddLayout(1, &day, W::kLayoutKindWeather);
  weather.Update(kFrameTicks);
  weather.AddLayout(2, &night, W::kLayoutKindWeather);
  ASSERT_EQ(kinds.GetMode(), W::WeatherMode::kBlending);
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
    weather.Update(kFrameTicks);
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
  constexpr std::uint32_t kOwnLayout = W::LocalLightFlag::kOwnLayout;
  K::TalmereLightInstanceObjectProperty lampKind(&lamp, {}, 8193, {&town, nullptr, kOwnLayout});
  K::TalmereLightInstanceObjectProperty otherKind(&other, {}, 8193, {&town, nullptr, kOwnLayout});
  ASSERT_TRUE(lampKind.OnLightTransformUpdated({10, 0, 0, 1}, &kinds));
  ASSERT_TRUE(otherKind.OnLightTransformUpdated({20, 0, 0, 1}, &kinds));

  W::LocalLightQuery query;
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

}  // namespace
