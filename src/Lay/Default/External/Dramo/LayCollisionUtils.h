#pragma once

// Queries over the bodies of the physics scene that layout objects made:
// bodies whose broad-phase boxes overlap a box, the layout-owned ones among
// them, and their instance objects collected by ascending distance.

#include <cstdint>
#include <vector>

#include "src/Lay/Default/External/Dramo/LayPhysicsSeam.h"
#include "src/Lay/Default/External/Dramo/TFixedArrayedList.h"
#include "src/Memory/LayoutMemoryObject.h"

namespace YORB::Ulka::Engine::Lay::Default::External::Dramo::CollisionUtils {

class ILayDramoRigidBodyVisitor {
 public:
  virtual ~ILayDramoRigidBodyVisitor() = default;
  virtual const std::uint32_t* GetCollisionMask() const = 0;
  // False stops the query.
  virtual bool Visit(ILayRigidBody* body) = 0;
};

// Every body whose broad-phase box overlaps `box` (touching counts) and
// whose collision group is in the visitor's mask; stops at the first false.
void VisitRigidBodiesInBox(const ILayPhysicsScene& scene,
                           const ::YORB::Ulka::Engine::Dramo::CollisionMesh::MeshBox& box,
                           ILayDramoRigidBodyVisitor& visitor);
// Appends the layout-owned bodies (user type 3) found so, up to `capacity`
// entries in `out`; answers how many were found (also those left out).
std::uint32_t GetLayoutInstanceRigidBody(const ILayPhysicsScene& scene,
                                         const ::YORB::Ulka::Engine::Dramo::CollisionMesh::MeshBox& box,
                                         std::uint32_t mask, std::vector<ILayRigidBody*>& out,
                                         std::size_t capacity);

// An axis-aligned box with four-float corners; the empty box has the
// minimum at (+max, +max, +max, 1) and the maximum at (-max, -max, -max, -1),
// so that any union with it is the other box.
struct BodyBounds {
  Math::Vector minimum;
  Math::Vector maximum;
};
BodyBounds EmptyBounds();
// Box and cylinder: their half-extent box placed by the matrix and bounded;
// sphere: centre +- radius; capsule: its two end points +- radius; ellipse
// and hemisphere: their radii box placed and bounded; plane, convex and mesh
// (and anything else): the empty box. Answers the shape's kind.
ShapeKind GetShapeBounds(const ILayRigidBody& body, std::uint32_t shape, const Math::Matrix& world,
                         BodyBounds& out);
// The union of every shape's bounds under the shape's placement and the
// body's matrix.
void GetRigidBodyBounds(BodyBounds& out, const ILayRigidBody& body);
// A new body with one triangle-mesh shape of the mesh at scale 1; null for no
// mesh or an empty one, and when the body or its shape cannot be made (the
// body is then destroyed).
ILayRigidBody* CreateMeshRigidBody(ILayPhysicsScene& scene,
                                   const ::YORB::Ulka::Engine::Dramo::CollisionMesh::MeshView* mesh);

// Collects the instance objects of layout-owned bodies, one list per kind
// (trigger box 8, collision box 9, attribute 11, screen environment 13), by
// ascending squared distance from the query point to their bodies' positions.
class LayDramoInstObjCollectVisitorDistAscend : public Parvel::LayoutMemoryObject,
                                                public ILayDramoRigidBodyVisitor {
 public:
  using List = Parvel::Common::TFixedArrayedList<Parvel::Layout::ILayoutInstanceObject*>;
  enum ListIndex { kTriggerBox = 0, kCollisionBox = 1, kScreenEnv = 2, kAttribute = 3, kLists = 4 };

  LayDramoInstObjCollectVisitorDistAscend(std::uint32_t capacity, std::uint32_t mask);
  void SetQueryPoint(const Math::Vector& point) { point_ = point; }
  const std::uint32_t* GetCollisionMask() const override { return &mask_; }
  bool Visit(ILayRigidBody* body) override;
  const List& GetList(ListIndex index) const { return lists_[index]; }

 private:
  Math::Vector point_{0, 0, 0, 0};
  std::uint32_t mask_;
  List lists_[kLists];
};

}  // namespace YORB::Ulka::Engine::Lay::Default::External::Dramo::CollisionUtils
