// A physics world built from the input: bodies with shapes of every kind
// (triangle meshes either through the test double of the mesh reader or as
// layout collision mesh blocks through the scene's default reader; blocks may
// be damaged and are then refused), placed and turned by the input, then
// rays, all-hits rays, sphere casts and body contact queries. No result may
// hold a NaN, and nothing may read outside (the sanitizers watch). On the
// layout blocks left whole, each nearest ray's segment is also walked by the
// reader along the ray and by a box: every triangle of the box walk that the
// segment clearly crosses must be met by the walk along the ray.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "src/Dramo/CollisionMesh/CollisionMeshBuilder.h"
#include "src/Dramo/RigidDynamics/MeshHolder.h"
#include "src/Dramo/RigidDynamics/RigidBody.h"
#include "src/Dramo/RigidDynamics/Shape.h"
#include "src/Dramo/World/LayoutMeshReader.h"
#include "src/Dramo/World/PhysicsScene.h"
#include "tests/src/Dramo/World/MeshDouble.h"

namespace {
namespace R = YORB::Ulka::Engine::Dramo::RigidDynamics;
namespace T = YORB::Ulka::Engine::Dramo::Testing;
namespace Cm = YORB::Ulka::Engine::Dramo::CollisionMesh;
using YORB::Ulka::Engine::Math::Vector;

constexpr int kMaxBodies = 16;
constexpr int kMaxQueries = 32;
constexpr float kRange = 50.0f;

class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  // A finite value in [-range, range] from two bytes.
  float Value(float range) {
    const int raw = (Byte() << 8) | Byte();
    return (static_cast<float>(raw) / 32767.5f - 1.0f) * range;
  }
  Vector Point(float range) { return Vector{Value(range), Value(range), Value(range), 1.0f}; }
  Vector Direction() { return Vector{Value(1.0f), Value(1.0f), Value(1.0f), 0.0f}; }
  bool Done() const { return at_ >= size_; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

void Check(float value) {
  if (std::isnan(value)) std::abort();
}

void Check(const Vector& v) {
  Check(v.x);
  Check(v.y);
  Check(v.z);
  Check(v.w);
}

void Check(const R::RaycastHit& hit) {
  Check(hit.distance);
  if (hit.shapeIndex < 0) return;
  Check(hit.position);
  Check(hit.normal);
}

// Whether the segment [a, b] crosses the triangle away from its edges and
// ends (double precision).
bool ClearlyCrosses(const Vector& a, const Vector& b, const R::MeshTriangle& t) {
  constexpr double kAway = 1e-3;
  const Vector* v = t.triangle.v;
  const double d[3] = {double(b.x) - a.x, double(b.y) - a.y, double(b.z) - a.z};
  const double e1[3] = {double(v[1].x) - v[0].x, double(v[1].y) - v[0].y, double(v[1].z) - v[0].z};
  const double e2[3] = {double(v[2].x) - v[0].x, double(v[2].y) - v[0].y, double(v[2].z) - v[0].z};
  const double p[3] = {d[1] * e2[2] - d[2] * e2[1], d[2] * e2[0] - d[0] * e2[2], d[0] * e2[1] - d[1] * e2[0]};
  const double det = e1[0] * p[0] + e1[1] * p[1] + e1[2] * p[2];
  if (std::fabs(det) < 1e-6) return false;
  const double s[3] = {double(a.x) - v[0].x, double(a.y) - v[0].y, double(a.z) - v[0].z};
  const double u = (s[0] * p[0] + s[1] * p[1] + s[2] * p[2]) / det;
  const double q[3] = {s[1] * e1[2] - s[2] * e1[1], s[2] * e1[0] - s[0] * e1[2], s[0] * e1[1] - s[1] * e1[0]};
  const double w = (d[0] * q[0] + d[1] * q[1] + d[2] * q[2]) / det;
  const double f = (e2[0] * q[0] + e2[1] * q[1] + e2[2] * q[2]) / det;
  return u > kAway && w > kAway && u + w < 1 - kAway && f > kAway && f < 1 - kAway;
}

void CheckRayWalk(const std::uint8_t* block, const Vector& a, const Vector& b) {
  const R::LayoutMeshReader& reader = R::LayoutMeshReader::Instance();
  // Checked through a holder, as a shape's block is: the calls by address
  // below then read this block, not one an earlier input left at the address.
  R::MeshHolder holder;
  holder.Register(block, &R::DefaultMeshCompactionMemory());
  if (!reader.Validate(holder)) return;
  constexpr float kMargin = 0.01f;
  std::vector<std::uint16_t> walked;
  reader.WalkRay(
      block, a, b, kMargin,
      [](void* self, const R::MeshTriangle& t) {
        static_cast<std::vector<std::uint16_t>*>(self)->push_back(t.id);
        return 2.0f;
      },
      &walked);
  std::vector<R::MeshTriangle> boxed;
  const Vector min{std::fmin(a.x, b.x) - kMargin, std::fmin(a.y, b.y) - kMargin,
                   std::fmin(a.z, b.z) - kMargin, 1};
  const Vector max{std::fmax(a.x, b.x) + kMargin, std::fmax(a.y, b.y) + kMargin,
                   std::fmax(a.z, b.z) + kMargin, 1};
  reader.WalkTriangles(
      block, min, max,
      [](void* self, const R::MeshTriangle& t) {
        static_cast<std::vector<R::MeshTriangle>*>(self)->push_back(t);
        return true;
      },
      &boxed);
  for (const R::MeshTriangle& t : boxed)
    if (ClearlyCrosses(a, b, t) && std::find(walked.begin(), walked.end(), t.id) == walked.end())
      std::abort();
}

void AddShape(Input& in, R::RigidBody& body, std::vector<std::vector<std::uint8_t>>& meshes,
              std::vector<std::size_t>& whole, bool layoutMeshes) {
  switch (in.Byte() % 9) {
    case 0:
      body.AddBoxShape(Vector{0.05f + std::fabs(in.Value(4)), 0.05f + std::fabs(in.Value(4)),
                              0.05f + std::fabs(in.Value(4)), 0});
      break;
    case 1:
      body.AddSphereShape(0.05f + std::fabs(in.Value(4)));
      break;
    case 2: {
      Vector n = in.Direction();
      const float len = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
      n = len > 1e-3f ? Vector{n.x / len, n.y / len, n.z / len, in.Value(5)} : Vector{0, 1, 0, 0};
      body.AddPlaneShape(n);
      break;
    }
    case 3:
      body.AddCapsuleShape(0.05f + std::fabs(in.Value(2)), std::fabs(in.Value(4)));
      break;
    case 4:
      body.AddCylinderShape(0.05f + std::fabs(in.Value(2)), 0.05f + std::fabs(in.Value(4)));
      break;
    case 5:
      body.AddEllipseShape(Vector{0.1f + std::fabs(in.Value(3)), 0.1f + std::fabs(in.Value(3)),
                                  0.1f + std::fabs(in.Value(3)), 0});
      break;
    case 6:
      body.AddHemiSphereShape(Vector{0.1f + std::fabs(in.Value(3)), 0.1f + std::fabs(in.Value(3)),
                                     0.1f + std::fabs(in.Value(3)), 0});
      break;
    case 7: {
      auto* hull = static_cast<R::ConvexShape*>(body.AddConvexShape());
      if (hull == nullptr) break;
      const float e = 0.1f + std::fabs(in.Value(3));
      R::ConvexObject& convex = hull->GetConvexObject();
      for (int k = 0; k < 8; ++k)
        convex.vertices.PushBack(Vector{(k & 1) ? e : -e, (k & 2) ? e : -e, (k & 4) ? e : -e, 1});
      for (int a = 0; a < 3; ++a)
        for (float s : {1.0f, -1.0f}) {
          Vector plane{0, 0, 0, -e};
          (a == 0 ? plane.x : (a == 1 ? plane.y : plane.z)) = s;
          convex.planes.PushBack(plane);
        }
      hull->GetShapeRecord()->params = Vector{-e, -e, -e, 1};
      hull->GetShapeRecord()->params2 = Vector{e, e, e, 1};
      break;
    }
    default: {
      if (layoutMeshes) {
        // A layout block from the input's triangles, then damaged anywhere
        // but its total size (the shape hands over no size, so the reader
        // trusts that field).
        std::vector<Vector> vertices(3 + in.Byte() % 30);
        for (Vector& v : vertices) v = in.Point(5);
        std::vector<std::uint16_t> indices(3 * (1 + in.Byte() % 40));
        for (std::uint16_t& i : indices) i = static_cast<std::uint16_t>(in.Byte() % vertices.size());
        std::vector<std::uint8_t> block;
        if (!Cm::BuildMeshCollisionData(block, vertices.data(), static_cast<std::uint32_t>(vertices.size()),
                                        indices.data(), static_cast<std::uint32_t>(indices.size()), nullptr,
                                        nullptr, 0, 1 + in.Byte() % 8))
          break;
        const int damages = in.Byte() % 4;
        for (int damage = damages; damage > 0; --damage) {
          const std::size_t at = ((in.Byte() << 8) | in.Byte()) % block.size();
          if (at < 8 || at >= 12) block[at] ^= static_cast<std::uint8_t>(1 + in.Byte() % 255);
        }
        if (damages == 0) whole.push_back(meshes.size());
        meshes.push_back(std::move(block));
        body.AddTriangleMeshShape(meshes.back().data(), Vector{1.0f, 1.0f, 1.0f, 1.0f}, nullptr);
        break;
      }
      std::vector<T::MeshDoubleTriangle> triangles(1 + in.Byte() % 8);
      for (auto& t : triangles) {
        for (auto& v : t.v)
          for (float& c : v) c = in.Value(5);
        t.attribute = in.Byte();
      }
      meshes.push_back(T::BuildMeshBlock(triangles, in.Byte(), in.Byte()));
      if (in.Byte() % 4 == 0) meshes.back()[in.Byte() % 4] ^= 0x55;  // refused by validation
      R::Shape* shape = body.AddTriangleMeshShape(
          meshes.back().data(), Vector{in.Byte() % 2 ? -1.5f : 1.0f, 1.0f, 1.0f, 1.0f}, nullptr);
      if (shape != nullptr && in.Byte() % 2) shape->GetShapeRecord()->flags |= R::kShapeTwoSided;
      break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input in(data, size);
  T::MeshDouble reader;
  std::vector<std::vector<std::uint8_t>> meshes;
  std::vector<std::size_t> whole;  // layout blocks left undamaged
  meshes.reserve(kMaxBodies * 2);
  R::PhysicsScene scene;
  const bool layoutMeshes = in.Byte() % 2 == 0;
  if (!layoutMeshes) scene.SetMeshReader(&reader);
  scene.Initialize();
  std::vector<R::RigidBody*> bodies;
  const int count = 1 + in.Byte() % kMaxBodies;
  for (int i = 0; i < count && !in.Done(); ++i) {
    R::RigidBody* body = scene.CreateRigidBody();
    if (body == nullptr) break;
    bodies.push_back(body);
    body->SetPosition(in.Point(kRange));
    body->SetRotation(Vector{in.Value(3.2f), in.Value(3.2f), in.Value(3.2f), 0});
    const int shapes = 1 + in.Byte() % 2;
    for (int s = 0; s < shapes && meshes.size() + 1 < meshes.capacity(); ++s)
      AddShape(in, *body, meshes, whole, layoutMeshes);
  }
  scene.Step(1.0f / 60.0f);
  for (int q = 0; q < kMaxQueries && !in.Done(); ++q) {
    const Vector origin = in.Point(kRange);
    const Vector direction = in.Direction();
    const float distance = std::fabs(in.Value(200.0f));
    switch (in.Byte() % 4) {
      case 0: {
        const Vector ray[2] = {origin, direction};
        R::RaycastHit hit{};
        scene.Raycast(hit, ray, ~0u, distance, nullptr);
        Check(hit);
        const Vector end{origin.x + direction.x * distance, origin.y + direction.y * distance,
                         origin.z + direction.z * distance, 1.0f};
        for (std::size_t m : whole) CheckRayWalk(meshes[m].data(), origin, end);
        break;
      }
      case 1: {
        R::RaycastInput input{};
        input.rayOrigin = origin;
        input.rayDirection = direction;
        input.maxDistance = distance;
        input.groupMask = ~0u;
        input.flags = R::kRaycastAllTriangles;
        input.tolerance = 0.001f;
        R::RaycastHit hits[80];
        const int n = scene.GetWorld()->RaycastAll(hits, 80, input, 0);
        for (int i = 0; i < n; ++i) Check(hits[i]);
        break;
      }
      case 2: {
        R::SphereCastInput input{};
        input.rayOrigin = origin;
        input.rayDirection = direction;
        input.maxDistance = distance;
        input.radius = 0.05f + std::fabs(in.Value(3));
        input.groupMask = ~0u;
        R::RaycastHit hit{};
        scene.Sweep(hit, input);
        Check(hit);
        break;
      }
      default: {
        if (bodies.empty()) break;
        R::RigidBody* body = bodies[in.Byte() % bodies.size()];
        R::ContactList list;
        body->TestMove(list, in.Direction(), R::CollisionMask{~0u, nullptr});
        for (std::uint32_t i = 0; i < list.Count(); ++i) {
          Check(list.At(i).position);
          Check(list.At(i).normal);
          Check(list.At(i).depth);
        }
        list.Release();
        break;
      }
    }
  }
  for (R::RigidBody* body : bodies) delete body;
  return 0;
}
