// Ray casts into a 200,000-triangle terrain (four layout collision mesh
// blocks of 49,928 triangles, a block naming at most 65,535) against Bullet's
// btCollisionWorld::rayTest over btBvhTriangleMeshShape objects with the same
// triangles in a btDbvtBroadphase: nearest hit and all hits of 1,000 tilted
// rays from above, side by side. Goal: at or below 1.0x of Bullet.
// Sphere casts (radius 0.5 m, 100 m, nearly level so that most travel far
// before they meet the ground) against btCollisionWorld::convexSweepTest of
// a btSphereShape over the same meshes. Goal: within 1.5x of Bullet.

#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "src/Dramo/CollisionMesh/CollisionMeshBuilder.h"
#include "src/Dramo/RigidDynamics/RigidBody.h"
#include "src/Dramo/RigidDynamics/Shape.h"
#include "src/Dramo/World/LayoutMeshReader.h"
#include "src/Dramo/World/PhysicsScene.h"

namespace {

namespace R = YORB::Ulka::Engine::Dramo::RigidDynamics;
namespace Cm = YORB::Ulka::Engine::Dramo::CollisionMesh;
using YORB::Ulka::Engine::Math::Vector;

constexpr int kBlocks = 4;
constexpr int kSide = 159;  // vertices per side: 2 x 158^2 = 49,928 triangles a block
constexpr float kCell = 0.5f;
constexpr int kRays = 1000;
constexpr float kRayLength = 100.0f;
constexpr int kMaxHits = 16;
constexpr int kCasts = 200;
constexpr float kCastLength = 100.0f;
constexpr float kCastRadius = 0.5f;

struct Block {
  std::vector<Vector> vertices;
  std::vector<std::uint16_t> indices;
  std::vector<std::uint8_t> data;
  std::vector<float> bulletVertices;
  std::vector<int> bulletIndices;
  float offsetX = 0;
};

float Height(float x, float z) {
  return 1.5f * std::sin(x * 0.21f) * std::cos(z * 0.17f) + 0.3f * std::sin(x * 1.3f + z * 0.7f);
}

struct Terrain {
  std::vector<Block> blocks;
  R::PhysicsScene scene;
  std::vector<R::RigidBody*> bodies;
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  btCollisionWorld world{&dispatcher, &broadphase, &configuration};
  std::vector<std::unique_ptr<btTriangleIndexVertexArray>> arrays;
  std::vector<std::unique_ptr<btBvhTriangleMeshShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> objects;
  std::vector<Vector> origins, directions;
  std::vector<Vector> castOrigins, castDirections;

