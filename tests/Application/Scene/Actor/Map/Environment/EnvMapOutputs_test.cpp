// The weather's environment-map outputs: one target per described texture
// of a clip's first list, the draw environments' 32 slots bound to the
// first matching array, and every target rendered each frame from the two
// weathers' clips with the progress and the clips' own weights.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Application/Scene/Actor/Map/Environment/WeatherManager.h"
#include "Application/Scene/Actor/Map/Environment/WeatherOutputs.h"
#include "src/Dw/SceneGraph/ResourceUid.h"
#include "tests/Application/Scene/Actor/Map/Environment/WeatherDoubles.h"

namespace Application::Scene::Actor::Map::Environment {

namespace Renderer = YORB::Ulka::Engine::Dw::Renderer;
namespace {

using Environment::Test::FakeHost;
using Environment::Test::FakeLayout;
using Environment::Test::Frames;
using Environment::Test::FrameTicks;
using Uid = YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceUid;

Uid IdOf(std::uint32_t n) {
  return Uid::Set(n, 0, 0, 1);
}

// An environment-map clip: `textures` in each list, `descriptors` ids
// starting at `firstId`.
class EnvMapClip : public IWeatherClip {
 public:
  EnvMapClip(std::size_t textures, std::size_t descriptors, std::uint32_t firstId, float weight)
      : weight_(weight) {
    for (int list = 0; list < 2; ++list)
      for (std::size_t i = 0; i < textures; ++i)
        lists_[list].push_back(std::make_unique<Renderer::TextureResourceNode>());
    for (std::size_t i = 0; i < descriptors; ++i)
      ids_.push_back(IdOf(firstId + static_cast<std::uint32_t>(i)));
  }
  const char* GetClassName() const override { return "LayEnvMapClip"; }
  const char* GetName() const override { return "set"; }
  Renderer::LightNode* GetTargetLight() const override { return nullptr; }
  Renderer::LightNode* GetSecondLight() const override { return nullptr; }
  Renderer::LightNode* GetThirdLight() const override { return nullptr; }
  std::int32_t GetFirstNumber() const override { return 0; }
  std::int32_t GetSecondNumber() const override { return 0; }
  const char* GetFourthKey() const override { return ""; }
  const float* GetCelestialSource() const override { return nullptr; }
  float* GetCelestialDrawn() override { return nullptr; }
  bool GetExAlphaValue(Vector&) const override { return false; }
  std::size_t GetEnvMapTextureCount(int list) const override { return lists_[list].size(); }
  Renderer::TextureResourceNode* GetEnvMapTexture(int list, std::size_t i) const override {
    return i < lists_[list].size() ? lists_[list][i].get() : nullptr;
  }
  std::size_t GetEnvMapDescriptorCount() const override { return ids_.size(); }
  const ResourceUid* GetEnvMapDescriptor(std::size_t i) const override {
    return i < ids_.size() ? &ids_[i] : nullptr;
  }
  float GetEnvMapWeight() const override { return weight_; }

