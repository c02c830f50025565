#include "Application/Scene/Actor/Map/Kinds/TalmereLightProperty.h"

#include <gtest/gtest.h>

#include <cmath>

#include "src/Dw/Renderer/Lighting/LightNode.h"
#include "tests/Application/Scene/Actor/Map/Kinds/MapKindsDoubles.h"

namespace {

namespace K = Application::Scene::Actor::Map::Kinds;
namespace Renderer = YORB::Ulka::Engine::Dw::Renderer;
using Application::Scene::Actor::Map::Kinds::Test::FakeWeather;

// The fade in double precision, written from the rule: rise over [a, b],
// fall over [c, e], 0 beyond e, else the last value.
double ReferenceFade(double d, double a, double b, double c, double e, double base, double last) {
  double out = last;
  if (a <= d && d <= b && a != b) out = (d - a) / (b - a) * base;
  if (c != e && c <= d && d <= e) out = (1.0 - (d - c) / (e - c)) * base;
  if (c != e && d >= e) out = 0.0;
  return out;
}

struct FadeCase {
  const char* name;
  float a, b, c, e;
  float distance;
  float last;
  float expected;
};

TEST(LightDistanceFade, TableAgainstDoubleReference) {
  const FadeCase cases[] = {
      {"fade-in middle", 0, 10, 50, 60, 5, 7, 1.0f},
      {"fade-in start", 0, 10, 50, 60, 0, 7, 0.0f},
      {"fade-in end", 0, 10, 50, 60, 10, 7, 2.0f},
      {"between keeps last", 0, 10, 50, 60, 30, 0.25f, 0.25f},
      {"fade-out start", 0, 10, 50, 60, 50, 7, 2.0f},
      {"fade-out middle", 0, 10, 50, 60, 55, 7, 1.0f},
      {"fade-out end", 0, 10, 50, 60, 60, 7, 0.0f},
      {"beyond", 0, 10, 50, 60, 70, 7, 0.0f},
      {"nearer than a keeps last", 5, 10, 50, 60, 2, 0.5f, 0.5f},
      {"quarter in", 4, 12, 50, 60, 6, 7, 0.5f},
      // A range without length fades nothing, not even on its own boundary
      // (the fraction there is 0 / 0).
      {"zero fade-in on boundary", 5, 5, 50, 60, 5, 0.75f, 0.75f},
      {"zero fade-out on boundary", 0, 10, 40, 40, 40, 0.75f, 0.75f},
      {"zero fade-out beyond", 0, 10, 40, 40, 45, 0.75f, 0.75f},
      {"all zero at the light", 0, 0, 0, 0, 0, 0.75f, 0.75f},
  };
  const float base = 2.0f;
  for (const FadeCase& c : cases) {
    SCOPED_TRACE(c.name);
    const float got = K::FadeLightIntensity(c.distance, {c.a, c.b, c.c, c.e}, base, c.last);
    EXPECT_FALSE(std::isnan(got));
    EXPECT_FLOAT_EQ(got, c.expected);
    EXPECT_NEAR(got, ReferenceFade(c.distance, c.a, c.b, c.c, c.e, base, c.last), 1e-6);
  }
}

struct LightFixture : ::testing::Test {
  Renderer::LightNode node;
  FakeWeather weather;
  int layout = 0;
  LightFixture() {
    node.SetType(Renderer::LightType::POINT);
    node.SetIntensity(2.0f);
    node.SetPosition({0, 0, 0, 1});
  }
};

TEST_F(LightFixture, MapPointLightRegistersOnceForTwoMovesToOnePlaceAndFadesByCamera) {
  K::TalmereLightInstanceObjectProperty light(&node, {0, 10, 50, 60}, 8193, {&layout, nullptr, 0});
  EXPECT_TRUE(light.OnLightTransformUpdated({1, 2, 3, 1}, &weather));
  EXPECT_FALSE(light.OnLightTransformUpdated({1, 2, 3, 1}, &weather));
  ASSERT_EQ(weather.added.size(), 1u);
  EXPECT_EQ(light.GetBaseIntensity(), 2.0f);
  EXPECT_TRUE(light.OnLightTransformUpdated({1, 2, 4, 1}, &weather));
  EXPECT_EQ(weather.added.size(), 2u);

  light.UpdateGlobalTime({5, 0, 0, 1});
  EXPECT_FLOAT_EQ(node.GetIntensity(), 1.0f);
  light.UpdateGlobalTime({0, 30, 0, 1});
  EXPECT_FLOAT_EQ(node.GetIntensity(), 1.0f);  // between the ranges: last frame's value
  light.UpdateGlobalTime({0, 0, 55, 1});
  EXPECT_FLOAT_EQ(node.GetIntensity(), 1.0f);
  light.UpdateGlobalTime({70, 0, 0, 1});
  EXPECT_FLOAT_EQ(node.GetIntensity(), 0.0f);

  light.OnRelease(&weather);
  ASSERT_EQ(weather.removed.size(), 1u);
  EXPECT_EQ(weather.removed[0], &node);
}

TEST_F(LightFixture, WeatherSkyAndNonPointLightsNeverRegister) {
  for (std::int32_t kind : {0, 1}) {
    SCOPED_TRACE(kind);
    node.SetIntensity(2.0f);
    K::TalmereLightInstanceObjectProperty light(&node, {0, 10, 50, 60}, kind, {&layout, nullptr, 0});
    EXPECT_FALSE(light.OnLightTransformUpdated({1, 2, 3, 1}, &weather));
    EXPECT_EQ(light.GetBaseIntensity(), 0.0f);
    light.UpdateGlobalTime({5, 0, 0, 1});
    EXPECT_EQ(node.GetIntensity(), 0.0f);  // the base stayed 0
    light.OnRelease(&weather);
  }
  node.SetType(Renderer::LightType::SPOT);
  node.SetIntensity(2.0f);
  K::TalmereLightInstanceObjectProperty spot(&node, {0, 10, 50, 60}, 8193, {&layout, nullptr, 0});
  EXPECT_FALSE(spot.OnLightTransformUpdated({1, 2, 3, 1}, &weather));
  spot.UpdateGlobalTime({5, 0, 0, 1});
  EXPECT_EQ(node.GetIntensity(), 2.0f);
  K::TalmereLightInstanceObjectProperty noWeather(&node, {0, 10, 50, 60}, 8193, {&layout, nullptr, 0});
  node.SetType(Renderer::LightType::POINT);
  EXPECT_FALSE(noWeather.OnLightTransformUpdated({1, 2, 3, 1}, nullptr));
  EXPECT_TRUE(weather.added.empty());
  EXPECT_TRUE(weather.removed.empty());
}

}  // namespace
