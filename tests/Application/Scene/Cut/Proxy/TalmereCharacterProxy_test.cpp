#include "Application/Scene/Cut/Proxy/TalmereCharacterProxy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Application/Scene/Cut/Proxy/ITriggerRange.h"
#include "Application/Scene/Cut/Proxy/TalmereScheduleController.h"
#include "PhysicsDouble.h"
#include "src/Fw/SceneObject/Actor.h"

namespace {

namespace C = YORB::Ulka::Engine::Fw::SceneObject::Controllers;

using namespace Application::Scene::Controllers::ProxyTest;
using Application::Scene::Controllers::ITriggerRange;
using Application::Scene::Controllers::ITriggerRangeOwner;
using Application::Scene::Controllers::TalmereCharacterProxy;
using Proxy = TalmereCharacterProxy;

constexpr float kRadius = 0.5f;

class RecordingRange final : public ITriggerRange {
 public:
  void OnBodyMoved(const Vector& from, const Vector& to) override { moves.push_back({from, to}); }
  struct Move {
    Vector from, to;
  };
  std::vector<Move> moves;
};

class RangeOwner final : public ITriggerRangeOwner {
 public:
  ITriggerRange* GetTriggerRange() override { return range; }
  ITriggerRange* range = nullptr;
};

// A sphere proxy of radius 0.5 standing with its lowest point at its
// position; the owner turns on collision and gravity and leaves the snap
// bit off, as a walking character has it.
struct World {
  World() { EXPECT_TRUE(proxy.CreateSphereShape(kRadius, V(0.0f, kRadius, 0.0f))); }
  void Walk() {
    proxy.SetFlag(Proxy::kCollide, true);
    proxy.SetFlag(Proxy::kGravity, true);
    proxy.SetFlag(Proxy::kSnap, false);
  }
  void Place(float x, float y, float z) { proxy.SetPosition(V(x, y, z, 1.0f)); }
  Vector Where() const { return proxy.GetBody()->GetPosition(); }

