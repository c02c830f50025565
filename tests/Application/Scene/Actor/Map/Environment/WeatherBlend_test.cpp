// Two written weathers blending over fifteen seconds: every output against
// a double-precision evaluation of old + (new - old) x, the stepped flags,
// the outputs bound to each other, and the records of a weather layout.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Application/Scene/Actor/Map/Environment/WeatherLayoutStates.h"
#include "Application/Scene/Actor/Map/Environment/WeatherManager.h"
#include "tests/Application/Scene/Actor/Map/Environment/WeatherDoubles.h"

namespace Application::Scene::Actor::Map::Environment {

namespace Renderer = YORB::Ulka::Engine::Dw::Renderer;
namespace {

using Environment::Test::FakeHost;
using Environment::Test::FakeLayout;
using Environment::Test::Frames;
using Environment::Test::FrameTicks;

double Lerp(double oldValue, double newValue, double x) {
  return oldValue + (newValue - oldValue) * x;
}

// Entry k of the record gets near distance base * 10 + k, so that every
// output shows which entry it was blended from.
void MarkEntries(FakeLayout& layout, const char* name, float base) {
  const DrawEnvRecord* record = layout.Records().FindDrawEnvironmentRecord(name);
  ASSERT_NE(record, nullptr);
  for (int k = 0; k < kDrawEnvEntries; ++k) {
    record->Entry(k)->GetFog(0)->nearDistance = base * 10.0f + static_cast<float>(k);
  }
}

struct Weathers {
  FakeHost host;
  FakeLayout day{"weather_day"};
  FakeLayout night{"weather_night"};
  WeatherManager weather{0, host};

