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
#include "src/Dramo/Solver/SolveInstance.h"
#include "src/Dramo/World/ChildSolveInstance.h"
#include "src/Dramo/World/CollisionMesh.h"

// What each sub-step of the world runs, on the world's thread alone or with
// child threads: the derived data (body matrices, shape world states, tree),
// the broad phase's candidate pairs, the overlap filter and the overlap
// events between the current and the previous sub-step.

namespace YORB::Ulka::Engine::Dramo::RigidDynamics {

class ChildThread;
class ChildThreadPool;

using Detail::kMessageBodyMatrices;
using Detail::kMessageBroadPhase;
using Detail::kMessageQuit;
using Detail::kMessageRayQueries;
using Detail::kMessageShapes;

class ParentSolveInstance : public Detail::SolveInstance {
 public:
  // Candidate pairs each participant's buffers hold per kind.
  static constexpr std::int32_t kPairCapacity = Detail::ChildSolveInstance::kPairCapacity;
  static constexpr std::int32_t kMaxWorkers = Solver::kMaxWorkers;
  // The step's shared contact buffer (split between the workers).
  static constexpr std::int32_t kContactCapacity = 1024;

  // The atomic cells, each on its own cache line.
  enum CellIndex : std::int32_t {
    kPendingCell = 0,
    kStepCell = 1,  // the contact counter, cleared at the start of every parallel step
    kPrimitiveCell = 2,
    kConvexCell = 3,
    kConcaveCell = 4,
    kOverlapCell = 5,
    kCellCount = 6
  };

  // Over the parent thread's scratch arena.
  ParentSolveInstance(Solver::ScratchArena& arena, RigidWorld& world);
  ~ParentSolveInstance() override;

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
  // The workers the parallel stages split their work over (their ports are
  // tied to this instance's counter and semaphore, this port to their
  // queues); 0 or no pool: the single-threaded path.
  void SetWorkerCount(std::int32_t workers, ChildThreadPool* pool);
  // Copies the step parameters into every worker's instance (workers idle).
  void BroadcastParameters();
  // What the workers' ray queries walk into besides the shapes.
  void SetMeshReader(const ICollisionMeshReader* reader);
  std::atomic<std::int32_t>* PendingCell() { return Cell(kPendingCell); }
  std::atomic<std::int32_t>* Cell(std::int32_t index) { return cellPointers_[index]; }
  Platform::HANDLE AllHandled() const { return allHandled_; }
  std::int32_t WorkerCount() const { return workerCount_; }
  RigidWorld& World() { return world_; }

  // The first leaf of participant j of n (0 the parent) for p leaves: the
  // shares grow with j because earlier leaves meet more later ones.
  static std::int32_t ShareStart(std::int32_t j, std::int32_t n, std::int32_t p);

 private:
  // The parameters of a sub-step from the world's current records.
  void FillParameters(float seconds, bool parallel);
  void Finish(const Solver::PairBuffers* buffers, std::int32_t parts);
  void CheckOverflows(const Solver::PairBuffers* buffers, std::int32_t parts);

  bool WorkersRunning() const;
  ChildThread* Worker(std::int32_t i) const;
  // Posts `kind` with worker i's share [floor(i n / N), floor((i + 1) n / N))
  // of n slots (none for an empty share), then waits for the wave.
  void PostRanges(std::uint16_t kind, std::int32_t n);

  // A counter alone on its cache line: 60 bytes of padding on each side keep
  // any 64-byte line that holds it free of other data, whatever the object's
  // alignment (the physics allocator gives 16).
  struct PaddedCell {
    unsigned char before[60];
    std::atomic<std::int32_t> value{0};
    unsigned char after[60];
  };

  RigidWorld& world_;
  PaddedCell cells_[kCellCount];
  std::atomic<std::int32_t>* cellPointers_[kCellCount] = {};
  Platform::HANDLE allHandled_;
  const ICollisionMeshReader* meshes_ = nullptr;
  std::int32_t workerCount_ = 0;
  ChildThreadPool* pool_ = nullptr;
  Base::BaseArray<std::int32_t> leafStarts_;
};

// One worker: its thread, its own scratch and its solve instance, whose
// message loop the thread runs: kicked once when the workers start, it
// handles what the parent posts until told to quit.
class ChildThread : public Base::Memory::Allocatable, public Base::Threading::IRunnable {
 public:
  static constexpr std::size_t kScratchBytes = 256 * 1024;
  static constexpr std::uint32_t kStackBytes = 0x20000;

  ChildThread(RigidWorld& world, std::int32_t index);
  ~ChildThread() override;
  ChildThread(const ChildThread&) = delete;
  ChildThread& operator=(const ChildThread&) = delete;

  // Starts the thread (it waits for its first kick); false when the thread,
  // its queue or its scratch could not be had.
  bool Start(std::int32_t threadIndex);
  // Into the message loop.
  void Kick();
  // Posts the quit message through `parent` (when given) and joins the thread.
  void Stop(Solver::MessagePort* parent = nullptr);
  bool Running() const { return thread_.Running(); }
  std::int32_t Index() const { return index_; }
  RigidWorld& World() const { return world_; }

  Detail::ChildSolveInstance* Instance() const { return instance_; }
  Solver::GeneralThreadMessage& Queue() { return instance_->Port().Queue(); }
  void WaitIdle() { thread_.WaitIdle(); }
  // The pairs of the last broad-phase message (read after the wave).
  const Solver::PairBuffers& Buffers() const { return instance_->Buffers(); }
  void SetMeshReader(const ICollisionMeshReader* reader) {
    if (instance_ != nullptr) instance_->SetMeshReader(reader);
  }
  // The instance's message loop.
  void Run() override;

 private:
  RigidWorld& world_;
  Base::BaseArray<unsigned char> scratch_;
  Solver::ScratchArena arena_;
  Detail::ChildSolveInstance* instance_ = nullptr;
  std::int32_t index_;
  Base::Threading::Win32Thread thread_;
  bool kicked_ = false;
};

}  // namespace YORB::Ulka::Engine::Dramo::RigidDynamics
