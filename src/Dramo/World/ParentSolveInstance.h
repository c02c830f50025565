#pragma once

#include <cstdint>

#include "src/Dramo/Base/BaseArray.h"
#include "src/Dramo/Base/Win32Thread.h"
#include "src/Dramo/RigidDynamics/RigidWorld.h"
#include "src/Dramo/Solver/BroadCollisionDetector.h"
#include "src/Dramo/Solver/ScratchArena.h"

// What each sub-step of the world runs, on the world's thread alone or with
// child threads: the derived data (body matrices, shape world states, tree),
// the broad phase's candidate pairs, the overlap filter and the overlap
// events between the current and the previous sub-step.

namespace YORB::Ulka::Engine::Dramo::RigidDynamics {

class ChildThread;

class ParentSolveInstance {
 public:
  // Candidate pairs each participant's buffers hold per kind.
  static constexpr std::int32_t kPairCapacity = 2048;
  static constexpr std::int32_t kMaxWorkers = 16;

  // Over the parent thread's scratch arena.
  ParentSolveInstance(Solver::ScratchArena& arena, RigidWorld& world);
  ParentSolveInstance(const ParentSolveInstance&) = delete;
  ParentSolveInstance& operator=(const ParentSolveInstance&) = delete;

  // Empties the world's collision event list.
  void ClearContactEvents(float totalSeconds);
  // One sub-step on this thread.
  void SolveStep(float seconds);
  // One sub-step with the child threads taking their shares of the leaves;
  // the pair lists and events are the single-threaded path's.
  void SolveStepParallel(float seconds);
  // Runs the step's queued ray queries (all hits, shapes with flag bit 1
  // skipped).
  void RunQueries(float totalSeconds);
  void SetWorkerCount(std::int32_t workers, ChildThread* const* children);
  std::int32_t WorkerCount() const { return workerCount_; }

  // The first leaf of participant j of n (0 the parent) for p leaves: the
  // shares grow with j because earlier leaves meet more later ones.
  static std::int32_t ShareStart(std::int32_t j, std::int32_t n, std::int32_t p);

 private:
  void Finish(const Solver::PairBuffers* buffers, std::int32_t parts);

  Solver::ScratchArena& arena_;
  RigidWorld& world_;
  std::int32_t workerCount_ = 0;
  ChildThread* const* children_ = nullptr;
  Base::BaseArray<std::int32_t> leafStarts_;
};

// One worker: its thread, its own scratch and one job per kick.
class ChildThread : public Base::Threading::IRunnable {
 public:
  static constexpr std::size_t kScratchBytes = 256 * 1024;
  static constexpr std::uint32_t kStackBytes = 0x20000;

  ChildThread(RigidWorld& world, std::int32_t index);
  ~ChildThread() override;
  ChildThread(const ChildThread&) = delete;
  ChildThread& operator=(const ChildThread&) = delete;

  // False when the thread or its scratch could not be had.
  bool Start(std::int32_t parameter);
  void Stop();
  bool Running() const { return thread_.Running(); }
  std::int32_t Index() const { return index_; }
  RigidWorld& World() const { return world_; }

  // The leaf range of the next run and where its pairs go.
  void Assign(const RigidDynamics::BroadPhaseNode* nodes, std::int32_t firstLeaf, std::int32_t leafCount,
              const std::uint32_t* masks);
  void Kick() { thread_.Kick(); }
  void WaitIdle() { thread_.WaitIdle(); }
  const Solver::PairBuffers& Buffers() const { return buffers_; }
  void Run() override;

 private:
  RigidWorld& world_;
  std::int32_t index_;
  Base::Threading::Win32Thread thread_;
  unsigned char* scratch_ = nullptr;
  Solver::PairBuffers buffers_{};
  const BroadPhaseNode* nodes_ = nullptr;
  std::int32_t firstLeaf_ = -1;
  std::int32_t leafCount_ = 0;
  const std::uint32_t* masks_ = nullptr;
};

}  // namespace YORB::Ulka::Engine::Dramo::RigidDynamics
