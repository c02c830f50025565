// Distance culling of the background actors: far and near limits, fade
// distances, the low-detail layout's rules and the layouts never culled.

#include <gtest/gtest.h>

#include "tests/Application/Scene/Actor/Map/Model/ModelDoubles.h"

namespace Application::Scene::Actor::Map::Model {
namespace {

using namespace TestDoubles;

struct Scene {
  Scene(std::uint32_t type, float z) {
    view.current = &current;
    instance.type = type;
    instance.layout = &layout;
    instance.local.m[3][2] = z;
  }
  bool Build() { return drawable.Setup(kModelNode, &instance, Identity()); }
  BgModelActor& Actor() { return *drawable.GetOwnActor(); }
  RecordingModel& Model() { return *host.models.at(0); }

  CullingView view;
  Host host{view};
  LayoutInfo layout, current;
  Instance instance;
  LayDefaultModelObject drawable{host};
};

struct DistanceCase {
  const char* name;
  std::int32_t layoutKind;
  float far, near;
  bool farOn, nearOn;
  std::int32_t loadState;
  float z;
  bool visible;
  float farFade, nearFade;  // -1: not written
};

// Camera at the origin, unit box around (0, 0, z): nearest distance z - 1,
// diagonal sqrt(12). Minimum distance 20 (low-detail 40), allowance 8, bias 16.
TEST(BgModelActorDistance, Cases) {
  const DistanceCase cases[] = {
      {"far culling off: 10000 and the allowance", 8192, 0, 0, false, false, 8, 500, true, 9972, 0.1f},
      {"far distance 50, inside the bias", 8192, 50, 0, true, false, 8, 60, true, 30, 0.1f},
      {"far distance 50, beyond it", 8192, 50, 0, true, false, 8, 70, false, 30, -1},
      {"far 0 while streaming uses the layout range", 8192, 0, 0, true, false, 8, 100, true, 100, 0.1f},
      {"far 0 while not streaming is not culled", 8192, 0, 0, true, false, 5, 100, true, 9972, 0.1f},
      {"near fade 0.05 is written as 0.1", 8192, 0, 20.05f, false, true, 8, 30, true, 9972, 0.1f},
      {"near distance 100 hides a close model", 8192, 0, 100, false, true, 8, 30, false, 9972, 80},
      {"low detail: far from the record, near from the current layout", 4096, 500, 0, true, true, 8, 400,
       true, 460, 80},
      {"low detail without far distance is not far-culled", 4096, 0, 0, true, false, 8, 400, true, 9952,
       0.1f},
  };
  for (const DistanceCase& c : cases) {
    SCOPED_TRACE(c.name);
    Scene scene(2, c.z);
    scene.layout.kind = c.layoutKind;
    scene.layout.loadState = c.loadState;
    scene.current.loadState = c.loadState;
    scene.instance.farDistance = c.far;
    scene.instance.nearDistance = c.near;
    scene.view.farOn = c.farOn;
    scene.view.nearOn = c.nearOn;
    ASSERT_TRUE(scene.Build());
    scene.Model().drawSwitch = !c.visible;
    scene.Actor().LateUpdate();
    EXPECT_EQ(scene.Model().drawSwitch, c.visible);
    EXPECT_NEAR(scene.Model().farFade, c.farFade, 1e-3);
    EXPECT_NEAR(scene.Model().nearFade, c.nearFade, 1e-3);
  }
}

TEST(BgModelActorDistance, PlateNearDistanceIsLoweredByThirtyTwoButNotBelowSixteen) {
  Scene plate(1, 10), parts(2, 10);
  plate.instance.nearDistance = parts.instance.nearDistance = 40;
  ASSERT_TRUE(plate.Build());
  ASSERT_TRUE(parts.Build());
  EXPECT_EQ(plate.Actor().GetKind(), BgPlateActor::kKind);
  EXPECT_EQ(parts.Actor().GetKind(), BgObjActor::kKind);
  EXPECT_FLOAT_EQ(plate.Actor().ComputeNearDistance(&plate.current), 16.0f);
  EXPECT_FLOAT_EQ(parts.Actor().ComputeNearDistance(&parts.current), 40.0f);
  plate.instance.nearDistance = 0;
  plate.Actor().SetNearDistance(0);
  EXPECT_FLOAT_EQ(plate.Actor().ComputeNearDistance(&plate.current), 96.0f);  // range 128 - 32
  EXPECT_FLOAT_EQ(plate.Actor().ComputeNearDistance(nullptr), 96.0f);
}

TEST(BgModelActorDistance, TheFocusDifferenceWidensTheFarLimit) {
  Scene scene(2, 100);
  scene.instance.farDistance = 50;
  ASSERT_TRUE(scene.Build());
  EXPECT_FLOAT_EQ(scene.Actor().ComputeFarDistance(), 50.0f);
  scene.view.hasFocus = true;
  scene.view.focus = Vector{0, 0, 70, 1};  // 30 from the model, the camera 100
  EXPECT_FLOAT_EQ(scene.Actor().ComputeFarDistance(), 120.0f);
  scene.instance.farDistance = 500;  // beyond the range: the range
  scene.Actor().SetFarDistance(500);
  EXPECT_FLOAT_EQ(scene.Actor().ComputeFarDistance(), 198.0f);
}

TEST(BgModelActorDistance, WeatherAndSkyLayoutsAreNeverCulledAndHiddenInstancesAreOff) {
  for (std::int32_t kind : {0, 1}) {
    Scene scene(1, 90000);
    scene.layout.kind = kind;
    ASSERT_TRUE(scene.Build());
    scene.Model().drawSwitch = true;
    scene.Actor().LateUpdate();
    EXPECT_TRUE(scene.Model().drawSwitch);
    EXPECT_EQ(scene.Model().switchWrites, 0);
  }
  Scene hidden(2, 10), ownerHidden(2, 10);
  hidden.instance.visible = false;
  ownerHidden.instance.ownerVisible = false;
  for (Scene* scene : {&hidden, &ownerHidden}) {
    ASSERT_TRUE(scene->Build());
    scene->Model().drawSwitch = true;
    scene->Actor().LateUpdate();
    EXPECT_FALSE(scene->Model().drawSwitch);
  }
}

TEST(BgModelActorDistance, ADestroyedActorLeavesTheDrawableWithoutAModel) {
  Scene scene(14, 10);  // other kinds always enter the bounding-box tree
  ASSERT_TRUE(scene.Build());
  EXPECT_EQ(scene.host.tree.size(), 1u);
  scene.host.actors.clear();  // the actor container destroys it
  EXPECT_EQ(scene.drawable.GetOwnActor(), nullptr);
  EXPECT_TRUE(scene.host.tree.empty());
  EXPECT_FALSE(scene.drawable.IsVisible());
  scene.drawable.SetWorldMatrix(Identity());
  scene.drawable.Release();
}

}  // namespace
}  // namespace Application::Scene::Actor::Map::Model
