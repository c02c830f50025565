// The weather list: requests, the weather codes of a region, the third
// weather replacing the outgoing one, the sky, and the queries.

#include <gtest/gtest.h>

#include "Application/Scene/Actor/Map/Environment/WeatherManager.h"
#include "tests/Application/Scene/Actor/Map/Environment/WeatherDoubles.h"

namespace Application::Scene::Actor::Map::Environment {
namespace {

using Environment::Test::FakeHost;
using Environment::Test::FakeLayout;
using Environment::Test::Frames;
using Environment::Test::FrameTicks;

TEST(WeatherListTest, RequestsLoadOnceAndAFailedLoadAddsNothing) {
  FakeHost host;
  FakeLayout day("day");
  host.layouts[11] = &day;
  WeatherManager weather(0, host);
  weather.RequestLayout(11, kLayoutKindWeather);
  weather.RequestLayout(11, kLayoutKindWeather);
  EXPECT_EQ(host.loadCalls, 1);
  EXPECT_EQ(weather.GetWeatherCount(), 1u);
  EXPECT_EQ(weather.GetMode(), Environment::WeatherMode::kSingle);
  EXPECT_EQ(weather.GetPendingLayout(), &day);
  weather.RequestLayout(99, kLayoutKindWeather);
  EXPECT_EQ(weather.GetWeatherCount(), 1u);
}

TEST(WeatherListTest, RegionWeatherCodesAreFoundInTheirOrder) {
  FakeHost host;
  FakeLayout rain("rain");
  host.knownRegion = 500;
  host.regionWeathers = {{8003, 21}, {8066, 21}, {8081, 22}};
  host.layouts[21] = &rain;
  WeatherManager weather(0, host);
  weather.SetRegion(500, 8066);
  ASSERT_EQ(weather.GetWeatherCount(), 1u);
  // 8003 comes before 8066 in the searched list and names the same layout.
  EXPECT_EQ(weather.GetWeatherCode(), 8003);
  EXPECT_EQ(weather.GetDominantWeatherCode(), 8003);
}

TEST(WeatherListTest, AThirdWeatherDropsTheOlderAndRestartsTheBlend) {
  FakeHost host;
  FakeLayout a("a");
  FakeLayout b("b");
  FakeLayout c("c");
  WeatherManager weather(0, host);
  weather.AddLayout(1, &a, kLayoutKindWeather);
  weather.Update(FrameTicks{});
  weather.AddLayout(2, &b, kLayoutKindWeather);
  weather.Update(Frames(100));
  EXPECT_GT(weather.GetTransitionElapsed().seconds, 0u);
  weather.AddLayout(3, &c, kLayoutKindWeather);
  ASSERT_EQ(weather.GetWeatherCount(), 2u);
  EXPECT_EQ(weather.GetEntry(0).layout, &b);
  EXPECT_EQ(weather.GetEntry(1).layout, &c);
  EXPECT_EQ(weather.GetTransitionElapsed(), WeatherTime());
  ASSERT_EQ(host.released.size(), 1u);
  EXPECT_EQ(host.released[0], &a);
  EXPECT_STREQ(weather.GetCurrentWeatherName(), "b");
  EXPECT_STREQ(weather.GetNextWeatherName(), "c");
}

TEST(WeatherListTest, APendingFirstWeatherIsKeptWhenAThirdArrives) {
  FakeHost host;
  FakeLayout a("a");
  FakeLayout b("b");
  FakeLayout c("c");
  a.ready = false;
  WeatherManager weather(0, host);
  weather.AddLayout(1, &a, kLayoutKindWeather);
  weather.AddLayout(2, &b, kLayoutKindWeather);
  weather.AddLayout(3, &c, kLayoutKindWeather);
  EXPECT_EQ(weather.GetEntry(0).layout, &a);
  EXPECT_EQ(weather.GetEntry(1).layout, &c);
}

TEST(WeatherListTest, DominantWeatherSwitchesAtHalfTheTransition) {
  FakeHost host;
  FakeLayout a("a");
  FakeLayout b("b");
  WeatherManager weather(0, host);
  weather.SetTransitionDuration(WeatherTime(100, 0.0f));
  weather.AddLayout(1, &a, kLayoutKindWeather);
  weather.AddLayout(2, &b, kLayoutKindWeather);
  weather.Update(FrameTicks{});
  weather.Update(Frames(1470));
  EXPECT_EQ(weather.GetDominantWeatherLayout(false), &a);
  weather.Update(Frames(30));
  EXPECT_EQ(weather.GetDominantWeatherLayout(false), &b);
  EXPECT_EQ(weather.GetDominantWeatherLayout(true), &a);
  EXPECT_TRUE(weather.IsWeatherLayout(&b));
}

TEST(WeatherListTest, ChangeRegionClearsWeathersAndLoadsTheSky) {
  FakeHost host;
  FakeLayout a("a");
  FakeLayout fine("fine");
  FakeLayout sky("sky");
  sky.sun = Vector{1, 2, 3, 1};
  host.knownRegion = 9;
  host.regionWeathers = {{8001, 40}};
  host.regionSky = 41;
  host.layouts[40] = &fine;
  host.layouts[41] = &sky;
  WeatherManager weather(0, host);
  EXPECT_EQ(weather.GetSunPosition().w, 1.0f);
  weather.AddLayout(1, &a, kLayoutKindWeather);
  weather.Update(FrameTicks{});
  weather.ChangeRegion(9, 8001);
  ASSERT_EQ(weather.GetWeatherCount(), 1u);
  EXPECT_EQ(weather.GetEntry(0).layout, &fine);
  EXPECT_EQ(weather.GetEntry(0).weatherCode, 8001);
  EXPECT_EQ(weather.GetSky(), &sky);
  EXPECT_EQ(weather.GetSunPosition().y, 2.0f);
  weather.ClearAll();
  EXPECT_EQ(weather.GetWeatherCount(), 0u);
  EXPECT_EQ(weather.GetSky(), nullptr);
  EXPECT_EQ(weather.GetMode(), Environment::WeatherMode::kNone);
}

TEST(WeatherListTest, LateUpdateLoadsBlocksOfTheSkyAndEveryWeather) {
  FakeHost host;
  FakeLayout a("a");
  FakeLayout sky("sky");
  WeatherManager weather(0, host);
  weather.AddLayout(1, &a, kLayoutKindWeather);
  weather.AddLayout(2, &sky, kLayoutKindSky);
  weather.Update(FrameTicks{});
  weather.LateUpdate();
  EXPECT_EQ(a.loads, 1);
  EXPECT_EQ(sky.loads, 1);
  EXPECT_EQ(a.updates, 1);
  EXPECT_EQ(sky.updates, 1);
}

}  // namespace
}  // namespace Application::Scene::Actor::Map::Environment
