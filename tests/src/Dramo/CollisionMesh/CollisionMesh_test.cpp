// Collision mesh blocks from the builder and the generators, queried by box
// against a brute-force double-precision triangle/box overlap test over the
// same triangles; the validator against damaged blocks; the broad-phase walk
// over a small tree.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "src/Dramo/CollisionMesh/CollisionMeshAttributes.h"
#include "src/Dramo/CollisionMesh/CollisionMeshBuilder.h"
#include "src/Dramo/CollisionMesh/CollisionMeshHelpers.h"
#include "src/Dramo/CollisionMesh/CollisionMeshQuery.h"
#include "src/Dramo/CollisionMesh/CollisionMeshValidate.h"
#include "tools/CollisionMesh/CollisionMeshFiles.h"

namespace {

namespace C = YORB::Ulka::Engine::Dramo::CollisionMesh;
namespace Math = YORB::Ulka::Engine::Math;
using Bytes = std::vector<std::uint8_t>;
using D3 = std::array<double, 3>;

// Triangle/box overlap by the separating axis test, in double precision.
bool TriangleOverlapsBox(const D3 tri[3], const C::MeshBox& box) {
  D3 c;
  D3 h;
  for (int a = 0; a < 3; ++a) {
    c[a] = (double{box.min[a]} + box.max[a]) / 2;
    h[a] = (double{box.max[a]} - box.min[a]) / 2;
  }
  D3 v[3];
  for (int k = 0; k < 3; ++k)
    for (int a = 0; a < 3; ++a) v[k][a] = tri[k][a] - c[a];
  const auto separated = [&](const D3& axis) {
    double lo = INFINITY;
    double hi = -INFINITY;
    for (const D3& p : v) {
      const double d = p[0] * axis[0] + p[1] * axis[1] + p[2] * axis[2];
      lo = std::min(lo, d);
      hi = std::max(hi, d);
    }
    const double r = h[0] * std::fabs(axis[0]) + h[1] * std::fabs(axis[1]) + h[2] * std::fabs(axis[2]);
    return lo > r || hi < -r;
  };
  const D3 e[3] = {{v[1][0] - v[0][0], v[1][1] - v[0][1], v[1][2] - v[0][2]},
                   {v[2][0] - v[1][0], v[2][1] - v[1][1], v[2][2] - v[1][2]},
                   {v[0][0] - v[2][0], v[0][1] - v[2][1], v[0][2] - v[2][2]}};
  const D3 units[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (const D3& u : units)
    if (separated(u)) return false;
  const D3 n = {e[0][1] * e[1][2] - e[0][2] * e[1][1], e[0][2] * e[1][0] - e[0][0] * e[1][2],
                e[0][0] * e[1][1] - e[0][1] * e[1][0]};
  if (separated(n)) return false;
  for (const D3& u : units)
    for (const D3& edge : e) {
      const D3 axis = {u[1] * edge[2] - u[2] * edge[1], u[2] * edge[0] - u[0] * edge[2],
                       u[0] * edge[1] - u[1] * edge[0]};
      if (separated(axis)) return false;
    }
  return true;
}

struct Soup {
  std::vector<Math::Vector> vertices;
  std::vector<std::uint16_t> indices;
  std::vector<std::uint16_t> attributes;
};

// A rolling terrain of (n x n) quads, two triangles each, plus loose triangles above it.
Soup Terrain(int n, std::uint32_t seed) {
  Soup s;
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> jitter(-0.3f, 0.3f);
  for (int z = 0; z <= n; ++z)
    for (int x = 0; x <= n; ++x)
      s.vertices.push_back(
          {static_cast<float>(x) * 2.0f + jitter(random),
           std::sin(static_cast<float>(x) * 0.3f) * 3.0f + std::cos(static_cast<float>(z) * 0.2f) * 2.0f,
           static_cast<float>(z) * 2.0f + jitter(random), 1.0f});
  const auto at = [n](int x, int z) { return static_cast<std::uint16_t>(z * (n + 1) + x); };
  for (int z = 0; z < n; ++z)
    for (int x = 0; x < n; ++x) {
      s.indices.insert(s.indices.end(), {at(x, z), at(x + 1, z), at(x + 1, z + 1)});
      s.indices.insert(s.indices.end(), {at(x, z), at(x + 1, z + 1), at(x, z + 1)});
    }
  std::uniform_real_distribution<float> place(0.0f, 2.0f * static_cast<float>(n));
  for (int i = 0; i < 50; ++i) {
    const auto first = static_cast<std::uint16_t>(s.vertices.size());
    const Math::Vector base{place(random), 10.0f + jitter(random) * 10.0f, place(random), 1.0f};
    for (int k = 0; k < 3; ++k)
      s.vertices.push_back({base.x + jitter(random) * 8.0f, base.y + jitter(random) * 8.0f,
                            base.z + jitter(random) * 8.0f, 1.0f});
    s.indices.insert(s.indices.end(),
                     {first, static_cast<std::uint16_t>(first + 1), static_cast<std::uint16_t>(first + 2)});
  }
  for (std::size_t t = 0; t < s.indices.size() / 3; ++t)
    s.attributes.push_back(static_cast<std::uint16_t>(1u << (t % 5)));
  return s;
}

Bytes Build(const Soup& s, std::uint32_t resolution, const std::vector<C::MeshSection>& sections = {}) {
  Bytes out;
  EXPECT_TRUE(C::BuildMeshCollisionData(out, s.vertices.data(), static_cast<std::uint32_t>(s.vertices.size()),
                                        s.indices.data(), static_cast<std::uint32_t>(s.indices.size()),
                                        s.attributes.data(), sections.data(),
                                        static_cast<std::uint32_t>(sections.size()), resolution));
  return out;
}

struct Counter : C::IMeshTriangleCallback {
  std::vector<std::uint32_t> seen;
  bool OnTriangle(const Math::Vector[3], std::uint32_t triangle) override {
    seen.push_back(triangle);
    return true;
  }
};

// Triangles placed by `world` at `scale` that truly overlap the world box.
std::set<std::uint32_t> BruteForce(const Soup& s, const Math::Matrix& world, const Math::Vector& scale,
                                   const C::MeshBox& box) {
  std::set<std::uint32_t> hits;
  for (std::size_t t = 0; t < s.indices.size() / 3; ++t) {
    D3 tri[3];
    for (int k = 0; k < 3; ++k) {
      const Math::Vector& v = s.vertices[s.indices[3 * t + k]];
      const double p[3] = {double{v.x} * scale.x, double{v.y} * scale.y, double{v.z} * scale.z};
      for (int a = 0; a < 3; ++a)
        tri[k][a] = p[0] * world.m[0][a] + p[1] * world.m[1][a] + p[2] * world.m[2][a] + world.m[3][a];
    }
    if (TriangleOverlapsBox(tri, box)) hits.insert(static_cast<std::uint32_t>(t));
  }
  return hits;
}

TEST(CollisionMeshTest, BoxQueriesFindEveryOverlappingTriangleOnceAtAnyGridAndPlacement) {
  const Soup soup = Terrain(40, 68);  // 3,250 triangles
  struct Case {
    const char* name;
    std::uint32_t resolution;
    Math::Vector rotation;
    Math::Vector translation;
    Math::Vector scale;
  };
  const Case cases[] = {
      {"grid 1, in place", 1, {0, 0, 0, 0}, {0, 0, 0, 1}, {1, 1, 1, 1}},
      {"grid 8, in place", 8, {0, 0, 0, 0}, {0, 0, 0, 1}, {1, 1, 1, 1}},
      {"grid 5, turned and moved", 5, {0.3f, 1.1f, -0.4f, 0}, {-20, 5, 13, 1}, {1, 1, 1, 1}},
      {"grid 8, scaled", 8, {0, 0.7f, 0, 0}, {3, 0, 0, 1}, {2.0f, 0.5f, -1.5f, 1}},
  };
  std::mt19937 random(12);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes block = Build(soup, c.resolution);
    std::string error;
    const C::MeshView view = C::ValidateMeshCollisionData(block.data(), block.size(), &error);
    ASSERT_TRUE(view.IsValid()) << error;
    ASSERT_EQ(view.triangleCount, soup.indices.size() / 3);
    Math::Matrix world;
    world.SetRotation(c.rotation);
    world.m[3][0] = c.translation.x;
    world.m[3][1] = c.translation.y;
    world.m[3][2] = c.translation.z;
    std::uniform_real_distribution<float> centre(-100.0f, 100.0f);
    std::uniform_real_distribution<float> extent(0.05f, 12.0f);
    std::size_t found = 0;
    for (int q = 0; q < 60; ++q) {
      const float cx = centre(random), cy = centre(random) * 0.1f, cz = centre(random);
      const C::MeshBox box = {{cx - extent(random), cy - extent(random), cz - extent(random)},
                              {cx + extent(random), cy + extent(random), cz + extent(random)}};
      Counter counter;
      C::VisitMeshTriangles(view, world, c.scale, box, counter);
      const std::set<std::uint32_t> seen(counter.seen.begin(), counter.seen.end());
      ASSERT_EQ(seen.size(), counter.seen.size()) << "a triangle was reported twice, query " << q;
      for (std::uint32_t t : BruteForce(soup, world, c.scale, box))
        ASSERT_TRUE(seen.count(t)) << "missed " << t;
      found += seen.size();
    }
    EXPECT_GT(found, 0u);
  }
}

TEST(CollisionMeshTest, FetchFlipsTheFirstAndThirdPointAndLeafWordsCarryCountMinusOne) {
  const Soup soup = Terrain(4, 1);
  const Bytes block = Build(soup, 2);
  const C::MeshView view = C::ValidateMeshCollisionData(block.data(), block.size());
  ASSERT_TRUE(view.IsValid());
  Math::Vector plain[3];
  Math::Vector flipped[3];
  C::FetchTriangle(5, plain, view.vertexBytes, 3, view.triangles, 0);
  C::FetchTriangle(5, flipped, view.vertexBytes, 3, view.triangles, 1);
  const Math::Vector& first = soup.vertices[soup.indices[15]];
  const Math::Vector& third = soup.vertices[soup.indices[17]];
  EXPECT_EQ(plain[0].x, first.x);
  EXPECT_EQ(plain[2].z, third.z);
  EXPECT_EQ(plain[0].w, 1.0f);
  EXPECT_EQ(flipped[0].x, third.x);
  EXPECT_EQ(flipped[2].x, first.x);
  EXPECT_EQ(flipped[1].y, plain[1].y);
  struct Word {
    std::uint16_t word;
    std::uint32_t count;
    std::uint32_t first;
  };
  for (const Word& w :
       {Word{0x8003, 3, 3}, Word{0x0000, 1, 0}, Word{0xC7FF, 4, 0x7FF}, Word{0x4010, 2, 16}}) {
    C::ChunkNode node{};
    node.leaf = w.word;
    EXPECT_TRUE(node.IsLeaf());
    EXPECT_EQ(node.LeafCount(), w.count) << std::hex << w.word;
    EXPECT_EQ(node.LeafFirst(), w.first) << std::hex << w.word;
  }
}

TEST(CollisionMeshTest, GridRangesClampAtTheMaximumFaceAndBlocksComeOnce) {
  const Soup soup = Terrain(16, 3);
  const Bytes block = Build(soup, 4);
  const C::MeshView view = C::ValidateMeshCollisionData(block.data(), block.size());
  ASSERT_TRUE(view.IsValid());
  const C::MeshGridQuery query(view);
  std::uint32_t first[3];
  std::uint32_t last[3];
  const C::MeshBox touching = {{view.gridMax[0], view.gridMax[1], view.gridMax[2]},
                               {view.gridMax[0] + 5, view.gridMax[1] + 5, view.gridMax[2] + 5}};
  query.CellRange(touching, first, last);
  for (int a = 0; a < 3; ++a) {
    EXPECT_EQ(first[a], 3u);
    EXPECT_EQ(last[a], 3u);
  }
  const C::MeshBox below = {{-1e9f, -1e9f, -1e9f},
                            {view.gridMin[0] - 1, view.gridMin[1] - 1, view.gridMin[2] - 1}};
  query.CellRange(below, first, last);
  EXPECT_EQ(last[0], 0u);
  // The whole grid: every block once, though many cells list several.
  const C::MeshBox all = {{-1e9f, -1e9f, -1e9f}, {1e9f, 1e9f, 1e9f}};
  C::GridBlockIterator blocks;
  blocks.Begin(query, all);
  std::vector<std::uint32_t> seen;
  std::uint32_t b = 0;
  while (blocks.Next(b)) seen.push_back(b);
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(std::unique(seen.begin(), seen.end()), seen.end());
  EXPECT_EQ(seen.size(), view.blockCount);
}

TEST(CollisionMeshTest, GeneratorsMakeOutwardBoxesAndCylindersWithTheirCounts) {
  Bytes box;
  ASSERT_TRUE(C::CreateBoxMeshData(box, {-1.0f, 2.0f, -3.0f, 0.0f}, true, true, true));
  C::MeshView view = C::ValidateMeshCollisionData(box.data(), box.size());
  ASSERT_TRUE(view.IsValid());
  EXPECT_EQ(view.triangleCount, 12u);
  EXPECT_EQ(view.vertexCount, 8u);
  EXPECT_EQ(view.resolution, 8u);
  for (std::uint32_t t = 0; t < 12; ++t) {
    Math::Vector p[3];
    C::FetchTriangle(t, p, view.vertexBytes, 3, view.triangles, 0);
    const double e1[3] = {p[1].x - p[0].x, p[1].y - p[0].y, p[1].z - p[0].z};
    const double e2[3] = {p[2].x - p[0].x, p[2].y - p[0].y, p[2].z - p[0].z};
    const double n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                         e1[0] * e2[1] - e1[1] * e2[0]};
    const double c[3] = {(p[0].x + p[1].x + p[2].x) / 3.0, (p[0].y + p[1].y + p[2].y) / 3.0,
                         (p[0].z + p[1].z + p[2].z) / 3.0};
    EXPECT_GT(n[0] * c[0] + n[1] * c[1] + n[2] * c[2], 0.0) << "triangle " << t << " faces inward";
    for (const Math::Vector& q : p) {
      EXPECT_EQ(std::fabs(q.x), 1.0f);
      EXPECT_EQ(std::fabs(q.y), 2.0f);
      EXPECT_EQ(std::fabs(q.z), 3.0f);
    }
  }
  struct Case {
    const char* name;
    bool first, last, sides;
    std::uint32_t triangles;
  };
  for (const Case& c : {Case{"first", true, false, false, 2}, Case{"sides", false, false, true, 8},
                        Case{"first and last", true, true, false, 4}}) {
    ASSERT_TRUE(C::CreateBoxMeshData(box, {1, 1, 1, 0}, c.first, c.last, c.sides)) << c.name;
    EXPECT_EQ(C::ValidateMeshCollisionData(box.data(), box.size()).triangleCount, c.triangles) << c.name;
  }
  EXPECT_FALSE(C::CreateBoxMeshData(box, {1, 0.00005f, 1, 0}, true, true, true));
  EXPECT_FALSE(C::CreateBoxMeshData(box, {1, 1, 1, 0}, false, false, false));

