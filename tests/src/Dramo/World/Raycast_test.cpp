#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "src/Dramo/RigidDynamics/RigidBody.h"
#include "src/Dramo/RigidDynamics/Shape.h"
#include "src/Dramo/World/ParentThread.h"
#include "src/Dramo/World/PhysicsScene.h"
#include "src/Dramo/World/RaycastDetector.h"
#include "tests/src/Dramo/MessageCapture.h"
#include "tests/src/Dramo/World/MeshDouble.h"

namespace YORB::Ulka::Engine::Dramo::RigidDynamics {
namespace {

using Testing::BuildMeshBlock;
using Testing::MeshDouble;
using Testing::MeshDoubleTriangle;

constexpr float kRayStep = 1.0f / 60.0f;
constexpr double kNone = -1.0;

struct D3 {
  double x, y, z;
};
D3 Sub(D3 a, D3 b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z};
}
double Dot(D3 a, D3 b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}

// Double-precision references: slab test of an axis-aligned box and the
// quadratic of a sphere (both with the origin-inside rules).
double RefBox(D3 o, D3 d, D3 c, D3 e) {
  const double oo[3] = {o.x - c.x, o.y - c.y, o.z - c.z};
  const double dd[3] = {d.x, d.y, d.z};
  const double ee[3] = {e.x, e.y, e.z};
  double tmin = 0, tmax = 1e300;
  for (int i = 0; i < 3; ++i) {
    if (std::fabs(dd[i]) < 1e-12) {
      if (oo[i] < -ee[i] || oo[i] > ee[i]) return kNone;
      continue;
    }
    double t1 = (-ee[i] - oo[i]) / dd[i], t2 = (ee[i] - oo[i]) / dd[i];
    if (t1 > t2) std::swap(t1, t2);
    tmin = std::max(tmin, t1);
    tmax = std::min(tmax, t2);
    if (tmin > tmax) return kNone;
  }
  return tmin;
}

double RefSphere(D3 o, D3 d, D3 c, double r) {
  const D3 b = Sub(o, c);
  const double dd = Dot(d, d), k = Dot(b, d), q = Dot(b, b) - r * r;
  const double disc = k * k - dd * q;
  if (disc < 0) return kNone;
  const double near = (-k - std::sqrt(disc)) / dd;
  if (near >= 0) return near;
  const double far = (-k + std::sqrt(disc)) / dd;
  return far >= 0 ? far : kNone;
}

class RaycastFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    scene.Initialize();
    scene.SetMeshReader(&meshes);
  }
  void TearDown() override {
    for (RigidBody* b : bodies) delete b;
    bodies.clear();
  }
  RigidBody* Body(const Vector& at) {
    RigidBody* body = scene.CreateRigidBody();
    body->SetPosition(at);
    bodies.push_back(body);
    return body;
  }
  RaycastHit Cast(const Vector& o, const Vector& d, float max = 1000.0f) {
    const Vector ray[2] = {o, d};
    RaycastHit hit{};
    scene.Raycast(hit, ray, ~0u, max, nullptr);
    return hit;
  }

  PhysicsScene scene;
  MeshDouble meshes;
  std::vector<RigidBody*> bodies;
};

// Random rays from a shell around a box and a sphere: the nearest hit's
// distance against the double-precision answer, within 1e-4 relative.
TEST_F(RaycastFixture, RandomRaysAgainstBoxAndSphereMatchDoublePrecision) {
  Body(Vector{3, 0, 0, 1})->AddBoxShape(Vector{1.0f, 0.5f, 2.0f, 0});
  Body(Vector{-3, 1, 0, 1})->AddSphereShape(1.25f);
  scene.Step(kRayStep);
  std::mt19937 random(88);
  std::uniform_real_distribution<float> u(-1.0f, 1.0f);
  int hits = 0;
  for (int i = 0; i < 2000; ++i) {
    Vector o{u(random) * 8, u(random) * 8, u(random) * 8, 1};
    Vector target{u(random) * 4, u(random) * 2, u(random) * 2, 1};
    Vector d{target.x - o.x, target.y - o.y, target.z - o.z, 0};
    const float len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    d = Vector{d.x / len, d.y / len, d.z / len, 0};
    const D3 od{o.x, o.y, o.z}, dd{d.x, d.y, d.z};
    const double box = RefBox(od, dd, {3, 0, 0}, {1, 0.5, 2});
    const double sphere = RefSphere(od, dd, {-3, 1, 0}, 1.25);
    double best = kNone;
    for (double t : {box, sphere})
      if (t >= 0 && (best < 0 || t < best)) best = t;
    const RaycastHit hit = Cast(o, d);
    if (best < 0) {
      EXPECT_EQ(hit.shapeIndex, -1) << i;
      continue;
    }
    ++hits;
    ASSERT_GE(hit.shapeIndex, 0) << i;
    EXPECT_NEAR(hit.distance, best, 1e-4 * (1 + best)) << i;
    EXPECT_NEAR(hit.position.x, o.x + best * d.x, 1e-3) << i;
    const float nn = hit.normal.x * hit.normal.x + hit.normal.y * hit.normal.y + hit.normal.z * hit.normal.z;
    EXPECT_NEAR(nn, 1.0f, 1e-4f) << i;
  }
  EXPECT_GT(hits, 300);
}

