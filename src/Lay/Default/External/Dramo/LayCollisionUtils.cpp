#include "src/Lay/Default/External/Dramo/LayCollisionUtils.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "src/Lay/Default/External/Dramo/LayRigidBodyManipulator.h"
#include "src/Lay/Interfaces/ILayoutBaseObject.h"
#include "src/Lay/Interfaces/ILayoutInstanceObject.h"
#include "src/Lay/Interfaces/ILayoutInstanceObjectProperty.h"

namespace YORB::Ulka::Engine::Lay::Default::External::Dramo::CollisionUtils {

namespace L = Parvel::Layout;
namespace CM = ::YORB::Ulka::Engine::Dramo::CollisionMesh;

namespace {
constexpr std::uint32_t kGroupBits = 32;

float DistanceSquared(const Math::Vector& a, const Math::Vector& b) {
  const float x = a.x - b.x;
  const float y = a.y - b.y;
  const float z = a.z - b.z;
  return x * x + y * y + z * z;
}

// The key of a listed instance: its body's distance from the point; none
// without a property holding a manipulator.
bool KeyOfInstance(L::ILayoutInstanceObject* const& instance, const void* context, float& key) {
  const auto* point = static_cast<const Math::Vector*>(context);
  const L::ILayoutInstanceObjectProperty* property =
      instance != nullptr ? instance->GetInstanceProperty() : nullptr;
  const auto* holder = dynamic_cast<const ILayRigidBodyHolder*>(property);
  const LayRigidBodyManipulator* manipulator =
      holder != nullptr ? holder->GetRigidBodyManipulator() : nullptr;
  if (manipulator == nullptr) return false;
  key = DistanceSquared(*point, manipulator->GetPosition());
  return true;
}

class CollectBodies final : public ILayDramoRigidBodyVisitor {
 public:
  CollectBodies(std::uint32_t mask, std::vector<ILayRigidBody*>& out, std::size_t capacity)
      : mask_(mask), out_(out), capacity_(capacity) {}
  const std::uint32_t* GetCollisionMask() const override { return &mask_; }
  bool Visit(ILayRigidBody* body) override {
    if (body->GetUserType() != kLayoutUserType) return true;
    ++count_;
    if (out_.size() < capacity_) out_.push_back(body);
    return true;
  }
  std::uint32_t Count() const { return count_; }

 private:
  std::uint32_t mask_;
  std::vector<ILayRigidBody*>& out_;
  std::size_t capacity_;
  std::uint32_t count_ = 0;
};
}  // namespace

void VisitRigidBodiesInBox(const ILayPhysicsScene& scene, const CM::MeshBox& box,
                           ILayDramoRigidBodyVisitor& visitor) {
  const CM::BroadphaseTreeView tree = scene.GetBroadphase();
  const std::uint32_t* mask = visitor.GetCollisionMask();
  if (mask == nullptr || *mask == 0) return;
  // A tree whose links loop would yield its leaves again: at most one visit per node.
  std::int64_t budget = tree.count;
  for (const CM::BroadphaseNode* leaf = CM::FindFirstOverlappingProxy(tree, box);
       leaf != nullptr && budget-- > 0; leaf = CM::FindNextOverlappingProxy(tree, leaf, box)) {
    if (leaf->group >= kGroupBits || (*mask & (1u << leaf->group)) == 0) continue;
    ILayRigidBody* body = scene.GetBodyOfRecord(leaf->body);
    if (body != nullptr && !visitor.Visit(body)) return;
  }
}

std::uint32_t GetLayoutInstanceRigidBody(const ILayPhysicsScene& scene, const CM::MeshBox& box,
                                         std::uint32_t mask, std::vector<ILayRigidBody*>& out,
                                         std::size_t capacity) {
  CollectBodies collect(mask, out, capacity);
  VisitRigidBodiesInBox(scene, box, collect);
  return collect.Count();
}

LayDramoInstObjCollectVisitorDistAscend::LayDramoInstObjCollectVisitorDistAscend(std::uint32_t capacity,
                                                                                 std::uint32_t mask)
    : mask_(mask) {
  for (List& list : lists_) list.Initialize(capacity);
}

bool LayDramoInstObjCollectVisitorDistAscend::Visit(ILayRigidBody* body) {
  L::ILayoutInstanceObject* instance =
      body->GetUserType() == kLayoutUserType ? body->GetUserObject() : nullptr;
  const L::ILayoutBaseObject* base = instance != nullptr ? instance->GetBaseObject() : nullptr;
  if (base == nullptr) return true;
  ListIndex index;
  switch (base->GetType()) {
    case 8:
      index = kTriggerBox;
      break;
    case 9:
      index = kCollisionBox;
      break;
    case 11:
      index = kAttribute;
      break;
    case 13:
      index = kScreenEnv;
      break;
    default:
      return true;
  }
  Parvel::Common::TListVisitorAddSortedAscend<L::ILayoutInstanceObject*> add(
      instance, DistanceSquared(point_, body->GetPosition()), &KeyOfInstance, &point_);
  lists_[index].Visit(add);
  return true;
}

}  // namespace YORB::Ulka::Engine::Lay::Default::External::Dramo::CollisionUtils