  Terrain() : blocks(kBlocks) {
    scene.Initialize();
    const float span = (kSide - 1) * kCell;
    for (int b = 0; b < kBlocks; ++b) {
      Block& block = blocks[b];
      block.offsetX = b * span;
      for (int z = 0; z < kSide; ++z)
        for (int x = 0; x < kSide; ++x) {
          const float wx = x * kCell, wz = z * kCell;
          block.vertices.push_back(Vector{wx, Height(wx + block.offsetX, wz), wz, 1});
          block.bulletVertices.insert(block.bulletVertices.end(), {wx, Height(wx + block.offsetX, wz), wz});
        }
      for (int z = 0; z + 1 < kSide; ++z)
        for (int x = 0; x + 1 < kSide; ++x) {
          const int v = z * kSide + x;
          for (int i : {v, v + kSide, v + 1, v + 1, v + kSide, v + kSide + 1}) {
            block.indices.push_back(static_cast<std::uint16_t>(i));
            block.bulletIndices.push_back(i);
          }
        }
      if (!Cm::BuildMeshCollisionData(
              block.data, block.vertices.data(), static_cast<std::uint32_t>(block.vertices.size()),
              block.indices.data(), static_cast<std::uint32_t>(block.indices.size()), nullptr, nullptr, 0, 8))
        std::abort();
      R::RigidBody* body = scene.CreateRigidBody();
      body->SetPosition(Vector{block.offsetX, 0, 0, 1});
      body->AddTriangleMeshShape(block.data.data(), Vector{1, 1, 1, 1}, nullptr);
      bodies.push_back(body);

      auto array = std::make_unique<btTriangleIndexVertexArray>(
          static_cast<int>(block.bulletIndices.size() / 3), block.bulletIndices.data(), 3 * sizeof(int),
          static_cast<int>(block.bulletVertices.size() / 3), block.bulletVertices.data(), 3 * sizeof(float));
      auto shape = std::make_unique<btBvhTriangleMeshShape>(array.get(), true);
      auto object = std::make_unique<btCollisionObject>();
      object->setWorldTransform(btTransform(btMatrix3x3::getIdentity(), btVector3(block.offsetX, 0, 0)));
      object->setCollisionShape(shape.get());
      world.addCollisionObject(object.get());
      arrays.push_back(std::move(array));
      shapes.push_back(std::move(shape));
      objects.push_back(std::move(object));
    }
    scene.Step(1.0f / 60.0f);
    world.updateAabbs();
    std::mt19937 random(9);
    std::uniform_real_distribution<float> along(1.0f, kBlocks * span - 1.0f), across(1.0f, span - 1.0f),
        tilt(-0.6f, 0.6f);
    for (int i = 0; i < kRays; ++i) {
      origins.push_back(Vector{along(random), 8.0f, across(random), 1});
      Vector d{tilt(random), -1.0f, tilt(random), 0};
      const float l = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
      directions.push_back(Vector{d.x / l, d.y / l, d.z / l, 0});
    }
    std::uniform_real_distribution<float> start(1.0f, kBlocks * span - kCastLength - 1.0f),
        drop(-0.08f, -0.005f), side(-0.3f, 0.3f);
    for (int i = 0; i < kCasts; ++i) {
      castOrigins.push_back(Vector{start(random), 3.0f, across(random), 1});
      Vector d{1.0f, drop(random), side(random), 0};
      const float l = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
      castDirections.push_back(Vector{d.x / l, d.y / l, d.z / l, 0});
    }
  }
  ~Terrain() {
    for (auto& object : objects) world.removeCollisionObject(object.get());
    for (R::RigidBody* body : bodies) delete body;
  }
};

// The layout reader without its walk along the segment: a sweep reads every
// triangle in the box around the whole segment grown by twice the margin,
// the cast's walk before it went along the sweep.
class WholeBoxReader final : public R::ICollisionMeshReader {
 public:
  bool Validate(const R::MeshHolder& mesh) const override { return Layout().Validate(mesh); }
  void SummaryWords(const std::uint8_t* data, std::uint16_t& a, std::uint16_t& b) const override {
    Layout().SummaryWords(data, a, b);
  }
  void WalkTriangles(const std::uint8_t* data, const Vector& min, const Vector& max, TriangleVisitor visit,
                     void* context) const override {
    Layout().WalkTriangles(data, min, max, visit, context);
  }
  void WalkRay(const std::uint8_t* data, const Vector& from, const Vector& to, float margin,
               RayTriangleVisitor visit, void* context) const override {
    ICollisionMeshReader::WalkRay(data, from, to, 2.0f * margin, visit, context);
  }