  Bytes cylinder;
  EXPECT_FALSE(C::CreateCylinderMeshData(cylinder, 1.0f, 2.0f, 2, true, true, true));
  EXPECT_FALSE(C::CreateCylinderMeshData(cylinder, 1.0f, 2.0f, 8, false, false, false));
  ASSERT_TRUE(C::CreateCylinderMeshData(cylinder, 1.0f, 2.0f, 3, false, false, true));
  view = C::ValidateMeshCollisionData(cylinder.data(), cylinder.size());
  ASSERT_TRUE(view.IsValid());
  EXPECT_EQ(view.triangleCount, 6u);
  EXPECT_EQ(view.vertexCount, 8u);
  ASSERT_TRUE(C::CreateCylinderMeshData(cylinder, 2.0f, 4.0f, 16, true, true, true));
  view = C::ValidateMeshCollisionData(cylinder.data(), cylinder.size());
  EXPECT_EQ(view.triangleCount, 64u);
  // Every vertex of the sides lies on the radius, the caps at +-height/2.
  for (std::uint32_t t = 0; t < view.triangleCount; ++t) {
    Math::Vector p[3];
    C::FetchTriangle(t, p, view.vertexBytes, 3, view.triangles, 0);
    for (const Math::Vector& q : p) {
      const double r = std::hypot(double{q.x}, double{q.z});
      EXPECT_TRUE(std::fabs(r - 2.0) < 1e-6 || r == 0.0) << r;
      EXPECT_EQ(std::fabs(q.y), 2.0f);
    }
  }
}