  Weathers() {
    day.AddDrawEnv("dwev_0_field", 1.0f, 2, 1);
    day.AddDrawEnv("dwev_1_cave", 2.0f, 2, 1);
    night.AddDrawEnv("dwev_0_field", 5.0f, 2, 2);
    night.AddDrawEnv("dwev_1_cave", 7.0f, 2, 2);
    day.Collect();
    night.Collect();
    MarkEntries(day, "dwev_0_field", 1.0f);
    MarkEntries(night, "dwev_0_field", 5.0f);
  }
};

TEST(WeatherBlendTest, TwoWeathersBlendForFifteenSecondsAgainstADoubleReference) {
  Weathers w;
  w.weather.AddLayout(1, &w.day, kLayoutKindWeather);
  w.weather.Update(Frames(1));
  Renderer::DrawEnv* out0 = w.weather.FindDrawEnvironment("dwev_0_field", 0, nullptr);
  ASSERT_NE(out0, nullptr);
  // One weather blends with itself: the outputs follow it.
  EXPECT_EQ(out0->GetFog(0)->nearDistance, 10.0f);
  w.weather.AddLayout(2, &w.night, kLayoutKindWeather);
  ASSERT_EQ(w.weather.GetMode(), Environment::WeatherMode::kBlending);

  int frames = 0;
  while (w.weather.GetWeatherCount() == 2 && frames < 1000) {
    const double x = w.weather.GetTransitionProgress();
    w.weather.Update(Frames(1));
    ++frames;
    if (w.weather.GetWeatherCount() != 2) break;
    for (int k = 0; k < kDrawEnvEntries; ++k) {
      const Renderer::DrawEnv* out = w.weather.FindDrawEnvironment("dwev_0_field", k, nullptr);
      const int entry = k < 3 ? k : k - 3;
      const double expected = Lerp(10.0 + entry, 50.0 + entry, x);
      EXPECT_NEAR(out->GetFog(0)->nearDistance, expected, 1e-4) << "frame " << frames << " output " << k;
      EXPECT_NEAR(out->GetFogBlock()->header[2], Lerp(3.0, 7.0, x), 1e-5) << frames;
      EXPECT_NEAR(out->GetVerticalFogMidColor()->y, Lerp(3.0, 7.0, x), 1e-5) << frames;
      EXPECT_EQ(out->GetFlags(), x < 0.5 ? 1 : 2) << frames;
    }
    const Weather::LightNode* sun = w.weather.GetOutputs().FindLight("sun", 1);
    ASSERT_NE(sun, nullptr);
    // The light triple of a name comes from the first draw environment
    // that has it ("dwev_0_field", intensity 1 and 5).
    EXPECT_NEAR(sun->GetIntensity(), Lerp(1.0, 5.0, x), 1e-5) << frames;
  }
  // Fifteen seconds are 450 frame units; the frame that sees progress 1
  // drops the old weather and blends the new one with itself.
  EXPECT_EQ(frames, 451);
  ASSERT_EQ(w.weather.GetWeatherCount(), 1u);
  EXPECT_EQ(w.weather.GetEntry(0).layout, &w.night);
  EXPECT_EQ(w.host.released.back(), &w.day);
  EXPECT_EQ(w.weather.GetMode(), Environment::WeatherMode::kSingle);
  EXPECT_EQ(w.weather.FindDrawEnvironment("dwev_0_field", 0, nullptr), out0);
  EXPECT_EQ(out0->GetFog(0)->nearDistance, 50.0f);
  EXPECT_EQ(out0->GetFlags(), 2);
}

TEST(WeatherBlendTest, SteppedValuesSwitchAtExactlyHalf) {
  struct Case {
    const char* name;
    std::int64_t frames;  // of 3000
    std::uint8_t flags;
  };
  const Case cases[] = {{"0.49 keeps the old", 1470, 1}, {"0.5 takes the new", 1500, 2}};
  for (const Case& c : cases) {
    Weathers w;
    w.weather.SetTransitionDuration(WeatherTime(100, 0.0f));
    w.weather.AddLayout(1, &w.day, kLayoutKindWeather);
    w.weather.AddLayout(2, &w.night, kLayoutKindWeather);
    w.weather.Update(FrameTicks{});
    w.weather.Update(Frames(c.frames));
    w.weather.Update(FrameTicks{});
    EXPECT_EQ(w.weather.FindDrawEnvironment("dwev_1_cave", 0, nullptr)->GetFlags(), c.flags) << c.name;
  }
}

TEST(WeatherBlendTest, AWeatherStillLoadingIsDrawnAsTheOther) {
  Weathers w;
  w.night.ready = false;
  w.weather.AddLayout(1, &w.day, kLayoutKindWeather);
  w.weather.AddLayout(2, &w.night, kLayoutKindWeather);
  w.weather.Update(FrameTicks{});
  w.weather.Update(Frames(200));
  w.weather.Update(FrameTicks{});
  EXPECT_GT(w.weather.GetTransitionProgress(), 0.4f);
  EXPECT_EQ(w.weather.FindDrawEnvironment("dwev_0_field", 1, nullptr)->GetFog(0)->nearDistance, 11.0f);
}

TEST(WeatherBlendTest, OutputsAreBuiltOnceFromTheFirstReadyLayout) {
  Weathers w;
  w.day.ready = false;
  w.weather.AddLayout(1, &w.day, kLayoutKindWeather);
  w.weather.Update(FrameTicks{});
  EXPECT_TRUE(w.weather.GetOutputs().IsEmpty());
  EXPECT_EQ(w.weather.GetPendingLayout(), &w.day);
  w.day.ready = true;
  w.weather.Update(FrameTicks{});
  EXPECT_EQ(w.weather.GetPendingLayout(), nullptr);
  EXPECT_EQ(w.weather.GetOutputs().GetDrawEnvironments().size(), 2u);
  // Looked up in a weather layout itself, the record's own entry answers.
  const DrawEnvRecord* own = w.day.Records().FindDrawEnvironmentRecord("dwev_1_cave");
  EXPECT_EQ(w.weather.FindDrawEnvironment("dwev_1_cave", 2, &w.day), own->Entry(2));
  EXPECT_EQ(w.weather.FindSourceDrawEnvironment("dwev_1_cave"), own->source);
  EXPECT_EQ(w.weather.FindDrawEnvironment("missing", 0, nullptr), nullptr);
  EXPECT_EQ(w.weather.FindDrawEnvironment("dwev_1_cave", 5, nullptr), nullptr);
}

TEST(WeatherBlendTest, OutputsAreBoundToTheirOwnLightsAndLightSets) {
  FakeLayout layout("weather");
  Renderer::DrawEnv& env = layout.AddDrawEnv("dwev_0_a", 1.0f);
  Renderer::LightNode lamp;
  lamp.SetName("lamp");
  Renderer::LightSet set;
  set.SetName("set0");
  set.AddLight(&lamp, false);
  env.SetLightSet(&set);
  layout.Collect();
  ASSERT_EQ(layout.Records().GetLightSets().size(), 1u);
  ASSERT_EQ(layout.Records().GetLights().count("lamp"), 1u);

  WeatherOutputs outputs;
  outputs.Build(layout.Records());
  outputs.Bind();
  const auto& record = outputs.GetDrawEnvironments().at("dwev_0_a");
  for (int k = 0; k < kDrawEnvEntries; ++k) {
    const int lightIndex = kOutputLightIndex[static_cast<std::size_t>(k)];
    const Weather::DrawEnv& out = *record.outputs[static_cast<std::size_t>(k)];
    ASSERT_NE(out.GetLightSet(), nullptr) << k;
    ASSERT_EQ(out.GetLightSet()->GetLightCount(), 1u) << k;
    EXPECT_EQ(out.GetLightSet()->GetLight(0), outputs.FindLight("lamp", lightIndex)) << k;
    ASSERT_EQ(out.GetLightEnv()->GetLightCount(1), 1u) << k;
    EXPECT_EQ(out.GetLightEnv()->GetLight(1, 0), outputs.FindLight("sun", lightIndex)) << k;
  }
  EXPECT_NE(outputs.FindLight("lamp", 0), &lamp);
  outputs.Clear();
  EXPECT_TRUE(outputs.IsEmpty());
}

TEST(WeatherLayoutRecordsTest, CopiesLightClipsAndFogSetters) {
  FakeLayout layout("weather");
  Renderer::DrawEnv& a = layout.AddDrawEnv("dwev_0_a", 1.0f, 3);
  Renderer::DrawEnv& b = layout.AddDrawEnv("dwev_0_b", 2.0f, 3);
  Renderer::LightSet shared;
  shared.SetName("shared");
  a.SetLightSet(&shared);
  b.SetLightSet(&shared);
  layout.Collect();
  // Two draw environments sharing one light set share one triple.
  ASSERT_EQ(layout.Records().GetLightSets().size(), 1u);
  const auto& triple = layout.Records().GetLightSets().at("shared");
  const DrawEnvRecord* record = layout.Records().FindDrawEnvironmentRecord("dwev_0_b");
  EXPECT_EQ(record->copies[0]->GetLightSet(), triple.cloneA.get());
  EXPECT_EQ(record->copies[1]->GetLightSet(), triple.cloneB.get());
  EXPECT_EQ(record->copies[2]->GetLightSet(), &shared);
  EXPECT_EQ(record->copies[3]->GetLightSet(), triple.cloneA.get());

  Renderer::LightNode second;
  Renderer::LightNode third;
  layout.Records().RegisterLightClip("sun", &second, &third);
  EXPECT_EQ(layout.Records().GetLights().at("sun").lights[1], &second);
  EXPECT_EQ(record->copies[0]->GetLightEnv()->GetLight(1, 0), &second);
  EXPECT_EQ(record->copies[1]->GetLightEnv()->GetLight(1, 0), &third);

  Renderer::DrawEnvFog fogA{};
  fogA.nearDistance = 123.0f;
  Renderer::DrawEnvFog fogB{};
  fogB.nearDistance = 456.0f;
  layout.Records().SetFogForDrawEnvironment("dwev_0_a", fogA, fogB);
  const DrawEnvRecord* ra = layout.Records().FindDrawEnvironmentRecord("dwev_0_a");
  for (int k = 1; k <= 4; ++k) EXPECT_EQ(ra->Entry(k)->GetFogCount(), 1) << k;
  EXPECT_EQ(ra->Entry(1)->GetFog(0)->nearDistance, 123.0f);
  EXPECT_EQ(ra->Entry(2)->GetFog(0)->nearDistance, 456.0f);
  EXPECT_EQ(ra->Entry(3)->GetFog(0)->nearDistance, a.GetFog(0)->nearDistance);
  EXPECT_EQ(ra->Entry(4)->GetFog(0)->nearDistance, 123.0f);
  layout.Records().OnTimelinesPositioned();
  EXPECT_EQ(ra->Entry(1)->GetFogCount(), 3);
  EXPECT_EQ(ra->Entry(1)->GetFog(0)->nearDistance, a.GetFog(0)->nearDistance);
}

class SphereClip : public IWeatherClip {
 public:
  explicit SphereClip(float base) {
    for (std::size_t i = 0; i < kCelestialFloats; ++i) source[i] = base + static_cast<float>(i);
  }
  const char* GetClassName() const override { return "LayTalmereCelestialSphereExClip"; }
  const char* GetName() const override { return "sphere"; }
  Renderer::LightNode* GetTargetLight() const override { return nullptr; }
  Renderer::LightNode* GetSecondLight() const override { return nullptr; }
  Renderer::LightNode* GetThirdLight() const override { return nullptr; }
  std::int32_t GetFirstNumber() const override { return 0; }
  std::int32_t GetSecondNumber() const override { return 0; }
  const char* GetFourthKey() const override { return ""; }
  const float* GetCelestialSource() const override { return source; }
  float* GetCelestialDrawn() override { return drawn; }
  bool GetExAlphaValue(Environment::Test::Vector& out) const override {
    out = Environment::Test::Vector{source[0], source[1], source[2], source[3]};
    return true;
  }
  float source[kCelestialFloats] = {};
  float drawn[kCelestialFloats] = {};
};

TEST(WeatherBlendTest, TheNewCelestialSphereIsDrawnWithTheLerpOfBothSources) {
  Weathers w;
  SphereClip daySphere(0.0f);
  SphereClip nightSphere(100.0f);
  w.day.celestial = &daySphere;
  w.night.celestial = &nightSphere;
  w.weather.SetTransitionDuration(WeatherTime(10, 0.0f));
  w.weather.AddLayout(1, &w.day, kLayoutKindWeather);
  w.weather.AddLayout(2, &w.night, kLayoutKindWeather);
  w.weather.Update(FrameTicks{});
  w.weather.Update(Frames(75));
  const double x = w.weather.GetTransitionProgress();
  w.weather.Update(FrameTicks{});
  for (std::size_t i = 0; i < kCelestialFloats; ++i) {
    EXPECT_NEAR(nightSphere.drawn[i], Lerp(0.0 + i, 100.0 + i, x), 1e-4) << i;
  }
  EXPECT_EQ(daySphere.drawn[5], 0.0f);
}

TEST(WeatherBlendTest, ExtraAlphaClipsOfBothWeathersReachTheSkyBlended) {
  Weathers w;
  FakeLayout sky("sky");
  SphereClip dayAlpha(0.0f);
  SphereClip nightAlpha(8.0f);
  w.day.exAlpha["sky_cloud"] = &dayAlpha;
  w.night.exAlpha["sky_cloud"] = &nightAlpha;
  w.night.exAlpha["night_only"] = &nightAlpha;
  w.weather.SetTransitionDuration(WeatherTime(10, 0.0f));
  w.weather.AddLayout(1, &w.day, kLayoutKindWeather);
  w.weather.AddLayout(2, &w.night, kLayoutKindWeather);
  w.weather.Update(FrameTicks{});
  EXPECT_TRUE(sky.appliedExAlpha.empty());  // nothing without a sky
  w.weather.AddLayout(3, &sky, kLayoutKindSky);
  w.weather.Update(Frames(60));
  const double x = w.weather.GetTransitionProgress();
  w.weather.Update(FrameTicks{});
  ASSERT_EQ(sky.appliedExAlpha.size(), 1u);
  const auto& value = sky.appliedExAlpha.at("sky_cloud");
  EXPECT_NEAR(value.x, Lerp(0.0, 8.0, x), 1e-5);
  EXPECT_NEAR(value.w, Lerp(3.0, 11.0, x), 1e-5);
}

TEST(WeatherBlendTest, MaterialClipValuesBlendIntoTheManagersTable) {
  FakeHost host;
  WeatherManager weather(0, host);
  Weather::LayoutValues day, night;
  const char* name = "mat_water";
  day[1][2][name][3] = Vector{0, 10, 20, 30};
  night[1][2][name][3] = Vector{4, 14, 24, 34};
  night[1][2][name][9] = Vector{1, 1, 1, 1};  // only one side: skipped
  Weather::BlendMaterialClips(weather, night, day, 0.25f);
  Vector out{};
  ASSERT_TRUE(weather.GetLayoutValue(1, 2, "mat_water", 3, out));
  EXPECT_NEAR(out.y, Lerp(10.0, 14.0, 0.25), 1e-6);
  EXPECT_FALSE(weather.GetLayoutValue(1, 2, "mat_water", 9, out));
}

// A material clip holding one value.
class MaterialClip : public IWeatherClip {
 public:
  explicit MaterialClip(const Vector& value) : value_(value) {}
  const char* GetClassName() const override { return "LayTalmereMaterial2Clip"; }
  const char* GetName() const override { return "mat_water"; }
  Renderer::LightNode* GetTargetLight() const override { return nullptr; }
  Renderer::LightNode* GetSecondLight() const override { return nullptr; }
  Renderer::LightNode* GetThirdLight() const override { return nullptr; }
  std::int32_t GetFirstNumber() const override { return 1; }
  std::int32_t GetSecondNumber() const override { return 2; }
  const char* GetFourthKey() const override { return "waterParam"; }
  const float* GetCelestialSource() const override { return nullptr; }
  float* GetCelestialDrawn() override { return nullptr; }
  bool GetExAlphaValue(Vector&) const override { return false; }
  bool GetMaterialValue(Vector& out) const override {
    out = value_;
    return true;
  }