 private:
  static const R::LayoutMeshReader& Layout() { return R::LayoutMeshReader::Instance(); }
};

Terrain& TheTerrain() {
  static Terrain terrain;
  return terrain;
}

void BM_MeshRayNearest_Corvane(benchmark::State& state) {
  Terrain& t = TheTerrain();
  int hits = 0;
  for (auto _ : state) {
    hits = 0;
    for (int i = 0; i < kRays; ++i) {
      const Vector ray[2] = {t.origins[i], t.directions[i]};
      R::RaycastHit hit{};
      t.scene.Raycast(hit, ray, ~0u, kRayLength, nullptr);
      hits += hit.shapeIndex >= 0;
    }
  }
  state.counters["hits"] = hits;
}
BENCHMARK(BM_MeshRayNearest_Corvane)->Unit(benchmark::kMicrosecond);

void BM_MeshRayNearest_Bullet(benchmark::State& state) {
  Terrain& t = TheTerrain();
  int hits = 0;
  for (auto _ : state) {
    hits = 0;
    for (int i = 0; i < kRays; ++i) {
      const Vector& o = t.origins[i];
      const Vector& d = t.directions[i];
      const btVector3 from(o.x, o.y, o.z),
          to(o.x + d.x * kRayLength, o.y + d.y * kRayLength, o.z + d.z * kRayLength);
      btCollisionWorld::ClosestRayResultCallback callback(from, to);
      t.world.rayTest(from, to, callback);
      hits += callback.hasHit();
    }
  }
  state.counters["hits"] = hits;
}
BENCHMARK(BM_MeshRayNearest_Bullet)->Unit(benchmark::kMicrosecond);

void BM_MeshRayAll_Corvane(benchmark::State& state) {
  Terrain& t = TheTerrain();
  R::RaycastHit hits[kMaxHits];
  int total = 0;
  for (auto _ : state) {
    total = 0;
    for (int i = 0; i < kRays; ++i) {
      R::RaycastInput input{};
      input.rayOrigin = t.origins[i];
      input.rayDirection = t.directions[i];
      input.maxDistance = kRayLength;
      input.groupMask = ~0u;
      input.flags = R::kRaycastAllTriangles;
      total += t.scene.GetWorld()->RaycastAll(hits, kMaxHits, input, 0);
    }
  }
  state.counters["hits"] = total;
}
BENCHMARK(BM_MeshRayAll_Corvane)->Unit(benchmark::kMicrosecond);

void BM_MeshRayAll_Bullet(benchmark::State& state) {
  Terrain& t = TheTerrain();
  int total = 0;
  for (auto _ : state) {
    total = 0;
    for (int i = 0; i < kRays; ++i) {
      const Vector& o = t.origins[i];
      const Vector& d = t.directions[i];
      const btVector3 from(o.x, o.y, o.z),
          to(o.x + d.x * kRayLength, o.y + d.y * kRayLength, o.z + d.z * kRayLength);
      btCollisionWorld::AllHitsRayResultCallback callback(from, to);
      t.world.rayTest(from, to, callback);
      total += callback.m_hitFractions.size();
    }
  }
  state.counters["hits"] = total;
}
BENCHMARK(BM_MeshRayAll_Bullet)->Unit(benchmark::kMicrosecond);

void SphereCasts(benchmark::State& state, const R::ICollisionMeshReader& reader) {
  Terrain& t = TheTerrain();
  t.scene.SetMeshReader(&reader);
  int hits = 0;
  for (auto _ : state) {
    hits = 0;
    for (int i = 0; i < kCasts; ++i) {
      R::SphereCastInput input{};
      input.rayOrigin = t.castOrigins[i];
      input.rayDirection = t.castDirections[i];
      input.maxDistance = kCastLength;
      input.groupMask = ~0u;
      input.radius = kCastRadius;
      R::RaycastHit hit{};
      t.scene.Sweep(hit, input);
      hits += hit.shapeIndex >= 0;
    }
  }
  t.scene.SetMeshReader(&R::LayoutMeshReader::Instance());
  state.counters["hits"] = hits;
}
void BM_MeshSphereCast_Corvane(benchmark::State& state) {
  SphereCasts(state, R::LayoutMeshReader::Instance());
}
BENCHMARK(BM_MeshSphereCast_Corvane)->Unit(benchmark::kMicrosecond);
void BM_MeshSphereCast_WholeBox(benchmark::State& state) {
  const WholeBoxReader reader;
  SphereCasts(state, reader);
}
BENCHMARK(BM_MeshSphereCast_WholeBox)->Unit(benchmark::kMicrosecond);

void BM_MeshSphereCast_Bullet(benchmark::State& state) {
  Terrain& t = TheTerrain();
  const btSphereShape sphere(kCastRadius);
  int hits = 0;
  for (auto _ : state) {
    hits = 0;
    for (int i = 0; i < kCasts; ++i) {
      const Vector& o = t.castOrigins[i];
      const Vector& d = t.castDirections[i];
      const btTransform from(btMatrix3x3::getIdentity(), btVector3(o.x, o.y, o.z));
      const btTransform to(
          btMatrix3x3::getIdentity(),
          btVector3(o.x + d.x * kCastLength, o.y + d.y * kCastLength, o.z + d.z * kCastLength));
      btCollisionWorld::ClosestConvexResultCallback callback(from.getOrigin(), to.getOrigin());
      t.world.convexSweepTest(&sphere, from, to, callback);
      hits += callback.hasHit();
    }
  }
  state.counters["hits"] = hits;
}
BENCHMARK(BM_MeshSphereCast_Bullet)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