// Field offsets of a built block, for damaging it.
std::uint32_t U32(const Bytes& b, std::size_t at) {
  std::uint32_t v;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}
void SetU32(Bytes& b, std::size_t at, std::uint32_t v) {
  std::memcpy(b.data() + at, &v, 4);
}
void SetU16(Bytes& b, std::size_t at, std::uint16_t v) {
  std::memcpy(b.data() + at, &v, 2);
}
std::size_t FirstChunk(const Bytes& b) {
  const std::size_t tree = U32(b, C::Mesh::kBlockArea) + U32(b, U32(b, C::Mesh::kBlockTable));
  return tree + U32(b, tree + U32(b, tree + C::TreeBlock::kChunkOffsets));
}

TEST(CollisionMeshTest, TheValidatorRefusesEveryDamagedField) {
  const Soup soup = Terrain(6, 5);
  const std::uint8_t attributes[] = {1, 2, 3};
  const std::vector<C::MeshSection> sections = {{30, sizeof(attributes), attributes}};
  const Bytes good = Build(soup, 3, sections);
  ASSERT_TRUE(C::ValidateMeshCollisionData(good.data(), good.size()).IsValid());
  struct Case {
    const char* name;
    std::function<void(Bytes&)> damage;
  };
  const Case cases[] = {
      {"short", [](Bytes& b) { b.resize(100); }},
      {"magic", [](Bytes& b) { b[3] = 'X'; }},
      {"total size past the bytes",
       [](Bytes& b) { SetU32(b, C::Mesh::kTotalSize, static_cast<std::uint32_t>(b.size() + 4)); }},
      {"version", [](Bytes& b) { SetU16(b, C::Mesh::kVersionAt, 531); }},
      {"grid of 9", [](Bytes& b) { SetU32(b, C::Mesh::kResolution, 9); }},
      {"grid of 0", [](Bytes& b) { SetU32(b, C::Mesh::kResolution, 0x10000); }},
      {"cell table outside", [](Bytes& b) { SetU32(b, C::Mesh::kCellTable, 0xFFFFFFF0u); }},
      {"cell list start outside", [](Bytes& b) { SetU32(b, U32(b, C::Mesh::kCellTable) + 4, 0x7FFFFFFF); }},
      {"cell list without end",
       [](Bytes& b) {
         const std::size_t at = U32(b, C::Mesh::kCellLists);
         const std::size_t size = U32(b, C::Mesh::kCellListsSize);
         for (std::size_t i = 0; i < size; i += 2) SetU16(b, at + i, 0);
       }},
      {"cell list names a missing block",
       [](Bytes& b) {
         SetU16(b, U32(b, C::Mesh::kCellLists), static_cast<std::uint16_t>(U32(b, C::Mesh::kBlockCount)));
       }},
      {"more blocks than 512", [](Bytes& b) { SetU32(b, C::Mesh::kBlockCount, 513); }},
      {"tree block outside the area", [](Bytes& b) { SetU32(b, U32(b, C::Mesh::kBlockTable), 0x10000000); }},
      {"tree block magic",
       [](Bytes& b) { b[U32(b, C::Mesh::kBlockArea) + U32(b, U32(b, C::Mesh::kBlockTable))] = 'x'; }},
      {"chunk larger than 32 KiB", [](Bytes& b) { SetU32(b, FirstChunk(b) + C::Chunk::kTotalSize, 40000); }},
      {"chunk node count past the chunk",
       [](Bytes& b) { SetU32(b, FirstChunk(b) + C::Chunk::kLastNode, 5000); }},
      {"escape backwards",
       [](Bytes& b) {
         const std::size_t nodes = FirstChunk(b) + U32(b, FirstChunk(b) + C::Chunk::kNodes);
         SetU16(b, nodes + 6, 0);
       }},
      {"leaf past the index list",
       [](Bytes& b) {
         const std::size_t chunk = FirstChunk(b);
         const std::size_t nodes = chunk + U32(b, chunk + C::Chunk::kNodes);
         const std::uint32_t count = U32(b, chunk + C::Chunk::kLastNode) + 1;
         for (std::uint32_t i = 0; i < count; ++i) {
           std::uint16_t leaf;
           std::memcpy(&leaf, b.data() + nodes + 16 * i + 14, 2);
           if (leaf != 0xFFFF) {
             SetU16(b, nodes + 16 * i + 14, 0xC000 | 0x3FF0);
             return;
           }
         }
       }},
      {"index list names a missing triangle",
       [](Bytes& b) {
         const std::size_t chunk = FirstChunk(b);
         SetU16(b, chunk + U32(b, chunk + C::Chunk::kIndexes), 0xFFFE);
       }},
      {"triangle names a missing vertex",
       [](Bytes& b) { SetU16(b, U32(b, C::Mesh::kTriangles) + 2, 0xFFFF); }},
      {"vertices past the block", [](Bytes& b) { SetU32(b, C::Mesh::kVertexCount, 0x10000000); }},
      {"section past the block", [](Bytes& b) { SetU32(b, U32(b, C::Mesh::kSectionSizes), 0x7FFFFFFF); }},
      {"grid box empty",
       [](Bytes& b) { std::memcpy(b.data() + C::Mesh::kGridMax, b.data() + C::Mesh::kGridMin, 12); }},
  };
  for (const Case& c : cases) {
    Bytes damaged = good;
    c.damage(damaged);
    std::string error;
    EXPECT_FALSE(C::ValidateMeshCollisionData(damaged.data(), damaged.size(), &error).IsValid()) << c.name;
    EXPECT_FALSE(error.empty()) << c.name;
  }
  // The section is there to read.
  const C::MeshView view = C::ValidateMeshCollisionData(good.data(), good.size());
  std::uint16_t tag = 0;
  std::uint32_t size = 0;
  const std::uint8_t* bytes = view.Section(0, &tag, &size);
  ASSERT_NE(bytes, nullptr);
  EXPECT_EQ(tag, 30);
  EXPECT_EQ(size, 3u);
  EXPECT_EQ(bytes[2], 3);
  EXPECT_EQ(view.Section(1, &tag, &size), nullptr);
}