struct EdgeCase {
  const char* name;
  Vector origin;
  Vector direction;
  float maxDistance;
  bool hit;
  float distance;
  Vector normal;
};

TEST_F(RaycastFixture, EdgeCasesOfTheNearestHit) {
  Body(Vector{0, 0, 0, 1})->AddBoxShape(Vector{1, 1, 1, 0});
  Body(Vector{10, 0, 0, 1})->AddSphereShape(1.0f);
  RigidBody* ground = Body(Vector{0, -5, 0, 1});
  ground->AddPlaneShape(Vector{0, 1, 0, 0});
  scene.Step(kRayStep);
  const EdgeCase cases[] = {
      {"origin inside the box hits at 0", {0.5f, 0, 0, 1}, {1, 0, 0, 0}, 100, true, 0.0f, {1, 0, 0, 0}},
      {"inside the sphere hits its far side", {10, 0, 0, 1}, {0, 0, 1, 0}, 100, true, 1.0f, {0, 0, 1, 0}},
      {"a hit exactly at maxDistance is not reported", {10, 0, -3, 1}, {0, 0, 1, 0}, 2.0f, false, 0, {}},
      {"just beyond it is", {10, 0, -3, 1}, {0, 0, 1, 0}, 2.0001f, true, 2.0f, {0, 0, -1, 0}},
      {"parallel to the plane misses it", {20, -4, 0, 1}, {1, 0, 0, 0}, 100, false, 0, {}},
      {"moving along the plane normal misses it", {20, -4, 0, 1}, {0, 1, 0, 0}, 100, false, 0, {}},
      {"down onto the plane", {20, 0, 0, 1}, {0, -1, 0, 0}, 100, true, 5.0f, {0, 1, 0, 0}},
      {"onto the box face", {-5, 0.5f, 0, 1}, {1, 0, 0, 0}, 100, true, 4.0f, {-1, 0, 0, 0}},
      // d.y squared is below 1e-5, yet the ray is inside the y slab at x = -1.
      {"a long ray nearly parallel to a face still enters",
       {-40, 1.05f, 0, 1},
       {0.99999688f, -0.0024999922f, 0, 0},
       100,
       true,
       39.000122f,
       {-1, 0, 0, 0}},
  };
  for (const EdgeCase& c : cases) {
    const RaycastHit hit = Cast(c.origin, c.direction, c.maxDistance);
    EXPECT_EQ(hit.shapeIndex >= 0, c.hit) << c.name;
    if (!c.hit || hit.shapeIndex < 0) {
      EXPECT_EQ(hit.distance, kNoHitDistance) << c.name;
      EXPECT_EQ(hit.body, nullptr) << c.name;
      continue;
    }
    EXPECT_NEAR(hit.distance, c.distance, 1e-4f) << c.name;
    EXPECT_NEAR(hit.normal.x, c.normal.x, 1e-4f) << c.name;
    EXPECT_NEAR(hit.normal.y, c.normal.y, 1e-4f) << c.name;
    EXPECT_NEAR(hit.normal.z, c.normal.z, 1e-4f) << c.name;
    EXPECT_NE(hit.shape, nullptr) << c.name;
  }
}

