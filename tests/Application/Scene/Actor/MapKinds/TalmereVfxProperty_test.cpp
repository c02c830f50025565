#include "Application/Scene/Actor/MapKinds/TalmereVfxProperty.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/Application/Scene/Actor/MapKinds/MapKindsDoubles.h"

namespace {

namespace K = Application::Scene::Actor::Map::Layout;
using MapKindsTest::FakeWeather;

class ColourLog final : public K::IKindEffect {
 public:
  std::vector<K::KindVector> colours;
  void SetColor(const K::KindVector& c) override { colours.push_back(c); }
  float Alpha() const { return colours.back().w; }
};

struct VfxFixture : ::testing::Test {
  FakeWeather weather;
  int outgoing = 0;
  int incoming = 0;
  int mapLayout = 0;
  ColourLog first;
  ColourLog second;
  VfxFixture() { weather.weatherLayouts = {&outgoing, &incoming}; }
};

TEST_F(VfxFixture, WeatherEffectsStartHiddenAndFollowTheTransition) {
  K::TalmereVfxInstanceObjectProperty out("rain_cbind_a", &outgoing, &first);
  K::TalmereVfxInstanceObjectProperty in("snow_cbind_b", &incoming, &second);
  out.ApplyInitialAlpha(&weather);
  in.ApplyInitialAlpha(&weather);
  EXPECT_EQ(first.Alpha(), 0.0f);
  EXPECT_EQ(second.Alpha(), 0.0f);
  EXPECT_EQ(first.colours.back().x, 1.0f);

  struct Step {
    std::int32_t mode;
    float progress;
    float outAlpha;
    float inAlpha;
  };
  const Step steps[] = {
      {3, 0.0f, 1.0f, 0.0f}, {3, 0.5f, 0.5f, 0.5f}, {3, 0.75f, 0.25f, 0.75f}, {1, 0.75f, 1.0f, 1.0f}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.progress);
    weather.mode = s.mode;
    weather.progress = s.progress;
    out.UpdateWeatherAlpha(&weather);
    in.UpdateWeatherAlpha(&weather);
    EXPECT_FLOAT_EQ(first.Alpha(), s.outAlpha);
    EXPECT_FLOAT_EQ(second.Alpha(), s.inAlpha);
  }
}

TEST_F(VfxFixture, InteriorBoundEffectsFollowTheInteriorFadeAndOthersKeepTheirColour) {
  K::TalmereVfxInstanceObjectProperty bound("lamp_cbind_1", &incoming, &first);
  K::TalmereVfxInstanceObjectProperty plain("lamp_1", &incoming, &second);
  EXPECT_TRUE(bound.NeedsGlobalTimeUpdate());
  EXPECT_FALSE(plain.NeedsGlobalTimeUpdate());
  weather.mode = 1;
  weather.interiorFade = 0.0f;  // indoors
  bound.UpdateWeatherAlpha(&weather);
  plain.UpdateWeatherAlpha(&weather);
  EXPECT_EQ(first.Alpha(), 0.0f);
  EXPECT_EQ(second.Alpha(), 1.0f);
  weather.interiorFade = 0.4f;
  bound.UpdateWeatherAlpha(&weather);
  EXPECT_FLOAT_EQ(first.Alpha(), 0.4f);

  ColourLog mapColours;
  K::TalmereVfxInstanceObjectProperty map("torch_cbind_", &mapLayout, &mapColours);
  map.ApplyInitialAlpha(&weather);
  map.UpdateWeatherAlpha(&weather);
  EXPECT_TRUE(mapColours.colours.empty());
  K::TalmereVfxInstanceObjectProperty noEffect("x", &incoming, nullptr);
  noEffect.ApplyInitialAlpha(&weather);
  noEffect.UpdateWeatherAlpha(&weather);
  noEffect.UpdateWeatherAlpha(nullptr);
}

TEST(EffectRange, RulesByLayoutKind) {
  struct Case {
    const char* name;
    std::int32_t kind;
    float reportedNear, reportedFar;
    float ownFar, currentFar;
    float near, far;
  };
  const Case cases[] = {
      {"field: far 0 takes own far", 8192, 0, 0, 300, 900, 0, 300},
      {"field: far limited by own far", 8192, 5, 500, 300, 900, 5, 300},
      {"field: far within own far", 8192, 5, 200, 300, 900, 5, 200},
      {"town: near kept even beyond", 8193, 400, 200, 300, 900, 400, 200},
      {"low layout: near 0 takes current far", 4096, 0, 2000, 300, 900, 900, 2000},
      {"low layout: near limited by current far", 4096, 1500, 2000, 300, 900, 900, 2000},
      {"low layout: far reported as is", 4096, 100, 0, 300, 900, 100, 0},
      {"negative reports store 0", 8192, -5, -1, 300, 900, 0, 0},
      {"low layout negative near", 4096, -5, 10, 300, 900, 0, 10},
      {"absent layout default", 8195, 0, 0, 128, 128, 0, 128},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    K::EffectResourceDistances reported;
    reported.nearDistance = c.reportedNear;
    reported.farDistance = c.reportedFar;
    const K::EffectRangeRecord r = K::MakeEffectRangeRecord(reported, {}, {c.kind, c.ownFar, c.currentFar});
    EXPECT_EQ(r.nearDistance, c.near);
    EXPECT_EQ(r.farDistance, c.far);
  }
}

TEST(EffectRange, CullingByCameraDistanceToTheBox) {
  K::EffectBox box{{-1, -1, -1, 1}, {1, 1, 1, 1}};
  const double diagonal = std::sqrt(12.0);
  K::TalmereVfxInstanceObjectProperty p("fx", nullptr, nullptr);
  EXPECT_FALSE(p.HasRangeLimits(std::nullopt, box, {}));  // block not ready: nothing yet
  EXPECT_FALSE(p.IsOutOfRange({1000, 0, 0, 1}, 0));
  K::EffectResourceDistances reported;
  reported.nearDistance = 10;
  reported.farDistance = 50;
  ASSERT_TRUE(p.HasRangeLimits(reported, box, {8192, 300, 300}));
  struct Case {
    K::KindVector camera;
    float bias;
    bool out;
  };
  const Case cases[] = {
      {{51, 0, 0, 1}, 0, false},     // gap 50: at far
      {{51.5f, 0, 0, 1}, 0, true},   // gap 50.5
      {{51.5f, 0, 0, 1}, 1, false},  // bias widens
      {{0, 0, 0, 1}, 0, true},       // inside the box: 10 > 0 + diagonal
      {{static_cast<float>(11 - diagonal), 0, 0, 1}, 0, false},
      {{0, 0, 0, 1}, 10, false},  // near - bias = 0
  };
  for (const Case& c : cases)
    EXPECT_EQ(p.IsOutOfRange(c.camera, c.bias), c.out) << c.camera.x << " " << c.bias;

  K::TalmereVfxInstanceObjectProperty unlimited("fx", nullptr, nullptr);
  K::EffectResourceDistances zero;
  EXPECT_FALSE(unlimited.HasRangeLimits(zero, box, {4096, 300, 0}));
  EXPECT_FALSE(unlimited.IsOutOfRange({1e6f, 0, 0, 1}, 0));
  EXPECT_FALSE(unlimited.IsOutOfRange({0, 0, 0, 1}, 0));
}

}  // namespace