TEST(CollisionMeshTest, TheBuilderRefusesWhatTheFormatCannotHold) {
  const Soup soup = Terrain(2, 9);
  Bytes out;
  const auto build = [&](std::uint32_t resolution, std::uint32_t indexCount) {
    return C::BuildMeshCollisionData(out, soup.vertices.data(),
                                     static_cast<std::uint32_t>(soup.vertices.size()), soup.indices.data(),
                                     indexCount, nullptr, nullptr, 0, resolution);
  };
  EXPECT_FALSE(build(9, 24));
  EXPECT_FALSE(build(0, 24));
  EXPECT_FALSE(build(4, 23));
  EXPECT_FALSE(build(4, 0));
  EXPECT_TRUE(out.empty());
  std::vector<std::uint16_t> bad = {0, 1, 500};
  EXPECT_FALSE(C::BuildMeshCollisionData(out, soup.vertices.data(),
                                         static_cast<std::uint32_t>(soup.vertices.size()), bad.data(), 3,
                                         nullptr, nullptr, 0, 4));
  EXPECT_TRUE(build(4, 24));
}

TEST(CollisionMeshTest, TheBroadphaseWalkSkipsMissedSubtreesAndCountsTouchingBoxes) {
  // root 0 -> {inner 1 -> {leaf 2, leaf 3}, leaf 4}; next and escape links as the stackless order has them.
  std::vector<C::BroadphaseNode> nodes(5);
  const auto set = [&](int i, C::MeshBox b, int leaf, int next, int escape) {
    for (int a = 0; a < 3; ++a) {
      nodes[i].min[a] = b.min[a];
      nodes[i].max[a] = b.max[a];
    }
    nodes[i].leaf = leaf;
    nodes[i].next = next;
    nodes[i].escape = escape;
    nodes[i].body = leaf;
  };
  set(0, {{0, 0, 0}, {10, 10, 10}}, -1, 1, -1);
  set(1, {{0, 0, 0}, {4, 4, 4}}, -1, 2, 4);
  set(2, {{0, 0, 0}, {1, 1, 1}}, 0, 3, 3);
  set(3, {{3, 3, 3}, {4, 4, 4}}, 1, 4, 4);
  set(4, {{8, 8, 8}, {10, 10, 10}}, 2, -1, -1);
  const C::BroadphaseTreeView tree{nodes.data(), 5, 0};
  struct Case {
    const char* name;
    C::MeshBox box;
    std::vector<int> leaves;
  };
  const Case cases[] = {
      {"everything", {{-1, -1, -1}, {11, 11, 11}}, {0, 1, 2}},
      {"touching leaf 1's face", {{4, 3.5f, 3.5f}, {5, 5, 5}}, {1}},
      {"only the far leaf", {{7, 7, 7}, {9, 9, 9}}, {2}},
      {"between the leaves", {{1.5f, 1.5f, 1.5f}, {2.5f, 2.5f, 2.5f}}, {}},
      {"outside the root", {{20, 20, 20}, {21, 21, 21}}, {}},
  };
  for (const Case& c : cases) {
    std::vector<int> found;
    for (const C::BroadphaseNode* n = C::FindFirstOverlappingProxy(tree, c.box); n != nullptr;
         n = C::FindNextOverlappingProxy(tree, n, c.box))
      found.push_back(n->leaf);
    EXPECT_EQ(found, c.leaves) << c.name;
  }
  // Links that loop or leave the array end a walk.
  nodes[1].next = 1;
  EXPECT_EQ(C::FindFirstOverlappingProxy(tree, {{-1, -1, -1}, {3.5f, 3.5f, 3.5f}}), nullptr);
  nodes[1].next = 99;
  EXPECT_EQ(C::FindFirstOverlappingProxy(tree, {{-1, -1, -1}, {3.5f, 3.5f, 3.5f}}), nullptr);
  EXPECT_EQ(C::FindFirstOverlappingProxy({nodes.data(), 5, -1}, {{-1, -1, -1}, {11, 11, 11}}), nullptr);
}

}  // namespace

