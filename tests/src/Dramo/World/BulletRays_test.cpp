// Rays and sphere casts against Bullet's collision world on the same shapes:
// boxes (turned), spheres, capsules and cylinders, placed at random; sphere
// casts also against ellipsoids, half ellipsoids and hulls.

#include <gtest/gtest.h>

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <random>
#include <vector>

#include "src/Dramo/RigidDynamics/RigidBody.h"
#include "src/Dramo/RigidDynamics/Shape.h"
#include "src/Dramo/World/PhysicsScene.h"

namespace YORB::Ulka::Engine::Dramo::RigidDynamics {
namespace {

// Bullet's convex ray and sweep tests iterate to a tolerance; distances
// agree within this part of the distance (plus the same absolutely).
constexpr double kBulletTolerance = 2e-3;
constexpr float kBulletStep = 1.0f / 60.0f;

struct BulletWorld {
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  btCollisionWorld world{&dispatcher, &broadphase, &configuration};
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> objects;

  ~BulletWorld() {
    for (auto& object : objects) world.removeCollisionObject(object.get());
  }
  void Add(btCollisionShape* shape, const Matrix& m) {
    shapes.emplace_back(shape);
    auto object = std::make_unique<btCollisionObject>();
    // Rows are the local axes in world space: Bullet's basis takes them as columns.
    btMatrix3x3 basis(m.m[0][0], m.m[1][0], m.m[2][0], m.m[0][1], m.m[1][1], m.m[2][1], m.m[0][2], m.m[1][2],
                      m.m[2][2]);
    object->setWorldTransform(btTransform(basis, btVector3(m.m[3][0], m.m[3][1], m.m[3][2])));
    object->setCollisionShape(shape);
    world.addCollisionObject(object.get());
    objects.push_back(std::move(object));
  }
};

class BulletRays : public ::testing::Test {
 protected:
  void SetUp() override {
    scene.Initialize();
    std::mt19937 random(1988);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    for (int i = 0; i < 24; ++i) {
      RigidBody* body = scene.CreateRigidBody();
      bodies.push_back(body);
      body->SetPosition(Vector{u(random) * 12, u(random) * 12, u(random) * 12, 1});
      body->SetRotation(Vector{u(random) * 3, u(random) * 3, u(random) * 3, 0});
      const Matrix m = body->GetMatrix();
      const float a = 0.5f + std::fabs(u(random)) * 1.5f;
      const float b = 0.5f + std::fabs(u(random)) * 1.5f;
      const float c = 0.5f + std::fabs(u(random)) * 1.5f;
      switch (i % 4) {
        case 0:
          body->AddBoxShape(Vector{a, b, c, 0});
          bullet.Add(new btBoxShape(btVector3(a, b, c)), m);
          break;
        case 1:
          body->AddSphereShape(a);
          bullet.Add(new btSphereShape(a), m);
          break;
        case 2:
          body->AddCapsuleShape(a, 2 * b);
          bullet.Add(new btCapsuleShape(a, 2 * b), m);
          break;
        default:
          body->AddCylinderShape(a, 2 * b);
          bullet.Add(new btCylinderShape(btVector3(a, b, a)), m);
          break;
      }
    }
    scene.Step(kBulletStep);
    bullet.world.updateAabbs();
  }
  void TearDown() override {
    for (RigidBody* body : bodies) delete body;
  }