  SceneDouble scene;
  C::ICollisionScene* scenePointer = &scene;
  Proxy proxy{&scenePointer};
};

void AddFloor(SceneDouble& scene, float height) {
  scene.planes.push_back({V(0, 1, 0), height});
}

// Two vertical walls meeting at x = 3 and opening towards -x: a body
// sliding along one is turned into the other.
void AddNarrowCorner(SceneDouble& scene) {
  const float n = 1.0f / std::sqrt(5.0f);
  scene.planes.push_back({V(-n, 0, 2 * n), -3.0f * n});
  scene.planes.push_back({V(-n, 0, -2 * n), -3.0f * n});
}

void AddSlantedWall(SceneDouble& scene) {
  const float n = 1.0f / std::sqrt(5.0f);
  scene.planes.push_back({V(-n, 0, 2 * n), -3.0f * n});
}

TEST(TalmereCharacterProxy, ANewProxyNeitherCollidesNorFallsUntilItsOwnerSaysSo) {
  World w;
  EXPECT_EQ(w.proxy.GetFlags(), Proxy::kInitialFlags);
  EXPECT_EQ(w.proxy.GetFlags(), 9u);
  EXPECT_EQ(w.proxy.GetRayFilter().kind, 2);
  AddFloor(w.scene, 0.0f);
  w.scene.boxes.push_back({V(1, -1, -1), V(2, 2, 1)});
  w.Place(0, 0, 0);
  // Straight into the box and below the floor: placed exactly there.
  w.proxy.MoveTo(V(1.5f, -3.0f, 0.25f, 1.0f));
  const Vector p = w.Where();
  EXPECT_TRUE(p.x == 1.5f && p.y == -3.0f && p.z == 0.25f);
  EXPECT_EQ(w.scene.rays, 0);
  w.proxy.SetVelocity(V(0, -1, 0));
  w.proxy.ApplyGravity(1.0f);
  EXPECT_EQ(w.proxy.GetVelocity().y, -1.0f);

  Proxy bodiless(nullptr);  // no body: nothing moves, nobody is told
  RecordingRange range;
  RangeOwner owner;
  owner.range = &range;
  bodiless.SetTriggerRangeOwner(&owner);
  bodiless.MoveTo(V(1, 1, 1, 1));
  EXPECT_TRUE(range.moves.empty());
}

TEST(TalmereCharacterProxy, SlidesAlongOneWallButAMoveIntoANarrowCornerIsUndone) {
  struct Case {
    const char* name;
    void (*build)(SceneDouble&);
    bool undone;
  };
  const Case cases[] = {
      {"a slanted wall: one correction a step, the body slides along it", AddSlantedWall, false},
      {"a corner that needs a third correction: the body stays at its start", AddNarrowCorner, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World w;
    AddFloor(w.scene, 0.0f);
    c.build(w.scene);
    w.Walk();
    w.Place(0.0f, 0.0f, -0.02f);
    w.proxy.MoveTo(V(2.5f, 0.0f, -0.02f, 1.0f));
    const Vector p = w.Where();
    if (c.undone) {
      EXPECT_TRUE(p.x == 0.0f && p.y == 0.0f && p.z == -0.02f) << p.x << " " << p.y << " " << p.z;
      // The straight steps go along x; the two corrections the budget allows
      // turn sideways, and the third one needed ends the move.
      int corrections = 0;
      for (const Vector& q : w.scene.queries) corrections += q.z != 0.0f ? 1 : 0;
      EXPECT_EQ(corrections, 2);
      EXPECT_EQ(w.scene.rays, 0);  // no ground probe after a cancelled move
    } else {
      EXPECT_GT(p.x, 1.8f);
      EXPECT_LT(p.x, 2.5f);
      EXPECT_GT(p.z, -0.02f);  // pushed along the wall
      EXPECT_NEAR(p.y, 0.0f, 1e-5f);
      EXPECT_TRUE(w.proxy.HasFlag(Proxy::kGrounded));
    }
  }
}

TEST(TalmereCharacterProxy, AStepDownWithinTheSnapDistanceStaysGroundedAndALargerOneGoesAirborne) {
  // The ray starts half a radius above the sphere's centre, 1.5 radii above
  // the feet; a grounded body snaps down to 0.5 radius + 2 radii from there,
  // so a drop of up to one radius keeps it on the ground.
  struct Case {
    const char* name;
    float drop;
    bool grounded;
  };
  const Case cases[] = {
      {"a drop of 0.8 radius", 0.8f * kRadius, true},
      {"a drop of exactly one radius", 1.0f * kRadius, true},
      {"a drop of 1.4 radii", 1.4f * kRadius, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World w;
    w.scene.boxes.push_back({V(-10, -10, -10), V(0, 0, 10)});  // the upper floor ends at x = 0
    AddFloor(w.scene, -c.drop);
    w.Walk();
    w.Place(-0.3f, 0.0f, 0.0f);
    w.proxy.MoveTo(V(0.4f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(w.proxy.HasFlag(Proxy::kGrounded), c.grounded);
    const Vector p = w.Where();
    EXPECT_NEAR(p.x, 0.4f, 1e-5f);
    if (c.grounded) {
      EXPECT_NEAR(p.y, -c.drop, 1e-5f);  // snapped onto the lower floor
      EXPECT_EQ(w.proxy.GetVelocity().y, 0.0f);
    } else {
      EXPECT_GT(p.y, -c.drop);  // still above it, falling from now on
      w.proxy.ApplyGravity(0.5f);
      EXPECT_NEAR(w.proxy.GetVelocity().y, -4.9f, 1e-5f);
    }
  }
}

TEST(TalmereCharacterProxy, GravityStopsAtTheGroundAndAcceleratesEverythingElse) {
  struct Case {
    const char* name;
    bool gravity, grounded;
    Vector velocity;
    Vector expected;
  };
  const Case cases[] = {
      {"grounded and falling: the downward part goes", true, true, V(2, -3, 1), V(2, 0, 1)},
      {"grounded and at rest sideways: nothing to remove", true, true, V(2, 0, 0), V(2, 0, 0)},
      {"grounded but rising: accelerated", true, true, V(0, 4, 0), V(0, 4 - 9.8f * 0.25f, 0)},
      {"airborne: accelerated", true, false, V(1, -1, 0), V(1, -1 - 9.8f * 0.25f, 0)},
      {"gravity off: untouched", false, false, V(1, -1, 0), V(1, -1, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World w;
    w.proxy.SetFlag(Proxy::kGravity, c.gravity);
    w.proxy.SetFlag(Proxy::kGrounded, c.grounded);
    w.proxy.SetVelocity(c.velocity);
    w.proxy.Update(0.25f);  // the engine's hook is the gravity step
    const Vector v = w.proxy.GetVelocity();
    EXPECT_NEAR(v.x, c.expected.x, 1e-5f);
    EXPECT_NEAR(v.y, c.expected.y, 1e-5f);
    EXPECT_NEAR(v.z, c.expected.z, 1e-5f);
  }
}

TEST(TalmereCharacterProxy, EveryMoveTellsTheTriggerRangeWhereTheBodyStartedAndEnded) {
  World w;
  RecordingRange range;
  RangeOwner owner;
  owner.range = &range;
  w.proxy.SetTriggerRangeOwner(&owner);
  w.Place(1, 0, 0);
  w.proxy.MoveTo(V(2, 0, 0, 1));  // the first move starts from the zero last position
  w.proxy.MoveTo(V(2, 0, 3, 1));
  owner.range = nullptr;  // no range for a while: nobody told, the position still kept
  w.proxy.MoveTo(V(4, 0, 3, 1));
  owner.range = &range;
  // A move into the corner is undone: told as a move from start to start.
  AddFloor(w.scene, 0.0f);
  AddNarrowCorner(w.scene);
  w.Walk();
  w.Place(0.0f, 0.0f, -0.02f);
  w.proxy.MoveTo(V(2.5f, 0.0f, -0.02f, 1.0f));

  const std::vector<std::pair<Vector, Vector>> expected = {
      {V(0, 0, 0, 0), V(2, 0, 0, 1)},
      {V(2, 0, 0, 1), V(2, 0, 3, 1)},
      {V(4, 0, 3, 1), V(0, 0, -0.02f, 1)},
  };
  ASSERT_EQ(range.moves.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    const auto& [from, to] = expected[i];
    const auto& got = range.moves[i];
    EXPECT_TRUE(got.from.x == from.x && got.from.y == from.y && got.from.z == from.z && got.from.w == from.w);
    EXPECT_TRUE(got.to.x == to.x && got.to.y == to.y && got.to.z == to.z);
  }
  EXPECT_EQ(w.proxy.GetLastPosition().z, -0.02f);
}

TEST(TalmereScheduleController, IsTheEnginesControllerForTheActor) {
  YORB::Ulka::Engine::Fw::SceneObject::Actor actor("owner", 0, nullptr);
  Application::Scene::Controllers::TalmereScheduleController controller(&actor);
  const YORB::Ulka::Engine::Fw::SceneObject::Controllers::ScheduleController& engine = controller;
  EXPECT_EQ(engine.GetOwner(), &actor);
}

}  // namespace
