// The map actor as the map model drawables see it: the culling frame taken
// from the current map actor and its host, and the cut scenes' disable list.

#include <gtest/gtest.h>

#include <memory>

#include "Application/Scene/Actor/Map/MapLayoutActor.h"
#include "Application/Scene/Actor/Map/ModelScene/MapLayoutModelView.h"
#include "tests/Application/Scene/Actor/Map/MapActorDoubles.h"
#include "tests/Application/Scene/Actor/Map/MapFixture.h"

namespace Application::Scene::Actor::Map::ModelScene::Test {

namespace L = Application::Scene::Actor::Map::Layout;
namespace M = Application::Scene::Actor::Map;

using namespace Application::Scene::Actor::Map::Test;
namespace {

using ::Application::Scene::Actor::Map::ModelScene::MapLayoutModelView;
using M::MapLayoutActor;

class MapLayoutModelViewTest : public MapFixture {
 protected:
  MapLayoutModelViewTest() : world(services) {}
  std::unique_ptr<MapLayoutActor> Make() {
    return std::make_unique<MapLayoutActor>(world, host, managers, &log);
  }

  HostDouble host;
  M::MapActorManagers managers;
  L::TalmereLayoutWorld world;
};

TEST_F(MapLayoutModelViewTest, WithoutAMapActorTheViewAnswersAMapWithoutCameraOrLayouts) {
  ASSERT_EQ(MapLayoutActor::GetMapLayoutActor(), nullptr);
  const MapLayoutModelView view;
  const Model::BgCullingFrame& frame = view.GetCullingFrame();
  EXPECT_FALSE(frame.hasCamera);
  EXPECT_FALSE(frame.hasFocus);
  EXPECT_EQ(frame.current, nullptr);
  EXPECT_EQ(frame.maxDistance, 0.0f);
  EXPECT_EQ(view.GetLoadMode(), Application::Scene::Interfaces::MapLoadMode::kRegion);
  EXPECT_FALSE(view.IsModelDisabled("a_fld", 3, "tree"));
  EXPECT_FALSE(view.IsDistanceChanged());
}

TEST_F(MapLayoutModelViewTest, TheFrameFollowsTheCurrentMapActorsCameraFocusAndCullingDistances) {
  host.camera = {1.0f, 2.0f, 3.0f};
  host.focus = {4.0f, 5.0f, 6.0f};
  host.hasFocus = true;
  const float cull[4] = {0.5f, 300.0f, 40.0f, 5000.0f};
  for (int i = 0; i < 4; ++i) host.cull[i] = cull[i];
  const MapLayoutModelView view;
  {
    auto map = Make();
    const Model::BgCullingFrame& frame = view.GetCullingFrame();
    ASSERT_TRUE(frame.hasCamera);
    EXPECT_EQ(frame.camera.x, 1.0f);
    EXPECT_EQ(frame.camera.y, 2.0f);
    EXPECT_EQ(frame.camera.z, 3.0f);
    ASSERT_TRUE(frame.hasFocus);
    EXPECT_EQ(frame.focus.x, 4.0f);
    EXPECT_EQ(frame.focus.y, 5.0f);
    EXPECT_EQ(frame.focus.z, 6.0f);
    EXPECT_EQ(frame.minDistance, cull[0]);
    EXPECT_EQ(frame.maxDistance, cull[1]);
    EXPECT_EQ(frame.lowMin, cull[2]);
    EXPECT_EQ(frame.lowMax, cull[3]);
    EXPECT_EQ(frame.radiusBias, map->GetRadiusBias());
    EXPECT_EQ(frame.allowance, map->GetFadeAllowance());
    // No region loaded: no current layout.
    EXPECT_EQ(frame.current, nullptr);

    // Taken again on the next call.
    host.hasCamera = false;
    host.hasFocus = false;
    EXPECT_FALSE(view.GetCullingFrame().hasCamera);
    EXPECT_FALSE(view.GetCullingFrame().hasFocus);
  }
  // The actor went: the view falls back to the defaults.
  host.hasCamera = true;
  EXPECT_FALSE(view.GetCullingFrame().hasCamera);
}

TEST_F(MapLayoutModelViewTest, TheDisableListIsTheMapActorsModelList) {
  auto map = Make();
  const MapLayoutModelView view;
  map->SetModelEntry(false, "a_fld", 3, "tree");
  map->SetObjectEntry(false, "a_fld", 3, "rock");
  struct Case {
    const char* name;
    const char* layout;
    std::uint32_t type;
    const char* id;
    bool disabled;
  };
  const Case cases[] = {{"listed model", "a_fld", 3, "tree", true},
                        {"other id", "a_fld", 3, "bush", false},
                        {"other type", "a_fld", 4, "tree", false},
                        {"other layout", "b_fld", 3, "tree", false},
                        {"base-object list only", "a_fld", 3, "rock", false},
                        {"no names", nullptr, 3, nullptr, false}};
  for (const Case& c : cases) EXPECT_EQ(view.IsModelDisabled(c.layout, c.type, c.id), c.disabled) << c.name;
  map->SetModelEntry(true, "a_fld", 3, "tree");
  EXPECT_FALSE(view.IsModelDisabled("a_fld", 3, "tree"));
}

}  // namespace
}  // namespace Application::Scene::Actor::Map::ModelScene::Test
