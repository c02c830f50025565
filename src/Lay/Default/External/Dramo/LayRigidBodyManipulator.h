#pragma once

// The handle through which layout objects of the collision kinds create,
// shape, place and query one rigid body, and hear of its contacts. Counted
// and recycled by the layout physics manager's pool; it owns its body (made
// by CreateRigidBody) or borrows it (a ray hit, the other body of a contact).

#include <cstdint>
#include <vector>

#include "src/Lay/Default/External/Dramo/LayPhysicsSeam.h"
#include "src/Lay/Library/Kinds/KindServices.h"
#include "src/Memory/LayoutMemoryObject.h"

namespace YORB::Ulka::Engine::Lay::Default::External::Dramo {

class LayPhysicsManager;
class LayRigidBodyManipulator;

struct LayContactEvent {
  std::uint32_t state = 0;  // 0, 1 or 2 as the physics library reports it
  LayRigidBodyManipulator* other = nullptr;
};
LayRigidBodyManipulator* GetContactOther(const LayContactEvent& event);

class ILayRigidBodyCollisionListener {
 public:
  virtual ~ILayRigidBodyCollisionListener() = default;
  virtual void OnContact(const LayContactEvent& event) = 0;
};

// What a layout instance property that holds a rigid body offers the
// contact handler.
class ILayRigidBodyHolder {
 public:
  virtual ~ILayRigidBodyHolder() = default;
  virtual LayRigidBodyManipulator* GetRigidBodyManipulator() const = 0;
};

// The layout kinds' rigid-body manipulator (the boxes, attributes and
// screen-environment volumes reach their bodies through it).
using ILayRigidBodyManipulator = Parvel::Layout::Kinds::IKindRigidBody;

class LayRigidBodyManipulator : public Parvel::LayoutMemoryObject, public ILayRigidBodyManipulator {
 public:
  static constexpr const char* kCategory = "Ulka.Engine.Lay.Extrn.Dramo";
  static constexpr std::uint32_t kGroupMask = 31;

  explicit LayRigidBodyManipulator(LayPhysicsManager* manager);
  ~LayRigidBodyManipulator() override;
  LayRigidBodyManipulator(const LayRigidBodyManipulator&) = delete;
  LayRigidBodyManipulator& operator=(const LayRigidBodyManipulator&) = delete;

  // The body and whether unbinding deletes it; binding the bound body changes nothing.
  void Bind(ILayRigidBody* body, bool owned);
  ILayRigidBody* GetBody() const { return body_; }
  bool OwnsBody() const { return owned_; }
  LayPhysicsManager* GetManager() const { return manager_; }

  void SetPosition(const Math::Vector& position) override;
  Math::Vector GetPosition() const;
  using ILayRigidBodyManipulator::SetRotation;
  void SetRotation(const Math::Vector& quaternion);
  Math::Vector GetRotation() const;
  void SetRotationEuler(const Math::Vector& angles);
  Math::Vector GetRotationEuler() const;
  void SetRotationMatrix(const Math::Vector rows[3]);
  Math::Matrix GetRotationMatrix() const;
  Math::Matrix GetMatrix() const;
  using ILayRigidBodyManipulator::AddShape;
  bool AddShape(const LayShapeDesc& desc);
  void RemoveAllShapes();
  void SetCollisionEnable(bool enable);
  bool IsCollisionEnable() const;
  // The generic parameters of the manipulator interface this adapter keeps
  // none of: setters do nothing, the vectors read zero, flag 1 tells whether
  // a body is bound and flag 2 is always set.
  void SetFlagParameter1(bool) {}
  bool GetFlagParameter1() const { return body_ != nullptr; }
  void SetFlagParameter2(bool) {}
  bool GetFlagParameter2() const { return true; }
  void SetVectorParameter1(const Math::Vector&) {}
  void GetVectorParameter1(Math::Vector& out) const { out = {0.0f, 0.0f, 0.0f, 0.0f}; }
  void SetVectorParameter2(const Math::Vector&) {}
  void GetVectorParameter2(Math::Vector& out) const { out = {0.0f, 0.0f, 0.0f, 0.0f}; }
  void SetRaycastEnable(bool enable);
  void SetQueryFlag2Enable(bool enable);
  void SetQueryFlag0Enable(bool enable);
  bool IsQueryFlag0Enable() const;
  void SetCollisionGroup(std::uint32_t group) override;
  using ILayRigidBodyManipulator::AddCollisionListener;
  void AddCollisionListener(ILayRigidBodyCollisionListener* listener);
  // Index of the first equal entry; the count when absent; 0 for null or an empty list.
  std::int32_t IndexOfCollisionListener(const ILayRigidBodyCollisionListener* listener) const;
  void ClearCollisionListeners();
  std::size_t GetCollisionListenerCount() const { return listeners_.size(); }
  void SetBodyFlag8(bool on);
  bool GetBodyFlag8() const;
  void SetBodyFlag9(bool on);
  bool GetBodyFlag9() const;
  bool HasMeshShape() const;
  // Null without a body or a first mesh shape.
  const ::YORB::Ulka::Engine::Dramo::CollisionMesh::MeshView* GetMeshData() const;
  void SetUserWord(std::uint32_t word);
  std::uint32_t GetUserWord() const;
  void SetUserObject(Parvel::Layout::ILayoutInstanceObject* object);
  Parvel::Layout::ILayoutInstanceObject* GetUserObject() const;
  // The body's identity; 0 without a body.
  std::uint64_t GetBodyId() const override;
  bool IsSameBody(const LayRigidBodyManipulator* other) const;

