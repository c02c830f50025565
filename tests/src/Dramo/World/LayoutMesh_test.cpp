#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <random>
#include <set>
#include <vector>

#include "src/Dramo/CollisionMesh/CollisionMeshBuilder.h"
#include "src/Dramo/CollisionMesh/CollisionMeshValidate.h"
#include "src/Dramo/RigidDynamics/RigidBody.h"
#include "src/Dramo/RigidDynamics/Shape.h"
#include "src/Dramo/World/LayoutMeshRayWalk.h"
#include "src/Dramo/World/LayoutMeshReader.h"
#include "src/Dramo/World/MeshCachedDetector.h"
#include "src/Dramo/World/PhysicsScene.h"

namespace YORB::Ulka::Engine::Dramo::RigidDynamics {
namespace {

namespace Cm = ::YORB::Ulka::Engine::Dramo::CollisionMesh;

// A bumpy terrain of 2 x (n - 1)^2 triangles over [-10, 10]^2, built into a
// layout block (grid resolution 8) with attribute ids 1 to 4.
struct LayoutTerrain {
  std::vector<Vector> vertices;
  std::vector<std::uint16_t> indices;
  std::vector<std::uint16_t> attributes;
  std::vector<std::uint8_t> block;

  explicit LayoutTerrain(int n) {
    std::mt19937 random(13);
    std::uniform_real_distribution<float> bump(-0.4f, 0.4f);
    for (int z = 0; z < n; ++z)
      for (int x = 0; x < n; ++x)
        vertices.push_back(Vector{-10 + 20.0f * x / (n - 1), bump(random), -10 + 20.0f * z / (n - 1), 1});
    for (int z = 0; z + 1 < n; ++z) {
      for (int x = 0; x + 1 < n; ++x) {
        const auto v = static_cast<std::uint16_t>(z * n + x);
        const auto right = static_cast<std::uint16_t>(v + 1), up = static_cast<std::uint16_t>(v + n);
        const auto diagonal = static_cast<std::uint16_t>(v + n + 1);
        for (std::uint16_t i : {v, up, right, right, up, diagonal}) indices.push_back(i);
        attributes.push_back(static_cast<std::uint16_t>(1 + (x + z) % 4));
        attributes.push_back(static_cast<std::uint16_t>(1 + (x * z) % 4));
      }
    }
    EXPECT_TRUE(Cm::BuildMeshCollisionData(
        block, vertices.data(), static_cast<std::uint32_t>(vertices.size()), indices.data(),
        static_cast<std::uint32_t>(indices.size()), attributes.data(), nullptr, 0, 8));
  }
  Vector Corner(std::size_t triangle, int k) const { return vertices[indices[triangle * 3 + k]]; }
  bool BoxMeets(std::size_t t, const Vector& min, const Vector& max) const {
    for (int axis = 0; axis < 3; ++axis) {
      float lo = 1e30f, hi = -1e30f;
      for (int k = 0; k < 3; ++k) {
        const Vector corner = Corner(t, k);
        const float c = (&corner.x)[axis];
        lo = std::min(lo, c);
        hi = std::max(hi, c);
      }
      if (hi < (&min.x)[axis] || lo > (&max.x)[axis]) return false;
    }
    return true;
  }
};

// Whether the reader's check passes `block` registered with a holder (as a
// shape registers its block).
bool Checks(const LayoutMeshReader& reader, const std::uint8_t* block) {
  MeshHolder holder;
  holder.Register(block, &DefaultMeshCompactionMemory());
  return reader.Validate(holder);
}

struct Walked {
  std::vector<MeshTriangle> triangles;
  static bool Visit(void* self, const MeshTriangle& t) {
    static_cast<Walked*>(self)->triangles.push_back(t);
    return true;
  }
};

// The reader's grid and tree walk meets every triangle whose box meets the
// query box (a brute-force loop), each once, with its vertices and
// attribute; it may add a few the conservative quantised boxes let through.
TEST(LayoutMeshReader, WalkCoversTheBruteForceTrianglesOnce) {
  const LayoutTerrain terrain(41);
  const LayoutMeshReader& reader = LayoutMeshReader::Instance();
  ASSERT_TRUE(Checks(reader, terrain.block.data()));
  std::mt19937 random(3);
  std::uniform_real_distribution<float> at(-11.0f, 11.0f), size(0.05f, 3.0f);
  for (int q = 0; q < 200; ++q) {
    const Vector centre{at(random), at(random) * 0.1f, at(random), 1};
    const Vector half{size(random), size(random), size(random), 0};
    const Vector min{centre.x - half.x, centre.y - half.y, centre.z - half.z, 1};
    const Vector max{centre.x + half.x, centre.y + half.y, centre.z + half.z, 1};
    Walked walked;
    reader.WalkTriangles(terrain.block.data(), min, max, &Walked::Visit, &walked);
    std::set<std::uint16_t> seen;
    for (const MeshTriangle& t : walked.triangles) {
      ASSERT_TRUE(seen.insert(t.id).second) << "triangle " << t.id << " twice, query " << q;
      ASSERT_LT(t.id * 3u, terrain.indices.size());
      for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(t.triangle.v[k].x, terrain.Corner(t.id, k).x);
        EXPECT_EQ(t.triangle.v[k].y, terrain.Corner(t.id, k).y);
        EXPECT_EQ(t.triangle.v[k].w, 1.0f);
      }
      EXPECT_EQ(t.attribute, terrain.attributes[t.id]);
    }
    for (std::size_t t = 0; t * 3 < terrain.indices.size(); ++t) {
      if (terrain.BoxMeets(t, min, max)) {
        EXPECT_EQ(seen.count(static_cast<std::uint16_t>(t)), 1u) << t << " " << q;
      }
    }
  }
  // A visitor that answers false ends the walk.
  Walked one;
  reader.WalkTriangles(
      terrain.block.data(), Vector{-20, -20, -20, 1}, Vector{20, 20, 20, 1},
      [](void* self, const MeshTriangle& t) { return Walked::Visit(self, t), false; }, &one);
  EXPECT_EQ(one.triangles.size(), 1u);
}

// The detector's pull walk, item by item: every item is a different tree
// block, each triangle comes once, and together they hold every triangle
// whose box meets the query box (a brute-force loop); a box beside the mesh
// gives no item. The reader double (no cursor of its own) hands its whole walk
// out as one item.
TEST(MeshCachedDetector, PullWalkGivesTheBruteForceTrianglesItemByItem) {
  const LayoutTerrain terrain(41);
  Solver::PairContact contacts[4];
  Solver::ContactBuffer buffer(nullptr, nullptr, contacts, 4);
  Detail::MeshCachedDetector detector(nullptr, nullptr, buffer, &LayoutMeshReader::Instance());
  std::mt19937 random(5);
  std::uniform_real_distribution<float> at(-11.0f, 11.0f), size(0.05f, 4.0f);
  for (int q = 0; q < 100; ++q) {
    const Vector centre{at(random), at(random) * 0.1f, at(random), 1};
    const Vector half{size(random), size(random), size(random), 0};
    const Vector min{centre.x - half.x, centre.y - half.y, centre.z - half.z, 1};
    const Vector max{centre.x + half.x, centre.y + half.y, centre.z + half.z, 1};
    std::set<std::uint16_t> seen;
    if (detector.BeginGrid(terrain.block.data(), min, max)) {
      do {
        std::set<std::uint16_t> item;
        if (!detector.BeginCollection()) continue;
        MeshTriangle t;
        while (detector.NextTriangle(t)) {
          ASSERT_TRUE(seen.insert(t.id).second) << "triangle " << t.id << " twice, query " << q;
          item.insert(t.id);
          EXPECT_EQ(t.attribute, terrain.attributes[t.id]);
        }
        EXPECT_FALSE(item.empty());
        EXPECT_FALSE(detector.NextTriangle(t));  // an exhausted item stays exhausted
      } while (detector.NextItem());
    }
    for (std::size_t t = 0; t * 3 < terrain.indices.size(); ++t)
      if (terrain.BoxMeets(t, min, max))
        EXPECT_EQ(seen.count(static_cast<std::uint16_t>(t)), 1u) << t << " " << q;
  }
  EXPECT_FALSE(detector.BeginGrid(terrain.block.data(), Vector{30, 0, 30, 1}, Vector{31, 1, 31, 1}));
  std::vector<std::uint8_t> damaged = terrain.block;
  damaged[0] ^= 0xFF;
  EXPECT_FALSE(detector.BeginGrid(damaged.data(), Vector{-20, -20, -20, 1}, Vector{20, 20, 20, 1}));
}

// Damaged blocks are refused and never walked: a bad magic, a total size
// below the header, a null block. (A total size larger than the buffer cannot
// be seen: the shape hands over the block without its size.)
TEST(LayoutMeshReader, DamagedBlocksAreRefused) {
  const LayoutTerrain terrain(9);
  const LayoutMeshReader& reader = LayoutMeshReader::Instance();
  struct Damage {
    const char* name;
    std::size_t at;
    std::uint8_t value;
  };
  const Damage damages[] = {{"magic", 0, 'X'}, {"total size below the header", 8, 4}};
  for (const Damage& d : damages) {
    std::vector<std::uint8_t> copy = terrain.block;
    if (d.at == 8) std::memset(copy.data() + 8, 0, 4);
    copy[d.at] = d.value;
    EXPECT_FALSE(Checks(reader, copy.data())) << d.name;
    Walked walked;
    reader.WalkTriangles(copy.data(), Vector{-20, -20, -20, 1}, Vector{20, 20, 20, 1}, &Walked::Visit,
                         &walked);
    EXPECT_TRUE(walked.triangles.empty()) << d.name;
  }
  EXPECT_FALSE(Checks(reader, nullptr));
}

// A terrain in a scene with the default reader: nearest rays against a
// double-precision loop over the same triangles, and a sphere's contacts
// against the triangles within its radius.
TEST(LayoutMeshReader, TheSceneHitsAndTouchesLayoutMeshesByDefault) {
  const LayoutTerrain terrain(21);
  PhysicsScene scene;
  scene.Initialize();
  RigidBody* ground = scene.CreateRigidBody();
  ground->SetPosition(Vector{5, -1, 2, 1});
  ground->AddTriangleMeshShape(terrain.block.data(), Vector{1, 1, 1, 1}, nullptr);
  scene.Step(1.0f / 60.0f);
  std::mt19937 random(17);
  std::uniform_real_distribution<float> at(-9.5f, 9.5f);
  for (int i = 0; i < 100; ++i) {
    const double x = at(random), z = at(random);
    // Reference: the first triangle under (x, z) in mesh space, by barycentric
    // height in double precision.
    double expected = -1;
    for (std::size_t t = 0; t * 3 < terrain.indices.size(); ++t) {
      const Vector a = terrain.Corner(t, 0), b = terrain.Corner(t, 1), c = terrain.Corner(t, 2);
      const double det =
          (double(b.x) - a.x) * (double(c.z) - a.z) - (double(c.x) - a.x) * (double(b.z) - a.z);
      if (det == 0) continue;
      const double u = ((x - a.x) * (double(c.z) - a.z) - (double(c.x) - a.x) * (z - a.z)) / det;
      const double v = ((double(b.x) - a.x) * (z - a.z) - (x - a.x) * (double(b.z) - a.z)) / det;
      if (u < 0 || v < 0 || u + v > 1) continue;
      const double y = a.y + u * (double(b.y) - a.y) + v * (double(c.y) - a.y) - 1.0;
      expected = 10.0 - y;
    }
    const Vector ray[2] = {Vector{float(x) + 5, 10, float(z) + 2, 1}, Vector{0, -1, 0, 0}};
    RaycastHit hit{};
    scene.Raycast(hit, ray, ~0u, 100.0f, nullptr);
    ASSERT_GE(expected, 0) << i;
    ASSERT_GE(hit.shapeIndex, 0) << i;
    EXPECT_NEAR(hit.distance, expected, 1e-4) << i;
  }
  RigidBody* ball = scene.CreateRigidBody();
  ball->AddSphereShape(0.6f);
  ball->SetPosition(Vector{5.3f, -1.2f, 2.4f, 1});
  scene.Step(1.0f / 60.0f);
  ContactList contacts;
  ball->TestMove(contacts, Vector{0, 0, 0, 0}, CollisionMask{~0u, nullptr});
  EXPECT_GT(contacts.Count(), 0u);
  contacts.Release();
  delete ball;
  delete ground;
}

// All hits of tilted rays (several crossings of the bumps) against a
// double-precision loop over every triangle: the walk goes in pieces along the
// ray, and a triangle met by two pieces must count once.
TEST(LayoutMeshReader, AllHitsOfTiltedRaysMatchABruteForceLoop) {
  const LayoutTerrain terrain(31);
  PhysicsScene scene;
  scene.Initialize();
  RigidBody* ground = scene.CreateRigidBody();
  ground->AddTriangleMeshShape(terrain.block.data(), Vector{1, 1, 1, 1}, nullptr);
  scene.Step(1.0f / 60.0f);
  std::mt19937 random(23);
  std::uniform_real_distribution<float> at(-9.0f, 9.0f), tilt(-1.0f, 1.0f), height(-0.2f, 0.2f);
  int multiple = 0;
  for (int i = 0; i < 300; ++i) {
    const Vector origin{at(random), 2.0f + height(random) * 5, at(random), 1};
    Vector d{tilt(random) * 8, -1.0f, tilt(random) * 8, 0};
    const float l = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    d = Vector{d.x / l, d.y / l, d.z / l, 0};
    std::vector<double> expected;
    for (std::size_t t = 0; t * 3 < terrain.indices.size(); ++t) {
      const Vector a = terrain.Corner(t, 0), b = terrain.Corner(t, 1), c = terrain.Corner(t, 2);
      const double e1[3] = {double(b.x) - a.x, double(b.y) - a.y, double(b.z) - a.z};
      const double e2[3] = {double(c.x) - a.x, double(c.y) - a.y, double(c.z) - a.z};
      const double dd[3] = {d.x, d.y, d.z};
      const double p[3] = {dd[1] * e2[2] - dd[2] * e2[1], dd[2] * e2[0] - dd[0] * e2[2],
                           dd[0] * e2[1] - dd[1] * e2[0]};
      const double det = e1[0] * p[0] + e1[1] * p[1] + e1[2] * p[2];
      if (std::fabs(det) < 1e-12) continue;
      const double sv[3] = {double(origin.x) - a.x, double(origin.y) - a.y, double(origin.z) - a.z};
      const double u = (sv[0] * p[0] + sv[1] * p[1] + sv[2] * p[2]) / det;
      const double q[3] = {sv[1] * e1[2] - sv[2] * e1[1], sv[2] * e1[0] - sv[0] * e1[2],
                           sv[0] * e1[1] - sv[1] * e1[0]};
      const double v = (dd[0] * q[0] + dd[1] * q[1] + dd[2] * q[2]) / det;
      const double dist = (e2[0] * q[0] + e2[1] * q[1] + e2[2] * q[2]) / det;
      // Hits that graze an edge are left out of the comparison.
      if (u < 1e-4 || v < 1e-4 || u + v > 1 - 1e-4 || dist < 0 || dist > 60) {
        if (u > -1e-4 && v > -1e-4 && u + v < 1 + 1e-4 && dist >= 0 && dist <= 60) expected.push_back(-1);
        continue;
      }
      expected.push_back(dist);
    }
    if (std::find(expected.begin(), expected.end(), -1.0) != expected.end()) continue;
    std::sort(expected.begin(), expected.end());
    RaycastInput input{};
    input.rayOrigin = origin;
    input.rayDirection = d;
    input.maxDistance = 60.0f;
    input.groupMask = ~0u;
    input.flags = kRaycastAllTriangles;
    RaycastHit hits[32];
    const int n = scene.GetWorld()->RaycastAll(hits, 32, input, 0);
    ASSERT_EQ(static_cast<std::size_t>(n), expected.size()) << "ray " << i;
    for (int k = 0; k < n; ++k)
      EXPECT_NEAR(hits[k].distance, expected[k], 2e-4) << "ray " << i << " hit " << k;
    multiple += n > 1;
    const Vector ray[2] = {origin, d};
    RaycastHit nearest{};
    scene.Raycast(nearest, ray, ~0u, 60.0f, nullptr);
    if (n > 0) {
      EXPECT_NEAR(nearest.distance, expected[0], 2e-4) << "ray " << i;
    }
  }
  EXPECT_GT(multiple, 20);
  delete ground;
}

// A ray against one triangle in double precision (Moller-Trumbore): the
// distance along a unit direction, or -1; `grazes` tells (with the distance
// to the triangle's plane) a hit or a near miss within `kGraze` (barycentric)
// of an edge, which the detector's test
// with its edge allowance (0.001 of the doubled area) may answer either way.
constexpr double kGraze = 0.02;
double RayTriangle(const LayoutTerrain& terrain, std::size_t t, const double o[3], const double d[3],
                   bool& grazes) {
  const Vector a = terrain.Corner(t, 0), b = terrain.Corner(t, 1), c = terrain.Corner(t, 2);
  const double e1[3] = {double(b.x) - a.x, double(b.y) - a.y, double(b.z) - a.z};
  const double e2[3] = {double(c.x) - a.x, double(c.y) - a.y, double(c.z) - a.z};
  const double p[3] = {d[1] * e2[2] - d[2] * e2[1], d[2] * e2[0] - d[0] * e2[2], d[0] * e2[1] - d[1] * e2[0]};
  const double det = e1[0] * p[0] + e1[1] * p[1] + e1[2] * p[2];
  grazes = false;
  if (std::fabs(det) < 1e-12) return -1;
  const double sv[3] = {o[0] - a.x, o[1] - a.y, o[2] - a.z};
  const double u = (sv[0] * p[0] + sv[1] * p[1] + sv[2] * p[2]) / det;
  const double q[3] = {sv[1] * e1[2] - sv[2] * e1[1], sv[2] * e1[0] - sv[0] * e1[2],
                       sv[0] * e1[1] - sv[1] * e1[0]};
  const double v = (d[0] * q[0] + d[1] * q[1] + d[2] * q[2]) / det;
  const double dist = (e2[0] * q[0] + e2[1] * q[1] + e2[2] * q[2]) / det;
  const bool inside = u >= 0 && v >= 0 && u + v <= 1;
  const bool near = u > -kGraze && v > -kGraze && u + v < 1 + kGraze;
  if (near && !(u > kGraze && v > kGraze && u + v < 1 - kGraze)) {
    grazes = true;
    return dist;
  }
  return inside && dist >= 0 ? dist : -1;
}

// The walk along a ray (grid cells in order, chunk trees tested against the
// ray, ending after the nearest hit) finds the triangle a brute-force loop
// finds, for rays of several kinds: from above, starting inside cells in any
// direction, lying in a cell plane (x, y or z on a border, moving within it),
// along the line where two cell planes meet, nearly horizontal, and starting
// exactly on a cell corner. Rays that graze an edge, or whose two nearest
// hits lie within 1e-4 of each other, are left out. (The terrain's vertex
// lines do not fall on the cell planes, so rays in a plane cross triangles.)
TEST(LayoutMeshReader, RayWalkFindsTheBruteForceNearestTriangle) {
  const LayoutTerrain terrain(38);
  const Cm::MeshView view = Cm::ValidateMeshCollisionData(terrain.block.data(), terrain.block.size());
  ASSERT_TRUE(view.IsValid());
  ASSERT_EQ(view.resolution, 8u);
  PhysicsScene scene;
  scene.Initialize();
  RigidBody* ground = scene.CreateRigidBody();
  ground->AddTriangleMeshShape(terrain.block.data(), Vector{1, 1, 1, 1}, nullptr);
  scene.Step(1.0f / 60.0f);

  const auto border = [&view](int axis, int k) {
    const float step = (view.gridMax[axis] - view.gridMin[axis]) / static_cast<float>(view.resolution);
    return view.gridMin[axis] + step * static_cast<float>(k);
  };
  std::mt19937 random(29);
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f), inside(-9.5f, 9.5f), height(-0.4f, 0.4f);
  std::uniform_int_distribution<int> plane(1, 7);
  struct Kind {
    const char* name;
    // Fills origin and (not yet unit) direction.
    std::function<void(Vector&, Vector&)> make;
  };
  const Kind kinds[] = {
      {"from above",
       [&](Vector& o, Vector& d) {
         o = Vector{inside(random), 3.0f, inside(random), 1};
         d = Vector{unit(random), -1.0f, unit(random), 0};
       }},
      {"starting inside a cell, any direction",
       [&](Vector& o, Vector& d) {
         o = Vector{inside(random), height(random), inside(random), 1};
         d = Vector{unit(random), unit(random), unit(random), 0};
       }},
      {"in an x cell plane",
       [&](Vector& o, Vector& d) {
         o = Vector{border(0, plane(random)), 2.0f, inside(random), 1};
         d = Vector{0.0f, -1.0f, unit(random) * 3, 0};
       }},
      {"in a z cell plane",
       [&](Vector& o, Vector& d) {
         o = Vector{inside(random), 2.0f, border(2, plane(random)), 1};
         d = Vector{unit(random) * 3, -1.0f, 0.0f, 0};
       }},
      {"in a y cell plane",
       [&](Vector& o, Vector& d) {
         o = Vector{inside(random), border(1, plane(random)), inside(random), 1};
         d = Vector{unit(random), 0.0f, unit(random), 0};
       }},
      {"where an x and a z cell plane meet",
       [&](Vector& o, Vector& d) {
         o = Vector{border(0, plane(random)), 2.0f, border(2, plane(random)), 1};
         d = Vector{0.0f, -1.0f, 0.0f, 0};
       }},
      {"nearly horizontal",
       [&](Vector& o, Vector& d) {
         o = Vector{-11.0f, height(random), inside(random), 1};
         d = Vector{1.0f, unit(random) * 0.05f, unit(random) * 0.3f, 0};
       }},
      {"from a cell corner",
       [&](Vector& o, Vector& d) {
         o = Vector{border(0, plane(random)), border(1, plane(random)), border(2, plane(random)), 1};
         d = Vector{unit(random), unit(random), unit(random), 0};
       }},
  };
  for (const Kind& kind : kinds) {
    int compared = 0, hits = 0;
    for (int i = 0; i < 150; ++i) {
      Vector o, d;
      kind.make(o, d);
      const float l = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
      if (l == 0.0f) continue;
      d = Vector{d.x / l, d.y / l, d.z / l, 0};
      const double od[3] = {o.x, o.y, o.z}, dd[3] = {d.x, d.y, d.z};
      double best = 1e30, second = 1e30, nearestGraze = 1e30;
      std::size_t winner = 0;
      for (std::size_t t = 0; t * 3 < terrain.indices.size(); ++t) {
        bool grazes = false;
        const double dist = RayTriangle(terrain, t, od, dd, grazes);
        if (grazes) {
          if (dist > -1e-3) nearestGraze = std::min(nearestGraze, dist);
          continue;
        }
        if (dist < 0 || dist > 60) continue;
        if (dist < best) {
          second = best;
          best = dist;
          winner = t;
        } else if (dist < second) {
          second = dist;
        }
      }
      // A graze before (or just after) the nearest clear hit may win.
      if (nearestGraze < std::min(best, 60.0) + 1e-3 || (best < 1e30 && second - best < 1e-4)) continue;
      ++compared;
      const Vector ray[2] = {o, d};
      RaycastHit hit{};
      scene.Raycast(hit, ray, ~0u, 60.0f, nullptr);
      if (best >= 1e30) {
        EXPECT_LT(hit.shapeIndex, 0) << kind.name << " ray " << i;
        continue;
      }
      ++hits;
      ASSERT_GE(hit.shapeIndex, 0) << kind.name << " ray " << i;
      EXPECT_EQ(hit.triangleId, winner) << kind.name << " ray " << i;
      EXPECT_NEAR(hit.distance, best, 2e-4) << kind.name << " ray " << i;
    }
    EXPECT_GT(compared, 60) << kind.name;
    EXPECT_GT(hits, 20) << kind.name;
  }
  delete ground;
}

