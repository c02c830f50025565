// The application effect property's map part over its primary layout effect:
// bound, an effect of a weather layout starts invisible and follows the
// weather transition at its frame step; an effect of another layout keeps its
// colour; release drops the map part before the effects go. The property's
// draw-environment binding hands its effects their environment and light set.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Application/Scene/Actor/Map/LayoutSystem/TalmereVfxKind.h"
#include "src/Dw/Renderer/Context/DrawEnv.h"
#include "src/Dw/Renderer/Lighting/LightNode.h"
#include "src/Dw/Renderer/Lighting/LightSet.h"
#include "src/Dw/SceneGraph/ReferenceObject.h"
#include "src/UlkaVfx/Vek/ILeafTableNode.h"
#include "tests/Application/Scene/Actor/Map/Kinds/MapKindsDoubles.h"
#include "tests/src/Lay/Library/Kinds/KindDoubles.h"
#include "tests/src/Lay/Parvel/LayoutMemoryScope.h"

namespace Application::Scene::Actor::Map::LayoutSystem::talmere_vfx_kind_test {

namespace K = Application::Scene::Actor::Map::LayoutSystem;
namespace L = Application::Scene::Actor::Map::Layout;
namespace MapKinds = Application::Scene::Actor::Map::Kinds;
using ResourceNode = YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceNode;

struct EffectScene {
  Kinds::Test::FakeWeather weather;
  const void* key = nullptr;
};

class SceneVfx final : public K::TalmereVfxInstanceObjectProperty {
 public:
  explicit SceneVfx(EffectScene& scene) : scene_(scene) {}

 protected:
  K::VfxMapView ReadMap() override { return {&scene_.weather, scene_.key}; }

 private:
  EffectScene& scene_;
};

struct VfxKindTest : ::testing::Test {
  LayoutTesting::LayoutMemoryScope memory;
  KindDoubles::ServicesScope services;
  YORB::Ulka::Engine::Dw::SceneGraph::Held<ResourceNode> instance{new ResourceNode()};
  YORB::Ulka::Engine::Dw::SceneGraph::Held<ResourceNode> leaf{new ResourceNode()};
  EffectScene scene;
  int outgoing = 0, incoming = 0, other = 0;
};

TEST_F(VfxKindTest, AWeatherLayoutsEffectStartsInvisibleAndFollowsTheTransition) {
  struct Case {
    const char* name;
    const void* key;
    bool weatherLayout;
    float blendedAlpha;
  };
  const Case cases[] = {{"outgoing weather", &outgoing, true, 0.25f},
                        {"incoming weather", &incoming, true, 0.75f},
                        {"a map layout", &other, false, 0.0f}};
  scene.weather.weatherLayouts = {&outgoing, &incoming};
  scene.weather.mode = 3;
  scene.weather.progress = 0.75f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scene.key = c.key;
    SceneVfx vfx(scene);
    EXPECT_FALSE(vfx.Bind()) << "no effect yet";
    EXPECT_EQ(vfx.GetMapPart(), nullptr);
    YORB::Ulka::Engine::Math::Matrix identity;
    identity.SetIdentity();
    // Making the primary effect binds the map part.
    ASSERT_TRUE(vfx.CreateEffect(instance.Get(), leaf.Get(), identity));
    KindDoubles::RecordingEffect* effect = services.services.effect.made.back();
    ASSERT_NE(vfx.GetMapPart(), nullptr);
    if (c.weatherLayout) {
      ASSERT_EQ(effect->colours.size(), 1u);
      EXPECT_EQ(effect->colours.back().w, 0.0f);
    } else {
      EXPECT_TRUE(effect->colours.empty());
    }
    vfx.UpdateGlobalTime(1);
    if (c.weatherLayout) {
      EXPECT_FLOAT_EQ(effect->colours.back().w, c.blendedAlpha);
      EXPECT_FLOAT_EQ(effect->colours.back().x, 1.0f);
    } else {
      EXPECT_TRUE(effect->colours.empty());
    }
    vfx.Release();
    EXPECT_EQ(vfx.GetMapPart(), nullptr);
  }
}

// An effect whose draw object records what it is handed.
// At its deletion it leaves the last environment it held where `lastHeld` points.
class DrawnEffect final : public KindDoubles::RecordingEffect, public MapKinds::IKindEffectDrawObject {
 public:
  explicit DrawnEffect(int* live) : RecordingEffect(live) {}
  ~DrawnEffect() override {
    if (lastHeld != nullptr) *lastHeld = environments.empty() ? nullptr : environments.back();
  }
  static inline const void** lastHeld = nullptr;
  static KindDoubles::RecordingEffect* Make(int* live) { return new DrawnEffect(live); }
  void SetDrawEnvironment(const void* environment) override { environments.push_back(environment); }
  void SetLightSet(const void* lightSet) override { lightSets.push_back(lightSet); }
  std::vector<const void*> environments;
  std::vector<const void*> lightSets;
};

