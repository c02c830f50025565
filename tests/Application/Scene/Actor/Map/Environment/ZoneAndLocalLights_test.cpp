// The zone fade between outdoor and interior draw environments, the
// interior fade, and the choice of local lights.

#include <gtest/gtest.h>

#include <vector>

#include "Application/Scene/Actor/Map/Environment/WeatherManager.h"
#include "tests/Application/Scene/Actor/Map/Environment/WeatherDoubles.h"

namespace Application::Scene::Actor::Map::Environment {

namespace Renderer = YORB::Ulka::Engine::Dw::Renderer;
namespace {

using Environment::Test::FakeHost;
using Environment::Test::FakeLayout;
using Environment::Test::Frames;
using Environment::Test::FrameTicks;
using Environment::Test::Vector;

struct ZoneWorld {
  FakeHost host;
  FakeLayout layout{"weather"};
  WeatherManager weather{0, host};
  ZoneWorld() {
    layout.AddDrawEnv("dwev_0_town", 1.0f, 2, 1);
    layout.AddDrawEnv("dwev_1_house", 3.0f, 2, 1);
    layout.Collect();
    weather.AddLayout(1, &layout, kLayoutKindWeather);
    weather.Update(FrameTicks{});
  }
};

TEST(ZoneFadeTest, EnteringAnInteriorFadesItsFogOverSixtyFrameUnits) {
  ZoneWorld w;
  w.weather.ChangeZone("dwev_1_house", "dwev_0_town");
  const ZoneFade& zone = w.weather.GetZoneFade();
  EXPECT_EQ(zone.GetDirection(), ZoneFade::kIntoInterior);
  EXPECT_EQ(zone.GetCurrentZoneName(), "dwev_0_town");
  EXPECT_EQ(zone.GetProgress(), 0.0f);
  EXPECT_EQ(zone.GetFadeTableCount(), 1u);
  const float before = w.weather.FindDrawEnvironment("dwev_1_house", 3, nullptr)->GetFog(0)->nearDistance;
  // Another fog for the interior's source, so that the fade has a target.
  w.layout.Records().FindDrawEnvironmentRecord("dwev_1_house")->source->GetFog(0)->nearDistance =
      before + 60.0f;
  w.weather.Update(FrameTicks{});  // output 0 takes the new source value
  w.weather.ChangeZone("dwev_1_house", "dwev_0_town");
  w.weather.Update(Frames(30));
  EXPECT_FLOAT_EQ(zone.GetProgress(), 0.5f);
  // Step 30 of 60: half-way from output 3's fog to the source's.
  EXPECT_NEAR(w.weather.FindDrawEnvironment("dwev_1_house", 3, nullptr)->GetFog(0)->nearDistance,
              before + 30.0f, 1e-4);
  w.weather.Update(Frames(30));
  EXPECT_FALSE(zone.IsRunning());
  EXPECT_EQ(zone.GetFadeTableCount(), 0u);
}

TEST(ZoneFadeTest, ChangesThatStartNoFade) {
  struct Case {
    const char* name;
    const char* newName;
    const char* oldName;
  };
  const Case cases[] = {
      {"equal names", "dwev_0_town", "dwev_0_town"},
      {"interior to interior", "dwev_1_house", "dwev_2_cellar"},
      {"outdoor zone without an output record", "dwev_0_nowhere", "dwev_1_house"},
  };
  for (const Case& c : cases) {
    ZoneWorld w;
    w.weather.ChangeZone(c.newName, c.oldName);
    EXPECT_FALSE(w.weather.GetZoneFade().IsRunning()) << c.name;
    EXPECT_EQ(w.weather.GetZoneFade().GetCurrentZoneName(), c.newName) << c.name;
  }
}

TEST(ZoneFadeTest, InteriorFadeTable) {
  struct Case {
    const char* name;
    bool interior;
    std::int64_t frames;
    float expected;  // from 1.0 after 20 outdoor frames
  };
  const Case cases[] = {
      {"ten frames inside from 1", true, 10, 0.5f},
      {"clamped at 0", true, 30, 0.0f},
      {"outdoors stays at 1", false, 5, 1.0f},
  };
  for (const Case& c : cases) {
    FakeHost host;
    WeatherManager weather(0, host);
    weather.Update(Frames(20));
    EXPECT_FLOAT_EQ(weather.GetInteriorFade(), 1.0f) << c.name;
    weather.SetInInteriorZone(c.interior);
    weather.Update(Frames(c.frames));
    EXPECT_FLOAT_EQ(weather.GetInteriorFade(), c.expected) << c.name;
  }
}

TEST(LocalLightsTest, NearestTwoOfThreeAndNamedLightsFirst) {
  Renderer::LightNode l5, l1, l3, named;
  int layout = 0;
  int block = 0;
  const std::vector<LocalLight> lights = {
      {&l5, Vector{5, 0, 0, 1}, Environment::LocalLightFlag::kOwnLayout, &layout, &block},
      {&l1, Vector{0, 1, 0, 1}, Environment::LocalLightFlag::kOwnLayout, &layout, &block},
      {&l3, Vector{0, 0, 3, 1}, Environment::LocalLightFlag::kOwnLayout, &layout, &block},
  };
  LocalLightQuery query;
  query.position = Vector{0, 0, 0, 1};
  query.layout = &layout;
  query.maximum = 2;
  Renderer::LightSet target;
  query.target = &target;
  EXPECT_EQ(SelectLocalLights(query, lights), (std::vector<Renderer::LightNode*>{&l1, &l3}));
  EXPECT_EQ(target.GetLightCount(), 2u);

  query.target = nullptr;
  query.named = {&named};
  EXPECT_EQ(SelectLocalLights(query, lights), (std::vector<Renderer::LightNode*>{&named, &l1}));
  query.maximum = 1;
  EXPECT_EQ(SelectLocalLights(query, lights), (std::vector<Renderer::LightNode*>{&named}));
  // Equal distances keep the order the lights were registered in.
  Renderer::LightNode tieA, tieB, tieC;
  const std::vector<LocalLight> ties = {
      {&tieA, Vector{2, 0, 0, 1}, Environment::LocalLightFlag::kOwnLayout, &layout, &block},
      {&tieB, Vector{0, 2, 0, 1}, Environment::LocalLightFlag::kOwnLayout, &layout, &block},
      {&tieC, Vector{0, 0, 2, 1}, Environment::LocalLightFlag::kOwnLayout, &layout, &block},
  };
  query.named.clear();
  query.maximum = 2;
  EXPECT_EQ(SelectLocalLights(query, ties), (std::vector<Renderer::LightNode*>{&tieA, &tieB}));
  // A larger maximum still adds at most two.
  query.named.clear();
  query.maximum = 4;
  EXPECT_EQ(SelectLocalLights(query, lights).size(), 2u);
}

TEST(LocalLightsTest, FilterModes) {
  int layout = 0, otherLayout = 0, block = 0, otherBlock = 0;
  struct Case {
    const char* name;
    std::uint32_t flags;
    const void* lightLayout;
    const void* lightBlock;
    std::int32_t mode;
    bool passes;
  };
  const Case cases[] = {
      {"mode 0 own layout", Environment::LocalLightFlag::kOwnLayout, &layout, &block, 0, true},
      {"mode 3 other layout", Environment::LocalLightFlag::kOwnLayout, &otherLayout, &block, 3, false},
      {"mode 0 without bit 2", 0, &layout, &block, 0, false},
      {"skip bit wins", Environment::LocalLightFlag::kOwnLayout | Environment::LocalLightFlag::kSkip, &layout,
       &block, 0, false},
      {"mode 1 any block", Environment::LocalLightFlag::kAnyBlock, &otherLayout, &otherBlock, 1, true},
      {"mode 4 block-bound elsewhere",
       Environment::LocalLightFlag::kAnyBlock | Environment::LocalLightFlag::kOwnBlock, &layout, &otherBlock,
       4, false},
      {"mode 1 block-bound here",
       Environment::LocalLightFlag::kAnyBlock | Environment::LocalLightFlag::kOwnBlock, &layout, &block, 1,
       true},
      {"mode 2 same layout", 0, &layout, &otherBlock, 2, true},
      {"mode 2 other layout", 0, &otherLayout, &block, 2, false},
      {"unknown mode", Environment::LocalLightFlag::kOwnLayout, &layout, &block, 7, false},
  };
  for (const Case& c : cases) {
    Renderer::LightNode node;
    LocalLight light{&node, Vector{0, 0, 0, 1}, c.flags, c.lightLayout, c.lightBlock};
    LocalLightQuery query;
    query.filterMode = c.mode;
    query.layout = &layout;
    query.block = &block;
    EXPECT_EQ(PassesFilter(light, query), c.passes) << c.name;
  }
}

class RecordingClient : public ILocalLightClient {
 public:
  explicit RecordingClient(Renderer::LightSet& set) : set_(set) {}
  bool PrepareLocalLightQuery(const WeatherManager&, LocalLightQuery& query) override {
    ++calls;
    set_.ClearLights();
    query.target = &set_;
    query.position = Vector{0, 0, 0, 1};
    query.filterMode = 2;
    query.layout = this;
    query.maximum = 2;
    return true;
  }
  int calls = 0;

