// The application effect property's map part over its primary layout effect:
// bound, an effect of a weather layout starts invisible and follows the
// weather transition at its frame step; an effect of another layout keeps its
// colour; release drops the map part before the effects go.

#include <gtest/gtest.h>

#include "Application/Scene/Actor/Map/LayoutSystem/TalmereVfxKind.h"
#include "src/Dw/SceneGraph/ReferenceObject.h"
#include "tests/Application/Scene/Actor/MapKinds/MapKindsDoubles.h"
#include "tests/src/Lay/Library/Kinds/KindDoubles.h"
#include "tests/src/Lay/Parvel/LayoutMemoryScope.h"

namespace talmere_vfx_kind_test {

namespace K = Application::Scene::Actor::Map::Layout::Kinds;
namespace L = Application::Scene::Actor::Map::Layout;
using ResourceNode = YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceNode;

struct EffectScene {
  MapKindsTest::FakeWeather weather;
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

}  // namespace talmere_vfx_kind_test
