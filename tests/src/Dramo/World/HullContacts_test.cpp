#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "src/Dramo/RigidDynamics/RigidBody.h"
#include "src/Dramo/RigidDynamics/Shape.h"
#include "src/Dramo/World/ConvexBufferedProxy.h"
#include "src/Dramo/World/PairContactDetector.h"
#include "src/Dramo/World/PhysicsScene.h"

namespace YORB::Ulka::Engine::Dramo::RigidDynamics {
namespace {

constexpr float kHullStep = 1.0f / 60.0f;

// The cube [-1, 1]^3 as a hull: corners (bit 0 +x, bit 1 +y, bit 2 +z), two
// outward triangles per face, face planes and adjacency.
void FillCube(ConvexObject& convex) {
  for (int k = 0; k < 8; ++k)
    convex.vertices.PushBack(
        Vector{(k & 1) ? 1.0f : -1.0f, (k & 2) ? 1.0f : -1.0f, (k & 4) ? 1.0f : -1.0f, 1});
  const int faces[6][4] = {{1, 3, 7, 5}, {0, 4, 6, 2}, {2, 6, 7, 3},
                           {0, 1, 5, 4}, {4, 5, 7, 6}, {0, 2, 3, 1}};
  for (const auto& f : faces) {
    for (int i : {f[0], f[1], f[2], f[0], f[2], f[3]}) convex.indices.PushBack(i);
  }
  for (const Vector& plane : {Vector{1, 0, 0, -1}, Vector{-1, 0, 0, -1}, Vector{0, 1, 0, -1},
                              Vector{0, -1, 0, -1}, Vector{0, 0, 1, -1}, Vector{0, 0, -1, -1}})
    convex.planes.PushBack(plane);
}

Shape* AddCubeHull(RigidBody& body) {
  auto* hull = static_cast<ConvexShape*>(body.AddConvexShape());
  FillCube(hull->GetConvexObject());
  EXPECT_TRUE(Detail::BuildConvexAdjacency(hull->GetConvexObject()));
  hull->GetShapeRecord()->params = Vector{-1, -1, -1, 1};  // the hull's local box
  hull->GetShapeRecord()->params2 = Vector{1, 1, 1, 1};
  return hull;
}

enum class Other { kBox, kSphere, kPlane, kCapsule, kCylinder, kEllipse, kHemiSphere, kHull };

Shape* AddOther(RigidBody& body, Other kind) {
  switch (kind) {
    case Other::kBox:
      return body.AddBoxShape(Vector{0.5f, 0.5f, 0.5f, 0});
    case Other::kSphere:
      return body.AddSphereShape(0.5f);
    case Other::kPlane:
      return body.AddPlaneShape(Vector{0, 1, 0, 0});
    case Other::kCapsule:
      return body.AddCapsuleShape(0.5f, 1.0f);
    case Other::kCylinder:
      return body.AddCylinderShape(1.0f, 1.0f);
    case Other::kEllipse:
      return body.AddEllipseShape(Vector{1.0f, 0.5f, 1.0f, 0});
    case Other::kHemiSphere:
      return body.AddHemiSphereShape(Vector{1.0f, 1.0f, 1.0f, 0});
    case Other::kHull:
      return AddCubeHull(body);
  }
  return nullptr;
}

struct HullCase {
  const char* name;
  Other kind;
  float height;  // of the other shape's centre over the hull's (at the origin)
  bool touching;
  float maxDepth;  // the true overlap along y (a bound of the witness depth)
};

// Every kind against a cube hull: the pair's contacts name the other shape
// first and the hull second, with the normal from the other towards the hull
// (down, the other lying above), a depth within the overlap, and weights 1/n;
// nothing when apart. Each case in both argument orders.
TEST(HullPairContacts, EveryKindAgainstACubeHull) {
  const HullCase cases[] = {
      {"box sunk 0.2", Other::kBox, 1.3f, true, 0.2f},
      {"box apart", Other::kBox, 1.6f, false, 0},
      {"sphere sunk 0.2", Other::kSphere, 1.3f, true, 0.2f},
      {"sphere apart", Other::kSphere, 1.55f, false, 0},
      {"capsule sunk 0.2", Other::kCapsule, 1.8f, true, 0.2f},
      {"capsule apart", Other::kCapsule, 2.1f, false, 0},
      {"cylinder sunk 0.2", Other::kCylinder, 1.3f, true, 0.2f},
      {"cylinder apart", Other::kCylinder, 1.6f, false, 0},
      {"ellipsoid sunk 0.2", Other::kEllipse, 1.3f, true, 0.2f},
      {"ellipsoid apart", Other::kEllipse, 1.6f, false, 0},
      {"hemisphere (as its full ellipsoid) sunk 0.2", Other::kHemiSphere, 1.8f, true, 0.2f},
      {"hull sunk 0.2", Other::kHull, 1.8f, true, 0.2f},
      {"hull apart", Other::kHull, 2.1f, false, 0},
  };
  for (const HullCase& c : cases) {
    for (bool hullFirst : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (hullFirst ? ", hull passed first" : ""));
      PhysicsScene scene;
      scene.Initialize();
      RigidBody* hullBody = scene.CreateRigidBody();
      RigidBody* otherBody = scene.CreateRigidBody();
      Shape* hull = AddCubeHull(*hullBody);
      Shape* other = AddOther(*otherBody, c.kind);
      hullBody->SetPosition(Vector{20, -5, 3, 1});
      otherBody->SetPosition(Vector{20.1f, -5 + c.height, 3.05f, 1});
      scene.Step(kHullStep);
      RigidWorld& world = *scene.GetWorld();
      std::vector<Solver::PairContact> memory(16);
      Solver::ContactBuffer buffer(world.ShapeRecords().Items(), world.WorldStates().Items(), memory.data(),
                                   16);
      Detail::PairContactDetector detector(world.ShapeRecords().Items(), world.WorldStates().Items(), buffer,
                                           nullptr);
      const std::int32_t ih = hull->GetRecordIndex(), io = other->GetRecordIndex();
      if (hullFirst) {
        detector.Collide(ih, io, nullptr);
      } else {
        detector.Collide(io, ih, nullptr);
      }
      if (!c.touching) {
        EXPECT_EQ(buffer.Count(), 0);
      } else {
        ASSERT_GE(buffer.Count(), 1);
        float weights = 0;
        for (int i = 0; i < buffer.Count(); ++i) {
          const Solver::PairContact& p = buffer.Contacts()[i];
          // Two hulls: the pair's first argument is the contact's first.
          const std::int32_t first = c.kind == Other::kHull && hullFirst ? ih : io;
          EXPECT_EQ(p.shapeA, first);
          EXPECT_EQ(p.shapeB, first == ih ? io : ih);
          const float down = first == io ? -1.0f : 1.0f;
          EXPECT_GT(p.normal.y * down, 0.7f) << "normal from the first shape towards the second";
          EXPECT_GE(p.depth, 0.0f);
          EXPECT_LE(p.depth, c.maxDepth + 0.02f);
          EXPECT_NEAR(p.position.y, -5 + 1.0f, 0.25f) << "near the hull's top face";
          weights += p.weight;
        }
        EXPECT_NEAR(weights, 1.0f, 1e-6f);
      }
      delete hullBody;
      delete otherBody;
    }
  }
}

struct PlaneHullCase {
  const char* name;
  Vector angles;
  float height;
  int contacts;
  int atZeroTolerance;  // the vertices exactly at the deepest depth
};

// A plane under the cube hull: the vertices within the hull's tolerance of the
// deepest one, each at its own depth (double-precision plane distances), the
// plane first with its normal; a tolerance of 0 still reports the deepest.
TEST(HullPairContacts, PlaneHullTakesTheVerticesNearTheDeepest) {
  const PlaneHullCase cases[] = {
      {"flat, sunk 0.1: the four bottom corners", {}, 0.9f, 4, 4},
      {"tilted about z: one bottom edge", {0, 0, 0.3f, 0}, 1.1f, 2, 2},
      {"tilted about x and z: one corner", {0.2f, 0, 0.3f, 0}, 1.2f, 1, 1},
      {"flat, above", {}, 1.1f, 0, 0},
  };
  for (const PlaneHullCase& c : cases) {
    for (float tolerance : {-1.0f, 0.0f}) {
      SCOPED_TRACE(std::string(c.name) + (tolerance == 0.0f ? ", tolerance 0" : ""));
      PhysicsScene scene;
      scene.Initialize();
      RigidBody* ground = scene.CreateRigidBody();
      RigidBody* body = scene.CreateRigidBody();
      Shape* plane = ground->AddPlaneShape(Vector{0, 1, 0, 0});
      Shape* hull = AddCubeHull(*body);
      body->SetPosition(Vector{0.2f, c.height, -0.1f, 1});
      body->SetRotation(c.angles);
      scene.Step(kHullStep);
      RigidWorld& world = *scene.GetWorld();
      ShapeWorldState& state = world.WorldStates().Items()[hull->GetRecordIndex()];
      if (tolerance >= 0.0f) state.tolerance = tolerance;
      std::vector<Solver::PairContact> memory(16);
      Solver::ContactBuffer buffer(world.ShapeRecords().Items(), world.WorldStates().Items(), memory.data(),
                                   16);
      Detail::PairContactDetector detector(world.ShapeRecords().Items(), world.WorldStates().Items(), buffer,
                                           nullptr);
      detector.Collide(hull->GetRecordIndex(), plane->GetRecordIndex(), nullptr);
      // Reference: the corners' heights in double precision from the matrix.
      const Matrix& m = state.worldMatrix;
      std::vector<double> heights;
      double deepest = 0;
      for (int k = 0; k < 8; ++k) {
        double y = m.m[3][1];
        for (int r = 0; r < 3; ++r) y += double(((k >> r) & 1) ? 1 : -1) * m.m[r][1];
        heights.push_back(y);
        deepest = std::min(deepest, y);
      }
      const int expected = tolerance == 0.0f ? c.atZeroTolerance : c.contacts;
      ASSERT_EQ(buffer.Count(), expected);
      for (int i = 0; i < buffer.Count(); ++i) {
        const Solver::PairContact& p = buffer.Contacts()[i];
        EXPECT_EQ(p.shapeA, plane->GetRecordIndex());
        EXPECT_NEAR(p.normal.y, 1.0f, 1e-6f);
        EXPECT_NEAR(p.depth, -p.position.y, 1e-5f);
        EXPECT_LT(std::fabs(p.position.y - deepest), 0.025 + 1e-5);
        EXPECT_NEAR(p.weight, 1.0f / float(expected), 1e-6f);
      }
      delete ground;
      delete body;
    }
  }
}

// Plane against ellipsoid and hemisphere now makes contacts (its local y = 0
// plane, through the GJK); two hemispheres collide as an ellipsoid (the
// first) against a hemisphere.
TEST(HullPairContacts, PlaneEllipsoidAndHemispherePairs) {
  struct Case {
    const char* name;
    Other kind;
    float height;
    int contacts;
  };
  const Case cases[] = {
      {"ellipsoid dipping 0.1", Other::kEllipse, 0.4f, 1},
      {"ellipsoid above", Other::kEllipse, 0.6f, 0},
      {"hemisphere dome down, dipping", Other::kHemiSphere, 0.5f, 1},
      {"hemisphere above", Other::kHemiSphere, 1.2f, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PhysicsScene scene;
    scene.Initialize();
    RigidBody* ground = scene.CreateRigidBody();
    RigidBody* body = scene.CreateRigidBody();
    Shape* plane = ground->AddPlaneShape(Vector{0, 1, 0, 0});
    Shape* other = AddOther(*body, c.kind);
    body->SetPosition(Vector{3, c.height, -2, 1});
    if (c.kind == Other::kHemiSphere) body->SetRotation(Vector{3.14159265f, 0, 0, 0});
    scene.Step(kHullStep);
    RigidWorld& world = *scene.GetWorld();
    std::vector<Solver::PairContact> memory(16);
    Solver::ContactBuffer buffer(world.ShapeRecords().Items(), world.WorldStates().Items(), memory.data(),
                                 16);
    Detail::PairContactDetector detector(world.ShapeRecords().Items(), world.WorldStates().Items(), buffer,
                                         nullptr);
    detector.Collide(other->GetRecordIndex(), plane->GetRecordIndex(), nullptr);
    ASSERT_EQ(buffer.Count(), c.contacts);
    if (c.contacts == 0) {
      delete ground;
      delete body;
      continue;
    }
    const Solver::PairContact& p = buffer.Contacts()[0];
    EXPECT_EQ(p.shapeA, plane->GetRecordIndex());
    EXPECT_GT(p.normal.y, 0.9f) << "from the plane towards the shape";
    EXPECT_GT(p.depth, 0.0f);
    EXPECT_LT(p.depth, 0.2f);
    delete ground;
    delete body;
  }

  // Hemisphere B's dome top lies 0.3 into A's lower half-ellipsoid but below
  // A's flat face: as hemispheres they are apart, as the pair's rule says
  // (A an ellipsoid) they touch.
  PhysicsScene scene;
  scene.Initialize();
  RigidBody* upper = scene.CreateRigidBody();
  RigidBody* lower = scene.CreateRigidBody();
  Shape* a = upper->AddHemiSphereShape(Vector{1, 1, 1, 0});
  Shape* b = lower->AddHemiSphereShape(Vector{1, 1, 1, 0});
  lower->SetPosition(Vector{0, -0.7f - 0.625f, 0, 1});
  scene.Step(kHullStep);
  RigidWorld& world = *scene.GetWorld();
  std::vector<Solver::PairContact> memory(16);
  Solver::ContactBuffer buffer(world.ShapeRecords().Items(), world.WorldStates().Items(), memory.data(), 16);
  Detail::PairContactDetector detector(world.ShapeRecords().Items(), world.WorldStates().Items(), buffer,
                                       nullptr);
  detector.Collide(a->GetRecordIndex(), b->GetRecordIndex(), nullptr);
  EXPECT_EQ(buffer.Count(), 1);
  delete upper;
  delete lower;
}

// The proxy over a shape's hull climbs its adjacency to the scan's answer;
// incomplete or damaged adjacency falls back to the scan.
TEST(HullPairContacts, BufferedProxyClimbsOrScans) {
  ConvexObject cube;
  FillCube(cube);
  ASSERT_TRUE(Detail::BuildConvexAdjacency(cube));
  ASSERT_EQ(cube.adjacencyOffsets.Size(), 9u);
  // Each corner has at least its three edge neighbours (face diagonals may
  // add more); each range closes with -1.
  for (int v = 0; v < 8; ++v) {
    const int begin = cube.adjacencyOffsets.Begin()[v], end = cube.adjacencyOffsets.Begin()[v + 1];
    EXPECT_GE(end - begin - 1, 3);
    EXPECT_EQ(cube.adjacency.Begin()[end - 1], -1);
  }
  Detail::ConvexBufferedProxy climbing(Collision::Convex::GjkTransform::Identity());
  ASSERT_TRUE(climbing.SetPoints(cube));
  ConvexObject plain;
  FillCube(plain);
  Detail::ConvexBufferedProxy scanning(Collision::Convex::GjkTransform::Identity());
  ASSERT_TRUE(scanning.SetPoints(plain));
  std::mt19937 rng(9);
  std::normal_distribution<float> n;
  for (int i = 0; i < 300; ++i) {
    const Vector d{n(rng), n(rng), n(rng), 0};
    const Vector a = climbing.Support(d), b = scanning.Support(d);
    EXPECT_EQ(a.x * d.x + a.y * d.y + a.z * d.z, b.x * d.x + b.y * d.y + b.z * d.z);
  }
  // An index naming no vertex: refused, adjacency left empty.
  cube.indices.PushBack(0);
  cube.indices.PushBack(1);
  cube.indices.PushBack(8);
  EXPECT_FALSE(Detail::BuildConvexAdjacency(cube));
  EXPECT_EQ(cube.adjacency.Size(), 0u);
  EXPECT_EQ(cube.adjacencyOffsets.Size(), 0u);
  // Offsets that run past the list: the proxy scans (and stays in bounds).
  ConvexObject damaged;
  FillCube(damaged);
  for (int v = 0; v <= 8; ++v) damaged.adjacencyOffsets.PushBack(v * 100);
  damaged.adjacency.PushBack(1);
  Detail::ConvexBufferedProxy guarded(Collision::Convex::GjkTransform::Identity());
  ASSERT_TRUE(guarded.SetPoints(damaged));
  EXPECT_EQ(guarded.Support({1, 1, 1, 0}).x, 1.0f);
  EXPECT_EQ(guarded.Support({-1, 1, 1, 0}).x, -1.0f);
  ConvexObject empty;
  Detail::ConvexBufferedProxy none(Collision::Convex::GjkTransform::Identity());
  EXPECT_FALSE(none.SetPoints(empty));
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Dramo::RigidDynamics