 private:
  std::vector<std::unique_ptr<Renderer::TextureResourceNode>> lists_[2];
  std::vector<Uid> ids_;
  float weight_;
};

std::unique_ptr<Renderer::TextureResourceNode> PlainTarget(const Renderer::TextureResourceNode&) {
  return std::make_unique<Renderer::TextureResourceNode>();
}

struct Render {
  float w1, w2, w3;
};
std::vector<Render> g_renders;
void RecordRender(BaseTexture*, BaseTexture*, BaseTexture*, BaseTexture*, BaseTexture*, float w1, float w2,
                  float w3) {
  g_renders.push_back({w1, w2, w3});
}

TEST(EnvMapOutputsTest, OneTargetPerDescribedTextureIdentifiedByItsDescriptor) {
  EnvMapClip clip(3, 2, 10, 0.5f);
  WeatherOutputs outputs;
  outputs.BuildEnvironmentMaps({{"set", &clip}}, &PlainTarget);
  const auto& table = outputs.GetEnvironmentMaps();
  ASSERT_EQ(table.count("set"), 1u);
  ASSERT_EQ(table.at("set").size(), 2u);
  for (std::uint32_t i = 0; i < 2; ++i) {
    ASSERT_NE(table.at("set")[i], nullptr);
    EXPECT_EQ(std::memcmp(table.at("set")[i]->GetResourceId().bytes, IdOf(10 + i).bytes, Uid::kSize), 0) << i;
  }
  outputs.Clear();
  EXPECT_TRUE(outputs.IsEmpty());
}

TEST(EnvMapOutputsTest, SlotsTakeTheFirstArrayMatchingEveryFilledSlot) {
  // Array "a" knows ids 10 and 11, array "b" ids 20, 21 and 22.
  EnvMapClip a(2, 2, 10, 0.0f);
  EnvMapClip b(3, 3, 20, 0.0f);
  WeatherOutputs outputs;
  outputs.BuildEnvironmentMaps({{"a", &a}, {"b", &b}}, &PlainTarget);
  const auto& table = outputs.GetEnvironmentMaps();
  struct Case {
    const char* name;
    std::vector<std::pair<int, std::uint32_t>> slots;  // slot, id
    const char* taken;                                 // null: the slots stay
  };
  const Case cases[] = {{"slots of a", {{0, 10}, {1, 11}}, "a"},
                        {"slot 1 of b only", {{1, 21}}, "b"},
                        {"an id of neither", {{0, 10}, {1, 99}}, nullptr},
                        {"a slot past a's length falls to b", {{2, 22}}, "b"},
                        {"a slot past every array", {{5, 10}}, nullptr},
                        {"no filled slot takes the first array", {}, "a"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Weather::DrawEnv env;
    std::vector<std::unique_ptr<Renderer::TextureResourceNode>> own;
    for (const auto& [slot, id] : c.slots) {
      own.push_back(std::make_unique<Renderer::TextureResourceNode>());
      own.back()->SetResourceId(IdOf(id));
      env.SetCubeMap(slot, own.back().get());
    }
    outputs.BindEnvironmentMapSlots(env);
    if (c.taken == nullptr) {
      for (std::size_t i = 0; i < c.slots.size(); ++i)
        EXPECT_EQ(env.GetCubeMap(c.slots[i].first), own[i].get());
      continue;
    }
    const auto& array = table.at(c.taken);
    for (std::size_t j = 0; j < array.size(); ++j)
      EXPECT_EQ(env.GetCubeMap(static_cast<int>(j)), array[j].get()) << j;
  }
}

// Through the manager: the first ready weather's clips give the targets,
// the outputs' slots take them, and every frame renders each target from
// both weathers with the progress and the clips' own weights.
TEST(EnvMapOutputsTest, TheManagerBuildsBindsAndRendersTheEnvironmentMaps) {
  FakeHost host;
  FakeLayout day("day");
  FakeLayout night("night");
  Renderer::DrawEnv& dayEnv = day.AddDrawEnv("dwev_0_a", 1.0f);
  night.AddDrawEnv("dwev_0_a", 2.0f);
  Renderer::TextureResourceNode ownMap;
  ownMap.SetResourceId(IdOf(10));
  dayEnv.SetCubeMap(0, &ownMap);
  day.Collect();
  night.Collect();
  EnvMapClip dayClip(2, 2, 10, 0.25f);
  EnvMapClip nightClip(2, 2, 10, 0.75f);
  day.envMaps["set"] = &dayClip;
  night.envMaps["set"] = &nightClip;
  WeatherManager weather(0, host);
  weather.SetEnvMapDevice(&PlainTarget, &RecordRender);
  weather.AddLayout(1, &day, kLayoutKindWeather);
  g_renders.clear();
  weather.Update(Frames(1));
  const auto& table = weather.GetOutputs().GetEnvironmentMaps();
  ASSERT_EQ(table.at("set").size(), 2u);
  for (int k = 0; k < kDrawEnvEntries; ++k)
    EXPECT_EQ(weather.FindDrawEnvironment("dwev_0_a", k, nullptr)->GetCubeMap(0), table.at("set")[0].get())
        << k;
  // One weather: both ends are the day (its progress stays 0).
  ASSERT_EQ(g_renders.size(), 2u);
  EXPECT_EQ(g_renders[0].w1, 0.0f);
  EXPECT_EQ(g_renders[0].w2, 0.25f);
  EXPECT_EQ(g_renders[0].w3, 0.25f);

  weather.AddLayout(2, &night, kLayoutKindWeather);
  for (int frame = 0; frame < 3; ++frame) {
    const float progress = weather.GetTransitionProgress();
    g_renders.clear();
    weather.Update(Frames(1));
    ASSERT_EQ(g_renders.size(), 2u);
    EXPECT_EQ(g_renders[1].w1, progress) << frame;
    EXPECT_EQ(g_renders[1].w2, 0.75f);  // the incoming weather's own weight
    EXPECT_EQ(g_renders[1].w3, 0.25f);
  }
  EXPECT_GT(weather.GetTransitionProgress(), 0.0f);
  weather.RemoveAllWeather();
  EXPECT_TRUE(weather.GetOutputs().GetEnvironmentMaps().empty());
}

// The outputs are cloned from the first weather, cube-map slots and all;
// when that weather goes, its textures go with it, and the slots take the
// staying weather's instead of pointing at them.
TEST(EnvMapOutputsTest, SlotsOfAGoingWeatherTakeTheStayingWeathersTextures) {
  FakeHost host;
  FakeLayout day("day");
  FakeLayout night("night");
  Renderer::DrawEnv& dayEnv = day.AddDrawEnv("dwev_0_a", 1.0f);
  Renderer::DrawEnv& nightEnv = night.AddDrawEnv("dwev_0_a", 2.0f);
  Renderer::TextureResourceNode dayMap, nightMap, ownMap;
  dayEnv.SetCubeMap(3, &dayMap);
  nightEnv.SetCubeMap(3, &nightMap);
  day.Collect();
  night.Collect();
  WeatherManager weather(0, host);
  WeatherTime second(1, 0.0f);
  weather.SetTransitionDuration(second);
  weather.AddLayout(1, &day, kLayoutKindWeather);
  weather.Update(Frames(1));
  for (int k = 0; k < kDrawEnvEntries; ++k)
    ASSERT_EQ(weather.FindDrawEnvironment("dwev_0_a", k, nullptr)->GetCubeMap(3), &dayMap) << k;
  // A slot set by someone else is left alone.
  weather.FindDrawEnvironment("dwev_0_a", 4, nullptr)->SetCubeMap(5, &ownMap);
  weather.AddLayout(2, &night, kLayoutKindWeather);
  for (int frame = 0; frame < 60 && weather.GetWeatherCount() == 2; ++frame) weather.Update(Frames(1));
  ASSERT_EQ(weather.GetWeatherCount(), 1u);
  for (int k = 0; k < kDrawEnvEntries; ++k)
    EXPECT_EQ(weather.FindDrawEnvironment("dwev_0_a", k, nullptr)->GetCubeMap(3), &nightMap) << k;
  EXPECT_EQ(weather.FindDrawEnvironment("dwev_0_a", 4, nullptr)->GetCubeMap(5), &ownMap);
  weather.RemoveAllWeather();
}

}  // namespace
}  // namespace Application::Scene::Actor::Map::Environment