  PhysicsScene scene;
  BulletWorld bullet;
  std::vector<RigidBody*> bodies;
};

TEST_F(BulletRays, NearestAndAllHitsAgreeWithRayTest) {
  std::mt19937 random(7);
  std::uniform_real_distribution<float> u(-1.0f, 1.0f);
  constexpr float kLength = 80.0f;
  int compared = 0;
  int grazing = 0;
  for (int i = 0; i < 1500; ++i) {
    Vector o{u(random), u(random), u(random), 0};
    const float lo = std::sqrt(o.x * o.x + o.y * o.y + o.z * o.z);
    o = Vector{o.x / lo * 35, o.y / lo * 35, o.z / lo * 35, 1};
    Vector d{u(random) * 12 - o.x, u(random) * 12 - o.y, u(random) * 12 - o.z, 0};
    const float ld = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    d = Vector{d.x / ld, d.y / ld, d.z / ld, 0};
    const btVector3 from(o.x, o.y, o.z), to(o.x + d.x * kLength, o.y + d.y * kLength, o.z + d.z * kLength);
    btCollisionWorld::AllHitsRayResultCallback all(from, to);
    bullet.world.rayTest(from, to, all);
    std::vector<double> expected;
    for (int k = 0; k < all.m_hitFractions.size(); ++k) expected.push_back(all.m_hitFractions[k] * kLength);
    std::sort(expected.begin(), expected.end());

    const Vector ray[2] = {o, d};
    RaycastHit nearest{};
    scene.Raycast(nearest, ray, ~0u, kLength, nullptr);
    RaycastInput input{};
    input.rayOrigin = o;
    input.rayDirection = d;
    input.maxDistance = kLength;
    input.groupMask = ~0u;
    RaycastHit hits[64];
    const int n = scene.GetWorld()->RaycastAll(hits, 64, input, 0);
    if (static_cast<size_t>(n) != expected.size()) {
      // A ray grazing an edge: Bullet's iterative cast answers hits up to
      // about 0.02 outside the sharp box.
      ++grazing;
      continue;
    }
    for (int k = 0; k < n; ++k)
      EXPECT_NEAR(hits[k].distance, expected[static_cast<size_t>(k)], kBulletTolerance * (1 + expected[k]))
          << i;
    if (expected.empty()) {
      EXPECT_EQ(nearest.shapeIndex, -1) << i;
    } else {
      ++compared;
      EXPECT_NEAR(nearest.distance, expected[0], kBulletTolerance * (1 + expected[0])) << i;
    }
  }
  EXPECT_GT(compared, 200);
  EXPECT_LE(grazing, 8) << "rays on which the two disagree about a hit";
}

TEST_F(BulletRays, SphereCastsAgainstSpheresAndBoxesAgreeWithConvexSweepTest) {
  // Keep to rays that Bullet sees meet a box, sphere or capsule first
  // (BulletSweeps compares every convex kind, with sharp edges).
  std::mt19937 random(11);
  std::uniform_real_distribution<float> u(-1.0f, 1.0f);
  constexpr float kLength = 80.0f;
  constexpr float kRadius = 0.4f;
  btSphereShape probe(kRadius);
  int compared = 0;
  int grazing = 0;
  for (int i = 0; i < 600; ++i) {
    Vector o{u(random), u(random), u(random), 0};
    const float lo = std::sqrt(o.x * o.x + o.y * o.y + o.z * o.z);
    o = Vector{o.x / lo * 35, o.y / lo * 35, o.z / lo * 35, 1};
    Vector d{u(random) * 12 - o.x, u(random) * 12 - o.y, u(random) * 12 - o.z, 0};
    const float ld = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    d = Vector{d.x / ld, d.y / ld, d.z / ld, 0};
    const btTransform from(btQuaternion::getIdentity(), btVector3(o.x, o.y, o.z));
    const btTransform to(btQuaternion::getIdentity(),
                         btVector3(o.x + d.x * kLength, o.y + d.y * kLength, o.z + d.z * kLength));
    btCollisionWorld::ClosestConvexResultCallback closest(from.getOrigin(), to.getOrigin());
    bullet.world.convexSweepTest(&probe, from, to, closest);
    if (!closest.hasHit()) continue;
    const btCollisionShape* hitShape = closest.m_hitCollisionObject->getCollisionShape();
    if (hitShape->getShapeType() == CYLINDER_SHAPE_PROXYTYPE) continue;
    SphereCastInput input{};
    input.rayOrigin = o;
    input.rayDirection = d;
    input.maxDistance = kLength;
    input.radius = kRadius;
    input.groupMask = ~0u;
    RaycastHit hit{};
    scene.Sweep(hit, input);
    // The scene's distance is the centre's travel plus the radius.
    const double travel = closest.m_closestHitFraction * kLength;
    ASSERT_GE(hit.shapeIndex, 0) << i;
    if (hit.shape->GetKind() == kShapeCylinder) continue;
    ++compared;
    if (std::fabs(hit.distance - kRadius - travel) > 1e-2 * (1 + travel)) ++grazing;
  }
  EXPECT_GT(compared, 50);
  // Sweeps that graze an edge or corner: Bullet's margin-rounded box.
  EXPECT_LE(grazing, compared / 50 + 1);
}

// Points on the unit sphere by latitude and longitude (the poles once);
// only those with y >= 0 for the upper half.
std::vector<btVector3> UnitSpherePoints(bool upperHalf) {
  constexpr int kLatitudes = 48;
  constexpr int kLongitudes = 96;
  std::vector<btVector3> points{btVector3(0, 1, 0)};
  if (!upperHalf) points.emplace_back(0, -1, 0);
  const int last = upperHalf ? kLatitudes / 2 : kLatitudes - 1;
  for (int i = 1; i <= last; ++i) {
    const double theta = std::numbers::pi * i / kLatitudes;
    for (int j = 0; j < kLongitudes; ++j) {
      const double phi = 2.0 * std::numbers::pi * j / kLongitudes;
      points.emplace_back(static_cast<btScalar>(std::sin(theta) * std::cos(phi)),
                          static_cast<btScalar>(std::cos(theta)),
                          static_cast<btScalar>(std::sin(theta) * std::sin(phi)));
    }
  }
  return points;
}

// A point cloud's hull without a margin (Bullet's hull adds its margin outside).
btConvexHullShape* HullOf(const std::vector<btVector3>& points) {
  auto* shape = new btConvexHullShape(&points[0].x(), static_cast<int>(points.size()), sizeof(btVector3));
  shape->setMargin(0);
  return shape;
}

enum class SweptKind { kBox, kSphere, kCapsule, kCylinder, kEllipse, kHalfEllipse, kHull, kCount };
constexpr const char* kSweptKindNames[] = {"box",       "sphere",         "capsule", "cylinder",
                                           "ellipsoid", "half ellipsoid", "hull"};

// Every convex kind the world holds, four of each, turned and placed at
// random, with the same shapes in Bullet (ellipsoids as hulls of about 4,600
// surface points, within 0.002 of the surface).
class BulletSweeps : public ::testing::Test {
 protected:
  void SetUp() override {
    scene.Initialize();
    std::mt19937 random(2024);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    const std::vector<btVector3> sphere = UnitSpherePoints(false);
    const std::vector<btVector3> dome = UnitSpherePoints(true);
    constexpr int kEach = 4;
    constexpr int kKinds = static_cast<int>(SweptKind::kCount);
    for (int i = 0; i < kEach * kKinds; ++i) {
      RigidBody* body = scene.CreateRigidBody();
      bodies.push_back(body);
      body->SetPosition(Vector{u(random) * 12, u(random) * 12, u(random) * 12, 1});
      body->SetRotation(Vector{u(random) * 3, u(random) * 3, u(random) * 3, 0});
      const Matrix m = body->GetMatrix();
      const float a = 0.5f + std::fabs(u(random)) * 1.5f;
      const float b = 0.5f + std::fabs(u(random)) * 1.5f;
      const float c = 0.5f + std::fabs(u(random)) * 1.5f;
      const auto kind = static_cast<SweptKind>(i % kKinds);
      btCollisionShape* shape = nullptr;
      switch (kind) {
        case SweptKind::kBox:
          body->AddBoxShape(Vector{a, b, c, 0});
          shape = new btBoxShape(btVector3(a, b, c));
          break;
        case SweptKind::kSphere:
          body->AddSphereShape(a);
          shape = new btSphereShape(a);
          break;
        case SweptKind::kCapsule:
          body->AddCapsuleShape(a, 2 * b);
          shape = new btCapsuleShape(a, 2 * b);
          break;
        case SweptKind::kCylinder:
          body->AddCylinderShape(a, 2 * b);
          shape = new btCylinderShape(btVector3(a, b, a));
          break;
        case SweptKind::kEllipse: {
          body->AddEllipseShape(Vector{a, b, c, 0});
          std::vector<btVector3> points;
          for (const btVector3& p : sphere) points.emplace_back(p.x() * a, p.y() * b, p.z() * c);
          shape = HullOf(points);
          break;
        }
        case SweptKind::kHalfEllipse: {
          // The centroid 3/8 of the y radius above the flat face.
          body->AddHemiSphereShape(Vector{a, b, c, 0});
          std::vector<btVector3> points;
          for (const btVector3& p : dome) points.emplace_back(p.x() * a, p.y() * b - 0.375f * b, p.z() * c);
          shape = HullOf(points);
          break;
        }
        default: {
          // An octahedron of half-diagonals a, b, c.
          auto* hull = static_cast<ConvexShape*>(body->AddConvexShape());
          ConvexObject& convex = hull->GetConvexObject();
          std::vector<btVector3> points;
          for (int axis = 0; axis < 3; ++axis)
            for (const float sign : {1.0f, -1.0f}) {
              const float x = axis == 0 ? sign * a : 0.0f;
              const float y = axis == 1 ? sign * b : 0.0f;
              const float z = axis == 2 ? sign * c : 0.0f;
              convex.vertices.PushBack(Vector{x, y, z, 1});
              points.emplace_back(x, y, z);
            }
          for (int k = 0; k < 8; ++k) {
            const float nx = ((k & 1) ? -1.0f : 1.0f) / a;
            const float ny = ((k & 2) ? -1.0f : 1.0f) / b;
            const float nz = ((k & 4) ? -1.0f : 1.0f) / c;
            const float length = std::sqrt(nx * nx + ny * ny + nz * nz);
            convex.planes.PushBack(Vector{nx / length, ny / length, nz / length, -1.0f / length});
          }
          hull->GetShapeRecord()->params = Vector{-a, -b, -c, 1};  // the hull's local box
          hull->GetShapeRecord()->params2 = Vector{a, b, c, 1};
          shape = HullOf(points);
          break;
        }
      }
      // Sharp edges, as the scene's shapes have (a sphere's margin is its radius).
      if (kind != SweptKind::kSphere && kind != SweptKind::kCapsule) shape->setMargin(0);
      bullet.Add(shape, m);
      bullet.objects.back()->setUserIndex(static_cast<int>(kind));
    }
    scene.Step(kBulletStep);
    bullet.world.updateAabbs();
  }
  void TearDown() override {
    for (RigidBody* body : bodies) delete body;
  }

