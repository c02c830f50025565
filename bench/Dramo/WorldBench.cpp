// Ray casts into 2,000 mixed shapes (boxes, spheres, capsules, cylinders)
// against Bullet's btCollisionWorld::rayTest over a btDbvtBroadphase with the
// same shapes: nearest hit and all hits, side by side. Goal: at or below 1.0x
// of Bullet. And a pile of 1,000 boxes: the scene's step plus every body's
// contact query, against Bullet's performDiscreteCollisionDetection on the
// same pile.

#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "src/Dramo/RigidDynamics/RigidBody.h"
#include "src/Dramo/RigidDynamics/Shape.h"
#include "src/Dramo/World/PhysicsScene.h"

namespace {

namespace R = YORB::Ulka::Engine::Dramo::RigidDynamics;
using YORB::Ulka::Engine::Math::Matrix;
using YORB::Ulka::Engine::Math::Vector;

constexpr int kShapes = 2000;
constexpr int kRays = 1000;
constexpr float kWorld = 200.0f;
constexpr float kRayLength = 400.0f;
constexpr int kPile = 1000;

struct Rays {
  std::vector<Vector> origins;
  std::vector<Vector> directions;
};

const Rays& TheRays() {
  static const Rays rays = [] {
    Rays r;
    std::mt19937 random(5);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    for (int i = 0; i < kRays; ++i) {
      Vector d{u(random), u(random), u(random), 0};
      const float l = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) + 1e-6f;
      d = Vector{d.x / l, d.y / l, d.z / l, 0};
      r.origins.push_back(Vector{u(random) * kWorld, u(random) * kWorld, u(random) * kWorld, 1});
      r.directions.push_back(d);
    }
    return r;
  }();
  return rays;
}

struct Worlds {
  R::PhysicsScene scene;
  std::vector<R::RigidBody*> bodies;
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  btCollisionWorld world{&dispatcher, &broadphase, &configuration};
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> objects;

  Worlds() {
    scene.Initialize();
    std::mt19937 random(6);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    for (int i = 0; i < kShapes; ++i) {
      R::RigidBody* body = scene.CreateRigidBody();
      bodies.push_back(body);
      body->SetPosition(Vector{u(random) * kWorld, u(random) * kWorld, u(random) * kWorld, 1});
      body->SetRotation(Vector{u(random) * 3, u(random) * 3, u(random) * 3, 0});
      const float a = 1.0f + std::fabs(u(random)) * 3, b = 1.0f + std::fabs(u(random)) * 3;
      btCollisionShape* shape = nullptr;
      switch (i % 4) {
        case 0:
          body->AddBoxShape(Vector{a, b, a, 0});
          shape = new btBoxShape(btVector3(a, b, a));
          break;
        case 1:
          body->AddSphereShape(a);
          shape = new btSphereShape(a);
          break;
        case 2:
          body->AddCapsuleShape(a, 2 * b);
          shape = new btCapsuleShape(a, 2 * b);
          break;
        default:
          body->AddCylinderShape(a, 2 * b);
          shape = new btCylinderShape(btVector3(a, b, a));
          break;
      }
      const Matrix m = body->GetMatrix();
      shapes.emplace_back(shape);
      auto object = std::make_unique<btCollisionObject>();
      btMatrix3x3 basis(m.m[0][0], m.m[1][0], m.m[2][0], m.m[0][1], m.m[1][1], m.m[2][1], m.m[0][2],
                        m.m[1][2], m.m[2][2]);
      object->setWorldTransform(btTransform(basis, btVector3(m.m[3][0], m.m[3][1], m.m[3][2])));
      object->setCollisionShape(shape);
      world.addCollisionObject(object.get());
      objects.push_back(std::move(object));
    }
    scene.Step(1.0f / 60.0f);
    world.updateAabbs();
  }
  ~Worlds() {
    for (auto& object : objects) world.removeCollisionObject(object.get());
    for (R::RigidBody* body : bodies) delete body;
  }
};

Worlds& TheWorlds() {
  static Worlds worlds;
  return worlds;
}

void BM_RayNearest_Corvane(benchmark::State& state) {
  Worlds& w = TheWorlds();
  const Rays& rays = TheRays();
  for (auto _ : state) {
    for (int i = 0; i < kRays; ++i) {
      const Vector ray[2] = {rays.origins[i], rays.directions[i]};
      R::RaycastHit hit{};
      w.scene.Raycast(hit, ray, ~0u, kRayLength, nullptr);
      benchmark::DoNotOptimize(hit.distance);
    }
  }
}
BENCHMARK(BM_RayNearest_Corvane)->Unit(benchmark::kMicrosecond);

