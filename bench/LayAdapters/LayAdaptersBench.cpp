// Collision mesh box queries and builds side by side with Bullet's quantised
// BVH over the same 200,000-triangle terrain and the same boxes; light-
// environment blends side by side with a plain scalar loop.
//
// A block names at most 65,535 triangles, so the terrain is four blocks of
// 50,000 (one per quadrant), as a layout would cut it.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "src/Dramo/CollisionMesh/CollisionMeshBuilder.h"
#include "src/Dramo/CollisionMesh/CollisionMeshQuery.h"
#include "src/Dramo/CollisionMesh/CollisionMeshValidate.h"
#include "src/Lay/Default/External/Dw/LightEnvBlend.h"

#ifdef CORVANE_HAVE_BULLET
#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btTriangleCallback.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>
#endif

namespace {

namespace C = YORB::Ulka::Engine::Dramo::CollisionMesh;
namespace D = YORB::Ulka::Engine::Lay::Default::External::Dw;
namespace Math = YORB::Ulka::Engine::Math;

constexpr int kQuadrantSide = 158;  // 158 x 158 quads x 2 = 49,928 triangles
constexpr int kQuadrants = 4;
constexpr int kBoxes = 256;

struct Quadrant {
  std::vector<Math::Vector> vertices;
  std::vector<std::uint16_t> indices;
};

struct Terrain {
  std::vector<Quadrant> quadrants;
  std::vector<C::MeshBox> boxes;
  std::vector<std::vector<std::uint8_t>> blocks;
  std::vector<C::MeshView> views;

  Terrain() {
    const int n = kQuadrantSide;
    for (int q = 0; q < kQuadrants; ++q) {
      Quadrant quad;
      const float ox = static_cast<float>((q % 2) * n) * 2.0f;
      const float oz = static_cast<float>((q / 2) * n) * 2.0f;
      for (int z = 0; z <= n; ++z)
        for (int x = 0; x <= n; ++x) {
          const float wx = ox + 2.0f * static_cast<float>(x);
          const float wz = oz + 2.0f * static_cast<float>(z);
          quad.vertices.push_back({wx, std::sin(wx * 0.05f) * 8.0f + std::cos(wz * 0.03f) * 6.0f, wz, 1.0f});
        }
      const auto at = [](int x, int z) { return static_cast<std::uint16_t>(z * (kQuadrantSide + 1) + x); };
      for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) {
          quad.indices.insert(quad.indices.end(), {at(x, z), at(x + 1, z + 1), at(x + 1, z)});
          quad.indices.insert(quad.indices.end(), {at(x, z), at(x, z + 1), at(x + 1, z + 1)});
        }
      quadrants.push_back(std::move(quad));
    }
    std::mt19937 random(68);
    std::uniform_real_distribution<float> place(0.0f, 4.0f * n);
    std::uniform_real_distribution<float> size(0.5f, 6.0f);
    for (int i = 0; i < kBoxes; ++i) {
      const float x = place(random), z = place(random), h = size(random);
      boxes.push_back({{x - h, -20.0f, z - h}, {x + h, 20.0f, z + h}});
    }
    for (const Quadrant& quad : quadrants) {
      blocks.emplace_back();
      C::BuildMeshCollisionData(blocks.back(), quad.vertices.data(),
                                static_cast<std::uint32_t>(quad.vertices.size()), quad.indices.data(),
                                static_cast<std::uint32_t>(quad.indices.size()), nullptr, nullptr, 0, 8);
    }
    for (const auto& block : blocks)
      views.push_back(C::ValidateMeshCollisionData(block.data(), block.size()));
  }
};

const Terrain& TheTerrain() {
  static const Terrain terrain;
  return terrain;
}

struct Count final : C::IMeshTriangleCallback {
  std::size_t n = 0;
  bool OnTriangle(const Math::Vector[3], std::uint32_t) override {
    ++n;
    return true;
  }
};

void BM_MeshBoxQueries(benchmark::State& state) {
  const Terrain& t = TheTerrain();
  Math::Matrix world;
  world.SetIdentity();
  const Math::Vector scale{1, 1, 1, 1};
  std::size_t found = 0;
  for (auto _ : state) {
    Count count;
    for (const C::MeshBox& box : t.boxes)
      for (const C::MeshView& view : t.views) C::VisitMeshTriangles(view, world, scale, box, count);
    found = count.n;
    benchmark::DoNotOptimize(found);
  }
  state.counters["triangles"] = static_cast<double>(found);
  state.SetItemsProcessed(state.iterations() * kBoxes);
}
BENCHMARK(BM_MeshBoxQueries)->Unit(benchmark::kMicrosecond);

