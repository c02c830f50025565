#pragma once

#include <cstdint>

#include "src/Dramo/Base/CriticalSection.h"
#include "src/Dramo/RigidDynamics/BroadPhaseTree.h"
#include "src/Dramo/RigidDynamics/ContactList.h"
#include "src/Dramo/RigidDynamics/Records.h"
#include "src/Dramo/RigidDynamics/SlotPool.h"

// The rigid world's storage: the three slot pools, the body and shape lists,
// the world lock, the contact block pool and the broad-phase tree, with the
// per-step passes over them. The fixed-step loop, the queries and the pair
// buffers build on it.

namespace YORB::Ulka::Engine::Dramo::RigidDynamics {

class RigidBody;
class Shape;

class RigidWorld {
 public:
  static constexpr std::size_t kPoolCapacity = 512;

  // Called with a body index whose state is being given back, under the
  // world lock, so that pair and contact entries naming it can be dropped.
  using BodyReleaseHook = void (*)(void* context, std::int32_t bodyIndex);

  RigidWorld();
  // Destroys every remaining body (and so every shape).
  ~RigidWorld();
  RigidWorld(const RigidWorld&) = delete;
  RigidWorld& operator=(const RigidWorld&) = delete;

  Base::CriticalSection& Lock() { return lock_; }
  SlotPool<BodyState>& Bodies() { return bodies_; }
  SlotPool<ShapeRecord>& ShapeRecords() { return shapeRecords_; }
  SlotPool<ShapeWorldState>& WorldStates() { return worldStates_; }
  ContactBlockPool& Contacts() { return contacts_; }
  BroadPhaseTree& Tree() { return tree_; }
  const BroadPhaseTree& Tree() const { return tree_; }

  void LinkBody(RigidBody* body);
  void UnlinkBody(RigidBody* body);
  RigidBody* FirstBody() const { return firstBody_; }
  std::int32_t BodyCount() const { return bodyCount_; }
  void LinkShape(Shape* shape);
  void UnlinkShape(Shape* shape);
  Shape* FirstShape() const { return firstShape_; }
  std::int32_t ShapeCount() const { return shapeCount_; }

  // A body state slot, -1 when none could be had.
  std::int32_t AllocateBodyState();
  // Drops the entries naming the body, clears its flags and frees the slot.
  void ReleaseBodyState(std::int32_t index);
  // A world state and a record slot with the same index, -1 when none.
  std::int32_t AllocateShapeSlots();
  // Record flags 0 and both slots freed.
  void ReleaseShapeSlots(std::int32_t index);
  void SetBodyReleaseHook(BodyReleaseHook hook, void* context);

  // The per-step passes: body matrices, shape world states, tree rebuild.
  void UpdateDerivedData();

 private:
  Base::CriticalSection lock_;
  SlotPool<BodyState> bodies_{kPoolCapacity};
  SlotPool<ShapeRecord> shapeRecords_{kPoolCapacity};
  SlotPool<ShapeWorldState> worldStates_{kPoolCapacity};
  ContactBlockPool contacts_;
  BroadPhaseTree tree_;
  RigidBody* firstBody_ = nullptr;
  std::int32_t bodyCount_ = 0;
  Shape* firstShape_ = nullptr;
  std::int32_t shapeCount_ = 0;
  BodyReleaseHook releaseHook_ = nullptr;
  void* releaseContext_ = nullptr;
};

}  // namespace YORB::Ulka::Engine::Dramo::RigidDynamics
