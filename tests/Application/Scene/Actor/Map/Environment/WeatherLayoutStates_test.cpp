// A weather layout's states: time lines gathered once the load ends, clips
// registered by class name, every clip set to the frame of the time of day.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Application/Scene/Actor/Map/Environment/WeatherLayoutClipTarget.h"
#include "Application/Scene/Actor/Map/Environment/WeatherLayoutStates.h"
#include "tests/Application/Scene/Actor/Map/Environment/WeatherDoubles.h"

namespace Application::Scene::Actor::Map::Environment {

namespace Renderer = YORB::Ulka::Engine::Dw::Renderer;
namespace {

class FakeClip : public IWeatherClip {
 public:
  FakeClip(const char* className, const char* name) : className_(className), name_(name) {}
  const char* GetClassName() const override { return className_.c_str(); }
  const char* GetName() const override { return name_.c_str(); }
  Renderer::LightNode* GetTargetLight() const override { return target; }
  Renderer::LightNode* GetSecondLight() const override { return second; }
  Renderer::LightNode* GetThirdLight() const override { return third; }
  std::int32_t GetFirstNumber() const override { return 1; }
  std::int32_t GetSecondNumber() const override { return 2; }
  const char* GetFourthKey() const override { return "glowParam"; }
  const float* GetCelestialSource() const override { return nullptr; }
  float* GetCelestialDrawn() override { return nullptr; }
  bool GetExAlphaValue(Environment::Test::Vector&) const override { return false; }
  Renderer::LightNode* target = nullptr;
  Renderer::LightNode* second = nullptr;
  Renderer::LightNode* third = nullptr;

 private:
  std::string className_;
  std::string name_;
};

class FakeTimeline : public IWeatherTimeline {
 public:
  explicit FakeTimeline(std::int32_t frames) : frames_(frames) {}
  void SetLoop(bool on) override { loop = on; }
  void SetPlaySpeed(float s) override { speed = s; }
  void Play(std::int32_t from, std::int32_t to) override {
    playFrom = from;
    playTo = to;
  }
  std::int32_t GetFrameCount() const override { return frames_; }
  void SetClipsFrame(std::int32_t f) override { frame = f; }
  std::int32_t GetClipCount() const override { return static_cast<std::int32_t>(clips.size()); }
  IWeatherClip* GetClip(std::int32_t i) override { return clips[static_cast<std::size_t>(i)]; }
  bool loop = false;
  float speed = -1.0f;
  std::int32_t playFrom = -2, playTo = -2, frame = -1;
  std::vector<IWeatherClip*> clips;