  void AddRef() override { ++references_; }
  // At 0: unbinds (an owned body is deleted), clears the listeners and goes
  // back to the manager's pool.
  void Release() override;

  // The layout kinds' face. SetPosition, SetCollisionGroup and GetBodyId are
  // the operations above; a rotation matrix's three rows turn the body;
  // enabled is the collision switch; the collision response is the shapes'
  // collision flag alone (the body still takes part in contacts); option A
  // is kept by no body; contacts reach the kinds' listeners while contact
  // reports are on, on the thread that runs the scene's contact processing
  // (the scene step, run by the scene thread); the shape data is the first
  // shape's mesh.
  void SetRotation(const Math::Matrix& rotation) override;
  void GetWorldMatrix(Math::Matrix& out) const override { out = GetMatrix(); }
  bool AddShape(const Parvel::Layout::Kinds::RigidBodyShape& shape) override;
  void SetEnabled(bool enabled) override { SetCollisionEnable(enabled); }
  bool IsEnabled() const override { return IsCollisionEnable(); }
  void SetOptionA(std::uint32_t) override {}
  void SetCollisionResponse(bool on) override { SetShapeFlagBit(ShapeFlag::kCollision, on); }
  void AddCollisionListener(Parvel::Layout::Kinds::IKindRigidBodyCollisionListener* listener) override;
  void RemoveCollisionListener(Parvel::Layout::Kinds::IKindRigidBodyCollisionListener* listener) override;
  void SetContactReports(bool on) override { contactReports_ = on; }
  bool GetContactReports() const { return contactReports_; }
  void SetUserData(Parvel::Layout::ILayoutInstanceObject* instance) override { SetUserObject(instance); }
  bool HasShapeData() const override { return HasMeshShape(); }
  const void* GetShapeData() const override { return GetMeshData(); }
  std::uint16_t GetReferenceCount() const { return references_; }
  void SetReferenceCount(std::uint16_t count) { references_ = count; }

 private:
  static void OnContact(void* user, ILayRigidBody* other, ILayRigidBody* self, std::uint32_t state);
  void SetStatusBit(std::uint16_t bit, bool on);
  void SetShapeFlagBit(std::uint32_t bit, bool on);

  ILayRigidBody* body_ = nullptr;
  std::vector<ILayRigidBodyCollisionListener*> listeners_;
  std::vector<Parvel::Layout::Kinds::IKindRigidBodyCollisionListener*> kindListeners_;
  bool contactReports_ = false;
  LayPhysicsManager* manager_;
  std::uint16_t references_ = 1;
  bool owned_ = false;
};

}  // namespace YORB::Ulka::Engine::Lay::Default::External::Dramo
