#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <random>
#include <thread>
#include <vector>

#include "src/Dramo/RigidDynamics/RigidBody.h"
#include "src/Dramo/RigidDynamics/Shape.h"
#include "src/Dramo/World/CharacterPhysicsAdapter.h"
#include "src/Dramo/World/ParentThread.h"
#include "src/Dramo/World/PhysicsScene.h"
#include "tests/src/Dramo/World/MeshDouble.h"

namespace YORB::Ulka::Engine::Dramo::RigidDynamics {
namespace {

using Testing::BuildMeshBlock;
using Testing::MeshDouble;
using Testing::MeshDoubleTriangle;

constexpr float kMoveStep = 1.0f / 60.0f;

class TestMoveFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    scene.Initialize();
    scene.SetMeshReader(&meshes);
  }
  void TearDown() override {
    for (RigidBody* b : bodies) delete b;
  }
  RigidBody* Body(const Vector& at) {
    RigidBody* body = scene.CreateRigidBody();
    body->SetPosition(at);
    bodies.push_back(body);
    return body;
  }
  PhysicsScene scene;
  MeshDouble meshes;
  std::vector<RigidBody*> bodies;
};

struct PairCase {
  const char* name;
  int kind;  // 0 box, 1 sphere, 2 plane, 3 capsule (the obstacle)
  Vector obstaclePosition;
  Vector displacement;
  int contacts;
  float depth;    // the overlap, from the closed form
  Vector normal;  // towards the moving sphere
};

// A sphere of radius 1 at the origin moved by a displacement against each
// primitive obstacle: the overlap and the normal in closed form.
TEST_F(TestMoveFixture, SphereAgainstPrimitivesMatchesClosedForms) {
  const PairCase cases[] = {
      {"sphere beside", 1, {1.25f, 0, 0, 1}, {0, 0, 0, 0}, 1, 0.25f, {-1, 0, 0, 0}},
      {"sphere after a move", 1, {3, 0, 0, 1}, {1.75f, 0, 0, 0}, 1, 0.25f, {-1, 0, 0, 0}},
      {"spheres touching", 1, {1.5f, 0, 0, 1}, {0, 0, 0, 0}, 0, 0, {}},
      {"sphere apart", 1, {3, 0, 0, 1}, {0, 0, 0, 0}, 0, 0, {}},
      {"plane below", 2, {0, -0.75f, 0, 1}, {0, 0, 0, 0}, 1, 0.25f, {0, 1, 0, 0}},
      {"plane after a fall", 2, {0, -2, 0, 1}, {0, -1.5f, 0, 0}, 1, 0.5f, {0, 1, 0, 0}},
      {"box face", 0, {0, -1.5f, 0, 1}, {0, 0, 0, 0}, 1, 0.5f, {0, 1, 0, 0}},
      {"box edge",
       0,
       {1.5f, -1.5f, 0, 1},
       {0, 0, 0, 0},
       1,
       1.0f - std::sqrt(0.5f),
       {-0.70710678f, 0.70710678f, 0, 0}},
      {"capsule beside", 3, {1.5f, 0, 0, 1}, {0, 0, 0, 0}, 1, 0.25f, {-1, 0, 0, 0}},
      {"capsule touching counts", 3, {1.75f, 0, 0, 1}, {0, 0, 0, 0}, 1, 0.0f, {-1, 0, 0, 0}},
  };
  for (const PairCase& c : cases) {
    RigidBody* mover = Body(Vector{0, 0, 0, 1});
    mover->AddSphereShape(1.0f);
    RigidBody* obstacle = Body(c.obstaclePosition);
    switch (c.kind) {
      case 0:
        obstacle->AddBoxShape(Vector{1, 1, 1, 0});
        break;
      case 1:
        obstacle->AddSphereShape(0.5f);
        break;
      case 2:
        obstacle->AddPlaneShape(Vector{0, 1, 0, 0});
        break;
      default:
        obstacle->AddCapsuleShape(0.75f, 4.0f);
        break;
    }
    scene.Step(kMoveStep);
    ContactList list;
    mover->TestMove(list, c.displacement, CollisionMask{~0u, nullptr});
    ASSERT_EQ(static_cast<int>(list.Count()), c.contacts) << c.name;
    if (c.contacts > 0) {
      const Contact& contact = list.At(0);
      EXPECT_NEAR(std::fabs(contact.depth), c.depth, 1e-5f) << c.name;
      EXPECT_NEAR(contact.normal.x, c.normal.x, 1e-5f) << c.name;
      EXPECT_NEAR(contact.normal.y, c.normal.y, 1e-5f) << c.name;
      EXPECT_NEAR(contact.normal.z, c.normal.z, 1e-5f) << c.name;
      EXPECT_EQ(contact.other, obstacle->GetFirstShape()) << c.name;
    }
    list.Release();
    for (RigidBody* b : bodies) delete b;
    bodies.clear();
  }
}

