// Sphere casts into layout collision mesh blocks, which the reader walks
// along the sweep: the same hits as the walk over the whole box around the
// sweep (a reader without the walk along the segment), and the same
// distances as Bullet's convexSweepTest on the same triangles.

#include <gtest/gtest.h>

#include <btBulletCollisionCommon.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "src/Dramo/CollisionMesh/CollisionMeshBuilder.h"
#include "src/Dramo/RigidDynamics/RigidBody.h"
#include "src/Dramo/RigidDynamics/Shape.h"
#include "src/Dramo/World/LayoutMeshReader.h"
#include "src/Dramo/World/PhysicsScene.h"

namespace YORB::Ulka::Engine::Dramo::RigidDynamics {
namespace sphere_cast_mesh_test {

namespace Cm = ::YORB::Ulka::Engine::Dramo::CollisionMesh;

constexpr int kSide = 65;      // vertices per side: 2 x 64^2 triangles
constexpr float kCell = 0.5f;  // a 32 m square; grid cells of 4 m
constexpr std::uint32_t kGridResolution = 8;
constexpr float kStep = 1.0f / 60.0f;
// Bullet's sweep iterates to a tolerance: distances agree within this part
// of the distance (plus the same absolutely).
constexpr double kBulletTolerance = 2e-3;

float Height(float x, float z) {
  return 1.2f * std::sin(x * 0.37f) * std::cos(z * 0.29f) + 0.25f * std::sin(x + z);
}

// The layout reader with the walk every reader has by default: every
// triangle in the box around the whole segment, grown here by twice the
// margin (twice the sphere's reach, as the cast walked before).
class WholeBoxReader final : public ICollisionMeshReader {
 public:
  bool Validate(const MeshHolder& mesh) const override { return Layout().Validate(mesh); }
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
  static const LayoutMeshReader& Layout() { return LayoutMeshReader::Instance(); }
};

struct Terrain {
  std::vector<Vector> vertices;
  std::vector<std::uint16_t> indices;
  std::vector<std::uint16_t> attributes;  // 1 to 4, in stripes
  std::vector<std::uint8_t> block;
  std::vector<float> bulletVertices;
  std::vector<int> bulletIndices;

  Terrain() {
    for (int z = 0; z < kSide; ++z)
      for (int x = 0; x < kSide; ++x) {
        const float wx = x * kCell, wz = z * kCell;
        vertices.push_back(Vector{wx, Height(wx, wz), wz, 1});
        bulletVertices.insert(bulletVertices.end(), {wx, Height(wx, wz), wz});
      }
    for (int z = 0; z + 1 < kSide; ++z)
      for (int x = 0; x + 1 < kSide; ++x) {
        const int v = z * kSide + x;
        for (int i : {v, v + kSide, v + 1, v + 1, v + kSide, v + kSide + 1}) {
          indices.push_back(static_cast<std::uint16_t>(i));
          bulletIndices.push_back(i);
        }
        attributes.push_back(static_cast<std::uint16_t>(1 + (x + z) % 4));
        attributes.push_back(static_cast<std::uint16_t>(1 + (x * z) % 4));
      }
    EXPECT_TRUE(Cm::BuildMeshCollisionData(
        block, vertices.data(), static_cast<std::uint32_t>(vertices.size()), indices.data(),
        static_cast<std::uint32_t>(indices.size()), attributes.data(), nullptr, 0, kGridResolution));
  }
};

// One scene over the terrain, placed and scaled, read by `reader`.
struct MeshScene {
  PhysicsScene scene;
  RigidBody* body = nullptr;