// The ray walk's own copy of the builder's chunk trees: every chunk becomes
// wide records (so the brute-force comparisons above run over them), the
// records hold the nodes' boxes and the leaf triangles their vertices; a
// chunk whose tree is not one binary tree keeps the walk over its nodes.
TEST(LayoutMeshRayIndex, WidensTheBuildersChunkTrees) {
  const LayoutTerrain terrain(41);
  const Cm::MeshView view = Cm::ValidateMeshCollisionData(terrain.block.data(), terrain.block.size());
  ASSERT_TRUE(view.IsValid());
  const LayoutMeshRayIndex index(view);
  ASSERT_FALSE(index.chunks.empty());
  std::size_t leafTriangles = 0;
  for (const LayoutMeshRayIndex::Chunk& chunk : index.chunks) {
    EXPECT_NE(chunk.firstWide, LayoutMeshRayIndex::kNotWide);
    EXPECT_GT(chunk.triangleCount, 0u);
    Cm::ChunkNode root;
    std::memcpy(&root, chunk.nodes, sizeof(root));
    EXPECT_EQ(std::memcmp(chunk.rootMin, root.min, sizeof(root.min)), 0);
    EXPECT_EQ(std::memcmp(chunk.rootMax, root.max, sizeof(root.max)), 0);
    for (std::uint32_t p = 0; p < chunk.triangleCount; ++p) {
      const LayoutMeshRayIndex::LeafTriangle& t = index.triangles[chunk.firstTriangle + p];
      EXPECT_EQ(t.attribute, terrain.attributes[t.id]);
      for (int k = 0; k < 3; ++k) EXPECT_EQ(t.v[k][1], terrain.Corner(t.id, k).y);
    }
    leafTriangles += chunk.triangleCount;
  }
  EXPECT_EQ(leafTriangles, terrain.indices.size() / 3);

  // A copy whose largest chunk's root escapes before the end of its nodes (two
  // trees) is not widened.
  std::vector<std::uint8_t> twoTrees = terrain.block;
  std::size_t largest = 0;
  for (std::size_t c = 1; c < index.chunks.size(); ++c)
    if (index.chunks[c].nodeCount > index.chunks[largest].nodeCount) largest = c;
  const LayoutMeshRayIndex::Chunk& first = index.chunks[largest];
  const std::size_t rootAt = static_cast<std::size_t>(first.nodes - terrain.block.data());
  ASSERT_GT(first.nodeCount, 2u);
  Cm::ChunkNode root;
  std::memcpy(&root, twoTrees.data() + rootAt, sizeof(root));
  Cm::ChunkNode left;
  std::memcpy(&left, twoTrees.data() + rootAt + Cm::Chunk::kNodeSize, sizeof(left));
  root.escape = left.escape;  // the root's tree ends where its first child's does
  std::memcpy(twoTrees.data() + rootAt, &root, sizeof(root));
  const Cm::MeshView twoView = Cm::ValidateMeshCollisionData(twoTrees.data(), twoTrees.size());
  ASSERT_TRUE(twoView.IsValid());
  EXPECT_EQ(LayoutMeshRayIndex(twoView).chunks[largest].firstWide, LayoutMeshRayIndex::kNotWide);
}