// The plane routine itself: a ray behind the plane moving against its normal
// hits at 0 (the tree's flat box keeps such rays from the plane in a scene).
TEST_F(RaycastFixture, BehindThePlaneMovingAgainstItsNormalHitsAtZero) {
  RigidBody* ground = Body(Vector{0, -5, 0, 1});
  Shape* plane = ground->AddPlaneShape(Vector{0, 1, 0, 0});
  scene.Step(kRayStep);
  RigidWorld& world = *scene.GetWorld();
  const Detail::RaycastDetector detector(nullptr, world.ShapeRecords().Items(), world.WorldStates().Items(),
                                         world.Tree(), nullptr);
  const std::int32_t i = plane->GetRecordIndex();
  EXPECT_EQ(detector.RaycastPrimitive(world.ShapeRecords()[i], world.WorldStates()[i], Vector{20, -6, 0, 1},
                                      Vector{0, -1, 0, 0}),
            0.0f);
  EXPECT_LT(detector.RaycastPrimitive(world.ShapeRecords()[i], world.WorldStates()[i], Vector{20, -6, 0, 1},
                                      Vector{0, 1, 0, 0}),
            0.0f);
}

TEST_F(RaycastFixture, IgnoredShapesAndGroups) {
  RigidBody* a = Body(Vector{0, 0, 5, 1});
  Shape* s = a->AddSphereShape(1.0f);
  scene.Step(kRayStep);
  const Vector o{0, 0, 0, 1}, d{0, 0, 1, 0};
  EXPECT_GE(Cast(o, d).shapeIndex, 0);
  s->SetIgnored(true);
  EXPECT_EQ(Cast(o, d).shapeIndex, -1) << "the scene ray skips ignored shapes";
  RaycastHit hit{};
  scene.RaycastWithIgnored(hit, o, d, ~0u, 100.0f, nullptr);
  EXPECT_GE(hit.shapeIndex, 0) << "this one hits them";
  s->SetIgnored(false);
  a->SetCollisionGroup(4);
  scene.Step(kRayStep);
  const Vector ray[2] = {o, d};
  scene.Raycast(hit, ray, ~(1u << 4), 100.0f, nullptr);
  EXPECT_EQ(hit.shapeIndex, -1) << "group bit clear";
  const AttributeFilter filter{0x00FF, 0x0010, 0};
  s->SetAttribute(0x1210);
  scene.Raycast(hit, ray, ~0u, 100.0f, &filter);
  EXPECT_GE(hit.shapeIndex, 0);
  s->SetAttribute(0x0011);
  scene.Raycast(hit, ray, ~0u, 100.0f, &filter);
  EXPECT_EQ(hit.shapeIndex, -1);
}

// A hull has no normal of its own: the hit reports the entry face's plane.
TEST_F(RaycastFixture, AConvexHullHitReportsTheEntryFaceNormal) {
  RigidBody* body = Body(Vector{0, 0, 0, 1});
  auto* hull = static_cast<ConvexShape*>(body->AddConvexShape());
  ConvexObject& convex = hull->GetConvexObject();
  for (int k = 0; k < 8; ++k)
    convex.vertices.PushBack(
        Vector{(k & 1) ? 1.0f : -1.0f, (k & 2) ? 1.0f : -1.0f, (k & 4) ? 1.0f : -1.0f, 1});
  for (const Vector& plane : {Vector{1, 0, 0, -1}, Vector{-1, 0, 0, -1}, Vector{0, 1, 0, -1},
                              Vector{0, -1, 0, -1}, Vector{0, 0, 1, -1}, Vector{0, 0, -1, -1}})
    convex.planes.PushBack(plane);
  hull->GetShapeRecord()->params = Vector{-1, -1, -1, 1};  // the hull's local box
  hull->GetShapeRecord()->params2 = Vector{1, 1, 1, 1};
  body->SetRotation(Vector{0, 0, 0.5f, 0});
  scene.Step(kRayStep);
  const RaycastHit hit = Cast(Vector{0, 5, 0, 1}, Vector{0, -1, 0, 0});
  ASSERT_GE(hit.shapeIndex, 0);
  // The +y face turned by 0.5 rad about z: distance along -y from (0, 5).
  EXPECT_NEAR(hit.distance, 5.0f - 1.0f / std::cos(0.5f), 1e-4f);
  const Matrix m = body->GetMatrix();
  EXPECT_NEAR(hit.normal.x, m.m[1][0], 1e-5f);
  EXPECT_NEAR(hit.normal.y, m.m[1][1], 1e-5f);
}

