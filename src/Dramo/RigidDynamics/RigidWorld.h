#pragma once

#include <cstdint>

#include "src/Dramo/Base/PhysicsCriticalSection.h"
#include "src/Dramo/RigidDynamics/BroadPhaseTree.h"
#include "src/Dramo/RigidDynamics/ContactList.h"
#include "src/Dramo/RigidDynamics/QueryRecords.h"
#include "src/Dramo/RigidDynamics/Records.h"
#include "src/Dramo/RigidDynamics/SlotPool.h"

// The world behind a physics scene: the three slot pools, the body and shape
// lists, the world lock, the contact block pool and the broad-phase tree, the
// pair and event lists, the fixed-step loop's clock, the queued queries and
// their log. The solving and the queries run in the world's solver (its
// parent thread), which the library above this folder provides.

namespace YORB::Ulka::Engine::Dramo::RigidDynamics {

class PhysicsScene;
class RigidBody;
class RigidWorld;
class Shape;

// The world's parent thread as the world drives it: one frame of simulation,
// the queries that need the detectors, and the end of its child threads.
class IWorldSolver {
 public:
  virtual ~IWorldSolver() = default;
  // One frame: the elapsed time cut into fixed sub-steps (ParentThread::Run).
  virtual void Run() = 0;
  virtual void RaycastNearest(RaycastHit& result, const RaycastInput& query, std::uint32_t flags) = 0;
  virtual std::uint16_t RaycastAll(RaycastHit* hits, std::uint16_t maxHits, const RaycastInput& query,
                                   std::uint32_t flags) = 0;
  virtual void Sweep(RaycastHit& result, const SphereCastInput& query, std::uint32_t flags) = 0;
  // The contacts of the body moved by the displacement (under the world lock).
  virtual void CollideBody(ContactList& out, const RigidBody& body, const Vector& displacement,
                           std::uint32_t groupBits, const AttributeFilter* filter) = 0;
  // Drains and ends the child threads.
  virtual void StopChildren() = 0;
};

// Builds the parent thread (and its children) of an initialising world.
using WorldSolverFactory = IWorldSolver* (*)(RigidWorld& world, std::int32_t childThreadCount);

// The statistics a world keeps while timing is on.
struct WorldStatistics {
  std::uint64_t lastStepMicroseconds;
  std::uint64_t longestStepMicroseconds;
  std::int32_t lastSubSteps;
  float lastConsumedSeconds;
  std::uint64_t lastWaitMicroseconds;
  std::uint32_t queries;
};

// The stage times of the last sub-step in microseconds, kept while the
// world's timing flag is set; the parallel path also keeps the leaf count,
// the time the parameters took to reach the workers and the time of the
// overlap filter with its events.
struct StepProfile {
  std::uint64_t bodyMatrixMicroseconds;
  std::uint64_t shapeMicroseconds;
  std::uint64_t treeMicroseconds;
  std::uint64_t broadPhaseMicroseconds;
  std::uint64_t subStepMicroseconds;
  std::uint64_t longestSubStepMicroseconds;
  std::int32_t leafCount;
  std::uint64_t parameterMicroseconds;
  std::uint64_t filterMicroseconds;
};

class RigidWorld {
 public:
  static constexpr std::size_t kPoolCapacity = 512;

  // Called with a body index whose state is being given back, under the
  // world lock, so that pair and contact entries naming it can be dropped.
  using BodyReleaseHook = void (*)(void* context, std::int32_t bodyIndex);

  static constexpr std::int32_t kGroupCount = 32;
  static constexpr std::int32_t kChildStartBase = 850;
  static constexpr std::size_t kPairReserve = 1024;
  static constexpr float kDefaultSubStep = 1.0f / 60.0f;
  static constexpr float kDefaultGravityY = -9.80665f;
  static constexpr float kDefaultBound = 100000.0f;
  static constexpr std::uint32_t kOptionQueryLog = 0x80;
  static constexpr std::uint32_t kDefaultOptions = 1;

  // The body-pair lists (per sub-step buffer) and the event list.
  enum PairList : std::int32_t {
    kBodyPairs0 = 0,
    kBodyPairs1 = 1,
    kEvents = 2,
    kWordPairs0 = 3,
    kWordPairs1 = 4
  };

  // One entry of the 12-byte pair lists.
  struct WordPair {
    std::int32_t bodyA;
    std::int32_t bodyB;
    std::uint32_t word;
  };
  struct BodyPairEntry {
    std::int32_t bodyA;
    std::int32_t bodyB;
  };

  // One logged query: its header, its kind and its hits.
  struct QueryLogRecord {
    QueryHeader header;
    QueryKind kind;
    Base::BaseArray<RaycastHit> hits;
  };

  explicit RigidWorld(PhysicsScene* scene = nullptr);
  // Stops the world and destroys every remaining body (and so every shape).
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
  std::int32_t TakeBodyState();
  // Drops the entries naming the body, clears its flags and frees the slot.
  void ReleaseBodyState(std::int32_t index);
  // A world state and a record slot with the same index, -1 when none.
  std::int32_t TakeShapeRecord();
  // Record flags 0 and both slots freed.
  void ReleaseShapeRecord(std::int32_t index);
  void SetBodyReleaseHook(BodyReleaseHook hook, void* context);

  // The per-step passes: body matrices, shape world states, tree rebuild.
  void UpdateDerivedData();

  // --- The frame loop -------------------------------------------------------
  // Defaults, group masks, the solver with its child threads. Without a
  // factory the world steps nothing and answers no query.
  void Initialize(std::int32_t childThreadCount, WorldSolverFactory factory);
  // Completes the outstanding step, then runs one frame of seconds when any
  // body or shape slot was ever taken.
  void Step(float seconds);
  // Completes the outstanding step and delivers its events, range moves and
  // query logs on this thread, under the lock.
  void Sync();
  // Threads, bodies, shapes and mesh holders go; not initialised.
  void Stop();
  bool IsInitialized() const { return initialised_ != 0; }
  bool IsIdle() const { return idle_ != 0; }