// What the binding reads: the instance's own environment, the weather's
// environments by name and its lighting switch.
struct EnvironmentScene {
  L::DrawEnv* own = nullptr;
  std::map<std::string, L::DrawEnv*> weather;
  bool lighting = false;
};

class BoundVfx final : public K::TalmereVfxInstanceObjectProperty {
 public:
  BoundVfx(EffectScene& scene, EnvironmentScene& environments) : scene_(scene), environments_(environments) {}

 protected:
  K::VfxMapView ReadMap() override { return {&scene_.weather, scene_.key}; }
  L::DrawEnv* ReadInstanceDrawEnvironment() override { return environments_.own; }
  L::DrawEnv* ReadWeatherDrawEnvironment(const char* name) override {
    auto found = environments_.weather.find(name);
    return found != environments_.weather.end() ? found->second : nullptr;
  }
  bool ReadWeatherLighting() override { return environments_.lighting; }

 private:
  EffectScene& scene_;
  EnvironmentScene& environments_;
};

// Binding hands the effect its environment: the weather's of the same name
// when there is one, else its own; with weather lighting its light set is
// the map part's own, holding the weather environment's lights (none when
// the weather has no such environment), so its local lights are chosen for
// it. The map's reset takes both away; so does the release.
TEST_F(VfxKindTest, BindingHandsTheEffectItsWeatherEnvironmentAndOwnLightSet) {
  namespace R = YORB::Ulka::Engine::Dw::Renderer;
  R::DrawEnv own(true), weatherEnv(true);
  own.SetName("dwev_0");
  weatherEnv.SetName("dwev_0");
  R::LightSet weatherLights;
  R::LightNode sun, moon;
  weatherLights.AddLight(&sun, false);
  weatherLights.AddLight(&moon, false);
  weatherEnv.SetLightSet(&weatherLights);
  struct Case {
    const char* name;
    bool weatherHasIt;
    bool lighting;
    bool ownEnvironment;
    const void* environment;
    bool ownLightSet;
    std::uint32_t lights;
  };
  const Case cases[] = {
      {"the weather's environment, lit", true, true, true, &weatherEnv, true, 2},
      {"the own environment, lit", false, true, true, &own, true, 0},
      {"the weather's environment, unlit", true, false, true, &weatherEnv, false, 0},
      {"no environment of its own", true, true, false, nullptr, false, 0},
  };
  services.services.effect.maker = &DrawnEffect::Make;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EnvironmentScene environments;
    environments.own = c.ownEnvironment ? &own : nullptr;
    if (c.weatherHasIt) environments.weather["dwev_0"] = &weatherEnv;
    environments.lighting = c.lighting;
    scene.key = &other;
    BoundVfx vfx(scene, environments);
    YORB::Ulka::Engine::Math::Matrix identity;
    identity.SetIdentity();
    ASSERT_TRUE(vfx.CreateEffect(instance.Get(), leaf.Get(), identity));
    auto* effect = dynamic_cast<DrawnEffect*>(services.services.effect.made.back());
    ASSERT_NE(effect, nullptr);
    ASSERT_NE(vfx.GetMapPart(), nullptr);
    const void* handed = effect->environments.empty() ? nullptr : effect->environments.back();
    EXPECT_EQ(handed, c.environment);
    const void* lightSet = effect->lightSets.empty() ? nullptr : effect->lightSets.back();
    if (c.ownLightSet) {
      EXPECT_EQ(lightSet, &vfx.GetMapPart()->GetOwnLightSet());
      EXPECT_TRUE(vfx.GetMapPart()->IsOwnLightSetBound());
      EXPECT_EQ(vfx.GetMapPart()->GetOwnLightSet().GetLightCount(), c.lights);
      EXPECT_EQ(vfx.GetLightSetMode(), L::TalmereDrawEnvInterface::kOwnLightSet);
    } else {
      EXPECT_EQ(lightSet, nullptr);
      EXPECT_FALSE(vfx.GetMapPart()->IsOwnLightSetBound());
    }
    // The map's reset when the weather goes: its own environment, no light set.
    vfx.ApplyDrawEnvironment(true);
    EXPECT_EQ(effect->environments.back(), environments.own);
    EXPECT_EQ(effect->lightSets.back(), nullptr);
    EXPECT_EQ(vfx.GetWeatherDrawEnvironment(), nullptr);
    EXPECT_FALSE(vfx.GetMapPart()->IsOwnLightSetBound());
    // Applied again, then released: the effect goes holding no environment.
    vfx.ApplyDrawEnvironment(false);
    const void* held = &own;
    DrawnEffect::lastHeld = &held;
    vfx.Release();
    DrawnEffect::lastHeld = nullptr;
    EXPECT_EQ(vfx.GetMapPart(), nullptr);
    EXPECT_EQ(held, nullptr);
  }
  services.services.effect.maker = nullptr;
}

// The block's range management: the range record is made once the block is
// ready, from the resource's box placed at the block; the effect is hidden
// while the focus lies beyond far + bias from that box and shown again when
// it comes back.
class RangeVfx final : public K::TalmereVfxInstanceObjectProperty {
 public:
  K::VfxRangeView range;