TEST_F(RaycastFixture, AllHitsAreSortedAndBounded) {
  for (int i = 0; i < 10; ++i) Body(Vector{0, 0, 10.0f - static_cast<float>(i), 1})->AddSphereShape(0.25f);
  scene.Step(kRayStep);
  RaycastInput input{};
  input.rayOrigin = Vector{0, 0, -5, 1};
  input.rayDirection = Vector{0, 0, 1, 0};
  input.maxDistance = 100.0f;
  input.groupMask = ~0u;
  RaycastHit hits[16];
  EXPECT_EQ(scene.GetWorld()->RaycastAll(hits, 16, input, 0), 10);
  for (int i = 1; i < 10; ++i) EXPECT_LT(hits[i - 1].distance, hits[i].distance);
  EXPECT_EQ(scene.GetWorld()->RaycastAll(hits, 3, input, 0), 3);
  EXPECT_NEAR(hits[0].distance, 5.75f, 1e-4f);
  EXPECT_NEAR(hits[2].distance, 7.75f, 1e-4f);
}

// With more than 64 candidates the 64 gathered first are kept (reported),
// not the 64 nearest.
TEST_F(RaycastFixture, RaycastShapesKeepsTheFirst64OnOverflow) {
  for (int i = 0; i < 80; ++i) Body(Vector{0, 0, static_cast<float>(i), 1})->AddSphereShape(0.25f);
  scene.Step(kRayStep);
  RaycastInput input{};
  input.rayOrigin = Vector{0, 0, -5, 1};
  input.rayDirection = Vector{0, 0, 1, 0};
  input.maxDistance = 1000.0f;
  input.groupMask = ~0u;
  RaycastHit hits[100];
  Testing::MessageCapture capture;
  const int n = scene.GetWorld()->RaycastAll(hits, 100, input, 0);
  EXPECT_EQ(n, 64);
  EXPECT_NE(capture.Joined().find("result buffer overflow!!(buf(100)<=index(64))"), std::string::npos);
  for (int i = 1; i < n; ++i) EXPECT_LE(hits[i - 1].distance, hits[i].distance);
  const RigidWorld& world = *scene.GetWorld();
  EXPECT_EQ(scene.GetWorld()->RaycastAll(hits, 100, input, 0), 64) << "the stack is back where it was";
  (void)world;
}

TEST(StackMemoryTest, PushRefusesPastTheEndAndReleaseRestores) {
  alignas(16) unsigned char buffer[800];
  Solver::ScratchArena arena(buffer, sizeof(buffer));
  StackMemory stack(arena);
  Testing::MessageCapture capture;
  {
    StackMemoryBlock a = stack.Push(5);  // 400 bytes
    EXPECT_EQ(a.Start(), buffer);
    EXPECT_EQ(a.Size(), 400u);
    StackMemoryBlock b = stack.Push(6);  // 480: no room
    EXPECT_EQ(b.Start(), nullptr);
    EXPECT_NE(capture.Joined().find("StackMemory"), std::string::npos);
    StackMemoryBlock c = stack.Push(1, 17);  // rounded to 32
    EXPECT_EQ(c.Size(), 32u);
    c.Release();
    c.Release();
    EXPECT_EQ(arena.Used(), 400u);
  }
  EXPECT_EQ(arena.Used(), 0u);
}

// A mesh: a square of two triangles at y = 0 and a tilted one.
std::vector<MeshDoubleTriangle> SmallMesh() {
  return {
      {{{-2, 0, -2}, {-2, 0, 2}, {2, 0, -2}}, 0x0001, 0},
      {{{2, 0, -2}, {-2, 0, 2}, {2, 0, 2}}, 0x0002, 0},
      {{{-2, 1, -2}, {2, 3, -2}, {-2, 1, 2}}, 0x0004, 0},
  };
}