 private:
  Renderer::LightSet& set_;
};

TEST(LocalLightsTest, LateUpdateRefillsLitClientsWhenDirtyAndEnabled) {
  FakeHost host;
  WeatherManager weather(0, host);
  Renderer::LightSet set;
  RecordingClient client(set);
  Renderer::LightNode near, far;
  weather.AddLitClient(&client);
  weather.AddLocalLight({&far, Vector{9, 0, 0, 1}, 0, &client, nullptr});
  weather.AddLocalLight({&near, Vector{1, 0, 0, 1}, 0, &client, nullptr});
  EXPECT_TRUE(weather.AreLocalLightsDirty());
  weather.LateUpdate();
  EXPECT_EQ(client.calls, 1);
  EXPECT_FALSE(weather.AreLocalLightsDirty());
  ASSERT_EQ(set.GetLightCount(), 2u);
  EXPECT_EQ(set.GetLight(0), &near);
  weather.LateUpdate();
  EXPECT_EQ(client.calls, 1);
  // Command 93 runs the choice at once whatever its value.
  const std::uint8_t off = 0;
  weather.HandleCommand(Environment::WeatherCommand::kSetLocalLightsEnabled, &off, 1);
  EXPECT_EQ(client.calls, 2);
  weather.RemoveLocalLight(&near);
  weather.LateUpdate();
  EXPECT_EQ(client.calls, 2);
  EXPECT_TRUE(weather.AreLocalLightsDirty());
}

}  // namespace
}  // namespace Application::Scene::Actor::Map::Environment

namespace Application::Scene::Actor::Map::Environment {
namespace {

TEST(WeatherSeamsTest, TheScreenEnvironmentAndEffectViewsReachTheZoneAndTheOutputs) {
  ZoneWorld w;
  Application::Scene::Controllers::IScreenEnvWeather& screen = w.weather;
  Layout::IDrawEnvWeather& effects = w.weather;
  screen.OnDrawEnvChanged("dwev_1_house", "dwev_0_town");
  EXPECT_TRUE(w.weather.GetZoneFade().IsRunning());
  screen.SetDrawEnvEventFlag(true);
  w.weather.Update(FrameTicks{});
  EXPECT_EQ(effects.FindDrawEnv("dwev_1_house", 4, 0),
            w.weather.FindDrawEnvironment("dwev_1_house", 4, nullptr));
  EXPECT_EQ(effects.FindDrawEnv("dwev_1_house", 5, 0), nullptr);
  EXPECT_EQ(screen.FindScreenEnvReplacement("x"), nullptr);
  EXPECT_EQ(screen.GetSunPosition().w, 1.0f);
}

}  // namespace
}  // namespace Application::Scene::Actor::Map::Environment
