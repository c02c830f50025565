#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "src/Dramo/World/PhysicsScene.h"
#include "src/Lay/Default/External/Dramo/LayPhysicsSeam.h"

// The layout's physics faces over the library: the layouts' bodies (their
// collision meshes, boxes and volumes) become rigid bodies of a PhysicsScene,
// their rays its nearest-hit query and their box walks its broad-phase tree.
// The layout's status and shape-flag words use the library's own bits, so
// they are handed through; shape kinds are numbered alike.

namespace YORB::Ulka::Engine::Lay::Default::External::Dramo {

class LayoutPhysicsScene;

// Builds on `body` the shape a physics data resource (the layout's resource
// node) describes, scaled by `scale`; the shape, or null for data it cannot
// take. The physics data reader lives above the world, so the world's owner
// hands it in.
using ResourceShapeMaker =
    YORB::Ulka::Engine::Dramo::RigidDynamics::Shape* (*)(YORB::Ulka::Engine::Dramo::RigidDynamics::RigidBody&
                                                             body,
                                                         const void* resource, const Math::Vector& scale);

class LayoutRigidBody final : public ILayRigidBody {
 public:
  LayoutRigidBody(LayoutPhysicsScene& scene, YORB::Ulka::Engine::Dramo::RigidDynamics::RigidBody* body,
                  std::uint64_t id);
  ~LayoutRigidBody() override;
  LayoutRigidBody(const LayoutRigidBody&) = delete;
  LayoutRigidBody& operator=(const LayoutRigidBody&) = delete;

  std::uint64_t GetId() const override { return id_; }
  std::uint16_t GetStatus() const override;
  void SetStatus(std::uint16_t status) override;
  Math::Vector GetPosition() const override;
  void SetPosition(const Math::Vector& position) override;
  Math::Vector GetRotation() const override;
  void SetRotation(const Math::Vector& quaternion) override;
  void SetRotationEuler(const Math::Vector& angles) override;
  Math::Vector GetRotationEuler() const override;
  void SetRotationMatrix(const Math::Vector rows[3]) override;
  Math::Matrix GetRotationMatrix() const override;
  Math::Matrix GetMatrix() const override;
  // Kinds 0-6 and 8 (a mesh without data is refused) and 9 through the
  // scene's resource shape maker (refused without one); a convex hull
  // carries nothing the library's shapes can be built from here, so kind 7
  // is refused.
  bool AddShape(const LayShapeDesc& desc) override;
  void RemoveAllShapes() override;
  std::uint32_t GetShapeCount() const override { return static_cast<std::uint32_t>(shapes_.size()); }
  ShapeKind GetShapeKind(std::uint32_t shape) const override;
  std::uint32_t GetShapeFlags(std::uint32_t shape) const override;
  void SetShapeFlags(std::uint32_t shape, std::uint32_t flags) override;
  void SetShapeGroup(std::uint32_t shape, std::uint32_t group) override;
  const ::YORB::Ulka::Engine::Dramo::CollisionMesh::MeshView* GetShapeMesh(
      std::uint32_t shape) const override;
  void GetShapeValues(std::uint32_t shape, float (&out)[4]) const override;
  Math::Matrix GetShapeMatrix(std::uint32_t shape) const override;
  void ClearActivity() override;
  std::uint32_t GetUserType() const override { return userType_; }
  Lay::Parvel::Layout::ILayoutInstanceObject* GetUserObject() const override { return user_; }
  void SetUser(std::uint32_t type, Lay::Parvel::Layout::ILayoutInstanceObject* object) override {
    userType_ = type;
    user_ = object;
  }
  std::uint32_t GetUserWord() const override { return userWord_; }
  void SetUserWord(std::uint32_t word) override { userWord_ = word; }
  void SetContactHandler(ContactHandler handler, void* user, std::uint32_t flags) override;

  YORB::Ulka::Engine::Dramo::RigidDynamics::RigidBody* Body() const { return body_; }

 private:
  struct ShapeEntry {
    YORB::Ulka::Engine::Dramo::RigidDynamics::Shape* shape;
    LayShapeDesc desc;
  };
  const ShapeEntry* Entry(std::uint32_t shape) const {
    return shape < shapes_.size() ? &shapes_[shape] : nullptr;
  }
  YORB::Ulka::Engine::Dramo::RigidDynamics::Shape* MakeShape(const LayShapeDesc& desc);
  void OnCollision(const YORB::Ulka::Engine::Dramo::RigidDynamics::CollisionEvent* event);

  LayoutPhysicsScene& scene_;
  YORB::Ulka::Engine::Dramo::RigidDynamics::RigidBody* body_;
  std::uint64_t id_;
  std::vector<ShapeEntry> shapes_;
  std::uint32_t userType_ = 0;
  Lay::Parvel::Layout::ILayoutInstanceObject* user_ = nullptr;
  std::uint32_t userWord_ = 0;
  ContactHandler handler_ = nullptr;
  void* handlerUser_ = nullptr;
};

class LayoutPhysicsScene final : public ILayPhysicsScene {
 public:
  explicit LayoutPhysicsScene(YORB::Ulka::Engine::Dramo::RigidDynamics::PhysicsScene& scene)
      : scene_(scene) {}
  // Destroys the bodies the layouts left.
  ~LayoutPhysicsScene() override;
  LayoutPhysicsScene(const LayoutPhysicsScene&) = delete;
  LayoutPhysicsScene& operator=(const LayoutPhysicsScene&) = delete;

  ILayRigidBody* CreateBody() override;
  void DestroyBody(ILayRigidBody* body) override;
  // The scene's nearest hit of the masked groups. The 16-bit word the layout
  // hands as its collision filter names the kind of query; the library's
  // attribute filter compares per-triangle attributes, which the layouts'
  // meshes keep in their own attribute arrays, so no filter is applied.
  bool Raycast(const SceneRayQuery& query, SceneRayHit& hit) override;
  // The library's threaded tree as of the last step, converted at each call.
  ::YORB::Ulka::Engine::Dramo::CollisionMesh::BroadphaseTreeView GetBroadphase() const override;
  ILayRigidBody* GetBodyOfRecord(std::int32_t record) const override;

  // The layout body over a library body (null for bodies it did not make).
  LayoutRigidBody* Find(const YORB::Ulka::Engine::Dramo::RigidDynamics::RigidBody* body) const;
  std::size_t GetBodyCount() const { return bodies_.size(); }
  YORB::Ulka::Engine::Dramo::RigidDynamics::PhysicsScene& Scene() const { return scene_; }
  // What builds the shapes of physics data resources (kind 9); null: refused.
  void SetResourceShapeMaker(ResourceShapeMaker maker) { resourceShapes_ = maker; }
  ResourceShapeMaker GetResourceShapeMaker() const { return resourceShapes_; }

 private:
  YORB::Ulka::Engine::Dramo::RigidDynamics::PhysicsScene& scene_;
  ResourceShapeMaker resourceShapes_ = nullptr;
  std::unordered_map<const YORB::Ulka::Engine::Dramo::RigidDynamics::RigidBody*,
                     std::unique_ptr<LayoutRigidBody>>
      bodies_;
  std::uint64_t nextId_ = 1;
  mutable std::vector<::YORB::Ulka::Engine::Dramo::CollisionMesh::BroadphaseNode> nodes_;
};

}  // namespace YORB::Ulka::Engine::Lay::Default::External::Dramo