// The sign rule: the contact's normal and depth are turned to the body's
// side when the body's shape is the pair's first; otherwise the normal is
// kept and the depth negated.
TEST_F(TestMoveFixture, DepthSignFollowsWhichSideThePairNamedFirst) {
  RigidBody* sphere = Body(Vector{0, 0, 0, 1});
  sphere->AddSphereShape(1.0f);
  RigidBody* box = Body(Vector{0, -1.5f, 0, 1});
  box->AddBoxShape(Vector{1, 1, 1, 0});
  scene.Step(kMoveStep);
  ContactList fromSphere, fromBox;
  sphere->TestMove(fromSphere, Vector{0, 0, 0, 0}, CollisionMask{~0u, nullptr});
  box->TestMove(fromBox, Vector{0, 0, 0, 0}, CollisionMask{~0u, nullptr});
  ASSERT_EQ(fromSphere.Count(), 1u);
  ASSERT_EQ(fromBox.Count(), 1u);
  // box-sphere names the box first: from the sphere's side the normal is the
  // routine's (box towards sphere) and the depth negative.
  EXPECT_NEAR(fromSphere.At(0).depth, -0.5f, 1e-6f);
  EXPECT_NEAR(fromSphere.At(0).normal.y, 1.0f, 1e-6f);
  EXPECT_NEAR(fromBox.At(0).depth, 0.5f, 1e-6f);
  EXPECT_NEAR(fromBox.At(0).normal.y, -1.0f, 1e-6f);
}

TEST_F(TestMoveFixture, CandidatesFollowSelfGroupFlagsAndFilter) {
  RigidBody* mover = Body(Vector{0, 0, 0, 1});
  mover->AddSphereShape(1.0f);
  mover->AddSphereShape(1.0f);  // its own shapes never appear
  RigidBody* other = Body(Vector{1, 0, 0, 1});
  Shape* target = other->AddSphereShape(1.0f);
  scene.Step(kMoveStep);
  auto count = [&](CollisionMask mask) {
    ContactList list;
    mover->TestMove(list, Vector{0, 0, 0, 0}, mask);
    return list.Count();
  };
  EXPECT_EQ(count({~0u, nullptr}), 2u) << "one contact per own shape";
  other->SetCollisionGroup(6);
  scene.Step(kMoveStep);  // the tree's leaves take the group at the step
  EXPECT_EQ(count({~(1u << 6), nullptr}), 0u);
  EXPECT_EQ(count({1u << 6, nullptr}), 2u);
  target->SetIgnored(true);
  EXPECT_EQ(count({~0u, nullptr}), 0u);
  target->SetIgnored(false);
  target->GetShapeRecord()->flags &= static_cast<std::uint16_t>(~kShapeCandidate);
  EXPECT_EQ(count({~0u, nullptr}), 0u);
  target->GetShapeRecord()->flags |= kShapeCandidate;
  const AttributeFilter filter{0x00FF, 0x0010, 0};
  target->SetAttribute(0x1210);
  EXPECT_EQ(count({~0u, &filter}), 2u);
  target->SetAttribute(0x0011);
  EXPECT_EQ(count({~0u, &filter}), 0u);
}

