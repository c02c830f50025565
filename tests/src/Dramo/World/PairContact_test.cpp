#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "src/Dramo/RigidDynamics/RigidBody.h"
#include "src/Dramo/RigidDynamics/Shape.h"
#include "src/Dramo/World/PairContactDetector.h"
#include "src/Dramo/World/PhysicsScene.h"

namespace YORB::Ulka::Engine::Dramo::RigidDynamics {
namespace {

constexpr float kPairStep = 1.0f / 60.0f;

struct BoxPlacement {
  Vector position;
  Vector angles;
  Vector halfExtents;
};

struct BoxBoxCase {
  const char* name;
  BoxPlacement a;
  BoxPlacement b;
  int contacts;
  float depth;  // every contact's depth (face cases), or the one contact's
  Vector normal;
};

// Box against box by the separating axes: counts by the face-clipping and
// edge rules, depths and normals from the placements.
TEST(PairContacts, BoxBoxFacesEdgesAndTouching) {
  const float quarter = 0.78539816f;
  const BoxBoxCase cases[] = {
      {"small box sunk 0.1 into a large one",
       {{0, 0, 0, 1}, {}, {2, 1, 2, 0}},
       {{0.3f, 1.4f, 0, 1}, {}, {0.5f, 0.5f, 0.5f, 0}},
       4,
       0.1f,
       {0, 1, 0, 0}},
      {"face to face touching exactly gives depth 0",
       {{0, 0, 0, 1}, {}, {2, 1, 2, 0}},
       {{0.3f, 1.5f, 0, 1}, {}, {0.5f, 0.5f, 0.5f, 0}},
       4,
       0.0f,
       {0, 1, 0, 0}},
      {"apart", {{0, 0, 0, 1}, {}, {2, 1, 2, 0}}, {{0, 1.6f, 0, 1}, {}, {0.5f, 0.5f, 0.5f, 0}}, 0, 0, {}},
      {"a turned box over a narrow face clips to eight points",
       {{0, 0, 0, 1}, {}, {0.6f, 1, 0.6f, 0}},
       {{0, 1.4f, 0, 1}, {0, quarter, 0, 0}, {0.5f, 0.5f, 0.5f, 0}},
       8,
       0.1f,
       {0, 1, 0, 0}},
      {"the large box second is the reference",
       {{0.3f, 1.4f, 0, 1}, {}, {0.5f, 0.5f, 0.5f, 0}},
       {{0, 0, 0, 1}, {}, {2, 1, 2, 0}},
       4,
       0.1f,
       {0, -1, 0, 0}},
  };
  for (const BoxBoxCase& c : cases) {
    PhysicsScene scene;
    scene.Initialize();
    RigidBody* bodyA = scene.CreateRigidBody();
    RigidBody* bodyB = scene.CreateRigidBody();
    Shape* a = bodyA->AddBoxShape(c.a.halfExtents);
    Shape* b = bodyB->AddBoxShape(c.b.halfExtents);
    bodyA->SetPosition(c.a.position);
    bodyA->SetRotation(c.a.angles);
    bodyB->SetPosition(c.b.position);
    bodyB->SetRotation(c.b.angles);
    scene.Step(kPairStep);
    RigidWorld& world = *scene.GetWorld();
    std::vector<Solver::PairContact> memory(16);
    Solver::ContactBuffer buffer(world.ShapeRecords().Items(), world.WorldStates().Items(), memory.data(),
                                 16);
    Detail::PairContactDetector detector(world.ShapeRecords().Items(), world.WorldStates().Items(), buffer,
                                         nullptr);
    detector.CollideBoxBox(a->GetRecordIndex(), b->GetRecordIndex());
    ASSERT_EQ(buffer.Count(), c.contacts) << c.name;
    for (int i = 0; i < buffer.Count(); ++i) {
      const Solver::PairContact& p = buffer.Contacts()[i];
      EXPECT_NEAR(p.depth, c.depth, 1e-5f) << c.name << " " << i;
      EXPECT_NEAR(p.normal.x, c.normal.x, 1e-5f) << c.name;
      EXPECT_NEAR(p.normal.y, c.normal.y, 1e-5f) << c.name;
      EXPECT_NEAR(p.normal.z, c.normal.z, 1e-5f) << c.name;
      EXPECT_EQ(p.shapeA, a->GetRecordIndex()) << c.name;
      // On the incident face, between the two boxes.
      EXPECT_GE(p.position.y, 0.9f - 1e-5f) << c.name;
      EXPECT_LE(p.position.y, 1.0f + 1e-5f) << c.name;
    }
    delete bodyA;
    delete bodyB;
  }
}

// Crossed edges: the edge axis wins when its separation, scaled by 1.5,
// beats the best face; one contact at the edges' closest approach.
TEST(PairContacts, BoxBoxCrossedEdgesGiveOneContact) {
  PhysicsScene scene;
  scene.Initialize();
  RigidBody* bodyA = scene.CreateRigidBody();
  RigidBody* bodyB = scene.CreateRigidBody();
  Shape* a = bodyA->AddBoxShape(Vector{1, 1, 1, 0});
  Shape* b = bodyB->AddBoxShape(Vector{1, 1, 1, 0});
  // A turned 45 degrees about z (an edge along z on top), B turned 45 degrees
  // about x (an edge along x at its bottom), B above A with the edges crossed.
  const float quarter = 0.78539816f;
  const float reach = std::sqrt(2.0f);
  bodyA->SetRotation(Vector{0, 0, quarter, 0});
  bodyB->SetRotation(Vector{quarter, 0, 0, 0});
  bodyB->SetPosition(Vector{0, 2 * reach - 0.05f, 0, 1});
  scene.Step(kPairStep);
  RigidWorld& world = *scene.GetWorld();
  std::vector<Solver::PairContact> memory(16);
  Solver::ContactBuffer buffer(world.ShapeRecords().Items(), world.WorldStates().Items(), memory.data(), 16);
  Detail::PairContactDetector detector(world.ShapeRecords().Items(), world.WorldStates().Items(), buffer,
                                       nullptr);
  detector.CollideBoxBox(a->GetRecordIndex(), b->GetRecordIndex());
  ASSERT_EQ(buffer.Count(), 1);
  const Solver::PairContact& p = buffer.Contacts()[0];
  EXPECT_NEAR(p.depth, 0.05f, 1e-4f);
  EXPECT_NEAR(p.normal.y, 1.0f, 1e-5f);
  EXPECT_NEAR(p.position.x, 0.0f, 1e-4f);
  EXPECT_NEAR(p.position.y, reach - 0.025f, 1e-4f);
  EXPECT_NEAR(p.position.z, 0.0f, 1e-4f);
  delete bodyA;
  delete bodyB;
}

struct CylinderCase {
  const char* name;
  Vector position;
  Vector angles;
  int contacts;
};

// An upright cylinder at or just below the plane gives four rim contacts of
// depth 0.1 whatever its penetration; a lying one its two cap centres' feet.
TEST(PairContacts, PlaneCylinderRimContacts) {
  const CylinderCase cases[] = {
      {"upright, lower cap on the plane", {0, 1, 0, 1}, {}, 4},
      {"upright, lower cap 0.3 below: still depth 0.1", {0, 0.7f, 0, 1}, {}, 4},
      {"upright, above the plane", {0, 1.5f, 0, 1}, {}, 0},
      {"lying on the plane", {0, 0.5f, 0, 1}, {0, 0, 1.5707964f, 0}, 2},
  };
  for (const CylinderCase& c : cases) {
    PhysicsScene scene;
    scene.Initialize();
    RigidBody* ground = scene.CreateRigidBody();
    RigidBody* can = scene.CreateRigidBody();
    Shape* plane = ground->AddPlaneShape(Vector{0, 1, 0, 0});
    Shape* cylinder = can->AddCylinderShape(0.5f, 2.0f);
    can->SetPosition(c.position);
    can->SetRotation(c.angles);
    scene.Step(kPairStep);
    RigidWorld& world = *scene.GetWorld();
    std::vector<Solver::PairContact> memory(16);
    Solver::ContactBuffer buffer(world.ShapeRecords().Items(), world.WorldStates().Items(), memory.data(),
                                 16);
    Detail::PairContactDetector detector(world.ShapeRecords().Items(), world.WorldStates().Items(), buffer,
                                         nullptr);
    detector.Collide(cylinder->GetRecordIndex(), plane->GetRecordIndex(), nullptr);
    ASSERT_EQ(buffer.Count(), c.contacts) << c.name;
    for (int i = 0; i < buffer.Count(); ++i) {
      EXPECT_EQ(buffer.Contacts()[i].depth, 0.1f) << c.name;
      EXPECT_EQ(buffer.Contacts()[i].shapeA, plane->GetRecordIndex()) << c.name << ": the plane first";
      EXPECT_NEAR(buffer.Contacts()[i].normal.y, 1.0f, 1e-6f) << c.name;
    }
    delete ground;
    delete can;
  }
}

struct ListCase {
  const char* name;
  bool convexList;
  int first, second;  // shapes: 0 box, 1 sphere, 2 capsule, 3 cylinder, -1 none
  int contacts;
  Vector normal;  // of the first contact (when any)
};

// The pair-list entry points: a (sphere, box) pair runs box-sphere with the
// box first; a negative index is skipped; a convex-list pair whose second
// shape is not of kinds 4 to 7 gives nothing; each contact of a pair gets
// 1/n.
TEST(PairContacts, PairListsDispatchAndWeigh) {
  PhysicsScene scene;
  scene.Initialize();
  std::vector<RigidBody*> bodies;
  auto add = [&](const Vector& at) {
    RigidBody* body = scene.CreateRigidBody();
    body->SetPosition(at);
    bodies.push_back(body);
    return body;
  };
  const std::int32_t shapes[] = {
      add(Vector{0, 0, 0, 1})->AddBoxShape(Vector{1, 1, 1, 0})->GetRecordIndex(),
      add(Vector{0, 1.4f, 0, 1})->AddSphereShape(0.5f)->GetRecordIndex(),
      add(Vector{0, -1.4f, 0, 1})->AddCapsuleShape(0.5f, 1.0f)->GetRecordIndex(),
      add(Vector{1.3f, 0, 0, 1})->AddCylinderShape(0.5f, 1.0f)->GetRecordIndex(),
  };
  scene.Step(kPairStep);
  RigidWorld& world = *scene.GetWorld();
  const ListCase cases[] = {
      {"box, sphere", false, 0, 1, 1, {0, 1, 0, 0}},
      {"sphere, box: the box first", false, 1, 0, 1, {0, 1, 0, 0}},
      {"negative index", false, -1, 0, 0, {}},
      {"box, cylinder", true, 0, 3, 1, {}},
      {"convex list, second not convex", true, 3, 0, 0, {}},
      {"primitive list, a cylinder", false, 0, 3, 0, {}},
  };
  for (const ListCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Solver::PairContact> memory(64);
    Solver::ContactBuffer buffer(world.ShapeRecords().Items(), world.WorldStates().Items(), memory.data(),
                                 64);
    Detail::PairContactDetector detector(world.ShapeRecords().Items(), world.WorldStates().Items(), buffer,
                                         nullptr);
    const Solver::CollisionIndexPair pair{c.first < 0 ? -1 : shapes[c.first], shapes[c.second], 0, 0};
    if (c.convexList) {
      detector.CollideConvexPairs(&pair, 1);
    } else {
      detector.CollidePrimitivePairs(&pair, 1);
    }
    ASSERT_EQ(buffer.Count() > 0, c.contacts > 0) << buffer.Count();
    float weights = 0;
    for (std::int32_t i = 0; i < buffer.Count(); ++i) weights += buffer.Contacts()[i].weight;
    if (buffer.Count() > 0) EXPECT_NEAR(weights, 1.0f, 1e-5f);
    if (buffer.Count() > 0 && c.normal.y != 0) {
      EXPECT_EQ(buffer.Contacts()[0].shapeA, shapes[0]);
      EXPECT_NEAR(buffer.Contacts()[0].normal.y, c.normal.y, 1e-5f);
    }
  }
  for (RigidBody* body : bodies) delete body;
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Dramo::RigidDynamics
