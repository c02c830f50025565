#include "src/Dramo/World/MeshCachedDetector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "src/Dramo/RigidDynamics/RigidBody.h"
#include "src/Dramo/RigidDynamics/Shape.h"
#include "src/Dramo/World/PhysicsScene.h"
#include "tests/src/Dramo/World/MeshDouble.h"

namespace YORB::Ulka::Engine::Dramo::RigidDynamics::Detail {
namespace {

using Testing::BuildMeshBlock;
using Testing::MeshDouble;

// A flat floor mesh, an upright one through it and one body of every kind resting 0.1 deep in it.
class MeshDetectorFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    scene.Initialize();
    scene.SetMeshReader(&meshes);
    floor = BuildMeshBlock(
        {{{{-5, 0, -5}, {-5, 0, 5}, {5, 0, -5}}, 1, 0}, {{{5, 0, -5}, {-5, 0, 5}, {5, 0, 5}}, 2, 0}});
    mesh = Add(Vector{0, 0, 0, 1})
               ->AddTriangleMeshShape(floor.data(), Vector{1, 1, 1, 1}, nullptr)
               ->GetRecordIndex();
    wall = BuildMeshBlock({{{{-1, -0.5f, 1}, {1, -0.5f, 1}, {0, 1, 1}}, 3, 0}});
    mesh2 = Add(Vector{0, 0, 0, 1})
                ->AddTriangleMeshShape(wall.data(), Vector{1, 1, 1, 1}, nullptr)
                ->GetRecordIndex();
    box = Add(Vector{-3, 0.4f, 0, 1})->AddBoxShape(Vector{0.5f, 0.5f, 0.5f, 0})->GetRecordIndex();
    sphere = Add(Vector{0, 0.4f, 0, 1})->AddSphereShape(0.5f)->GetRecordIndex();
    capsule = Add(Vector{3, 0.4f, 0, 1})->AddCapsuleShape(0.5f, 1.0f)->GetRecordIndex();
    cylinder = Add(Vector{0, 0.2f, 3, 1})->AddCylinderShape(0.5f, 0.6f)->GetRecordIndex();
    scene.Step(1.0f / 60.0f);
  }
  void TearDown() override {
    for (RigidBody* b : bodies) delete b;
  }
  RigidBody* Add(const Vector& at) {
    RigidBody* body = scene.CreateRigidBody();
    body->SetPosition(at);
    bodies.push_back(body);
    return body;
  }
  RigidWorld& World() { return *scene.GetWorld(); }

  PhysicsScene scene;
  MeshDouble meshes;
  std::vector<RigidBody*> bodies;
  std::vector<std::uint8_t> floor;
  std::vector<std::uint8_t> wall;  // one upright triangle through the floor
  std::int32_t mesh = -1, mesh2 = -1, box = -1, sphere = -1, capsule = -1, cylinder = -1;
};

struct DetectCase {
  const char* name;
  int first;  // index into the fixture's shapes below
  int second;
  bool contacts;
};

// Box, sphere, capsule and mesh pairs give contacts whose weights sum to 1
// per pair; a negative index, a cylinder and a mesh listed first against a
// non-mesh give none.
TEST_F(MeshDetectorFixture, DetectDispatchesByTheFirstKindAndWeighsEachPair) {
  const std::int32_t shapes[] = {-1, mesh, mesh2, box, sphere, capsule, cylinder};
  const DetectCase cases[] = {
      {"box", 3, 1, true},          {"sphere", 4, 1, true},          {"capsule", 5, 1, true},
      {"mesh on mesh", 1, 2, true}, {"negative first", 0, 1, false}, {"negative mesh", 4, 0, false},
      {"cylinder", 6, 1, false},    {"mesh first", 1, 4, false},
  };
  for (const DetectCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Solver::PairContact> memory(256);
    Solver::ContactBuffer buffer(World().ShapeRecords().Items(), World().WorldStates().Items(), memory.data(),
                                 256);
    MeshCachedDetector detector(World().ShapeRecords().Items(), World().WorldStates().Items(), buffer,
                                &meshes);
    const Solver::CollisionIndexPair pair{shapes[c.first], shapes[c.second], 0, 0};
    detector.Detect(&pair, 1, nullptr);
    EXPECT_EQ(buffer.Count() > 0, c.contacts) << buffer.Count();
    double weights = 0;
    for (std::int32_t i = 0; i < buffer.Count(); ++i) {
      weights += buffer.Contacts()[i].weight;
      EXPECT_GE(buffer.Contacts()[i].depth, 0.0f);
      const Vector& n = buffer.Contacts()[i].normal;
      EXPECT_NEAR(n.x * n.x + n.y * n.y + n.z * n.z, 1.0f, 1e-5f);
    }
    if (c.contacts) EXPECT_NEAR(weights, 1.0, 1e-5);
  }
}

struct TriangleCase {
  const char* name;
  Triangle p, q;
  bool hit;
  float depth;  // < 0: not checked
};

// Triangle pairs: crossing at right angles, nearly parallel (|cos| 0.95, no
// contact), in one plane and apart.
TEST(MeshCachedDetector, TriangleContactCases) {
  const float s = 0.31224989f;  // sin for cos 0.95
  const TriangleCase cases[] = {
      {"upright through a floor",
       {{{-1, -0.5f, 0, 1}, {1, -0.5f, 0, 1}, {0, 1, 0, 1}}},
       {{{-2, 0, -2, 1}, {-2, 0, 2, 1}, {2, 0, 0, 1}}},
       true,
       0.5f},
      {"tilted by |cos| 0.95",
       {{{-1, -0.1f, -1, 1}, {1, -0.1f, -1, 1}, {0, -0.1f + 2 * s / 0.95f, 1, 1}}},
       {{{-2, 0, -2, 1}, {-2, 0, 2, 1}, {2, 0, 0, 1}}},
       false,
       -1},
      {"in one plane",
       {{{-1, 0, -1, 1}, {1, 0, -1, 1}, {0, 0, 1, 1}}},
       {{{-2, 0, -2, 1}, {-2, 0, 2, 1}, {2, 0, 0, 1}}},
       false,
       -1},
      {"apart",
       {{{-1, 1, 0, 1}, {1, 1, 0, 1}, {0, 2, 0, 1}}},
       {{{-2, 0, -2, 1}, {-2, 0, 2, 1}, {2, 0, 0, 1}}},
       false,
       -1},
  };
  for (const TriangleCase& c : cases) {
    SCOPED_TRACE(c.name);
    const TriangleContactResult r = MeshCachedDetector::TriangleContact(c.p, c.q, 0.0f);
    EXPECT_EQ(r.hit, c.hit);
    if (!r.hit) continue;
    if (c.depth >= 0) EXPECT_NEAR(r.depth, c.depth, 1e-5f);
    EXPECT_NEAR(std::fabs(r.normal.y), 1.0f, 1e-6f) << "minus the second triangle's normal";
    EXPECT_NEAR(r.points[0].y, 0.0f, 1e-6f);
    EXPECT_NEAR(r.points[1].y, 0.0f, 1e-6f);
  }
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Dramo::RigidDynamics::Detail
