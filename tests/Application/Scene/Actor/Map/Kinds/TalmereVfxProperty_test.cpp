#include "Application/Scene/Actor/Map/Kinds/TalmereVfxProperty.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/Application/Scene/Actor/Map/Kinds/MapKindsDoubles.h"

namespace {

namespace K = Application::Scene::Actor::Map::Kinds;
using Application::Scene::Actor::Map::Kinds::Test::FakeWeather;

class DrawLog final : public K::IKindEffectDrawObject {
 public:
  std::vector<const void*> environments;
  std::vector<const void*> lightSets;
  void SetDrawEnvironment(const void* e) override { environments.push_back(e); }
  void SetLightSet(const void* l) override { lightSets.push_back(l); }
};

class ColourLog final : public K::IKindEffect {
 public:
  std::vector<K::KindVector> colours;
  std::vector<std::uint32_t> options;
  DrawLog* draw = nullptr;
  void SetColor(const K::KindVector& c) override { colours.push_back(c); }
  void SetOption(std::uint32_t o) override { options.push_back(o); }
  K::IKindEffectDrawObject* GetDrawObject() override { return draw; }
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

// The fade block fitted by layout kind, against the rule worked in double
// precision: the low layout's near fade starts where the current layout's
// far distance ends, other layouts' far fades end within their own.
TEST(EffectFadeBlock, FittedByLayoutKindAsATable) {
  struct Case {
    const char* name;
    std::int32_t kind;
    K::EffectFadeTriple nearFade;
    K::EffectFadeTriple farFade;
    bool changed;
  };
  const float ownFar = 300.0f;
  const float currentFar = 900.0f;
  const Case cases[] = {
      {"weather layout kept", 0, {0, 4, 1}, {0, 10, 2}, false},
      {"sky layout kept", 1, {0, 4, 1}, {500, 10, 2}, false},
      {"map: far 0 takes the layout's far", 8192, {0, 4, 1}, {0, 10, 2}, true},
      {"map: far fade ending beyond is pulled in", 8192, {0, 0, 0}, {296, 10, 2}, true},
      {"map: far fade ending exactly at far kept", 8192, {0, 0, 0}, {293, 10, 2}, false},
      {"map: far fade inside kept", 8193, {7, 0, 0}, {100, 10, 2}, false},
      {"low: near 0 starts at the current far", 4096, {0, 4, 1}, {0, 10, 2}, true},
      {"low: near fade starting inside is pushed out", 4096, {800, 4, 1}, {0, 0, 0}, true},
      {"low: near fade starting beyond kept", 4096, {910, 4, 1}, {0, 0, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    K::EffectFadeBlock block{c.nearFade, c.farFade};
    EXPECT_EQ(K::FitEffectFadeBlock(block, {c.kind, ownFar, currentFar}), c.changed);
    double nearStart = c.nearFade.start;
    double farStart = c.farFade.start;
    if (c.kind == 4096) {
      const double n = c.nearFade.start, w = c.nearFade.width, o = c.nearFade.offset;
      if (n == 0.0 || currentFar > n - w / 2 + o) nearStart = w / 2 + currentFar - o;
    } else if (c.kind != 0 && c.kind != 1) {
      const double f = c.farFade.start, w = c.farFade.width, o = c.farFade.offset;
      if (f == 0.0 || f + w / 2 + o > ownFar) farStart = ownFar - w / 2 - o;
    }
    EXPECT_FLOAT_EQ(block.nearFade.start, static_cast<float>(nearStart));
    EXPECT_FLOAT_EQ(block.farFade.start, static_cast<float>(farStart));
    // Widths and offsets are never changed.
    EXPECT_EQ(block.nearFade.width, c.nearFade.width);
    EXPECT_EQ(block.farFade.offset, c.farFade.offset);
  }
}

class FadeResource final : public K::IKindEffectResource {
 public:
  bool hasBlock = true;
  bool reports = true;
  K::EffectFadeBlock block;
  int writes = 0;
  std::vector<std::uint32_t> items;
  bool GetDistances(std::uint32_t item, K::EffectResourceDistances& out) const override {
    const_cast<FadeResource*>(this)->items.push_back(item);
    out.localBox = {{-1, -2, -3, 1}, {1, 2, 3, 1}};
    out.nearDistance = 4;
    out.farDistance = 40;
    return reports;
  }
  bool GetFadeParameters(K::EffectFadeBlock& out) const override {
    out = block;
    return hasBlock;
  }
  void SetFadeParameters(const K::EffectFadeBlock& b) override {
    block = b;
    ++writes;
  }
};

TEST(EffectFadeBlock, TheResourcesBlockIsWrittenBackOnlyWhenItHasOneAndItChanged) {
  FadeResource resource;
  K::AdaptEffectFadeDistances(&resource, {8192, 300, 900});
  EXPECT_EQ(resource.writes, 1);
  EXPECT_EQ(resource.block.farFade.start, 300.0f);
  K::AdaptEffectFadeDistances(&resource, {8192, 300, 900});  // fits now
  EXPECT_EQ(resource.writes, 1);
  K::AdaptEffectFadeDistances(&resource, {0, 10, 900});  // a weather layout's
  EXPECT_EQ(resource.writes, 1);
  resource.hasBlock = false;
  resource.block = {};
  K::AdaptEffectFadeDistances(&resource, {8192, 300, 900});
  EXPECT_EQ(resource.writes, 1);
  K::AdaptEffectFadeDistances(nullptr, {8192, 300, 900});

  const auto reported = K::ReportEffectDistances(&resource, 7);
  ASSERT_TRUE(reported.has_value());
  EXPECT_EQ(resource.items, (std::vector<std::uint32_t>{7}));
  EXPECT_EQ(reported->farDistance, 40.0f);
  EXPECT_EQ(reported->localBox.maximum.z, 3.0f);
  resource.reports = false;
  EXPECT_FALSE(K::ReportEffectDistances(&resource, 7).has_value());
  EXPECT_FALSE(K::ReportEffectDistances(nullptr, 7).has_value());
}

TEST(EffectDrawObjects, EnvironmentLightSetAndOptionReachEveryEffectThatHasADrawObject) {
  DrawLog primaryDraw, extraDraw;
  ColourLog primary, withDraw, without;
  primary.draw = &primaryDraw;
  withDraw.draw = &extraDraw;
  K::TalmereVfxInstanceObjectProperty p("fx", nullptr, &primary);
  p.AddEffect(&withDraw);
  p.AddEffect(&without);
  p.AddEffect(nullptr);
  int environment = 0, lightSet = 0;
  EXPECT_TRUE(p.SetDrawEnvironment(&environment));
  EXPECT_TRUE(p.SetLightSet(&lightSet));
  p.ApplyOption(9);
  EXPECT_EQ(primaryDraw.environments, (std::vector<const void*>{&environment}));
  EXPECT_EQ(extraDraw.environments, (std::vector<const void*>{&environment}));
  EXPECT_EQ(extraDraw.lightSets, (std::vector<const void*>{&lightSet}));
  EXPECT_EQ(p.GetRecordedLightSet(), &lightSet);
  for (const ColourLog* e : {&primary, &withDraw, &without})
    EXPECT_EQ(e->options, (std::vector<std::uint32_t>{9}));

  // Without the primary effect's draw object nothing is handed on or recorded.
  ColourLog bare;
  K::TalmereVfxInstanceObjectProperty q("fx", nullptr, &bare);
  q.AddEffect(&withDraw);
  EXPECT_FALSE(q.SetDrawEnvironment(&environment));
  EXPECT_FALSE(q.SetLightSet(&lightSet));
  EXPECT_EQ(q.GetRecordedLightSet(), nullptr);
  EXPECT_EQ(extraDraw.environments.size(), 1u);
}

class VfxInstance final : public K::IKindVfxInstance {
 public:
  bool typeSpec = true;
  bool builds = true;
  bool ownerHidden = false;
  bool visible = true;
  int adapted = 0;
  K::TalmereVfxInstanceObjectProperty* property = nullptr;
  bool GetInitTypeSpecOnResBound() const override { return typeSpec; }
  bool BuildInstance() override { return builds; }
  bool IsUnitOwnerHidden() const override { return ownerHidden; }
  void SetVisible(bool v) override { visible = v; }
  void AdaptEffectDistances() override { ++adapted; }
  K::TalmereVfxInstanceObjectProperty* GetProperty() override { return property; }
};

TEST_F(VfxFixture, BindingHidesEffectsOfHiddenUnitTreesAndSkipsUnbuiltOnes) {
  DrawLog draw;
  first.draw = &draw;
  K::TalmereVfxInstanceObjectProperty property("rain", &incoming, &first);
  VfxInstance instance;
  instance.property = &property;

  instance.builds = false;  // resources not ready
  EXPECT_FALSE(K::TalmereVfxBaseObject::OnInstanceBound(instance, &weather));
  EXPECT_EQ(instance.adapted, 0);
  EXPECT_TRUE(draw.environments.empty());
  EXPECT_TRUE(first.colours.empty());

  instance.builds = true;
  instance.ownerHidden = true;
  EXPECT_TRUE(K::TalmereVfxBaseObject::OnInstanceBound(instance, &weather));
  EXPECT_FALSE(instance.visible);
  EXPECT_EQ(instance.adapted, 1);
  EXPECT_EQ(first.Alpha(), 0.0f);  // a weather layout's effect starts invisible
  EXPECT_EQ(draw.environments, (std::vector<const void*>{nullptr}));

  K::TalmereVfxBaseObject::OnInstanceReleased(instance);
  EXPECT_EQ(draw.environments.size(), 2u);
  instance.typeSpec = false;
  K::TalmereVfxBaseObject::OnInstanceReleased(instance);
  EXPECT_EQ(draw.environments.size(), 2u);
  EXPECT_FALSE(K::TalmereVfxBaseObject::OnInstanceBound(instance, &weather));
}

}  // namespace
