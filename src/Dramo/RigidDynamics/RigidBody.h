#pragma once

#include <cstdint>

#include "src/Dramo/Base/Allocatable.h"
#include "src/Dramo/RigidDynamics/BodyCallback.h"
#include "src/Dramo/RigidDynamics/ContactList.h"
#include "src/Dramo/RigidDynamics/MeshHolder.h"
#include "src/Dramo/RigidDynamics/QueryRecords.h"
#include "src/Dramo/RigidDynamics/Records.h"
#include "src/Dramo/RigidDynamics/SlotPool.h"

// The public handle of one body: its state is a BodyState in the world's body
// pool, addressed by index; the body owns a chain of shapes, newest first.

namespace YORB::Ulka::Engine::Dramo::RigidDynamics {

class MeshHolder;
class RigidWorld;
class Shape;

class RigidBody : public Base::Memory::Allocatable {
 public:
  static constexpr float kDefaultMargin = 0.05f;
  static constexpr std::uint8_t kGroupCount = 32;

  // Takes a body slot of the world (under the world lock) and links the body
  // into the world's body list. Without a slot GetStateIndex() is -1.
  explicit RigidBody(RigidWorld& world);
  // Destroys the shapes newest first and gives the state back.
  virtual ~RigidBody();
  RigidBody(const RigidBody&) = delete;
  RigidBody& operator=(const RigidBody&) = delete;

  RigidWorld* GetWorld() const { return world_; }
  std::int32_t GetStateIndex() const { return stateIndex_; }
  BodyState* GetState() const;

  void SetPosition(const Vector& position);
  Vector GetPosition() const;
  void Translate(const Vector& offset);
  void SetOrientation(const Vector& quaternion);
  Vector GetOrientation() const;
  // Euler angles (radians) composed as Rx * Ry * Rz.
  void SetRotation(const Vector& angles);
  void SetRotationMatrix(const Matrix& matrix);
  // (X, Y, Z, 0); SetRotation's angles again for |Y| < pi / 2.
  Vector GetRotation() const;
  Matrix GetMatrix() const;
  void SetCollisionGroup(std::uint8_t group);
  void SetCollisionEnabled(bool on);
  bool IsCollisionEnabled() const { return Flags() & kBodyCollisionEnabled; }
  void SetIgnored(bool on);
  std::uint32_t IsIgnored() const { return Flags() >> 7; }
  bool IsFlag8Set() const { return Flags() & kBodyFlag8; }
  void SetMutualCallback(bool on);
  bool IsMutualCallback() const { return Flags() & kBodyMutualCallback; }
  float GetMargin() const;

  // Each answers the new shape, null when the world had no room for it.
  Shape* AddBoxShape(const Vector& halfExtents);
  Shape* AddPlaneShape(const Vector& plane);
  Shape* AddSphereShape(float radius);
  Shape* AddCapsuleShape(float radius, float length);
  Shape* AddCylinderShape(float radius, float height);
  Shape* AddEllipseShape(const Vector& radii);
  Shape* AddHemiSphereShape(const Vector& radii);
  Shape* AddConvexShape();
  // With data: an owned holder registers it with the compaction memory (the
  // default one when none is given). Without: the shape has no mesh.
  Shape* AddTriangleMeshShape(const void* meshData, const Vector& scale, ICompactionMemory* memory);

  void AttachShape(Shape* shape);
  // Unlinks the shape and destroys it.
  void DetachShape(Shape* shape);

  Shape* GetFirstShape() const { return firstShape_; }
  BodyCallback& Callback() { return callback_; }
  const BodyCallback& Callback() const { return callback_; }

  std::uint8_t GetOwnerFlags() const { return ownerFlags_; }

  // The contacts the body would make if moved by the displacement, from the
  // body's side (normals towards the body, positive depth inside), into
  // result (its old chain is released). Synchronises the world first.
  ContactList& TestMove(ContactList& result, const Vector& displacement, CollisionMask mask);

  void SetShapesFlagBit1(bool on);
  void SetShapesFlagBit2(bool on);

  // A trigger range told of each SetPosition / Translate of the body, at the
  // world's next sync; its reports carry the owner's tag.
  void SetTriggerRange(TriggerRange* range) { range_ = range; }
  TriggerRange* GetTriggerRange() const { return range_; }
  void SetOwnerTag(std::uint32_t tag) { ownerTag_ = tag; }
  std::uint32_t GetOwnerTag() const { return ownerTag_; }

  RigidBody* nextBody = nullptr;

 private:
  std::uint16_t Flags() const;
  void ForEachRecord(void (*apply)(ShapeRecord&, std::uint32_t), std::uint32_t value);
  template <typename T>
  T* Attach(T* shape);

  RigidWorld* world_;
  std::int32_t stateIndex_ = -1;
  SlotPool<BodyState>* statePool_ = nullptr;
  Shape* firstShape_ = nullptr;
  BodyCallback callback_;
  std::uint8_t ownerFlags_ = 1;
  TriggerRange* range_ = nullptr;
  std::uint32_t ownerTag_ = 0;
};

}  // namespace YORB::Ulka::Engine::Dramo::RigidDynamics
