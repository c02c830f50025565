#pragma once

// What the layout's physics adapter needs of the physics scene and its rigid
// bodies: body creation, shapes by kind, placement, status and shape flags,
// user data, contact callbacks and the nearest-hit ray query. The physics
// library's scene implements it; tests use a double.

#include <cstdint>

#include "src/Dramo/CollisionMesh/CollisionMeshQuery.h"
#include "src/Dramo/CollisionMesh/CollisionMeshValidate.h"
#include "src/Math/Matrix.h"
#include "src/Math/Vector.h"

namespace YORB::Ulka::Engine::Lay::Parvel::Layout {
class ILayoutInstanceObject;
}  // namespace YORB::Ulka::Engine::Lay::Parvel::Layout

namespace YORB::Ulka::Engine::Lay::Default::External::Dramo {

// Body status bits (a new body has 0x3400).
namespace BodyStatus {
inline constexpr std::uint16_t kInitial = 0x3400;
inline constexpr std::uint16_t kCollision = 0x1000;
inline constexpr std::uint16_t kQueryFlag0 = 0x0080;
inline constexpr std::uint16_t kFlag8 = 0x0100;
inline constexpr std::uint16_t kFlag9 = 0x0200;
}  // namespace BodyStatus

// Shape flag bits.
namespace ShapeFlag {
inline constexpr std::uint32_t kQuery0 = 0x01;
inline constexpr std::uint32_t kNoRaycast = 0x02;
inline constexpr std::uint32_t kQuery2 = 0x04;
inline constexpr std::uint32_t kCollision = 0x10;
}  // namespace ShapeFlag

enum class ShapeKind : std::int32_t {
  kBox = 0,
  kSphere = 1,
  kPlane = 2,
  kCapsule = 3,
  kCylinder = 4,
  kEllipse = 5,
  kHemisphere = 6,
  kConvex = 7,
  kMesh = 8,
  kResource = 9,
};

// A shape to add. Parameters are typed: the mesh and the physics resource
// are pointers of their own, not words among the values.
struct LayShapeDesc {
  std::int32_t kind = 0;
  float margin = 0.0f;          // handed through; the layout objects put 2000 there
  std::uint16_t attribute = 0;  // stored in the shape; the ray query's filter tests it
  float values[4] = {};         // half extents, radius, normal, radii, scale: per kind
  const ::YORB::Ulka::Engine::Dramo::CollisionMesh::MeshView* mesh = nullptr;  // kind 8
  const void* resource = nullptr;  // kind 9: a physics data resource
};

class ILayRigidBody;
using ContactHandler = void (*)(void* user, ILayRigidBody* other, ILayRigidBody* self, std::uint32_t state);

// User type of bodies owned by layout instance objects.
inline constexpr std::uint32_t kLayoutUserType = 3;

class ILayRigidBody {
 public:
  virtual ~ILayRigidBody() = default;
  // A value naming the body for as long as it lives (not its address).
  virtual std::uint64_t GetId() const = 0;
  virtual std::uint16_t GetStatus() const = 0;
  virtual void SetStatus(std::uint16_t status) = 0;
  virtual Math::Vector GetPosition() const = 0;
  virtual void SetPosition(const Math::Vector& position) = 0;
  virtual Math::Vector GetRotation() const = 0;  // quaternion
  virtual void SetRotation(const Math::Vector& quaternion) = 0;
  virtual void SetRotationEuler(const Math::Vector& angles) = 0;
  virtual Math::Vector GetRotationEuler() const = 0;
  virtual void SetRotationMatrix(const Math::Vector rows[3]) = 0;
  virtual Math::Matrix GetRotationMatrix() const = 0;
  virtual Math::Matrix GetMatrix() const = 0;
  // Builds the shape by kind (the caller has checked the kind); false when
  // creation failed.
  virtual bool AddShape(const LayShapeDesc& desc) = 0;
  virtual void RemoveAllShapes() = 0;
  virtual std::uint32_t GetShapeCount() const = 0;
  virtual ShapeKind GetShapeKind(std::uint32_t shape) const = 0;
  virtual std::uint32_t GetShapeFlags(std::uint32_t shape) const = 0;
  virtual void SetShapeFlags(std::uint32_t shape, std::uint32_t flags) = 0;
  virtual void SetShapeGroup(std::uint32_t shape, std::uint32_t group) = 0;
  virtual const ::YORB::Ulka::Engine::Dramo::CollisionMesh::MeshView* GetShapeMesh(
      std::uint32_t shape) const = 0;
  // The four values the shape was built with (as AddShape stored them) and
  // its placement on the body (applied before the body's matrix).
  virtual void GetShapeValues(std::uint32_t shape, float (&out)[4]) const = 0;
  virtual Math::Matrix GetShapeMatrix(std::uint32_t shape) const = 0;
  // The value the library also clears when the orientation is set.
  virtual void ClearActivity() = 0;
  virtual std::uint32_t GetUserType() const = 0;
  virtual Parvel::Layout::ILayoutInstanceObject* GetUserObject() const = 0;
  virtual void SetUser(std::uint32_t type, Parvel::Layout::ILayoutInstanceObject* object) = 0;
  virtual std::uint32_t GetUserWord() const = 0;
  virtual void SetUserWord(std::uint32_t word) = 0;
  // A null handler clears it.
  virtual void SetContactHandler(ContactHandler handler, void* user, std::uint32_t flags) = 0;
};

struct SceneRayQuery {
  Math::Vector origin;
  Math::Vector direction;  // normalised, w 0
  float maximumDistance = 0.0f;
  std::uint32_t mask = 0;
  const std::uint16_t* filter = nullptr;  // null: none
};

struct SceneRayHit {
  Math::Vector position{0, 0, 0, 1};
  Math::Vector normal{0, 1, 0, 0};
  std::uint16_t face = 0;
  ILayRigidBody* body = nullptr;
};

class ILayPhysicsScene {
 public:
  virtual ~ILayPhysicsScene() = default;
  // A new body with status 0x3400; null when it cannot be made.
  virtual ILayRigidBody* CreateBody() = 0;
  virtual void DestroyBody(ILayRigidBody* body) = 0;
  // The nearest hit at 0 <= d < maximum distance over enabled shapes of the
  // masked groups that are not excluded from ray queries; of equal distances
  // the first found stays.
  virtual bool Raycast(const SceneRayQuery& query, SceneRayHit& hit) = 0;
  // The broad-phase tree as the box walks read it, and the body of a leaf's
  // body record (null when there is none).
  virtual ::YORB::Ulka::Engine::Dramo::CollisionMesh::BroadphaseTreeView GetBroadphase() const = 0;
  virtual ILayRigidBody* GetBodyOfRecord(std::int32_t record) const = 0;
};

}  // namespace YORB::Ulka::Engine::Lay::Default::External::Dramo
