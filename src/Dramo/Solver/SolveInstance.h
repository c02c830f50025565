#pragma once

#include <atomic>
#include <cstdint>

#include "platform/Kernel/Handle.h"
#include "src/Dramo/Base/Allocatable.h"
#include "src/Dramo/Base/BaseArray.h"
#include "src/Dramo/RigidDynamics/BroadPhaseTree.h"
#include "src/Dramo/RigidDynamics/QueryRecords.h"
#include "src/Dramo/RigidDynamics/Records.h"
#include "src/Dramo/Solver/ContactBuffer.h"
#include "src/Dramo/Solver/MessagePort.h"
#include "src/Dramo/Solver/PairLists.h"
#include "src/Dramo/Solver/ScratchArena.h"

// What every solver instance shares: the handler table that routes a
// message kind to the instance's handler, its scratch arena, its message
// port, the step parameters and its index (-1 for the parent).

namespace YORB::Ulka::Engine::Dramo::RigidDynamics::Detail {

// The message kinds of the solver (a, b: the words of the message).
enum SolveMessageKind : std::uint16_t {
  kMessageQuit = 1,
  kMessageBodyMatrices = 4,    // a: first body slot, b: count
  kMessageShapes = 5,          // a: first shape slot, b: count
  kMessageBroadPhase = 7,      // a: first tree leaf, b: leaf count
  kMessagePrimitivePairs = 8,  // a: first pair of the list, b: pair count
  kMessageConvexPairs = 9,     // the same over the convex list
  kMessageConcavePairs = 10,   // the same over the concave (mesh) list
  kMessageSleepCounters = 15,  // a: first body slot, b: count
  kMessageRayQueries = 17      // a: batch count (low 16 bits), first batch (high 16 bits); b: first leaf
};

// One of the four pair buffers the step hands to the workers: its storage
// and the counter of the pairs written (which may pass the capacity; the
// excess is not stored and is reported as an overflow).
struct SharedPairBuffer {
  Solver::CollisionIndexPair* pairs;
  std::atomic<std::int32_t>* count;
};

// The step's parameters, copied whole into every worker before it runs its
// part of a sub-step (144 bytes where pointers take 4).
struct SolveParameters {
  Vector gravity;
  Vector boundsMin;
  Vector boundsMax;
  BodyState* bodies;
  ShapeRecord* shapes;
  ShapeWorldState* worldStates;
  Solver::PairContact* contacts;  // the parallel path's contact buffer, else null
  std::uint32_t reserved[3];
  const BroadPhaseNode* treeNodes;
  SharedPairBuffer primitivePairs;
  SharedPairBuffer convexPairs;
  SharedPairBuffer concavePairs;
  SharedPairBuffer overlapPairs;
  std::atomic<std::int32_t>* contactCount;
  const std::uint32_t* groupMasks;  // 32 entries
  Base::BaseArray<QueryBatch>* queries;
  std::int32_t firstLeaf;
  float seconds;
  std::int32_t contactsPerWorker;
  std::int32_t shapeCount;
  std::int32_t bodyCount;
};
// 144 bytes with 4-byte pointers; with 8-byte ones the pointers double and
// the contact pointer's three zero words are padded to the next pointer.
static_assert(sizeof(void*) != 4 || sizeof(SolveParameters) == 144);
static_assert(sizeof(void*) != 8 || sizeof(SolveParameters) == 216);

// The handlers of the sixteen message kinds an instance may answer; each does
// nothing unless a class overrides it. Kind 1 reaches `Quit`, kind k from 3
// on the k - 1-th handler.
class TaskRunnable : public Base::Memory::Allocatable {
 public:
  TaskRunnable() = default;
  virtual ~TaskRunnable() = default;
  TaskRunnable(const TaskRunnable&) = delete;
  TaskRunnable& operator=(const TaskRunnable&) = delete;

  virtual void Quit(const Solver::SolveMessage&) {}                   // kind 1
  virtual void OnKind3(const Solver::SolveMessage&) {}                // kind 3
  virtual void UpdateBodyRange(const Solver::SolveMessage&) {}        // kind 4
  virtual void UpdateShapeRange(const Solver::SolveMessage&) {}       // kind 5
  virtual void OnKind6(const Solver::SolveMessage&) {}                // kind 6
  virtual void BroadPhaseRange(const Solver::SolveMessage&) {}        // kind 7
  virtual void CollidePrimitiveRange(const Solver::SolveMessage&) {}  // kind 8
  virtual void CollideConvexRange(const Solver::SolveMessage&) {}     // kind 9
  virtual void CollideConcaveRange(const Solver::SolveMessage&) {}    // kind 10
  virtual void OnKind11(const Solver::SolveMessage&) {}               // kind 11
  virtual void OnKind12(const Solver::SolveMessage&) {}               // kind 12
  virtual void OnKind13(const Solver::SolveMessage&) {}               // kind 13
  virtual void OnKind14(const Solver::SolveMessage&) {}               // kind 14
  virtual void UpdateSleepCounters(const Solver::SolveMessage&) {}    // kind 15
  virtual void OnKind16(const Solver::SolveMessage&) {}               // kind 16
  virtual void RunRayQueries(const Solver::SolveMessage&) {}          // kind 17
};

class SolveInstance : public TaskRunnable {
 public:
  // Over `arena`; `index` is -1 for the parent, the worker index otherwise.
  // Every port of one world shares the parent's pending counter and
  // all-handled semaphore (`Attach` when they are made later).
  SolveInstance(Solver::ScratchArena& arena, std::int32_t index, std::atomic<std::int32_t>* pending,
                Platform::HANDLE allHandled);

  // Copies the parameters into this instance (called on idle workers only).
  virtual void CopyParameters(const SolveParameters& parameters) { parameters_ = parameters; }

  Solver::MessagePort& Port() { return port_; }
  Solver::ScratchArena& Arena() { return arena_; }
  const SolveParameters& Parameters() const { return parameters_; }
  std::int32_t Index() const { return index_; }
  // Whether a message of this kind reaches a handler (others are consumed).
  bool Handles(std::uint16_t kind) const {
    return kind < Solver::kMessageKinds && handlers_[kind] != nullptr;
  }

 protected:
  SolveParameters& MutableParameters() { return parameters_; }
  // Routes messages of `kind` (1, or 3 to 17) to this instance's handler.
  void Bind(std::uint16_t kind);

 private:
  static void Invoke(void* self, const Solver::SolveMessage& message);

  Solver::MessageHandler handlers_[Solver::kMessageKinds] = {};
  Solver::ScratchArena& arena_;
  Solver::MessagePort port_;
  SolveParameters parameters_{};
  std::int32_t index_;
};

}  // namespace YORB::Ulka::Engine::Dramo::RigidDynamics::Detail