// The query places the body's shapes at the displaced pose; afterwards a ray
// must see them where they are.
TEST_F(TestMoveFixture, TheDisplacedPoseDoesNotOutliveTheQuery) {
  RigidBody* box = Body(Vector{0, 0, 0, 1});
  box->AddBoxShape(Vector{1, 1, 1, 0});
  Body(Vector{0, -10, 0, 1})->AddSphereShape(1.0f);
  scene.Step(kMoveStep);
  ContactList list;
  box->TestMove(list, Vector{0, -8.5f, 0, 0}, CollisionMask{~0u, nullptr});
  EXPECT_EQ(list.Count(), 1u);
  const Vector ray[2] = {Vector{0, 5, 0, 1}, Vector{0, -1, 0, 0}};
  RaycastHit hit{};
  scene.Raycast(hit, ray, ~0u, 100.0f, nullptr);
  ASSERT_EQ(hit.body, box);
  EXPECT_NEAR(hit.distance, 4.0f, 1e-5f);
}

TEST_F(TestMoveFixture, TestMoveTwiceReleasesTheFirstChain) {
  RigidBody* mover = Body(Vector{0, 0, 0, 1});
  mover->AddSphereShape(1.0f);
  Body(Vector{1, 0, 0, 1})->AddSphereShape(1.0f);
  scene.Step(kMoveStep);
  const std::int32_t free = scene.GetWorld()->Contacts().FreeChunks();
  ContactList list;
  mover->TestMove(list, Vector{0, 0, 0, 0}, CollisionMask{~0u, nullptr});
  EXPECT_EQ(list.References(), 1);
  mover->TestMove(list, Vector{0, 0, 0, 0}, CollisionMask{~0u, nullptr});
  EXPECT_EQ(list.References(), 1);
  EXPECT_EQ(scene.GetWorld()->Contacts().FreeChunks(), free - 1);
  list.Release();
  EXPECT_EQ(scene.GetWorld()->Contacts().FreeChunks(), free);
}

// Distance from p to a triangle in double precision: the projection when it
// falls inside, else the nearest of the three edges.
double RefTriangleDistance(const MeshDoubleTriangle& t, const double p[3]) {
  auto sub = [](const double* a, const double* b, double* out) {
    for (int i = 0; i < 3; ++i) out[i] = a[i] - b[i];
  };
  auto dot = [](const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; };
  double v[3][3];
  for (int k = 0; k < 3; ++k)
    for (int i = 0; i < 3; ++i) v[k][i] = t.v[k][i];
  double e1[3], e2[3], n[3], w[3];
  sub(v[1], v[0], e1);
  sub(v[2], v[0], e2);
  n[0] = e1[1] * e2[2] - e1[2] * e2[1];
  n[1] = e1[2] * e2[0] - e1[0] * e2[2];
  n[2] = e1[0] * e2[1] - e1[1] * e2[0];
  sub(p, v[0], w);
  const double nn = dot(n, n);
  const double s = dot(w, n) / nn;
  double q[3] = {p[0] - s * n[0], p[1] - s * n[1], p[2] - s * n[2]};
  // Inside when q is on the inner side of all three edges.
  bool inside = true;
  for (int k = 0; k < 3; ++k) {
    double edge[3], toQ[3], c[3];
    sub(v[(k + 1) % 3], v[k], edge);
    sub(q, v[k], toQ);
    c[0] = edge[1] * toQ[2] - edge[2] * toQ[1];
    c[1] = edge[2] * toQ[0] - edge[0] * toQ[2];
    c[2] = edge[0] * toQ[1] - edge[1] * toQ[0];
    if (dot(c, n) < 0) inside = false;
  }
  if (inside) return std::fabs(s) * std::sqrt(nn);
  double best = 1e300;
  for (int k = 0; k < 3; ++k) {
    double edge[3], toP[3];
    sub(v[(k + 1) % 3], v[k], edge);
    sub(p, v[k], toP);
    double u = dot(toP, edge) / dot(edge, edge);
    u = u < 0 ? 0 : (u > 1 ? 1 : u);
    double d[3] = {toP[0] - u * edge[0], toP[1] - u * edge[1], toP[2] - u * edge[2]};
    best = std::min(best, std::sqrt(dot(d, d)));
  }
  return best;
}