namespace {

TEST(CollisionMeshAttributeTest, TheAttributeTableAnswersCheckedIndexesAndSectionsAreFoundFromTheCursor) {
  CollisionMeshFiles::MeshDescription d = CollisionMeshFiles::Terrain(3, 2);
  Bytes block;
  ASSERT_TRUE(CollisionMeshFiles::WriteMesh(d, block));
  // Add two more sections around the table: tags 30, 7, 30.
  const Bytes table = CollisionMeshFiles::AttributeTable(d.attributes);
  const std::uint8_t other[4] = {9, 9, 9, 9};
  const std::vector<C::MeshSection> sections = {
      {30, static_cast<std::uint32_t>(table.size()), table.data()}, {7, 4, other}, {30, 4, other}};
  std::vector<Math::Vector> vertices;
  for (const auto& v : d.vertices) vertices.push_back({v[0], v[1], v[2], 1});
  std::vector<std::uint16_t> indices;
  for (const auto& t : d.triangles) indices.insert(indices.end(), t.begin(), t.end());
  ASSERT_TRUE(C::BuildMeshCollisionData(block, vertices.data(), static_cast<std::uint32_t>(vertices.size()),
                                        indices.data(), static_cast<std::uint32_t>(indices.size()), nullptr,
                                        sections.data(), 3, 2));
  const C::MeshView view = C::ValidateMeshCollisionData(block.data(), block.size());
  ASSERT_TRUE(view.IsValid());
  std::uint16_t cursor = 0;
  ASSERT_NE(C::FindSection(view, 30, &cursor), nullptr);
  EXPECT_EQ(cursor, 0);
  cursor = 1;
  ASSERT_NE(C::FindSection(view, 30, &cursor), nullptr);
  EXPECT_EQ(cursor, 2) << "a search from 1 does not see the section at 0";
  cursor = 3;
  EXPECT_EQ(C::FindSection(view, 30, &cursor), nullptr);
  EXPECT_EQ(C::FindSection(view, 8, nullptr), nullptr);

  const C::AttributeTableView attributes = C::GetAttributeTable(view);
  ASSERT_EQ(C::GetAttributeCount(attributes), 2u);
  EXPECT_STREQ(C::GetAttributeName(attributes, 0), "DrawEnv");
  EXPECT_EQ(C::FindAttribute(attributes, "ShadowID"), 1);
  EXPECT_EQ(C::FindAttribute(attributes, "Nothing"), -1);
  EXPECT_EQ(C::GetAttributeSize(attributes, 1), d.triangles.size());
  EXPECT_EQ(C::GetAttributeStride(attributes, 1), 1u);
  EXPECT_TRUE(C::GetAttributeFlag(attributes, 1));
  EXPECT_FALSE(C::GetAttributeFlag(attributes, 0));
  std::uint8_t value = 0;
  ASSERT_TRUE(C::GetAttributeByte(attributes, 0, 13, value));
  EXPECT_EQ(value, 13 % 7);
  EXPECT_FALSE(C::GetAttributeByte(attributes, 0, static_cast<std::uint32_t>(d.triangles.size()), value));
  // Indexes past the entries answer the null defaults.
  EXPECT_EQ(C::GetAttributeName(attributes, 2), nullptr);
  EXPECT_EQ(C::GetAttributeData(attributes, 2), nullptr);
  EXPECT_EQ(C::GetAttributeSize(attributes, 0xFFFFFFFFu), 0u);
  EXPECT_EQ(C::GetAttributeCount({}), 0u);
}

}  // namespace