  MeshScene(const Terrain& terrain, const ICollisionMeshReader& reader, const Vector& position,
            const Vector& rotation, const Vector& scale) {
    scene.SetMeshReader(&reader);
    scene.Initialize();
    body = scene.CreateRigidBody();
    body->SetPosition(position);
    body->SetRotation(rotation);
    body->AddTriangleMeshShape(terrain.block.data(), scale, nullptr);
    scene.Step(kStep);
  }
  ~MeshScene() { delete body; }
  RaycastHit Cast(const Vector& origin, const Vector& direction, float length, float radius,
                  const AttributeFilter* filter = nullptr) const {
    SphereCastInput input{};
    if (filter != nullptr) {
      input.flags = kRaycastFilter;
      input.filter = *filter;
    }
    input.rayOrigin = origin;
    input.rayDirection = direction;
    input.maxDistance = length;
    input.groupMask = ~0u;
    input.radius = radius;
    RaycastHit hit{};
    scene.Sweep(hit, input);
    return hit;
  }
};

struct Cast {
  const char* name;
  Vector origin;
  Vector direction;  // normalised by the test
  float length;
  float radius;
  bool startsInside;  // Bullet answers no contact for a sweep that starts touching
};

Vector Normalised(const Vector& d) {
  const float l = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  return Vector{d.x / l, d.y / l, d.z / l, 0};
}

// Casts over the terrain [0, 32]^2 (heights within about +-1.5), whose
// grid cells are 4 m and triangles 0.5 m.
const Cast kCasts[] = {
    {"long level cast into a slope", {0.3f, 1.6f, 7.1f, 1}, {1, 0, 0.05f, 0}, 60.0f, 0.5f, false},
    {"long diagonal cast dropping slowly", {0.5f, 3.0f, 0.7f, 1}, {1, -0.06f, 0.9f, 0}, 45.0f, 0.4f, false},
    {"long cast above everything", {0.5f, 4.0f, 16.0f, 1}, {1, 0.01f, 0.02f, 0}, 40.0f, 0.5f, false},
    {"short cast that stops short", {10.2f, 4.0f, 10.9f, 1}, {0, -1, 0, 0}, 0.5f, 0.5f, false},
    {"short cast down onto the ground", {10.2f, 3.0f, 10.9f, 1}, {0.1f, -1, 0.05f, 0}, 4.0f, 0.3f, false},
    {"grazing the crest of a ridge", {0.2f, 1.2f + 0.5f + 0.05f, 4.2f, 1}, {1, 0, 0, 0}, 31.0f, 0.5f, false},
    {"level along the ground, barely above", {0.2f, 2.05f, 20.3f, 1}, {1, -0.001f, 0, 0}, 31.0f, 0.6f, false},
    {"starting inside the ground",
     {12.0f, Height(12.0f, 12.0f) + 0.1f, 12.0f, 1},
     {1, 0, 0, 0},
     10.0f,
     0.5f,
     true},
    {"starting touching a vertex",
     {8.0f, Height(8.0f, 8.0f) + 0.2f, 8.0f, 1},
     {0, 1, 0, 0},
     5.0f,
     0.3f,
     true},
    {"along a grid cell border", {0.1f, 1.0f, 16.0f, 1}, {1, -0.02f, 0, 0}, 31.0f, 0.35f, false},
    {"along a cell border across the grid", {12.0f, 1.3f, 0.1f, 1}, {0, -0.015f, 1, 0}, 31.0f, 0.45f, false},
    {"down a cell corner", {16.0f, 5.0f, 16.0f, 1}, {0, -1, 0, 0}, 10.0f, 0.5f, false},
    {"down onto a shared vertex", {8.5f, 5.0f, 8.5f, 1}, {0, -1, 0, 0}, 10.0f, 0.2f, false},
    {"along a triangle edge line", {0.0f, 1.5f, 10.0f, 1}, {1, -0.03f, 1, 0}, 40.0f, 0.25f, false},
    {"from outside the block inwards", {-20.0f, 1.0f, 13.3f, 1}, {1, 0, 0.01f, 0}, 60.0f, 0.5f, false},
    {"ending exactly at the ground",
     {20.0f, 5.0f, 20.0f, 1},
     {0, -1, 0, 0},
     5.0f - Height(20.0f, 20.0f) - 0.5f,
     0.5f,
     false},
    {"no travel, touching", {5.0f, Height(5.0f, 5.0f) + 0.2f, 5.0f, 1}, {0, -1, 0, 0}, 0.0f, 0.4f, true},
    {"no travel, clear of the ground", {5.0f, 4.0f, 5.0f, 1}, {0, -1, 0, 0}, 0.0f, 0.4f, false},
    {"large sphere", {3.0f, 8.0f, 3.0f, 1}, {1, -0.3f, 1, 0}, 40.0f, 3.0f, false},
};

// Same distance, contact and triangle as the walk over the whole box.
void ExpectSameHit(const RaycastHit& along, const RaycastHit& box, const char* name) {
  ASSERT_EQ(along.shapeIndex, box.shapeIndex) << name;
  if (box.shapeIndex < 0) return;
  EXPECT_EQ(along.distance, box.distance) << name;
  EXPECT_NEAR(along.position.x, box.position.x, 1e-5f) << name;
  EXPECT_NEAR(along.position.y, box.position.y, 1e-5f) << name;
  EXPECT_NEAR(along.position.z, box.position.z, 1e-5f) << name;
  // Several triangles can be met at the same distance (a shared vertex or
  // edge); any of them is the hit.
  if (along.triangleId != box.triangleId) return;
  EXPECT_NEAR(along.normal.x, box.normal.x, 1e-6f) << name;
  EXPECT_NEAR(along.normal.y, box.normal.y, 1e-6f) << name;
  EXPECT_NEAR(along.normal.z, box.normal.z, 1e-6f) << name;
}

TEST(SphereCastMesh, TableOfCastsMatchesTheWholeBoxWalkAndConvexSweepTest) {
  const Terrain terrain;
  const WholeBoxReader boxReader;
  const Vector none{0, 0, 0, 0}, unit{1, 1, 1, 1}, at{0, 0, 0, 1};
  MeshScene along(terrain, LayoutMeshReader::Instance(), at, none, unit);
  MeshScene box(terrain, boxReader, at, none, unit);

  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  btCollisionWorld world{&dispatcher, &broadphase, &configuration};
  std::vector<float> bulletVertices = terrain.bulletVertices;
  std::vector<int> bulletIndices = terrain.bulletIndices;
  btTriangleIndexVertexArray array(static_cast<int>(bulletIndices.size() / 3), bulletIndices.data(),
                                   3 * sizeof(int), static_cast<int>(bulletVertices.size() / 3),
                                   bulletVertices.data(), 3 * sizeof(float));
  btBvhTriangleMeshShape shape(&array, true);
  btCollisionObject object;
  object.setCollisionShape(&shape);
  world.addCollisionObject(&object);
  world.updateAabbs();

  int hits = 0;
  for (const Cast& cast : kCasts) {
    const Vector d = Normalised(cast.direction);
    const RaycastHit a = along.Cast(cast.origin, d, cast.length, cast.radius);
    const RaycastHit b = box.Cast(cast.origin, d, cast.length, cast.radius);
    ExpectSameHit(a, b, cast.name);
    hits += a.shapeIndex >= 0;
    if (cast.startsInside) {
      EXPECT_GE(a.shapeIndex, 0) << cast.name;
      EXPECT_LT(a.distance, cast.radius) << cast.name;
      continue;
    }
    if (!(cast.length > 0.0f)) {
      EXPECT_LT(a.shapeIndex, 0) << cast.name;
      continue;
    }
    const btSphereShape sphere(cast.radius);
    const btVector3 from(cast.origin.x, cast.origin.y, cast.origin.z);
    const btVector3 to = from + btVector3(d.x, d.y, d.z) * cast.length;
    btCollisionWorld::ClosestConvexResultCallback closest(from, to);
    world.convexSweepTest(&sphere, btTransform(btMatrix3x3::getIdentity(), from),
                          btTransform(btMatrix3x3::getIdentity(), to), closest);
    ASSERT_EQ(a.shapeIndex >= 0, closest.hasHit()) << cast.name;
    if (!closest.hasHit()) continue;
    const double expected = closest.m_closestHitFraction * cast.length + cast.radius;
    EXPECT_NEAR(a.distance, expected, kBulletTolerance * (1 + expected)) << cast.name;
  }
  EXPECT_GE(hits, 10);
  world.removeCollisionObject(&object);
}

// Random casts of every length into a turned, scaled block (the walk's
// margin is in mesh space): the same hits as the whole-box walk.
TEST(SphereCastMesh, RandomCastsIntoAScaledTurnedBlockMatchTheWholeBoxWalk) {
  const Terrain terrain;
  const WholeBoxReader boxReader;
  const Vector position{-5, 0.5f, 3, 1}, rotation{0.05f, 0.7f, -0.03f, 0}, scale{1.3f, 0.8f, 0.6f, 1};
  MeshScene along(terrain, LayoutMeshReader::Instance(), position, rotation, scale);
  MeshScene box(terrain, boxReader, position, rotation, scale);
  std::mt19937 random(2026);
  std::uniform_real_distribution<float> u(-1.0f, 1.0f), length(0.1f, 70.0f), radius(0.05f, 2.0f);
  int hits = 0, filteredHits = 0;
  for (int i = 0; i < 400; ++i) {
    const Vector origin{u(random) * 25, 1.0f + u(random) * 3, u(random) * 25, 1};
    const Vector d = Normalised(Vector{u(random), u(random) * 0.3f - 0.05f, u(random), 0});
    const float l = length(random), r = radius(random);
    const RaycastHit a = along.Cast(origin, d, l, r);
    const RaycastHit b = box.Cast(origin, d, l, r);
    ExpectSameHit(a, b, ("random cast " + std::to_string(i)).c_str());
    hits += a.shapeIndex >= 0;
    // Only the triangles of attributes 2 and 3: the walk goes on past
    // the triangles the filter passes over.
    const AttributeFilter filter{0x2, 0x2, 0};
    const RaycastHit fa = along.Cast(origin, d, l, r, &filter);
    const RaycastHit fb = box.Cast(origin, d, l, r, &filter);
    ExpectSameHit(fa, fb, ("filtered random cast " + std::to_string(i)).c_str());
    filteredHits += fa.shapeIndex >= 0;
    if (fa.shapeIndex >= 0 && a.shapeIndex >= 0) EXPECT_GE(fa.distance, a.distance) << i;
  }
  EXPECT_GE(hits, 80);
  EXPECT_GE(filteredHits, 40);
}

}  // namespace sphere_cast_mesh_test
}  // namespace YORB::Ulka::Engine::Dramo::RigidDynamics