// A sphere against a mesh: the contacts against a brute-force loop over the
// same triangles (distance in double precision), in the walk's order.
TEST_F(TestMoveFixture, SphereMeshContactsMatchABruteForceLoop) {
  const std::vector<MeshDoubleTriangle> triangles = {
      {{{-3, 0, -3}, {-3, 0, 3}, {3, 0, -3}}, 1, 0},
      {{{3, 0, -3}, {-3, 0, 3}, {3, 0, 3}}, 2, 0},
      {{{1, 0, -3}, {1, 2, 3}, {1, 2, -3}}, 3, 0},
  };
  const auto block = BuildMeshBlock(triangles);
  Body(Vector{0, 0, 0, 1})->AddTriangleMeshShape(block.data(), Vector{1, 1, 1, 1}, nullptr);
  RigidBody* ball = Body(Vector{0, 0, 0, 1});
  ball->AddSphereShape(0.8f);
  std::mt19937 random(3);
  std::uniform_real_distribution<float> u(-1.5f, 1.5f);
  for (int round = 0; round < 100; ++round) {
    const Vector centre{u(random), 0.2f + std::fabs(u(random)) * 0.5f, u(random), 1};
    ball->SetPosition(centre);
    scene.Step(kMoveStep);
    const double p[3] = {centre.x, centre.y, centre.z};
    std::vector<std::pair<std::uint16_t, double>> expected;
    for (std::size_t k = 0; k < triangles.size(); ++k) {
      const double d = RefTriangleDistance(triangles[k], p);
      if (d <= 0.8) expected.push_back({static_cast<std::uint16_t>(k), 0.8 - d});
    }
    ContactList list;
    ball->TestMove(list, Vector{0, 0, 0, 0}, CollisionMask{~0u, nullptr});
    ASSERT_EQ(list.Count(), expected.size()) << round;
    for (std::uint32_t i = 0; i < list.Count(); ++i) {
      EXPECT_EQ(list.At(i).feature, expected[i].first) << round;
      EXPECT_NEAR(list.At(i).depth, expected[i].second, 2e-5) << round;
    }
  }
}

// A box sunk 0.2 into a flat mesh: the side triangles crossing the floor
// give contacts pushing the box up, none deeper than the box reaches.
TEST_F(TestMoveFixture, BoxSunkIntoAMeshFloor) {
  const auto block = BuildMeshBlock(
      {{{{-3, 0, -3}, {-3, 0, 3}, {3, 0, -3}}, 1, 0}, {{{3, 0, -3}, {-3, 0, 3}, {3, 0, 3}}, 2, 0}});
  Body(Vector{0, 0, 0, 1})->AddTriangleMeshShape(block.data(), Vector{1, 1, 1, 1}, nullptr);
  RigidBody* box = Body(Vector{0.1f, 0.8f, 0.2f, 1});
  box->AddBoxShape(Vector{1, 1, 1, 0});
  scene.Step(kMoveStep);
  ContactList list;
  box->TestMove(list, Vector{0, 0, 0, 0}, CollisionMask{~0u, nullptr});
  ASSERT_GT(list.Count(), 0u);
  float deepest = 0.0f;
  for (std::uint32_t i = 0; i < list.Count(); ++i) {
    const Contact& c = list.At(i);
    EXPECT_NEAR(c.normal.y, 1.0f, 1e-5f) << i;
    EXPECT_NEAR(c.position.y, 0.0f, 1e-5f) << i << ": on the floor";
    EXPECT_GE(c.depth, 0.0f) << i;
    EXPECT_LE(c.depth, 0.2f + 0.25f * 0.025f + 1e-5f) << i;
    EXPECT_LE(c.feature, 1) << i << ": the mesh triangle's number";
    deepest = std::max(deepest, c.depth);
  }
  EXPECT_NEAR(deepest, 0.2f + 0.25f * 0.025f, 1e-4f)
      << "the box's reach below the floor (and a quarter tolerance)";
  list.Release();
  box->TestMove(list, Vector{0, 0.5f, 0, 0}, CollisionMask{~0u, nullptr});
  EXPECT_EQ(list.Count(), 0u) << "lifted clear";
}

