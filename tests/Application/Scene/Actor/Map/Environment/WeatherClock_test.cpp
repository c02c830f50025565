// The weather clock, the transition timer, the map commands and the events
// the manager reports every frame.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Application/Scene/Actor/Map/Environment/WeatherCutState.h"
#include "Application/Scene/Actor/Map/Environment/WeatherManager.h"
#include "tests/Application/Scene/Actor/Map/Environment/WeatherDoubles.h"

namespace Application::Scene::Actor::Map::Environment {
namespace {

using Environment::Test::FakeHost;
using Environment::Test::FakeLayout;
using Environment::Test::Frames;
using Environment::Test::FrameTicks;

std::vector<std::uint8_t> CommandTime(std::uint64_t seconds, float fraction) {
  std::vector<std::uint8_t> bytes(kCommandTimeSize);
  std::memcpy(bytes.data(), &seconds, 8);
  std::memcpy(bytes.data() + 8, &fraction, 4);
  return bytes;
}

TEST(WeatherTimeTest, CarryAndSecondsOfDay) {
  struct Case {
    const char* name;
    WeatherTime start;
    float frames;
    std::uint64_t seconds;
    float fraction;
  };
  const Case cases[] = {
      {"below one second stays in the fraction", {10, 0.0f}, 29.5f, 10, 29.5f},
      {"exactly thirty carries one second", {10, 0.0f}, 30.0f, 11, 0.0f},
      {"a long step carries many seconds", {0, 12.0f}, 95.0f, 3, 17.0f},
      {"five frames at fraction 25 carry", {7, 25.0f}, 5.0f, 8, 0.0f},
  };
  for (const Case& c : cases) {
    WeatherTime t = c.start;
    t.AddFrames(c.frames);
    EXPECT_EQ(t.seconds, c.seconds) << c.name;
    EXPECT_FLOAT_EQ(t.fraction, c.fraction) << c.name;
  }
  EXPECT_EQ(WeatherTime(1, 2, 3, 4).seconds, 86400u + 2 * 3600 + 3 * 60 + 4);
  EXPECT_EQ(WeatherTime(1, 2, 3, 4).SecondsOfDay(), 2u * 3600 + 3 * 60 + 4);
  EXPECT_EQ(WeatherTime(172800, 29.0f).SecondsOfDay(), 0u);
  EXPECT_EQ(WeatherTime(86400 + 3600, 5.0f).SecondsOfDayAsFloat(), 3600.0f);
  EXPECT_TRUE(WeatherTime(10, 29.0f).IsEarlierThan(WeatherTime(11, 0.0f)));
  EXPECT_TRUE(WeatherTime(10, 1.0f).IsEarlierThan(WeatherTime(10, 2.0f)));
  EXPECT_FALSE(WeatherTime(10, 2.0f).IsEarlierThan(WeatherTime(10, 2.0f)));
}

TEST(WeatherTimeTest, CommandPayloadIsTwelveBytesAndEventsAreZeroPadded) {
  WeatherTime t;
  const auto bytes = CommandTime(123456789012ull, 7.5f);
  EXPECT_FALSE(ReadCommandTime(bytes.data(), 11, t));
  ASSERT_TRUE(ReadCommandTime(bytes.data(), bytes.size(), t));
  EXPECT_EQ(t.seconds, 123456789012ull);
  EXPECT_EQ(t.fraction, 7.5f);
  const auto event = WriteEventTime(t);
  EXPECT_EQ(std::memcmp(event.data(), bytes.data(), 12), 0);
  for (int i = 12; i < 16; ++i) EXPECT_EQ(event[static_cast<std::size_t>(i)], 0);
}

TEST(WeatherManagerClockTest, ConstructedAndSetUpValues) {
  FakeHost host;
  WeatherManager weather(7, host);
  EXPECT_EQ(weather.GetClock(), WeatherTime());
  EXPECT_EQ(weather.GetClockSpeed(), 1);
  EXPECT_FALSE(weather.IsClockRunning());
  EXPECT_EQ(weather.GetMode(), Environment::WeatherMode::kBlending);
  EXPECT_EQ(weather.GetTransitionDuration(), WeatherTime(15, 0.0f));
  EXPECT_EQ(weather.GetFixedTime(), WeatherTime());
  EXPECT_EQ(weather.GetCelestialStep(), -1);
  EXPECT_EQ(weather.GetCelestialVectorA().x, 1.0f);
  EXPECT_EQ(weather.GetCelestialVectorB().w, 1.0f);
  EXPECT_FLOAT_EQ(weather.GetCelestialFactor(), 0.2f);
  EXPECT_EQ(weather.GetWorld(), 7);

  weather.SetUpForMap();
  EXPECT_EQ(weather.GetClock().seconds, 36000u);
  EXPECT_EQ(weather.GetMode(), Environment::WeatherMode::kNone);
  // Leaving mode 3 for 0 applied the draw environments as mode 3 does.
  ASSERT_EQ(host.applied.size(), 1u);
  EXPECT_FALSE(host.applied[0]);
  EXPECT_TRUE(weather.AreLocalLightsDirty());
  ASSERT_FALSE(host.graphTime.empty());
  EXPECT_EQ(host.graphTime.back(), 36000.0f);
}

TEST(WeatherManagerClockTest, ClockAdvancesSixFrameUnitsPerRealOneTimesSpeed) {
  struct Case {
    const char* name;
    std::int32_t speed;
    bool running;
    FrameTicks elapsed;
    std::uint64_t seconds;
    float fraction;
  };
  const Case cases[] = {
      {"one frame unit adds six", 1, true, Frames(1), 100, 6.0f},
      {"five frame units add thirty and carry a second", 1, true, Frames(5), 101, 0.0f},
      {"speed three triples it", 3, true, Frames(1), 100, 18.0f},
      {"a stopped clock keeps its time", 1, false, Frames(30), 100, 0.0f},
      {"one real second at speed 1 is six clock seconds", 1, true, Frames(30), 106, 0.0f},
  };
  for (const Case& c : cases) {
    FakeHost host;
    WeatherManager weather(0, host);
    weather.SetClock(WeatherTime(100, 0.0f));
    weather.SetClockSpeed(c.speed);
    weather.SetClockRunning(c.running ? 1 : 0);
    weather.Update(c.elapsed);
    EXPECT_EQ(weather.GetClock().seconds, c.seconds) << c.name;
    EXPECT_FLOAT_EQ(weather.GetClock().fraction, c.fraction) << c.name;
    EXPECT_EQ(weather.GetPreviousClock(), WeatherTime(100, 0.0f)) << c.name;
  }
}

TEST(WeatherManagerClockTest, TransitionProgressTable) {
  struct Case {
    const char* name;
    WeatherTime duration;
    std::int64_t elapsedFrames;  // advanced with two weathers present
    float progress;
  };
  const Case cases[] = {
      {"zero duration is done at once", {0, 0.0f}, 0, 1.0f},
      {"a whole day is zero seconds of day", {86400, 0.0f}, 0, 1.0f},
      {"half of fifteen seconds", {15, 0.0f}, 225, 0.5f},
      {"fraction of the duration counts", {1, 15.0f}, 15, 15.0f / 45.0f},
      {"elapsed stops at the duration", {2, 0.0f}, 600, 1.0f},
  };
  for (const Case& c : cases) {
    FakeHost host;
    FakeLayout first("first");
    FakeLayout second("second");
    WeatherManager weather(0, host);
    weather.SetTransitionDuration(c.duration);
    weather.AddLayout(1, &first, kLayoutKindWeather);
    weather.AddLayout(2, &second, kLayoutKindWeather);
    weather.Update(FrameTicks{});  // adopts the first weather as the outputs
    if (c.elapsedFrames > 0 && weather.GetWeatherCount() == 2) weather.Update(Frames(c.elapsedFrames));
    EXPECT_FLOAT_EQ(weather.GetTransitionProgress(), c.progress) << c.name;
  }
}

TEST(WeatherManagerClockTest, ElapsedWaitsForTheIncomingTimelinesAndAShorterDurationClampsIt) {
  FakeHost host;
  FakeLayout first("first");
  FakeLayout second("second");
  second.collected = false;
  WeatherManager weather(0, host);
  weather.SetTransitionDuration(WeatherTime(100, 0.0f));
  weather.AddLayout(1, &first, kLayoutKindWeather);
  weather.AddLayout(2, &second, kLayoutKindWeather);
  weather.Update(FrameTicks{});
  weather.Update(Frames(90));
  EXPECT_EQ(weather.GetTransitionElapsed(), WeatherTime());
  second.collected = true;
  weather.Update(Frames(300));
  EXPECT_EQ(weather.GetTransitionElapsed().seconds, 10u);
  weather.SetTransitionDuration(WeatherTime(4, 3.0f));
  EXPECT_EQ(weather.GetTransitionElapsed(), WeatherTime(4, 3.0f));
}

TEST(WeatherManagerClockTest, CommandsStoreAndCheckTheirPayloads) {
  FakeHost host;
  WeatherManager weather(0, host);
  const std::int32_t one = 1;
  const std::int32_t four = 4;
  const std::uint8_t on = 1;
  const float factor = 0.75f;
  const float vector[4] = {1, 2, 3, 4};
  const auto clock = CommandTime(50000, 3.0f);
  const auto fixed = CommandTime(90000, 0.0f);
  EXPECT_TRUE(weather.HandleCommand(Environment::WeatherCommand::kSetUseFixedTime, &one, sizeof(one)));
  EXPECT_TRUE(weather.HandleCommand(Environment::WeatherCommand::kSetClock, clock.data(), clock.size()));
  EXPECT_TRUE(weather.HandleCommand(Environment::WeatherCommand::kSetFixedTime, fixed.data(), fixed.size()));
  EXPECT_TRUE(weather.HandleCommand(Environment::WeatherCommand::kSetClockSpeed, &four, sizeof(four)));
  EXPECT_TRUE(weather.HandleCommand(Environment::WeatherCommand::kSetClockRunning, &on, sizeof(on)));
  EXPECT_TRUE(weather.HandleCommand(Environment::WeatherCommand::kSetCelestialStep, &four, sizeof(four)));
  EXPECT_TRUE(
      weather.HandleCommand(Environment::WeatherCommand::kSetCelestialVectorA, vector, sizeof(vector)));
  EXPECT_TRUE(
      weather.HandleCommand(Environment::WeatherCommand::kSetCelestialVectorB, vector, sizeof(vector)));
  EXPECT_TRUE(
      weather.HandleCommand(Environment::WeatherCommand::kSetCelestialFactor, &factor, sizeof(factor)));
  EXPECT_FALSE(weather.HandleCommand(Environment::WeatherCommand::kSetClock, clock.data(), 8));
  EXPECT_FALSE(weather.HandleCommand(Environment::WeatherCommand::kSetCelestialVectorA, vector, 12));
  EXPECT_FALSE(weather.HandleCommand(42, &one, sizeof(one)));

  EXPECT_EQ(weather.GetClock(), WeatherTime(50000, 3.0f));
  EXPECT_EQ(weather.GetPreviousClock(), WeatherTime(50000, 3.0f));
  EXPECT_EQ(weather.GetLightingTime(), WeatherTime(90000, 0.0f));
  EXPECT_FLOAT_EQ(weather.GetTimeOfDayFraction(), 3600.0f / 86400.0f);
  EXPECT_EQ(weather.GetClockSpeed(), 4);
  EXPECT_TRUE(weather.IsClockRunning());
  EXPECT_EQ(weather.GetCelestialStep(), 4);
  EXPECT_EQ(weather.GetCelestialVectorB().z, 3.0f);
  // Command 107 is the celestial factor; the clips read it as the speed.
  EXPECT_EQ(weather.GetSpeed(), 0.75f);
  EXPECT_EQ(weather.GetDayOverride(), 4);
  EXPECT_EQ(weather.GetSkyVector(0).w, 4.0f);
  EXPECT_EQ(host.graphTime, (std::vector<float>{50000.0f, 3600.0f}));
  EXPECT_EQ(host.graphSpeed, (std::vector<std::int32_t>{4}));
}

TEST(WeatherManagerClockTest, EventsAreSentEveryFrameInOrderWithTheirSizes) {
  FakeHost host;
  FakeLayout first("weather_day");
  WeatherManager weather(0, host);
  weather.AddLayout(5, &first, kLayoutKindWeather);
  weather.SetClock(WeatherTime(1234, 0.0f));
  weather.Update(FrameTicks{});
  const std::vector<std::pair<std::int32_t, std::size_t>> expected = {
      {84, 16}, {88, 4},   {90, 4},   {92, 1},   {94, 1},   {96, 16}, {98, 16},
      {100, 4}, {101, 64}, {102, 64}, {104, 16}, {106, 16}, {108, 4}};
  ASSERT_EQ(host.events.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(host.events[i].kind, expected[i].first) << i;
    EXPECT_EQ(host.events[i].bytes.size(), expected[i].second) << i;
  }
  std::uint64_t seconds = 0;
  std::memcpy(&seconds, host.events[0].bytes.data(), 8);
  EXPECT_EQ(seconds, 1234u);
  EXPECT_STREQ(reinterpret_cast<const char*>(host.events[8].bytes.data()), "weather_day");
  EXPECT_EQ(host.events[9].bytes[0], 0);
}

TEST(WeatherManagerClockTest, LongWeatherNamesAreCutToTheSixtyFourByteField) {
  FakeHost host;
  const std::string longName(100, 'w');
  FakeLayout first(longName);
  WeatherManager weather(0, host);
  weather.AddLayout(5, &first, kLayoutKindWeather);
  EXPECT_EQ(std::string(weather.GetCurrentWeatherName()), longName.substr(0, 63));
}

TEST(WeatherManagerClockTest, ModeTable) {
  struct Case {
    const char* name;
    int weathers;
    std::int32_t request;
    std::int32_t stored;
  };
  const Case cases[] = {
      {"no weather stores 0", 0, 1, 0},
      {"two with one weather stores 1", 1, 2, 1},
      {"three with one weather stays 3", 1, 3, 3},
      {"two weathers keep 2", 2, 2, 2},
  };
  for (const Case& c : cases) {
    FakeHost host;
    FakeLayout a("a");
    FakeLayout b("b");
    WeatherManager weather(0, host);
    if (c.weathers >= 1) weather.AddLayout(1, &a, kLayoutKindWeather);
    if (c.weathers >= 2) weather.AddLayout(2, &b, kLayoutKindWeather);
    weather.SetMode(c.request);
    EXPECT_EQ(weather.GetMode(), c.stored) << c.name;
  }
}

}  // namespace
}  // namespace Application::Scene::Actor::Map::Environment

namespace Application::Scene::Actor::Map::Environment {
namespace {

TEST(WeatherCutStateTest, ClockRecordRoundTripsAndKeepsTheLaterClock) {
  FakeHost host;
  WeatherManager weather(0, host);
  weather.SetClock(WeatherTime(5000, 12.5f));
  WeatherCutState cut(weather);
  const auto saved = cut.GetClock();
  EXPECT_EQ(saved.seconds, 5000);
  cut.SetClock({100, 0, 0});
  EXPECT_EQ(weather.GetClock().seconds, 100u);
  EXPECT_EQ(cut.GetLatestClock(), WeatherTime(5000, 12.5f));
  cut.SetClock(saved);
  EXPECT_EQ(weather.GetClock(), WeatherTime(5000, 12.5f));
  cut.SetFlag(3);
  cut.SetHold(1);
  cut.SetRunning(false);
  EXPECT_EQ(cut.GetFlag(), 3);
  EXPECT_EQ(cut.GetHold(), 1u);
  EXPECT_FALSE(cut.IsRunning());
}

}  // namespace
}  // namespace Application::Scene::Actor::Map::Environment