// Brute force over the same triangles in double precision: distance of
// the ray to each triangle's plane inside the triangle.
std::vector<double> BruteForce(const std::vector<MeshDoubleTriangle>& mesh, D3 o, D3 d, D3 offset) {
  std::vector<double> out;
  for (const auto& t : mesh) {
    const D3 a{t.v[0][0] + offset.x, t.v[0][1] + offset.y, t.v[0][2] + offset.z};
    const D3 b{t.v[1][0] + offset.x, t.v[1][1] + offset.y, t.v[1][2] + offset.z};
    const D3 c{t.v[2][0] + offset.x, t.v[2][1] + offset.y, t.v[2][2] + offset.z};
    const D3 e1 = Sub(b, a), e2 = Sub(c, a);
    const D3 p{d.y * e2.z - d.z * e2.y, d.z * e2.x - d.x * e2.z, d.x * e2.y - d.y * e2.x};
    const double det = Dot(e1, p);
    if (std::fabs(det) < 1e-12) continue;
    const D3 s = Sub(o, a);
    const double u = Dot(s, p) / det;
    const D3 q{s.y * e1.z - s.z * e1.y, s.z * e1.x - s.x * e1.z, s.x * e1.y - s.y * e1.x};
    const double v = Dot(d, q) / det;
    const double t2 = Dot(e2, q) / det;
    if (u < 0 || v < 0 || u + v > 1 || t2 < 0) continue;
    out.push_back(t2);
  }
  std::sort(out.begin(), out.end());
  return out;
}

TEST_F(RaycastFixture, MeshHitsMatchABruteForceLoop) {
  const auto triangles = SmallMesh();
  const auto block = BuildMeshBlock(triangles);
  RigidBody* body = Body(Vector{1, 0, 0, 1});
  body->AddTriangleMeshShape(block.data(), Vector{1, 1, 1, 1}, nullptr);
  scene.Step(kRayStep);
  std::mt19937 random(7);
  std::uniform_real_distribution<float> u(-1.5f, 1.5f);
  for (int i = 0; i < 200; ++i) {
    const Vector o{1 + u(random), 6, u(random), 1};
    const D3 od{o.x, o.y, o.z}, dd{0, -1, 0};
    const std::vector<double> expected = BruteForce(triangles, od, dd, {1, 0, 0});
    RaycastInput input{};
    input.rayOrigin = o;
    input.rayDirection = Vector{0, -1, 0, 0};
    input.maxDistance = 100.0f;
    input.groupMask = ~0u;
    input.flags = kRaycastAllTriangles;
    input.tolerance = 0.0f;
    RaycastHit hits[8];
    const int n = scene.GetWorld()->RaycastAll(hits, 8, input, 0);
    ASSERT_EQ(static_cast<size_t>(n), expected.size()) << i;
    for (int k = 0; k < n; ++k) EXPECT_NEAR(hits[k].distance, expected[static_cast<size_t>(k)], 1e-4) << i;
    const RaycastHit nearest = Cast(o, Vector{0, -1, 0, 0});
    if (!expected.empty()) {
      EXPECT_NEAR(nearest.distance, expected[0], 1e-4) << i;
      EXPECT_NE(nearest.triangleId, kNoTriangle);
    }
  }
  EXPECT_GT(meshes.validations, 0);
}

// The triangle's own normal (away from a ray from behind) unless the shape
// carries flag 0x20, which turns it towards the ray.
TEST_F(RaycastFixture, MeshNormalsFaceTheRayOnlyWhenTwoSided) {
  const auto block = BuildMeshBlock({{{{-2, 0, -2}, {-2, 0, 2}, {2, 0, -2}}, 0, 0}});
  RigidBody* body = Body(Vector{0, 0, 0, 1});
  Shape* mesh = body->AddTriangleMeshShape(block.data(), Vector{1, 1, 1, 1}, nullptr);
  scene.Step(kRayStep);
  const RaycastHit above = Cast(Vector{-1, 5, -1, 1}, Vector{0, -1, 0, 0});
  const RaycastHit below = Cast(Vector{-1, -5, -1, 1}, Vector{0, 1, 0, 0});
  ASSERT_GE(above.shapeIndex, 0);
  ASSERT_GE(below.shapeIndex, 0);
  EXPECT_NEAR(above.normal.y, below.normal.y, 1e-6f) << "one-sided: the same normal";
  EXPECT_NEAR(std::fabs(above.normal.y), 1.0f, 1e-6f);
  mesh->GetShapeRecord()->flags |= kShapeTwoSided;
  EXPECT_NEAR(Cast(Vector{-1, 5, -1, 1}, Vector{0, -1, 0, 0}).normal.y, 1.0f, 1e-6f);
  EXPECT_NEAR(Cast(Vector{-1, -5, -1, 1}, Vector{0, 1, 0, 0}).normal.y, -1.0f, 1e-6f);
}

