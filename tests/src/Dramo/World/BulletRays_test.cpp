// Rays and sphere casts against Bullet's collision world on the same shapes:
// boxes (turned), spheres, capsules and cylinders, placed at random.

#include <gtest/gtest.h>

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>
#include <memory>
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
  // Sphere casts are answered for boxes, spheres, planes and capsules; keep to
  // rays that Bullet sees meet a box, sphere or capsule first.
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

}  // namespace
}  // namespace YORB::Ulka::Engine::Dramo::RigidDynamics