// A mesh body (one upright triangle) sunk into a mesh floor: two contacts at
// the ends of the crossing, pushing the upright mesh up.
TEST_F(TestMoveFixture, MeshAgainstMesh) {
  const auto floor = BuildMeshBlock(
      {{{{-3, 0, -3}, {-3, 0, 3}, {3, 0, -3}}, 0, 0}, {{{3, 0, -3}, {-3, 0, 3}, {3, 0, 3}}, 0, 0}});
  const auto fin = BuildMeshBlock({{{{-1, -0.25f, 0.1f}, {1, -0.25f, 0.1f}, {0, 1.75f, 0.1f}}, 0, 0}});
  Body(Vector{0, 0, 0, 1})->AddTriangleMeshShape(floor.data(), Vector{1, 1, 1, 1}, nullptr);
  RigidBody* mover = Body(Vector{0.2f, 0, 0, 1});
  mover->AddTriangleMeshShape(fin.data(), Vector{1, 1, 1, 1}, nullptr);
  scene.Step(kMoveStep);
  ContactList list;
  mover->TestMove(list, Vector{0, 0, 0, 0}, CollisionMask{~0u, nullptr});
  ASSERT_GE(list.Count(), 2u);
  for (std::uint32_t i = 0; i < list.Count(); ++i) {
    EXPECT_NEAR(list.At(i).position.y, 0.0f, 1e-5f) << i;
    EXPECT_NEAR(std::fabs(list.At(i).normal.y), 1.0f, 1e-5f) << i;
    EXPECT_GE(list.At(i).depth, 0.0f) << i;
  }
}

// The character controller's faces over the scene: shape kinds mapped
// (1 sphere, 2 capsule), contacts as positive overlaps towards the body.
TEST_F(TestMoveFixture, CharacterFacesOverTheScene) {
  CharacterCollisionScene faces(scene);
  std::unique_ptr<Fw::SceneObject::Controllers::IRigidBody> character = faces.CreateRigidBody();
  ASSERT_NE(character, nullptr);
  character->AddCapsuleShape(0.5f, 1.0f, Vector{0, 1, 0, 1});
  character->AddSphereShape(0.25f, Vector{0, 2, 0, 1});
  ASSERT_EQ(character->GetShapeCount(), 2);
  EXPECT_EQ(character->GetShapeKind(0), Fw::SceneObject::Controllers::IRigidBody::kCapsule);
  EXPECT_EQ(character->GetShapeKind(1), Fw::SceneObject::Controllers::IRigidBody::kSphere);
  EXPECT_EQ(ControllerShapeKind(kShapeBox), kOtherKindBase + kShapeBox);
  character->SetCollisionGroup(3);
  EXPECT_EQ(character->GetShapeCollisionGroup(0), 3u);
  Body(Vector{0, 0, 0, 1})->AddPlaneShape(Vector{0, 1, 0, 0});
  character->SetPosition(Vector{0, -0.2f, 0, 1});
  scene.Step(kMoveStep);
  const auto contacts = character->CollectContacts(Vector{0, 0, 0, 0}, ~0u);
  ASSERT_EQ(contacts->size(), 1u) << "the upright capsule's lower end";
  for (const auto& c : *contacts) {
    EXPECT_NEAR(c.depth, 0.2f, 1e-5f);
    EXPECT_NEAR(c.normal.y, 1.0f, 1e-6f);
  }
  Fw::SceneObject::Controllers::RayHit hit;
  EXPECT_TRUE(faces.Raycast(hit, Vector{5, 5, 5, 1}, Vector{0, -1, 0, 0}, ~0u, 100.0f));
  EXPECT_NEAR(hit.distance, 5.0f, 1e-5f);
  EXPECT_FALSE(faces.Raycast(hit, Vector{5, 5, 5, 1}, Vector{0, 1, 0, 0}, ~0u, 100.0f));
  EXPECT_FLOAT_EQ(faces.GetGravity().y, -9.80665f);
  EXPECT_EQ(faces.GetCollisionMask(3), ~0u);
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Dramo::RigidDynamics