TEST_F(RaycastFixture, AMeshThatFailsValidationIsNeverWalked) {
  auto block = BuildMeshBlock(SmallMesh());
  block[0] ^= 0xFF;
  Body(Vector{0, 0, 0, 1})->AddTriangleMeshShape(block.data(), Vector{1, 1, 1, 1}, nullptr);
  scene.Step(kRayStep);
  EXPECT_EQ(Cast(Vector{0, 5, 0, 1}, Vector{0, -1, 0, 0}).shapeIndex, -1);
  EXPECT_GT(meshes.validations, 0);
  EXPECT_EQ(meshes.walks, 0);
}

struct SweepCase {
  const char* name;
  Vector origin;
  Vector direction;
  float travel;
  float radius;
  bool hit;
  float distance;  // travel of the centre plus the radius
  Vector contact;
};

// Sphere casts against a plane, a sphere and a box with closed-form answers.
TEST_F(RaycastFixture, SphereCastsAgainstClosedForms) {
  Body(Vector{0, -1, 0, 1})->AddPlaneShape(Vector{0, 1, 0, 0});
  Body(Vector{10, 0, 0, 1})->AddSphereShape(1.0f);
  Body(Vector{-10, 0, 0, 1})->AddBoxShape(Vector{1, 1, 1, 0});
  scene.Step(kRayStep);
  const SweepCase cases[] = {
      {"down onto the plane", {0, 5, 0, 1}, {0, -1, 0, 0}, 10, 0.5f, true, 6.0f, {0, -1, 0, 1}},
      {"too short for the plane", {0, 5, 0, 1}, {0, -1, 0, 0}, 4, 0.5f, false, 0, {}},
      {"head-on into the sphere", {10, 0, -6, 1}, {0, 0, 1, 0}, 10, 0.5f, true, 5.0f, {10, 0, -1, 1}},
      {"onto the box top", {-10, 6, 0, 1}, {0, -1, 0, 0}, 4.9f, 0.5f, true, 5.0f, {-10, 1, 0, 1}},
      {"starting inside the sphere's reach",
       {10, 0, -1.25f, 1},
       {0, 0, -1, 0},
       1,
       0.5f,
       true,
       0.25f,
       {10, 0, -1, 1}},
  };
  for (const SweepCase& c : cases) {
    SphereCastInput input{};
    input.rayOrigin = c.origin;
    input.rayDirection = c.direction;
    input.maxDistance = c.travel;
    input.radius = c.radius;
    input.groupMask = ~0u;
    RaycastHit hit{};
    scene.Sweep(hit, input);
    EXPECT_EQ(hit.shapeIndex >= 0, c.hit) << c.name;
    if (!c.hit || hit.shapeIndex < 0) continue;
    EXPECT_NEAR(hit.distance, c.distance, 2e-4f) << c.name;
    EXPECT_NEAR(hit.position.x, c.contact.x, 2e-4f) << c.name;
    EXPECT_NEAR(hit.position.y, c.contact.y, 2e-4f) << c.name;
    EXPECT_NEAR(hit.position.z, c.contact.z, 2e-4f) << c.name;
  }
}