void BM_MeshBuild(benchmark::State& state) {
  const Terrain& t = TheTerrain();
  std::vector<std::uint8_t> out;
  for (auto _ : state) {
    for (const Quadrant& quad : t.quadrants)
      C::BuildMeshCollisionData(out, quad.vertices.data(), static_cast<std::uint32_t>(quad.vertices.size()),
                                quad.indices.data(), static_cast<std::uint32_t>(quad.indices.size()), nullptr,
                                nullptr, 0, 8);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_MeshBuild)->Unit(benchmark::kMillisecond);

#ifdef CORVANE_HAVE_BULLET
struct BulletTerrain {
  std::vector<std::vector<btScalar>> vertices;
  std::vector<std::vector<int>> indices;
  std::vector<std::unique_ptr<btTriangleIndexVertexArray>> arrays;

  BulletTerrain() {
    for (const Quadrant& quad : TheTerrain().quadrants) {
      std::vector<btScalar> v;
      for (const Math::Vector& p : quad.vertices) v.insert(v.end(), {p.x, p.y, p.z});
      vertices.push_back(std::move(v));
      indices.emplace_back(quad.indices.begin(), quad.indices.end());
      arrays.push_back(std::make_unique<btTriangleIndexVertexArray>(
          static_cast<int>(indices.back().size() / 3), indices.back().data(),
          3 * static_cast<int>(sizeof(int)), static_cast<int>(vertices.back().size() / 3),
          vertices.back().data(), 3 * static_cast<int>(sizeof(btScalar))));
    }
  }
};

BulletTerrain& TheBulletTerrain() {
  static BulletTerrain terrain;
  return terrain;
}

struct BulletCount final : btTriangleCallback {
  std::size_t n = 0;
  void processTriangle(btVector3*, int, int) override { ++n; }
};

void BM_BulletBoxQueries(benchmark::State& state) {
  BulletTerrain& b = TheBulletTerrain();
  std::vector<std::unique_ptr<btBvhTriangleMeshShape>> shapes;
  for (auto& array : b.arrays)
    shapes.push_back(std::make_unique<btBvhTriangleMeshShape>(array.get(), true, true));
  std::size_t found = 0;
  for (auto _ : state) {
    BulletCount count;
    for (const C::MeshBox& box : TheTerrain().boxes)
      for (auto& shape : shapes)
        shape->processAllTriangles(&count, btVector3(box.min[0], box.min[1], box.min[2]),
                                   btVector3(box.max[0], box.max[1], box.max[2]));
    found = count.n;
    benchmark::DoNotOptimize(found);
  }
  state.counters["triangles"] = static_cast<double>(found);
  state.SetItemsProcessed(state.iterations() * kBoxes);
}
BENCHMARK(BM_BulletBoxQueries)->Unit(benchmark::kMicrosecond);

void BM_BulletBuild(benchmark::State& state) {
  BulletTerrain& b = TheBulletTerrain();
  for (auto _ : state) {
    for (auto& array : b.arrays) {
      btBvhTriangleMeshShape shape(array.get(), true, true);
      benchmark::DoNotOptimize(&shape);
    }
  }
}
BENCHMARK(BM_BulletBuild)->Unit(benchmark::kMillisecond);
#endif

// Blends.

constexpr int kBlends = 1000;

std::vector<D::LightEnvParameter> Blocks(std::uint32_t seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> v(-10.0f, 10.0f);
  std::vector<D::LightEnvParameter> out(kBlends);
  for (auto& p : out) {
    p.lightCount = 8;
    for (float& q : p.values) q = v(random);
    for (auto& e : p.entries) {
      e.colour = {v(random), v(random), v(random), v(random)};
      for (float& b : e.values) b = v(random);
      e.pairA[0] = v(random);
      e.pairA[1] = v(random);
      e.pairB[0] = v(random);
      e.pairB[1] = v(random);
    }
  }
  return out;
}

void BM_LightEnvBlends(benchmark::State& state) {
  const auto targets = Blocks(1);
  const auto currents = Blocks(2);
  std::vector<D::LightEnvBlend> blends(kBlends);
  for (int i = 0; i < kBlends; ++i) D::PrepareLightEnvBlend(blends[i], targets[i], currents[i], 60.0f);
  std::vector<D::LightEnvParameter> out(kBlends);
  float t = 0.0f;
  for (auto _ : state) {
    for (int i = 0; i < kBlends; ++i) D::ApplyLightEnvBlend(blends[i], out[i], t);
    t = t >= 60.0f ? 0.0f : t + 1.0f;
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * kBlends);
}
BENCHMARK(BM_LightEnvBlends)->Unit(benchmark::kMicrosecond);

// The same values with a plain scalar loop over every float (no rounding rule).
void BM_ScalarLoopBlends(benchmark::State& state) {
  const auto targets = Blocks(1);
  const auto currents = Blocks(2);
  std::vector<D::LightEnvBlend> blends(kBlends);
  for (int i = 0; i < kBlends; ++i) D::PrepareLightEnvBlend(blends[i], targets[i], currents[i], 60.0f);
  std::vector<D::LightEnvParameter> out(kBlends);
  float t = 0.0f;
  for (auto _ : state) {
    for (int i = 0; i < kBlends; ++i) {
      const D::LightEnvParameter& c = blends[i].current;
      const D::LightEnvParameter& s = blends[i].step;
      D::LightEnvParameter& o = out[i];
      o.lightCount = c.lightCount;
      for (int k = 0; k < 4; ++k) o.values[k] = c.values[k] + s.values[k] * t;
      for (int e = 0; e < c.lightCount; ++e) {
        const float* cf = &c.entries[e].colour.x;
        const float* sf = &s.entries[e].colour.x;
        float* of = &o.entries[e].colour.x;
        for (int k = 0; k < 7; ++k) of[k] = cf[k] + sf[k] * t;
        for (int k = 8; k < 12; ++k) of[k] = cf[k] + sf[k] * t;
      }
    }
    t = t >= 60.0f ? 0.0f : t + 1.0f;
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * kBlends);
}
BENCHMARK(BM_ScalarLoopBlends)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