 private:
  Vector value_;
};

// The manager's blend step reads both weathers' material clips by their
// keys (target, group, group name, parameter base name): a key both have is
// blended with the frame's progress and handed to the map's material
// managers, a key only one has is not.
using ColourKey = std::tuple<std::int32_t, std::int32_t, std::string, std::string>;

TEST(WeatherBlendTest, TheBlendStepBlendsTheWeathersMaterialClipsByKey) {
  Weathers w;
  MaterialClip dayWater(Vector{0, 10, 20, 30});
  MaterialClip nightWater(Vector{4, 14, 24, 34});
  MaterialClip nightOnly(Vector{1, 1, 1, 1});
  w.day.materials[{1, 2, "mat_water", "waterParam"}] = &dayWater;
  w.night.materials[{1, 2, "mat_water", "waterParam"}] = &nightWater;
  w.night.materials[{1, 2, "mat_water", "foamParam"}] = &nightOnly;
  w.weather.AddLayout(1, &w.day, kLayoutKindWeather);
  w.weather.Update(Frames(1));
  w.weather.AddLayout(2, &w.night, kLayoutKindWeather);
  const ColourKey water{1, 2, "mat_water", "waterParam"};
  for (int frame = 0; frame < 40; ++frame) {
    const double x = w.weather.GetTransitionProgress();
    w.weather.Update(Frames(1));
    ASSERT_EQ(w.host.colours.count(water), 1u) << frame;
    const Vector& out = w.host.colours.at(water);
    EXPECT_NEAR(out.x, Lerp(0.0, 4.0, x), 1e-5) << frame;
    EXPECT_NEAR(out.y, Lerp(10.0, 14.0, x), 1e-5) << frame;
    EXPECT_NEAR(out.z, Lerp(20.0, 24.0, x), 1e-5) << frame;
    EXPECT_NEAR(out.w, Lerp(30.0, 34.0, x), 1e-5) << frame;
    EXPECT_EQ(w.host.colours.count(ColourKey{1, 2, "mat_water", "foamParam"}), 0u);
  }
  w.weather.RemoveAllWeather();
}

// The clips are paired once per weather change; a clip registered later
// (the tables grow) is paired on the next frame.
TEST(WeatherBlendTest, MaterialClipsRegisteredLaterArePairedOnTheNextFrame) {
  Weathers w;
  MaterialClip dayWater(Vector{0, 10, 20, 30});
  MaterialClip nightWater(Vector{4, 14, 24, 34});
  MaterialClip dayMoss(Vector{1, 1, 1, 1});
  MaterialClip nightMoss(Vector{3, 5, 7, 9});
  w.day.materials[{1, 2, "mat_water", "waterParam"}] = &dayWater;
  w.night.materials[{1, 2, "mat_water", "waterParam"}] = &nightWater;
  w.weather.AddLayout(1, &w.day, kLayoutKindWeather);
  w.weather.Update(Frames(1));
  w.weather.AddLayout(2, &w.night, kLayoutKindWeather);
  w.weather.Update(Frames(1));
  const ColourKey moss{0, 4, "mat_moss", "mossParam"};
  EXPECT_EQ(w.host.colours.count(moss), 0u);
  w.day.materials[{0, 4, "mat_moss", "mossParam"}] = &dayMoss;
  w.night.materials[{0, 4, "mat_moss", "mossParam"}] = &nightMoss;
  const double x = w.weather.GetTransitionProgress();
  w.weather.Update(Frames(1));
  ASSERT_EQ(w.host.colours.count(moss), 1u);
  EXPECT_NEAR(w.host.colours.at(moss).y, Lerp(1.0, 5.0, x), 1e-5);
  EXPECT_NEAR(w.host.colours.at(moss).w, Lerp(1.0, 9.0, x), 1e-5);
  const ColourKey water{1, 2, "mat_water", "waterParam"};
  ASSERT_EQ(w.host.colours.count(water), 1u);
  EXPECT_NEAR(w.host.colours.at(water).x, Lerp(0.0, 4.0, x), 1e-5);
  w.weather.RemoveAllWeather();
}

TEST(WeatherBlendTest, RecordsRebuiltOrWeathersReplacedArePairedAnew) {
  Weathers w;
  FakeLayout third("weather_rain");
  third.AddDrawEnv("dwev_0_field", 9.0f, 2, 2);
  third.Collect();
  MarkEntries(third, "dwev_0_field", 9.0f);
  w.weather.SetTransitionDuration(WeatherTime(0, 0.0f));  // every blend ends at once
  w.weather.AddLayout(1, &w.day, kLayoutKindWeather);
  w.weather.Update(FrameTicks{});
  w.weather.AddLayout(2, &w.night, kLayoutKindWeather);
  w.weather.Update(FrameTicks{});
  EXPECT_EQ(w.weather.FindDrawEnvironment("dwev_0_field", 1, nullptr)->GetFog(0)->nearDistance, 51.0f);
  // The night's records rebuilt (new copies): the blend reads the new ones.
  w.night.Collect();
  MarkEntries(w.night, "dwev_0_field", 6.0f);
  w.weather.Update(FrameTicks{});
  EXPECT_EQ(w.weather.FindDrawEnvironment("dwev_0_field", 1, nullptr)->GetFog(0)->nearDistance, 61.0f);
  w.weather.AddLayout(3, &third, kLayoutKindWeather);
  w.weather.Update(FrameTicks{});
  EXPECT_EQ(w.weather.FindDrawEnvironment("dwev_0_field", 1, nullptr)->GetFog(0)->nearDistance, 91.0f);
  // The entries go while their layouts are still there, as the map releases them.
  w.weather.RemoveAllWeather();
}

// The blend keeps, per output light, the two lights it is blended from; a
// light clip registered after the weathers were paired stands in for the
// copies' lights from the next frame on.
TEST(WeatherBlendTest, ALightClipRegisteredAfterPairingIsBlendedFromTheNextFrame) {
  Weathers w;
  w.weather.SetTransitionDuration(WeatherTime(0, 0.0f));  // every blend ends at once
  w.weather.AddLayout(1, &w.day, kLayoutKindWeather);
  w.weather.Update(FrameTicks{});
  w.weather.AddLayout(2, &w.night, kLayoutKindWeather);
  w.weather.Update(FrameTicks{});
  const WeatherOutputs& outputs = w.weather.GetOutputs();
  for (int k = 0; k < 3; ++k) {
    ASSERT_NE(outputs.FindLight("sun", k), nullptr) << k;
    EXPECT_EQ(outputs.FindLight("sun", k)->GetIntensity(), 5.0f) << k;
  }
  Renderer::LightNode second;
  Renderer::LightNode third;
  second.SetIntensity(8.0f);
  third.SetIntensity(9.0f);
  w.night.Records().RegisterLightClip("sun", &second, &third);
  w.weather.Update(FrameTicks{});
  EXPECT_EQ(outputs.FindLight("sun", 0)->GetIntensity(), 5.0f);
  EXPECT_EQ(outputs.FindLight("sun", 1)->GetIntensity(), 8.0f);
  EXPECT_EQ(outputs.FindLight("sun", 2)->GetIntensity(), 9.0f);
  w.weather.RemoveAllWeather();
}

}  // namespace
}  // namespace Application::Scene::Actor::Map::Environment