// The mesh-wide tree the ray walk descends: every chunk triangle sits in one
// leaf, each slot's quantised box holds the triangles (or the slots) below
// it, and the leaves hold at most their four triangles.
TEST(LayoutMeshRayIndex, MeshTreeHoldsEveryTriangleInItsBoxes) {
  const LayoutTerrain terrain(43);
  const Cm::MeshView view = Cm::ValidateMeshCollisionData(terrain.block.data(), terrain.block.size());
  ASSERT_TRUE(view.IsValid());
  const LayoutMeshRayIndex index(view);
  ASSERT_NE(index.treeRoot, LayoutMeshRayIndex::kNone);
  ASSERT_EQ(index.treeTriangles.size(), index.triangles.size());
  const auto toMesh = [&index](std::uint16_t q, int a) {
    return index.treeMin[a] + static_cast<float>(q) / index.treeScale[a];
  };
  std::vector<int> seen(index.treeTriangles.size(), 0);
  struct Slot {
    std::uint32_t ref;
    float min[3];
    float max[3];
  };
  std::vector<Slot> open;
  ASSERT_EQ(index.treeRoot & LayoutMeshRayIndex::kLeaf, 0u);
  open.push_back({index.treeRoot, {-1e30f, -1e30f, -1e30f}, {1e30f, 1e30f, 1e30f}});
  const float step[3] = {1.0f / index.treeScale[0], 1.0f / index.treeScale[1], 1.0f / index.treeScale[2]};
  while (!open.empty()) {
    const Slot slot = open.back();
    open.pop_back();
    if ((slot.ref & LayoutMeshRayIndex::kLeaf) != 0) {
      const std::uint32_t first =
          (slot.ref & ~LayoutMeshRayIndex::kLeaf) >> LayoutMeshRayIndex::kTreeLeafShift;
      const std::uint32_t count = (slot.ref & ((1u << LayoutMeshRayIndex::kTreeLeafShift) - 1u)) + 1u;
      ASSERT_LE(first + count, index.treeTriangles.size());
      for (std::uint32_t k = first; k < first + count; ++k) {
        ++seen[k];
        for (const auto& v : index.treeTriangles[k].v)
          for (int a = 0; a < 3; ++a) {
            EXPECT_GE(v[a], slot.min[a] - step[a]) << "triangle " << index.treeTriangles[k].id;
            EXPECT_LE(v[a], slot.max[a] + step[a]) << "triangle " << index.treeTriangles[k].id;
          }
      }
      continue;
    }
    ASSERT_LT(slot.ref, index.tree.size());
    const LayoutMeshRayIndex::TreeNode& wide = index.tree[slot.ref];
    ASSERT_NE(wide.child[0], LayoutMeshRayIndex::kNone);
    for (int k = 0; k < 4 && wide.child[k] != LayoutMeshRayIndex::kNone; ++k) {
      Slot child{wide.child[k], {}, {}};
      for (int a = 0; a < 3; ++a) {
        child.min[a] = toMesh(wide.min[a][k], a);
        child.max[a] = toMesh(wide.max[a][k], a);
        EXPECT_GE(child.min[a], slot.min[a] - step[a]);
        EXPECT_LE(child.max[a], slot.max[a] + step[a]);
      }
      open.push_back(child);
    }
  }
  EXPECT_TRUE(std::all_of(seen.begin(), seen.end(), [](int n) { return n == 1; }));
  std::multiset<std::uint16_t> listed;
  std::multiset<std::uint16_t> inTree;
  for (const auto& t : index.triangles) listed.insert(t.id);
  for (const auto& t : index.treeTriangles) inTree.insert(t.id);
  EXPECT_EQ(listed, inTree);
}