namespace {

TEST(CollisionMeshHelpersTest, PointInBoxTakesThePointIntoTheBoxFrame) {
  Math::Matrix placement;
  placement.SetRotation({0.0f, 0.5f, 0.0f, 0.0f});
  placement.m[3][0] = 10.0f;
  placement.m[3][1] = 2.0f;
  placement.m[3][2] = -4.0f;
  const Math::Vector half{1.0f, 2.0f, 3.0f, 0.0f};
  std::mt19937 random(51);
  std::uniform_real_distribution<float> local(-4.0f, 4.0f);
  for (int i = 0; i < 500; ++i) {
    // A point given in the box frame, placed in the world in double precision.
    const double p[3] = {local(random), local(random), local(random)};
    double w[3];
    for (int a = 0; a < 3; ++a)
      w[a] =
          p[0] * placement.m[0][a] + p[1] * placement.m[1][a] + p[2] * placement.m[2][a] + placement.m[3][a];
    const bool inside = std::fabs(p[0]) <= 1.0 && std::fabs(p[1]) <= 2.0 && std::fabs(p[2]) <= 3.0;
    // Points within rounding of a face may go either way.
    const double margin = std::min({std::fabs(std::fabs(p[0]) - 1.0), std::fabs(std::fabs(p[1]) - 2.0),
                                    std::fabs(std::fabs(p[2]) - 3.0)});
    if (margin < 1e-4) continue;
    EXPECT_EQ(
        C::PointInBox({static_cast<float>(w[0]), static_cast<float>(w[1]), static_cast<float>(w[2]), 1.0f},
                      half, placement),
        inside)
        << p[0] << " " << p[1] << " " << p[2];
  }
}

TEST(CollisionMeshHelpersTest, ByteRangesMoveWithinTheirBufferOnly) {
  std::uint8_t buffer[8] = {1, 2, 3, 4, 5, 0, 0, 0};
  ASSERT_TRUE(C::ByteArrayInsertGap(buffer, 5, 8, 1, 2));
  EXPECT_EQ(buffer[3], 2);
  EXPECT_EQ(buffer[6], 5);
  EXPECT_FALSE(C::ByteArrayInsertGap(buffer, 7, 8, 0, 2)) << "no room";
  EXPECT_FALSE(C::ByteArrayInsertGap(buffer, 5, 8, 6, 1)) << "past the used bytes";
  ASSERT_TRUE(C::ByteArrayErase(buffer, 7, 1, 2));
  const std::uint8_t expected[5] = {1, 2, 3, 4, 5};
  EXPECT_EQ(std::memcmp(buffer, expected, 5), 0);
  EXPECT_FALSE(C::ByteArrayErase(buffer, 5, 4, 2));
  EXPECT_FALSE(C::ByteArrayErase(nullptr, 5, 0, 1));
}

}  // namespace