namespace YORB::Ulka::Engine::Lay::Default::External::Dramo::CollisionUtils {

namespace {

constexpr float kMaxFloat = std::numeric_limits<float>::max();

// The box of half extents h centred on the local origin, placed by `world`
// (row vectors) and bounded: each world axis takes |row| contributions.
void PlacedBox(const Math::Matrix& world, const float (&h)[3], BodyBounds& out) {
  for (int axis = 0; axis < 3; ++axis) {
    const float centre = world.m[3][axis];
    const float extent = h[0] * std::fabs(world.m[0][axis]) + h[1] * std::fabs(world.m[1][axis]) +
                         h[2] * std::fabs(world.m[2][axis]);
    (&out.minimum.x)[axis] = centre - extent;
    (&out.maximum.x)[axis] = centre + extent;
  }
  out.minimum.w = 1.0f;
  out.maximum.w = 1.0f;
}

void Grow(BodyBounds& into, const BodyBounds& box) {
  into.minimum = {std::min(into.minimum.x, box.minimum.x), std::min(into.minimum.y, box.minimum.y),
                  std::min(into.minimum.z, box.minimum.z), into.minimum.w};
  into.maximum = {std::max(into.maximum.x, box.maximum.x), std::max(into.maximum.y, box.maximum.y),
                  std::max(into.maximum.z, box.maximum.z), into.maximum.w};
}

}  // namespace

BodyBounds EmptyBounds() {
  return {{kMaxFloat, kMaxFloat, kMaxFloat, 1.0f}, {-kMaxFloat, -kMaxFloat, -kMaxFloat, -1.0f}};
}

ShapeKind GetShapeBounds(const ILayRigidBody& body, std::uint32_t shape, const Math::Matrix& world,
                         BodyBounds& out) {
  const ShapeKind kind = body.GetShapeKind(shape);
  float v[4];
  body.GetShapeValues(shape, v);
  switch (kind) {
    case ShapeKind::kBox:
    case ShapeKind::kEllipse:
    case ShapeKind::kHemisphere:
      PlacedBox(world, {v[0], v[1], v[2]}, out);
      break;
    case ShapeKind::kCylinder:  // radius, height
      PlacedBox(world, {v[0], 0.5f * v[1], v[0]}, out);
      break;
    case ShapeKind::kSphere:
      out.minimum = {world.m[3][0] - v[0], world.m[3][1] - v[0], world.m[3][2] - v[0], 1.0f};
      out.maximum = {world.m[3][0] + v[0], world.m[3][1] + v[0], world.m[3][2] + v[0], 1.0f};
      break;
    case ShapeKind::kCapsule: {  // radius, height; the axis is local y
      Math::Vector a, b;
      world.TransformPoint(a, Math::Vector{0.0f, 0.5f * v[1], 0.0f, 1.0f});
      world.TransformPoint(b, Math::Vector{0.0f, -0.5f * v[1], 0.0f, 1.0f});
      out.minimum = {std::min(a.x, b.x) - v[0], std::min(a.y, b.y) - v[0], std::min(a.z, b.z) - v[0], 1.0f};
      out.maximum = {std::max(a.x, b.x) + v[0], std::max(a.y, b.y) + v[0], std::max(a.z, b.z) + v[0], 1.0f};
      break;
    }
    default:
      out = EmptyBounds();
      break;
  }
  return kind;
}

void GetRigidBodyBounds(BodyBounds& out, const ILayRigidBody& body) {
  out = EmptyBounds();
  const Math::Matrix bodyMatrix = body.GetMatrix();
  for (std::uint32_t i = 0; i < body.GetShapeCount(); ++i) {
    Math::Matrix world;
    bodyMatrix.Multiply(world, body.GetShapeMatrix(i));  // the shape's placement first
    BodyBounds shape = EmptyBounds();
    GetShapeBounds(body, i, world, shape);
    Grow(out, shape);
  }
}

ILayRigidBody* CreateMeshRigidBody(ILayPhysicsScene& scene,
                                   const ::YORB::Ulka::Engine::Dramo::CollisionMesh::MeshView* mesh) {
  if (mesh == nullptr || !mesh->IsValid() || mesh->triangleCount == 0) return nullptr;
  ILayRigidBody* body = scene.CreateBody();
  if (body == nullptr) return nullptr;
  LayShapeDesc shape;
  shape.kind = static_cast<std::int32_t>(ShapeKind::kMesh);
  shape.values[0] = shape.values[1] = shape.values[2] = shape.values[3] = 1.0f;
  shape.mesh = mesh;
  if (!body->AddShape(shape)) {
    scene.DestroyBody(body);
    return nullptr;
  }
  return body;
}

}  // namespace YORB::Ulka::Engine::Lay::Default::External::Dramo::CollisionUtils