// The reader's ray walk itself: with a visitor that keeps the whole segment
// it meets every triangle the segment crosses (brute force) once; a visitor
// that answers a negative value stops it at once; a segment that misses the
// grid box, or holds a NaN, visits nothing.
TEST(LayoutMeshReader, RayWalkMeetsEveryCrossedTriangleOnce) {
  const LayoutTerrain terrain(31);
  const LayoutMeshReader& reader = LayoutMeshReader::Instance();
  ASSERT_TRUE(Checks(reader, terrain.block.data()));
  struct Seen {
    std::vector<std::uint16_t> ids;
    float answer = 2.0f;
    static float Visit(void* self, const MeshTriangle& t) {
      auto& seen = *static_cast<Seen*>(self);
      seen.ids.push_back(t.id);
      return seen.answer;
    }
  };
  std::mt19937 random(31);
  std::uniform_real_distribution<float> at(-10.0f, 10.0f), unit(-1.0f, 1.0f);
  for (int i = 0; i < 200; ++i) {
    const Vector from{at(random), 1.0f + unit(random), at(random), 1};
    const Vector to{at(random), -1.0f + unit(random), at(random), 1};
    Seen seen;
    reader.WalkRay(terrain.block.data(), from, to, 0.01f, &Seen::Visit, &seen);
    std::set<std::uint16_t> once(seen.ids.begin(), seen.ids.end());
    ASSERT_EQ(once.size(), seen.ids.size()) << "ray " << i;
    const double length =
        std::sqrt(double(to.x - from.x) * (to.x - from.x) + double(to.y - from.y) * (to.y - from.y) +
                  double(to.z - from.z) * (to.z - from.z));
    const double o[3] = {from.x, from.y, from.z};
    const double d[3] = {(to.x - from.x) / length, (to.y - from.y) / length, (to.z - from.z) / length};
    for (std::size_t t = 0; t * 3 < terrain.indices.size(); ++t) {
      bool grazes = false;
      const double dist = RayTriangle(terrain, t, o, d, grazes);
      if (dist >= 0 && dist <= length) {
        EXPECT_EQ(once.count(static_cast<std::uint16_t>(t)), 1u) << "triangle " << t << " ray " << i;
      }
    }
  }
  Seen stop;
  stop.answer = -1.0f;
  reader.WalkRay(terrain.block.data(), Vector{-10, 0.5f, -10, 1}, Vector{10, -0.5f, 10, 1}, 0.01f,
                 &Seen::Visit, &stop);
  EXPECT_EQ(stop.ids.size(), 1u);
  const Vector misses[][2] = {{Vector{-30, 5, -30, 1}, Vector{30, 5, 30, 1}},
                              {Vector{NAN, 0, 0, 1}, Vector{1, 0, 0, 1}},
                              {Vector{0, 0, 0, 1}, Vector{0, INFINITY, 0, 1}}};
  for (const auto& segment : misses) {
    Seen none;
    reader.WalkRay(terrain.block.data(), segment[0], segment[1], 0.01f, &Seen::Visit, &none);
    EXPECT_TRUE(none.ids.empty());
  }
}