  PhysicsScene scene;
  BulletWorld bullet;
  std::vector<RigidBody*> bodies;
};

TEST_F(BulletSweeps, SphereCastsAgainstEveryConvexKindAgreeWithConvexSweepTest) {
  std::mt19937 random(13);
  std::uniform_real_distribution<float> u(-1.0f, 1.0f);
  constexpr float kLength = 80.0f;
  constexpr int kKinds = static_cast<int>(SweptKind::kCount);
  int compared[kKinds] = {};
  int disagreed[kKinds] = {};
  int missed = 0;  // a hit one of the two sees and the other does not
  int total = 0;
  for (int i = 0; i < 900; ++i) {
    const float radius = 0.1f + 0.6f * std::fabs(u(random));
    Vector o{u(random), u(random), u(random), 0};
    const float lo = std::sqrt(o.x * o.x + o.y * o.y + o.z * o.z);
    o = Vector{o.x / lo * 35, o.y / lo * 35, o.z / lo * 35, 1};
    Vector d{u(random) * 12 - o.x, u(random) * 12 - o.y, u(random) * 12 - o.z, 0};
    const float ld = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    d = Vector{d.x / ld, d.y / ld, d.z / ld, 0};
    btSphereShape probe(radius);
    const btTransform from(btQuaternion::getIdentity(), btVector3(o.x, o.y, o.z));
    const btTransform to(btQuaternion::getIdentity(),
                         btVector3(o.x + d.x * kLength, o.y + d.y * kLength, o.z + d.z * kLength));
    btCollisionWorld::ClosestConvexResultCallback closest(from.getOrigin(), to.getOrigin());
    bullet.world.convexSweepTest(&probe, from, to, closest);
    SphereCastInput input{};
    input.rayOrigin = o;
    input.rayDirection = d;
    input.maxDistance = kLength;
    input.radius = radius;
    input.groupMask = ~0u;
    RaycastHit hit{};
    scene.Sweep(hit, input);
    ++total;
    if (closest.hasHit() != (hit.shapeIndex >= 0)) {
      ++missed;
      continue;
    }
    if (!closest.hasHit()) continue;
    const int kind = closest.m_hitCollisionObject->getUserIndex();
    // The scene's distance is the centre's travel plus the radius.
    const double travel = closest.m_closestHitFraction * kLength;
    // Bullet's ellipsoids are inscribed polyhedra: a glancing touch of a
    // facet lies further off the curved surface than the 0.002 across it.
    const bool sampled =
        kind == static_cast<int>(SweptKind::kEllipse) || kind == static_cast<int>(SweptKind::kHalfEllipse);
    if (std::fabs(hit.distance - radius - travel) > (sampled ? 2.5e-2 : 5e-3))
      ++disagreed[kind];
    else
      ++compared[kind];
  }
  int disagreements = missed;
  for (int kind = 0; kind < kKinds; ++kind) {
    SCOPED_TRACE(kSweptKindNames[kind]);
    EXPECT_GE(compared[kind], 10) << "casts that met this kind first";
    disagreements += disagreed[kind];
  }
  // Casts that graze an edge or a corner, where Bullet's iterative cast
  // and the scene's closed forms may part.
  EXPECT_LE(disagreements, total / 100 + 1) << "missed " << missed;
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Dramo::RigidDynamics