void BM_RayNearest_Bullet(benchmark::State& state) {
  Worlds& w = TheWorlds();
  const Rays& rays = TheRays();
  for (auto _ : state) {
    for (int i = 0; i < kRays; ++i) {
      const Vector& o = rays.origins[i];
      const Vector& d = rays.directions[i];
      const btVector3 from(o.x, o.y, o.z);
      const btVector3 to(o.x + d.x * kRayLength, o.y + d.y * kRayLength, o.z + d.z * kRayLength);
      btCollisionWorld::ClosestRayResultCallback closest(from, to);
      w.world.rayTest(from, to, closest);
      benchmark::DoNotOptimize(closest.m_closestHitFraction);
    }
  }
}
BENCHMARK(BM_RayNearest_Bullet)->Unit(benchmark::kMicrosecond);

void BM_RayAll_Corvane(benchmark::State& state) {
  Worlds& w = TheWorlds();
  const Rays& rays = TheRays();
  R::RaycastHit hits[64];
  for (auto _ : state) {
    for (int i = 0; i < kRays; ++i) {
      R::RaycastInput input{};
      input.rayOrigin = rays.origins[i];
      input.rayDirection = rays.directions[i];
      input.maxDistance = kRayLength;
      input.groupMask = ~0u;
      benchmark::DoNotOptimize(w.scene.GetWorld()->RaycastAll(hits, 64, input, 0));
    }
  }
}
BENCHMARK(BM_RayAll_Corvane)->Unit(benchmark::kMicrosecond);

void BM_RayAll_Bullet(benchmark::State& state) {
  Worlds& w = TheWorlds();
  const Rays& rays = TheRays();
  for (auto _ : state) {
    for (int i = 0; i < kRays; ++i) {
      const Vector& o = rays.origins[i];
      const Vector& d = rays.directions[i];
      const btVector3 from(o.x, o.y, o.z);
      const btVector3 to(o.x + d.x * kRayLength, o.y + d.y * kRayLength, o.z + d.z * kRayLength);
      btCollisionWorld::AllHitsRayResultCallback all(from, to);
      w.world.rayTest(from, to, all);
      benchmark::DoNotOptimize(all.m_hitFractions.size());
    }
  }
}
BENCHMARK(BM_RayAll_Bullet)->Unit(benchmark::kMicrosecond);

// A pile of boxes: one step (derived data, tree, pairs, events) plus every
// body's contact query.
void BM_PileStepAndTestMove_Corvane(benchmark::State& state) {
  R::PhysicsScene scene;
  scene.Initialize();
  std::vector<R::RigidBody*> bodies;
  for (int i = 0; i < kPile; ++i) {
    R::RigidBody* body = scene.CreateRigidBody();
    body->SetPosition(Vector{static_cast<float>(i % 10) * 1.9f, static_cast<float>(i / 100) * 1.9f,
                             static_cast<float>((i / 10) % 10) * 1.9f, 1});
    body->AddBoxShape(Vector{1, 1, 1, 0});
    bodies.push_back(body);
  }
  R::ContactList list;
  for (auto _ : state) {
    scene.Step(1.0f / 60.0f);
    for (R::RigidBody* body : bodies) {
      body->TestMove(list, Vector{0, -0.05f, 0, 0}, R::CollisionMask{~0u, nullptr});
      benchmark::DoNotOptimize(list.Count());
    }
  }
  list.Release();
  for (R::RigidBody* body : bodies) delete body;
}
BENCHMARK(BM_PileStepAndTestMove_Corvane)->Unit(benchmark::kMillisecond);

// The same pile in Bullet's collision world: broad phase, pair cache and
// every pair's contact manifold.
void BM_PileCollision_Bullet(benchmark::State& state) {
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher(&configuration);
  btDbvtBroadphase broadphase;
  btCollisionWorld world(&dispatcher, &broadphase, &configuration);
  btBoxShape box(btVector3(1, 1, 1));
  std::vector<std::unique_ptr<btCollisionObject>> objects;
  for (int i = 0; i < kPile; ++i) {
    auto object = std::make_unique<btCollisionObject>();
    object->setWorldTransform(
        btTransform(btQuaternion::getIdentity(),
                    btVector3(static_cast<float>(i % 10) * 1.9f, static_cast<float>(i / 100) * 1.9f,
                              static_cast<float>((i / 10) % 10) * 1.9f)));
    object->setCollisionShape(&box);
    world.addCollisionObject(object.get());
    objects.push_back(std::move(object));
  }
  for (auto _ : state) {
    world.performDiscreteCollisionDetection();
    benchmark::DoNotOptimize(dispatcher.getNumManifolds());
  }
  for (auto& object : objects) world.removeCollisionObject(object.get());
}
BENCHMARK(BM_PileCollision_Bullet)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