// Sphere casts against the shapes without a closed-form sweep (cylinder,
// ellipsoid, half ellipsoid, hull), on paths whose first touch has one: the
// sphere meets a flat cap or face, the round side square on, a pole, an
// edge, or starts within its radius.
TEST_F(RaycastFixture, SphereCastsAgainstCurvedShapesAndHullsAgainstClosedForms) {
  Body(Vector{0, 0, 0, 1})->AddCylinderShape(1.0f, 2.0f);             // radius 1, y in [-1, 1]
  Body(Vector{20, 0, 0, 1})->AddEllipseShape(Vector{2, 1, 3, 0});     // radii 2, 1, 3
  Body(Vector{40, 0, 0, 1})->AddHemiSphereShape(Vector{2, 2, 2, 0});  // flat face at y = -0.75
  RigidBody* hullBody = Body(Vector{60, 0, 0, 1});
  auto* hull = static_cast<ConvexShape*>(hullBody->AddConvexShape());
  ConvexObject& convex = hull->GetConvexObject();
  for (int k = 0; k < 8; ++k)
    convex.vertices.PushBack(
        Vector{(k & 1) ? 1.0f : -1.0f, (k & 2) ? 1.0f : -1.0f, (k & 4) ? 1.0f : -1.0f, 1});
  for (const Vector& plane : {Vector{1, 0, 0, -1}, Vector{-1, 0, 0, -1}, Vector{0, 1, 0, -1},
                              Vector{0, -1, 0, -1}, Vector{0, 0, 1, -1}, Vector{0, 0, -1, -1}})
    convex.planes.PushBack(plane);
  hull->GetShapeRecord()->params = Vector{-1, -1, -1, 1};
  hull->GetShapeRecord()->params2 = Vector{1, 1, 1, 1};
  scene.Step(kRayStep);
  const float r = 0.5f;
  // The sphere reaching the cube's edge x = 1, y = 1 along the diagonal.
  const float edge = std::sqrt(2.0f) * 3.0f - r;
  const float diagonal = 1.0f / std::sqrt(2.0f);
  const SweepCase cases[] = {
      {"onto the cylinder's cap", {0, 6, 0, 1}, {0, -1, 0, 0}, 10, r, true, 5.0f, {0, 1, 0, 1}},
      {"into the cylinder's side", {-6, 0.3f, 0, 1}, {1, 0, 0, 0}, 10, r, true, 5.0f, {-1, 0.3f, 0, 1}},
      {"past the cylinder", {-6, 1.6f, 0, 1}, {1, 0, 0, 0}, 20, r, false, 0, {}},
      {"onto the ellipsoid's pole", {20, 6, 0, 1}, {0, -1, 0, 0}, 10, r, true, 5.0f, {20, 1, 0, 1}},
      {"into the ellipsoid's long side", {20, 0, -8, 1}, {0, 0, 1, 0}, 10, r, true, 5.0f, {20, 0, -3, 1}},
      {"onto the dome", {40, 6, 0, 1}, {0, -1, 0, 0}, 10, r, true, 4.75f, {40, 1.25f, 0, 1}},
      {"up onto the flat face", {40.5f, -6, 0, 1}, {0, 1, 0, 0}, 10, r, true, 5.25f, {40.5f, -0.75f, 0, 1}},
      {"onto the hull's face", {60, 0, 6, 1}, {0, 0, -1, 0}, 10, r, true, 5.0f, {60, 0, 1, 1}},
      {"onto the hull's edge",
       {64, 4, 0, 1},
       {-diagonal, -diagonal, 0, 0},
       10,
       r,
       true,
       edge + r,
       {61, 1, 0, 1}},
      {"starting within reach of the hull",
       {60, 0, 1.25f, 1},
       {0, 0, 1, 0},
       1,
       r,
       true,
       0.25f,
       {60, 0, 1, 1}},
      {"too short for the hull", {60, 0, 6, 1}, {0, 0, -1, 0}, 4, r, false, 0, {}},
  };
  for (const SweepCase& c : cases) {
    SphereCastInput input{};
    input.rayOrigin = c.origin;
    input.rayDirection = c.direction;
    input.maxDistance = c.travel;
    input.radius = c.radius;
    input.groupMask = ~0u;
    RaycastHit hit{};
    scene.Sweep(hit, input);
    EXPECT_EQ(hit.shapeIndex >= 0, c.hit) << c.name;
    if (!c.hit || hit.shapeIndex < 0) continue;
    EXPECT_NEAR(hit.distance, c.distance, 2e-4f) << c.name;
    EXPECT_NEAR(hit.position.x, c.contact.x, 2e-4f) << c.name;
    EXPECT_NEAR(hit.position.y, c.contact.y, 2e-4f) << c.name;
    EXPECT_NEAR(hit.position.z, c.contact.z, 2e-4f) << c.name;
    // The normal points from the contact to the sphere's centre.
    const Vector centre{c.origin.x + c.direction.x * (hit.distance - c.radius),
                        c.origin.y + c.direction.y * (hit.distance - c.radius),
                        c.origin.z + c.direction.z * (hit.distance - c.radius), 1};
    if (c.distance >= c.radius) {
      EXPECT_NEAR(hit.normal.x * c.radius, centre.x - hit.position.x, 1e-3f) << c.name;
      EXPECT_NEAR(hit.normal.y * c.radius, centre.y - hit.position.y, 1e-3f) << c.name;
      EXPECT_NEAR(hit.normal.z * c.radius, centre.z - hit.position.z, 1e-3f) << c.name;
    }
  }
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Dramo::RigidDynamics