  PhysicsScene* GetScene() const { return scene_; }
  IWorldSolver* GetSolver() const { return solver_; }
  std::int32_t ChildThreadCount() const { return childThreadCount_; }

  float StepTime() const { return stepTime_; }
  float SubStep() const { return subStep_; }
  void SetSubStep(float seconds) { subStep_ = seconds; }
  float Leftover() const { return leftover_; }
  void SetLeftover(float seconds) { leftover_ = seconds; }
  Vector& Gravity() { return gravity_; }
  const Vector& BoundsMin() const { return boundsMin_; }
  const Vector& BoundsMax() const { return boundsMax_; }
  std::uint32_t* GroupMasks() { return groupMasks_; }
  const std::uint32_t* GroupMasks() const { return groupMasks_; }
  bool Timing() const { return timing_ != 0; }
  void SetTiming(bool on) { timing_ = on ? 1 : 0; }
  WorldStatistics& Statistics() { return statistics_; }
  StepProfile& Profile() { return profile_; }
  std::uint32_t& Options() { return options_; }
  std::int32_t SubStepBuffer() const { return subStepBuffer_; }
  void FlipSubStepBuffer() { subStepBuffer_ = 1 - subStepBuffer_; }
  std::int32_t StepBuffer() const { return stepBuffer_; }
  void FlipStepBuffer() { stepBuffer_ = 1 - stepBuffer_; }

  Base::BaseArray<BodyPairEntry>& BodyPairs(std::int32_t buffer) { return bodyPairs_[buffer & 1]; }
  Base::BaseArray<WordPair>& WordPairs(std::int32_t buffer) { return wordPairs_[buffer & 1]; }
  Base::BaseArray<WordPair>& SolverPairs() { return solverPairs_; }
  Base::BaseArray<CollisionEvent>& Events() { return events_; }

  // Queues a batch of ray queries for the end of the next step (the caller
  // keeps the records and their hit arrays until the sync after it).
  bool QueueQueries(QueuedRaycast* records, std::int32_t count);
  Base::BaseArray<QueryBatch>& QueryList(std::int32_t index) { return queryLists_[index & 1]; }

  void AppendQueryLog(const RaycastInput& query, QueryKind kind, const RaycastHit* hits, std::int32_t count);
  const Base::BaseArray<QueryLogRecord*>& QueryLog() const { return queryLog_; }
  void ClearQueryLog();

  // Mesh holders the world owns and deletes at its stop.
  bool AdoptMeshHolder(MeshHolder* holder);
  std::int32_t MeshHolderCount() const { return static_cast<std::int32_t>(meshHolders_.Size()); }

  // Queues a move for the body's trigger range (delivered at the next sync).
  void QueueRangeMove(RigidBody& body, const Vector& start, const Vector& end);

  // Queries (the solver runs the detectors): see PhysicsScene.
  void Raycast(RaycastHit& result, const Vector& origin, const Vector& direction, std::uint32_t groupMask,
               float maxDistance, std::uint32_t flags, const AttributeFilter* filter);
  void RaycastNearest(RaycastHit& result, const RaycastInput& query, std::uint32_t flags);
  std::uint16_t RaycastAll(RaycastHit* hits, std::uint16_t maxHits, const RaycastInput& query,
                           std::uint32_t flags);
  void Sweep(RaycastHit& result, const SphereCastInput& query, std::uint32_t flags);
  // RigidBody::TestMove's query: out holds the new chain (released first).
  void CollideBody(ContactList& out, const RigidBody& body, const Vector& displacement,
                   std::uint32_t groupBits, const AttributeFilter* filter);

  // The body and shape of the indices a detector answered.
  void ResolveHit(RaycastHit& hit);

 private:
  void DeliverEvents();
  void DeliverRangeMoves();
  void DestroyContents();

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

  std::uint8_t initialised_ = 0;
  std::uint8_t idle_ = 1;
  float stepTime_ = kDefaultSubStep;
  Vector gravity_{0.0f, kDefaultGravityY, 0.0f, 0.0f};
  Vector boundsMin_{-kDefaultBound, -kDefaultBound, -kDefaultBound, 1.0f};
  Vector boundsMax_{kDefaultBound, kDefaultBound, kDefaultBound, 1.0f};
  float subStep_ = kDefaultSubStep;
  float leftover_ = 0.0f;
  PhysicsScene* scene_ = nullptr;
  IWorldSolver* solver_ = nullptr;
  std::int32_t childThreadCount_ = 0;
  std::uint8_t timing_ = 0;
  WorldStatistics statistics_{};
  StepProfile profile_{};
  std::int32_t subStepBuffer_ = 0;
  std::int32_t stepBuffer_ = 0;
  Base::BaseArray<BodyPairEntry> bodyPairs_[2];
  Base::BaseArray<CollisionEvent> events_;
  Base::BaseArray<WordPair> wordPairs_[2];
  Base::BaseArray<WordPair> solverPairs_;
  Base::BaseArray<QueryBatch> queryLists_[2];
  std::uint32_t groupMasks_[kGroupCount] = {};
  Base::BaseArray<MeshHolder*> meshHolders_;
  std::uint32_t options_ = kDefaultOptions;
  Base::BaseArray<QueryLogRecord*> queryLog_;
  Base::BaseArray<RangeMove> rangeMoves_;
};

}  // namespace YORB::Ulka::Engine::Dramo::RigidDynamics
