#pragma once

#include <atomic>
#include <cstdint>

#include "platform/Kernel/Handle.h"
#include "src/Dramo/Base/BaseArray.h"
#include "src/Dramo/Base/Win32Thread.h"
#include "src/Dramo/RigidDynamics/RigidWorld.h"
#include "src/Dramo/Solver/BroadCollisionDetector.h"
#include "src/Dramo/Solver/MessagePort.h"
#include "src/Dramo/Solver/ScratchArena.h"
#include "src/Dramo/World/CollisionMesh.h"
#include "src/Dramo/World/StackMemory.h"

// What each sub-step of the world runs, on the world's thread alone or with
// child threads: the derived data (body matrices, shape world states, tree),
// the broad phase's candidate pairs, the overlap filter and the overlap
// events between the current and the previous sub-step.

namespace YORB::Ulka::Engine::Dramo::RigidDynamics {

class ChildThread;

// The message kinds the workers handle (a, b: the words of the message).
enum SolveMessageKind : std::uint16_t {
  kMessageQuit = 1,
  kMessageBodyMatrices = 4,  // a: first body slot, b: count
  kMessageShapes = 5,        // a: first shape slot, b: count
  kMessageBroadPhase = 7,    // a: first tree leaf, b: leaf count
  kMessageRayQueries = 17    // a: batch count (low 16 bits), first batch (high 16 bits); b: first leaf
};

class ParentSolveInstance {
 public:
  // Candidate pairs each participant's buffers hold per kind.
  static constexpr std::int32_t kPairCapacity = 2048;
  static constexpr std::int32_t kMaxWorkers = 16;

  // Over the parent thread's scratch arena.
  ParentSolveInstance(Solver::ScratchArena& arena, RigidWorld& world);
  ~ParentSolveInstance();
  ParentSolveInstance(const ParentSolveInstance&) = delete;
  ParentSolveInstance& operator=(const ParentSolveInstance&) = delete;

  // Empties the world's collision event list.
  void ClearContactEvents(float totalSeconds);
  // The first stage of both sub-step paths: room for n = the body-slot count
  // rounded up to a multiple of 1,024 pairs in the current and previous
  // overlap-pair lists and n events, and an empty current list, so that the
  // step itself does not grow them.
  void PrepareStepBuffers();
  // One sub-step on this thread.
  void SolveStep(float seconds);
  // One sub-step with the child threads taking their shares of the leaves;
  // the pair lists and events are the single-threaded path's.
  void SolveStepParallel(float seconds);
  // Runs the step's queued ray queries (all hits, shapes with flag bit 1
  // skipped).
  void RunQueries(float totalSeconds);
  // The same with the batches handed to the workers in waves (kind 17).
  void RunQueriesParallel(float totalSeconds);
  // Connects the parent's port to each worker's queue.
  void SetWorkerCount(std::int32_t workers, ChildThread* const* children);
  // What the workers' ray queries walk into besides the shapes.
  void SetMeshReader(const ICollisionMeshReader* reader) { meshes_ = reader; }
  // Shared with every worker's port: the last message handled in a wave
  // releases the semaphore the parent waits on.
  std::atomic<std::int32_t>* PendingCell() { return &pending_.value; }
  Platform::HANDLE AllHandled() const { return allHandled_; }
  Solver::MessagePort& Port() { return port_; }
  std::int32_t WorkerCount() const { return workerCount_; }

  // The first leaf of participant j of n (0 the parent) for p leaves: the
  // shares grow with j because earlier leaves meet more later ones.
  static std::int32_t ShareStart(std::int32_t j, std::int32_t n, std::int32_t p);

 private:
  void Finish(const Solver::PairBuffers* buffers, std::int32_t parts);

  bool WorkersRunning() const;
  // Posts `kind` with worker i's share [floor(i n / N), floor((i + 1) n / N))
  // of n slots (none for an empty share), then waits for the wave.
  void PostRanges(std::uint16_t kind, std::int32_t n);

  // A counter alone on its cache line: 60 bytes of padding on each side keep
  // any 64-byte line that holds it free of other data, whatever the object's
  // alignment (the physics allocator gives 16).
  struct Cell {
    unsigned char before[60];
    std::atomic<std::int32_t> value{0};
    unsigned char after[60];
  };

  Solver::ScratchArena& arena_;
  RigidWorld& world_;
  Cell pending_;
  Platform::HANDLE allHandled_;
  Solver::MessagePort port_;
  const ICollisionMeshReader* meshes_ = nullptr;
  std::int32_t workerCount_ = 0;
  ChildThread* const* children_ = nullptr;
  Base::BaseArray<std::int32_t> leafStarts_;
};

// One worker: its thread, its own scratch, and its message loop: kicked once
// when started, it handles what the parent posts until told to quit.
class ChildThread : public Base::Threading::IRunnable {
 public:
  static constexpr std::size_t kScratchBytes = 256 * 1024;
  static constexpr std::uint32_t kStackBytes = 0x20000;

  // Scratch for the worker's ray queries, after its pair buffers.
  static constexpr std::size_t kQueryScratchBytes = 64 * 1024;

  // `pending` and `allHandled` are the parent's.
  ChildThread(RigidWorld& world, std::int32_t index, std::atomic<std::int32_t>* pending,
              Platform::HANDLE allHandled);
  ~ChildThread() override;
  ChildThread(const ChildThread&) = delete;
  ChildThread& operator=(const ChildThread&) = delete;

  // False when the thread, its queue or its scratch could not be had. The
  // thread enters its message loop.
  bool Start(std::int32_t parameter);
  // Posts the quit message through `parent` (when given) and joins the thread.
  void Stop(Solver::MessagePort* parent = nullptr);
  bool Running() const { return thread_.Running(); }
  std::int32_t Index() const { return index_; }
  RigidWorld& World() const { return world_; }

  Solver::GeneralThreadMessage& Queue() { return port_.Queue(); }
  void WaitIdle() { thread_.WaitIdle(); }
  // The pairs of the last broad-phase message (read after the wave).
  const Solver::PairBuffers& Buffers() const { return buffers_; }
  void SetMeshReader(const ICollisionMeshReader* reader) { meshes_ = reader; }
  // The message loop.
  void Run() override;

 private:
  static void OnQuit(void* self, const Solver::SolveMessage& message);
  static void OnBodyMatrices(void* self, const Solver::SolveMessage& message);
  static void OnShapes(void* self, const Solver::SolveMessage& message);
  static void OnBroadPhase(void* self, const Solver::SolveMessage& message);
  static void OnRayQueries(void* self, const Solver::SolveMessage& message);
  static const Solver::MessageHandler kHandlers[Solver::kMessageKinds];

  RigidWorld& world_;
  std::int32_t index_;
  Base::Threading::Win32Thread thread_;
  unsigned char* scratch_ = nullptr;
  Solver::PairBuffers buffers_{};
  Solver::ScratchArena queryArena_;
  StackMemory queryStack_;
  Solver::MessagePort port_;
  const ICollisionMeshReader* meshes_ = nullptr;
  bool quit_ = false;
};

}  // namespace YORB::Ulka::Engine::Dramo::RigidDynamics
