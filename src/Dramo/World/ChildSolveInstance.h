#pragma once

#include <atomic>
#include <cstdint>

#include "platform/Kernel/Handle.h"
#include "src/Dramo/RigidDynamics/RigidWorld.h"
#include "src/Dramo/Solver/BroadCollisionDetector.h"
#include "src/Dramo/Solver/SolveInstance.h"
#include "src/Dramo/World/CollisionMesh.h"
#include "src/Dramo/World/StackMemory.h"

// A worker's solve instance: the handlers of the messages the parent posts,
// run on the worker's thread from its message loop over the worker's copy of
// the step parameters and its own scratch.

namespace YORB::Ulka::Engine::Dramo::RigidDynamics::Detail {

class ChildSolveInstance : public SolveInstance {
 public:
  // Candidate pairs the worker's buffers hold per kind.
  static constexpr std::int32_t kPairCapacity = 2048;
  // Contacts one contact-generation message gathers before they are copied
  // to the shared buffer.
  static constexpr std::int32_t kLocalContacts = 512;

  // Over `arena` (the worker's scratch); the pending counter and the
  // semaphore are the parent's (attached later when null).
  ChildSolveInstance(Solver::ScratchArena& arena, RigidWorld& world, std::int32_t index,
                     std::atomic<std::int32_t>* pending = nullptr, Platform::HANDLE allHandled = nullptr);
  ~ChildSolveInstance() override;

  // Handles messages until told to quit.
  void RunLoop();
  bool QuitRequested() const { return quit_; }
  void ClearQuit() { quit_ = false; }
  // False when the scratch could not hold the pair buffers.
  bool Valid() const { return pairMemory_ != nullptr; }

  // The pairs of the last broad-phase message (read after the wave).
  const Solver::PairBuffers& Buffers() const { return buffers_; }
  void SetMeshReader(const ICollisionMeshReader* reader) { meshes_ = reader; }
  // The number of workers sharing the step's contact buffer.
  void SetWorkerCount(std::int32_t workers) { workerCount_ = workers; }

  void Quit(const Solver::SolveMessage& message) override;
  void UpdateBodyRange(const Solver::SolveMessage& message) override;
  void UpdateShapeRange(const Solver::SolveMessage& message) override;
  void BroadPhaseRange(const Solver::SolveMessage& message) override;
  void CollidePrimitiveRange(const Solver::SolveMessage& message) override;
  void CollideConvexRange(const Solver::SolveMessage& message) override;
  void CollideConcaveRange(const Solver::SolveMessage& message) override;
  void RunRayQueries(const Solver::SolveMessage& message) override;

 private:
  // The contacts of pairs [a, a + b) of one shared list, gathered here and
  // appended to the shared contact buffer with one atomic add.
  void CollideRange(const SharedPairBuffer& list, std::uint16_t kind, const Solver::SolveMessage& message);

  RigidWorld& world_;
  void* pairMemory_ = nullptr;
  Solver::PairBuffers buffers_{};
  StackMemory stack_;
  const ICollisionMeshReader* meshes_ = nullptr;
  std::int32_t workerCount_ = 0;
  bool quit_ = false;
};

}  // namespace YORB::Ulka::Engine::Dramo::RigidDynamics::Detail