// A compaction memory whose blocks can be moved by the test: addresses are
// the base plus the handle (never 0, which means no data).
class MovableMemory final : public ICompactionMemory {
 public:
  explicit MovableMemory(std::uintptr_t base) : base_(base) {}
  void MoveTo(std::uintptr_t base) { base_ = base; }
  std::uintptr_t ToAddress(std::uintptr_t offset) const override { return base_ + offset; }
  std::uintptr_t ToOffset(std::uintptr_t address) const override { return address - base_; }

 private:
  std::uintptr_t base_;
};

// A ray straight down at (x, z) from height 10: the distance to the ground.
float DistanceDown(PhysicsScene& scene, float x, float z) {
  const Vector ray[2] = {Vector{x, 10, z, 1}, Vector{0, -1, 0, 0}};
  RaycastHit hit{};
  scene.Raycast(hit, ray, ~0u, 100.0f, nullptr);
  return hit.shapeIndex >= 0 ? hit.distance : -1.0f;
}

// What the reader learns of a block (its check, the ray walk's index with the
// triangles' corners) answers for that block only: a block of the same size
// later at the same address, because the first one's memory was freed and
// used again, or because blocks were moved past one another, is read afresh.
// Two terrains alike but for their height (3 m apart) take turns at one
// address; each ray must meet the block that is there.
TEST(LayoutMeshReader, ABlockAtTheAddressAnotherHadIsReadAfresh) {
  const LayoutTerrain low(21);
  LayoutTerrain high = low;
  for (Vector& v : high.vertices) v.y += 3.0f;
  high.block.clear();
  ASSERT_TRUE(Cm::BuildMeshCollisionData(
      high.block, high.vertices.data(), static_cast<std::uint32_t>(high.vertices.size()), high.indices.data(),
      static_cast<std::uint32_t>(high.indices.size()), high.attributes.data(), nullptr, 0, 8));
  ASSERT_EQ(low.block.size(), high.block.size());
  const std::size_t size = low.block.size();
  const float x = 1.3f, z = -2.7f;
  PhysicsScene scene;
  scene.Initialize();
  // Freed and used again: the low block's body goes, the high block is
  // written into the same memory for a new body.
  std::vector<std::uint8_t> memory = low.block;
  RigidBody* first = scene.CreateRigidBody();
  first->AddTriangleMeshShape(memory.data(), Vector{1, 1, 1, 1}, nullptr);
  scene.Step(1.0f / 60.0f);
  const float lowDistance = DistanceDown(scene, x, z);
  ASSERT_GT(lowDistance, 0.0f);
  delete first;
  std::memcpy(memory.data(), high.block.data(), size);
  RigidBody* second = scene.CreateRigidBody();
  second->AddTriangleMeshShape(memory.data(), Vector{1, 1, 1, 1}, nullptr);
  scene.Step(1.0f / 60.0f);
  EXPECT_NEAR(DistanceDown(scene, x, z), lowDistance - 3.0f, 1e-4) << "freed and used again";
  delete second;
  // Moved: the low block's body stands 40 m off along x, the high block's at
  // the origin; both blocks live in one area [low][high], then swap places
  // the way a compacting memory moves blocks, each body following its handle.
  std::vector<std::uint8_t> area(2 * size);
  std::memcpy(area.data(), low.block.data(), size);
  std::memcpy(area.data() + size, high.block.data(), size);
  constexpr std::uintptr_t kHandleBase = 64;
  const auto start = reinterpret_cast<std::uintptr_t>(area.data()) - kHandleBase;
  MovableMemory lowMemory(start), highMemory(start);
  RigidBody* lowBody = scene.CreateRigidBody();
  lowBody->SetPosition(Vector{40, 0, 0, 1});
  lowBody->AddTriangleMeshShape(area.data(), Vector{1, 1, 1, 1}, &lowMemory);
  RigidBody* highBody = scene.CreateRigidBody();
  highBody->AddTriangleMeshShape(area.data() + size, Vector{1, 1, 1, 1}, &highMemory);
  scene.Step(1.0f / 60.0f);
  EXPECT_NEAR(DistanceDown(scene, 40 + x, z), lowDistance, 1e-4) << "before the move";
  EXPECT_NEAR(DistanceDown(scene, x, z), lowDistance - 3.0f, 1e-4) << "before the move";
  std::memcpy(area.data(), high.block.data(), size);
  std::memcpy(area.data() + size, low.block.data(), size);
  lowMemory.MoveTo(start + size);
  highMemory.MoveTo(start - size);
  EXPECT_NEAR(DistanceDown(scene, 40 + x, z), lowDistance, 1e-4) << "after the move";
  EXPECT_NEAR(DistanceDown(scene, x, z), lowDistance - 3.0f, 1e-4) << "after the move";
  delete highBody;
  delete lowBody;
  scene.Finalize();
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Dramo::RigidDynamics
