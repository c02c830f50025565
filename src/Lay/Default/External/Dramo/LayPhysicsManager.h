#pragma once

// The physics side of the layout's external managers: rigid bodies in the
// physics scene, each handed out in a pooled manipulator; the nearest-hit
// ray query; and read access to the attribute table of a collision mesh.
//
// The pool starts with 32 manipulators that no caller holds (unbound, no
// listeners) and grows only when all are in use; released manipulators come
// back to it.

#include <cstdint>
#include <vector>

#include "src/Dramo/CollisionMesh/CollisionMeshAttributes.h"
#include "src/Lay/Default/External/Dramo/LayPhysicsSeam.h"
#include "src/Lay/Default/External/Dramo/LayRigidBodyManipulator.h"
#include "src/Lay/Interfaces/ILayExternalObjectManager.h"
#include "src/Lay/Library/Kinds/KindServices.h"
#include "src/Memory/LayoutMemoryObject.h"

namespace YORB::Ulka::Engine::Lay::Default::External::Dramo {

class LayRigidBodyManipulator;

struct RaycastInput {
  Math::Vector origin{0, 0, 0, 1};
  Math::Vector direction{0, 0, 1, 0};  // normalised, w 0
  float maximumDistance = 0.0f;
  std::uint32_t mask = 0;    // bit g accepts shapes of collision group g
  std::uint16_t filter = 0;  // 0: none
};

// The result of a hit. Holds one counted reference on its body's manipulator.
class RaycastResult : public Parvel::LayoutMemoryObject {
 public:
  RaycastResult() = default;
  ~RaycastResult() override;
  RaycastResult(const RaycastResult&) = delete;
  RaycastResult& operator=(const RaycastResult&) = delete;

  // Releases the held manipulator and references the new one.
  void SetBody(LayRigidBodyManipulator* body);
  LayRigidBodyManipulator* GetBody() const { return body_; }

  Math::Vector position{0, 0, 0, 1};
  Math::Vector normal{0, 1, 0, 0};
  std::uint32_t face = 0;

 private:
  LayRigidBodyManipulator* body_ = nullptr;
};

// Also the layout kinds' physics manager: their bodies are this manager's
// manipulators, and an attribute table's handle is the mesh it belongs to.
class LayPhysicsManager : public Parvel::LayoutMemoryObject,
                          public Parvel::External::ILayPhysicsManager,
                          public Parvel::Layout::Kinds::IKindPhysicsManager {
 public:
  static constexpr const char* kCategory = "Ulka.Engine.Lay.Extrn.Dramo";
  static constexpr std::size_t kInitialPool = 32;
  static constexpr float kMaximumRayDistance = 1e10f;
  using SceneGetter = ILayPhysicsScene* (*)();

  explicit LayPhysicsManager(SceneGetter scene);
  ~LayPhysicsManager() override;
  LayPhysicsManager(const LayPhysicsManager&) = delete;
  LayPhysicsManager& operator=(const LayPhysicsManager&) = delete;

  // A new body owned by a pooled manipulator, with one reference for the
  // caller; null without a scene or when a body cannot be made.
  LayRigidBodyManipulator* CreateRigidBody() override;

  // The kinds' attribute-table queries; a null or empty table answers 0,
  // null or false.
  std::uintptr_t GetAttributeTable(const void* shapeData) override;
  std::uint32_t GetAttributeCount(std::uintptr_t table) override;
  const char* GetAttributeName(std::uintptr_t table, std::uint32_t index) override;
  std::uint32_t GetAttributeDataSize(std::uintptr_t table, std::uint32_t index) override;
  std::uint32_t GetAttributeElementSize(std::uintptr_t table, std::uint32_t index) override;
  const void* GetAttributeData(std::uintptr_t table, std::uint32_t index) override;
  bool GetAttributeFlag(std::uintptr_t table, std::uint32_t index) override;
  // True on a hit; `result` gets position, normal, face and a manipulator
  // bound to the hit body (not owned), which holds two references: the
  // result's and one the caller must release. A miss leaves `result` as it was.
  bool Raycast(const RaycastInput& input, RaycastResult& result);

  static ::YORB::Ulka::Engine::Dramo::CollisionMesh::AttributeTableView GetAttributeTable(
      const ::YORB::Ulka::Engine::Dramo::CollisionMesh::MeshView* mesh);
  static std::uint32_t GetAttributeCount(
      const ::YORB::Ulka::Engine::Dramo::CollisionMesh::AttributeTableView& table);
  static const char* GetAttributeName(
      const ::YORB::Ulka::Engine::Dramo::CollisionMesh::AttributeTableView& table, std::uint32_t index);
  static std::uint32_t GetAttributeSize(
      const ::YORB::Ulka::Engine::Dramo::CollisionMesh::AttributeTableView& table, std::uint32_t index);
  static std::uint32_t GetAttributeStride(
      const ::YORB::Ulka::Engine::Dramo::CollisionMesh::AttributeTableView& table, std::uint32_t index);
  static const std::uint8_t* GetAttributeData(
      const ::YORB::Ulka::Engine::Dramo::CollisionMesh::AttributeTableView& table, std::uint32_t index);
  static bool GetAttributeFlag(const ::YORB::Ulka::Engine::Dramo::CollisionMesh::AttributeTableView& table,
                               std::uint32_t index);
  static const std::uint8_t* FindSection(const ::YORB::Ulka::Engine::Dramo::CollisionMesh::MeshView* mesh,
                                         std::uint16_t tag, std::uint16_t* cursor);

  // Destroys every pooled manipulator (and the bodies they own).
  void ReleasePool();
  void Cleanup() override { ReleasePool(); }

  // Pool: pop (a new one when empty; count 1), pop and bind, and give back.
  LayRigidBodyManipulator* AcquireManipulator();
  LayRigidBodyManipulator* AcquireManipulatorFor(ILayRigidBody* body, bool owned);
  void ReturnManipulator(LayRigidBodyManipulator* manipulator);
  std::size_t GetPoolCount() const { return pool_.size(); }
  void DestroyBody(ILayRigidBody* body);

 private:
  ILayPhysicsScene* Scene() const { return scene_ != nullptr ? scene_() : nullptr; }

  SceneGetter scene_;
  std::vector<LayRigidBodyManipulator*> pool_;
};

// The physics slot's manager of the default external set, asking `scene` for
// the physics scene (null when the allocation fails).
Parvel::External::ILayPhysicsManager* CreateDefaultLayPhysicsManager(LayPhysicsManager::SceneGetter scene);

}  // namespace YORB::Ulka::Engine::Lay::Default::External::Dramo