 protected:
  K::VfxMapView ReadMap() override { return {}; }
  K::VfxRangeView ReadRange() override { return range; }
};

TEST_F(VfxKindTest, AnEffectOutOfItsRangeIsHiddenAndShownWhenItComesBack) {
  RangeVfx vfx;
  YORB::Ulka::Engine::Math::Matrix identity;
  identity.SetIdentity();
  ASSERT_TRUE(vfx.CreateEffect(instance.Get(), leaf.Get(), identity));
  vfx.SetVisible(true);
  MapKinds::EffectResourceDistances reported;
  reported.localBox = {{-1, -1, -1, 1}, {1, 1, 1, 1}};
  vfx.range.reported = reported;  // near and far 0: far is the layout's
  vfx.range.blockOrigin = {100, 0, 0, 0};
  vfx.range.layouts = {8192, 50.0f, 128.0f};
  vfx.range.hasFocus = true;
  vfx.range.radiusBias = 16.0f;
  vfx.range.focus = {1000, 0, 0, 1};

  EXPECT_FALSE(vfx.UpdateRangeVisibility()) << "block not ready: no record";
  EXPECT_TRUE(vfx.IsVisible());
  vfx.range.blockReady = true;
  struct Step {
    float focusX;
    bool hidden;
  };
  // The box spans x 99..101; far 50 + bias 16 ends at 167.
  const Step steps[] = {{167.0f, false}, {167.5f, true}, {300.0f, true},
                        {120.0f, false}, {33.0f, false}, {32.5f, true}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.focusX);
    vfx.range.focus.x = step.focusX;
    EXPECT_EQ(vfx.UpdateRangeVisibility(), step.hidden);
    EXPECT_EQ(vfx.IsVisible(), !step.hidden);
  }
  ASSERT_NE(vfx.GetMapPart(), nullptr);
  ASSERT_TRUE(vfx.GetMapPart()->GetRange().has_value());
  EXPECT_EQ(vfx.GetMapPart()->GetRange()->farDistance, 50.0f);
  EXPECT_EQ(vfx.GetMapPart()->GetRange()->box.minimum.x, 99.0f);
  vfx.Release();
}

// The resource's report: the box of the instance's item from the bound
// effect-instance table's placement query, the kept distances; nothing when
// the resource is no leaf table or has no placement for the item.
class PlacedTable final : public ResourceNode, public YORB::Ulka::Engine::UlkaVfx::Vek::ILeafTableNode {
 public:
  std::vector<std::int32_t> asked;
  bool IsLeafInstanceTable() const override { return true; }
  YORB::Ulka::Engine::Common::ISceneObject::IEffect* CreateEffect(
      std::int32_t, YORB::Ulka::Engine::Vfx::IVfxObject::IEffectResolver*) override {
    return nullptr;
  }
  bool CollectLeafTableIds(std::int32_t, std::uint8_t (*)[16], std::int32_t, std::int32_t*) override {
    return false;
  }
  bool QueryLeafValues(std::int32_t item, float (&box)[2][4], float& a, float& b) override {
    asked.push_back(item);
    if (item != 7) return false;
    for (int c = 0; c < 3; ++c) {
      box[0][c] = -static_cast<float>(c + 1);
      box[1][c] = static_cast<float>(c + 1);
    }
    a = b = -1.0f;
    return true;
  }
};

TEST_F(VfxKindTest, TheBaseObjectReportsItsResourcesBoxAndKeepsTheFadeBlock) {
  K::TalmereVfxBaseObject base;
  MapKinds::EffectResourceDistances out;
  EXPECT_FALSE(base.GetDistances(7, out)) << "no resource";
  base.SetInstanceResource(instance.Get());
  EXPECT_FALSE(base.GetDistances(7, out)) << "not a leaf table";
  YORB::Ulka::Engine::Dw::SceneGraph::Held<PlacedTable> table{new PlacedTable()};
  base.SetInstanceResource(table.Get());
  EXPECT_FALSE(base.GetDistances(3, out));
  base.SetDistances(2.0f, 30.0f);
  ASSERT_TRUE(base.GetDistances(7, out));
  EXPECT_EQ(table->asked, (std::vector<std::int32_t>{3, 7}));
  EXPECT_EQ(out.localBox.minimum.z, -3.0f);
  EXPECT_EQ(out.localBox.maximum.y, 2.0f);
  EXPECT_EQ(out.nearDistance, 2.0f);
  EXPECT_EQ(out.farDistance, 30.0f);

  // A zero block on a map layout: the far fade ends at the layout's far distance.
  MapKinds::AdaptEffectFadeDistances(&base, {8192, 300.0f, 128.0f});
  MapKinds::EffectFadeBlock block;
  ASSERT_TRUE(base.GetFadeParameters(block));
  EXPECT_EQ(block.farFade.start, 300.0f);
  EXPECT_EQ(block.nearFade.start, 0.0f);
  base.SetInstanceResource(nullptr);
}

}  // namespace Application::Scene::Actor::Map::LayoutSystem::talmere_vfx_kind_test
