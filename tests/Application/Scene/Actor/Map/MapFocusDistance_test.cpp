#include "Application/Scene/Actor/Map/MapFocusDistance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "Application/Scene/Actor/Map/MapLayoutActor.h"
#include "tests/Application/Scene/Actor/Map/MapActorDoubles.h"
#include "tests/Application/Scene/Actor/Map/MapFixture.h"

namespace Application::Scene::Actor::Map::Test::map_focus_distance_test {

using YORB::Ulka::Engine::Math::VectorA;

std::string NoName(std::uint32_t key, void*) {
  return "layout_" + std::to_string(key);
}

// A map actor over doubles: the camera at the origin, the focus 10 units
// along x.
class MapFocusDistanceTest : public MapFixture {
 protected:
  MapFocusDistanceTest() {
    services.nameOfKey = &NoName;
    world = std::make_unique<Layout::TalmereLayoutWorld>(services);
    world->Initialize(files, graph);
    managers.weather = &weather;
    managers.mapObjectScene = &scene;
    host.camera = {0, 0, 0};
    host.focus = {10, 0, 0};
    host.hasCamera = true;
    host.hasFocus = true;
  }
  ~MapFocusDistanceTest() override {
    map.reset();
    world.reset();
  }
  void Make() { map = std::make_unique<MapLayoutActor>(*world, host, managers, &log); }

  HostDouble host;
  WeatherDouble weather;
  ObjectSceneDouble scene;
  MapActorManagers managers;
  std::unique_ptr<Layout::TalmereLayoutWorld> world;
  std::unique_ptr<MapLayoutActor> map;
};

TEST_F(MapFocusDistanceTest, NoMapActorGivesZeroEverywhere) {
  ASSERT_EQ(MapLayoutActor::GetMapLayoutActor(), nullptr);
  for (const VectorA& p : {VectorA(0, 0, 0, 1), VectorA(10, 0, 0, 1), VectorA(-300, 5, 7, 0)})
    EXPECT_EQ(GetMapFocusDistanceOffset(p), 0.0f);
  Make();
  EXPECT_GT(GetMapFocusDistanceOffset(VectorA(10, 0, 0, 1)), 0.0f);
  map.reset();
  EXPECT_EQ(GetMapFocusDistanceOffset(VectorA(10, 0, 0, 1)), 0.0f) << "after the map actor went";
}

// |d(camera) - d(focus)| computed in double precision, and the rounding a
// float computation may add (a few units of the last place of the longer
// distance).
struct Expected {
  double offset;
  double tolerance;
};
Expected Reference(const VectorA& p, const Layout::MapVector& camera, const Layout::MapVector& focus) {
  auto distance = [&](const Layout::MapVector& q) {
    const double dx = double{p.x} - q.x, dy = double{p.y} - q.y, dz = double{p.z} - q.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
  };
  const double dc = distance(camera), df = distance(focus);
  return {std::fabs(dc - df), 4.0 * std::ldexp(std::max(dc, df), -23) + 1e-7};
}

// Camera and focus placed around points, through the host's one look-up of
// the pair and through the three separate calls, against the reference.
TEST_F(MapFocusDistanceTest, DistanceTable) {
  Make();
  struct Case {
    const char* name;
    Layout::MapVector camera, focus;
    VectorA position;
  } cases[] = {
      {"at the focus: the camera-to-focus distance", {0, 0, 0}, {10, 0, 0}, {10, 0, 0, 1}},
      {"at the camera: the same", {0, 0, 0}, {10, 0, 0}, {0, 0, 0, 1}},
      {"on the halfway plane", {0, 0, 0}, {10, 0, 0}, {5, 3, -4, 1}},
      {"beyond the focus on the line", {0, 0, 0}, {10, 0, 0}, {25, 0, 0, 1}},
      {"off the line", {0, 0, 0}, {10, 0, 0}, {0, 0, 10, 1}},
      {"w ignored", {0, 0, 0}, {10, 0, 0}, {0, 0, 10, -50}},
      {"both moved, negative coordinates", {-120.5f, 4, 33}, {-118, 2.5f, 40}, {-300, 5, 7, 0}},
      {"far from both", {1, 2, 3}, {-4, 6, 0.5f}, {1800, -950, 2400, 1}},
      {"camera and focus at one place (not the same actor)", {7, 7, 7}, {7, 7, 7}, {9, -2, 40, 1}},
  };
  for (const bool oneLookup : {true, false}) {
    host.pairInOneLookup = oneLookup;
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (oneLookup ? " (one look-up)" : " (three calls)"));
      host.camera = c.camera;
      host.focus = c.focus;
      const Expected expected = Reference(c.position, c.camera, c.focus);
      EXPECT_NEAR(GetMapFocusDistanceOffset(c.position), expected.offset, expected.tolerance);
    }
  }
}

TEST_F(MapFocusDistanceTest, MissingOrSameActorsGiveZero) {
  Make();
  const VectorA p(10, 0, 0, 1);
  struct Case {
    const char* name;
    bool camera, focus, focusIsCamera;
  } cases[] = {{"no focus", true, false, false},
               {"no camera", false, true, false},
               {"neither", false, false, false},
               {"focus is the camera", true, true, true}};
  for (const bool oneLookup : {true, false}) {
    host.pairInOneLookup = oneLookup;
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (oneLookup ? " (one look-up)" : " (three calls)"));
      host.hasCamera = c.camera;
      host.hasFocus = c.focus;
      host.focusIsCamera = c.focusIsCamera;
      EXPECT_EQ(GetMapFocusDistanceOffset(p), 0.0f);
    }
  }
}

// For any position the offset lies between 0 and the camera-to-focus
// distance (the triangle inequality), up to rounding.
TEST_F(MapFocusDistanceTest, BoundedByTheCameraToFocusDistance) {
  Make();
  host.camera = {1, 2, 3};
  host.focus = {-4, 6, 0.5f};
  const float span = std::sqrt(25.0f + 16.0f + 6.25f);
  for (int i = 0; i < 200; ++i) {
    const float t = static_cast<float>(i);
    const VectorA p(std::sin(t) * 40.0f, std::cos(t * 0.7f) * 20.0f, t - 100.0f, t);
    const float offset = GetMapFocusDistanceOffset(p);
    EXPECT_GE(offset, 0.0f);
    EXPECT_LE(offset, span + 1e-4f);
  }
}

}  // namespace Application::Scene::Actor::Map::Test::map_focus_distance_test