 private:
  std::int32_t frames_;
};

class FakeOwner : public IWeatherLayoutOwner {
 public:
  bool IsBusy() const override { return busy; }
  std::vector<IWeatherTimeline*> FindTimelines() override { return timelines; }
  void CollectWeatherObjects() override { ++collects; }
  float GetTimeOfDayFraction() const override { return fraction; }
  void OnClipsRegistered() override { ++registered; }
  void OnTimelinesPositioned() override { ++positioned; }
  bool busy = false;
  std::vector<IWeatherTimeline*> timelines;
  float fraction = 0.5f;
  int collects = 0, registered = 0, positioned = 0;
};

TEST(WeatherLayoutStatesTest, StatesAndTimeOfDayPositioning) {
  FakeOwner owner;
  FakeTimeline day(601);
  FakeTimeline shortLine(7);
  owner.timelines = {&day, &shortLine};
  owner.busy = true;
  WeatherLayoutRecords records;
  WeatherLayoutStates states(owner, &records);
  for (int i = 0; i < 5; ++i) states.Update();
  // A layout whose load never ends is never positioned.
  EXPECT_EQ(states.GetState(), WeatherLayoutStates::kWaitingForLoad);
  EXPECT_EQ(day.frame, -1);
  owner.busy = false;
  states.Update();
  EXPECT_EQ(states.GetState(), WeatherLayoutStates::kGatherTimelines);
  EXPECT_EQ(day.frame, -1);
  states.Update();
  EXPECT_TRUE(states.AreTimelinesCollected());
  EXPECT_EQ(owner.collects, 1);
  EXPECT_TRUE(day.loop);
  EXPECT_EQ(day.speed, 0.0f);
  EXPECT_EQ(day.playFrom, 0);
  EXPECT_EQ(day.playTo, -1);
  // 0.5 of 601 frames is frame 300.
  EXPECT_EQ(day.frame, 300);
  EXPECT_EQ(shortLine.frame, 3);
  states.Update();
  EXPECT_TRUE(states.AreClipsRegistered());
  EXPECT_EQ(owner.registered, 1);
  owner.fraction = 0.999f;
  states.Update();
  EXPECT_EQ(states.GetState(), WeatherLayoutStates::kRunning);
  EXPECT_EQ(day.frame, 600);
  EXPECT_EQ(owner.positioned, 3);
  EXPECT_EQ(owner.collects, 1);
  EXPECT_EQ(owner.registered, 1);
}

TEST(WeatherLayoutStatesTest, ClipsAreSortedByClassName) {
  Environment::Test::FakeLayout layout("weather");
  layout.AddDrawEnv("dwev_0_a", 1.0f);
  layout.Collect();
  FakeOwner owner;
  WeatherLayoutStates states(owner, &layout.Records());
  Renderer::LightNode sun;
  sun.SetName("sun");
  Renderer::LightNode second, third;
  second.SetColor(Environment::Test::Vector{0.5f, 0.5f, 0.5f, 1});
  sun.SetIntensity(7.0f);
  FakeClip light("LayTalmereDirectionalLightClip", "l");
  light.target = &sun;
  light.second = &second;
  light.third = &third;
  FakeClip noTarget("LayTalmerePointLightClip", "p");
  FakeClip celestial("LayTalmereCelestialSphereExClip", "c");
  FakeClip alpha("LayTalmereExAlphaClip", "sky_cloud");
  FakeClip material("LayTalmereMaterial2Clip", "mat");
  FakeClip envMap("LayEnvMapClip", "cube_set");
  FakeClip other("LayTalmereFogClip", "f");
  for (FakeClip* clip : {&light, &noTarget, &celestial, &alpha, &material, &envMap, &other}) {
    states.RegisterClip(*clip);
  }
  EXPECT_EQ(states.GetLightClips().size(), 1u);
  EXPECT_EQ(states.GetLightClips().at("sun"), &light);
  EXPECT_EQ(layout.Records().GetLights().at("sun").lights[1], &second);
  EXPECT_EQ(states.GetCelestialSphereClip(), &celestial);
  EXPECT_EQ(states.GetExAlphaClips().count("sky_cloud"), 1u);
  EXPECT_EQ(states.GetMaterialClips().count({1, 2, "mat", "glowParam"}), 1u);
  EXPECT_EQ(states.GetEnvMapClips().count("cube_set"), 1u);
  states.SyncLightClip("sun");
  EXPECT_EQ(second.GetIntensity(), 7.0f);
  EXPECT_EQ(second.GetColor().x, 0.5f);
  EXPECT_EQ(third.GetIntensity(), 7.0f);
}

TEST(WeatherLayoutClipTargetTest, FogBiasBlocksBecomeTheCopiesFogsAndTheLockIsHeld) {
  Environment::Test::FakeLayout layout("weather");
  layout.AddDrawEnv("dwev_0_a", 1.0f, 3);
  layout.Collect();
  FakeOwner owner;
  WeatherLayoutStates states(owner, &layout.Records());
  WeatherLayoutClipTarget target(layout.Records(), states, nullptr);
  Application::Scene::Cut::Clip::FogBiasBlock chara, vfx;
  for (std::size_t i = 0; i < Application::Scene::Cut::Clip::FogBiasBlock::kValues; ++i) {
    chara.values[i] = static_cast<float>(i);
    vfx.values[i] = 100.0f + static_cast<float>(i);
  }
  target.SetFogBias("dwev_0_a", chara, vfx);
  const DrawEnvRecord* record = layout.Records().FindDrawEnvironmentRecord("dwev_0_a");
  const Renderer::DrawEnvFog& first = *record->Entry(1)->GetFog(0);
  EXPECT_EQ(first.colour.w, 3.0f);
  EXPECT_EQ(first.nearDistance, 4.0f);
  EXPECT_EQ(first.parameter, 6.0f);
  EXPECT_EQ(first.direction.z, 10.0f);
  EXPECT_EQ(record->Entry(2)->GetFog(0)->farDistance, 105.0f);
  EXPECT_EQ(record->Entry(4)->GetFog(0)->farDistance, 5.0f);
  EXPECT_FALSE(target.IsLightLocked());
  target.SetLightLock(1);
  EXPECT_TRUE(target.IsLightLocked());
  EXPECT_EQ(target.GetLayoutManager(), nullptr);
}

}  // namespace
}  // namespace Application::Scene::Actor::Map::Environment
