#include "src/Dramo/World/ParentSolveInstance.h"

#include <algorithm>
#include <new>

#include "platform/Kernel/Sync.h"
#include "src/Dramo/Base/Allocatable.h"
#include "src/Dramo/Base/Messages.h"
#include "src/Dramo/Base/PhysicsGlobals.h"
#include "src/Dramo/RigidDynamics/RigidBody.h"
#include "src/Dramo/RigidDynamics/WorldBounds.h"
#include "src/Dramo/Solver/OverlapFilter.h"
#include "src/Dramo/Solver/PairLists.h"
#include "src/Dramo/World/ChildThreadPool.h"
#include "src/Dramo/World/RaycastDetector.h"

namespace YORB::Ulka::Engine::Dramo::RigidDynamics {
namespace {

constexpr std::uint32_t kSolverQueryExclude = kShapeFlag1;
constexpr std::int32_t kPairKinds = 4;
// The step's lists are reserved in multiples of this many entries.
constexpr std::size_t kStepBufferRounding = 1024;
// Ray-query batches one message carries at most.
constexpr std::int32_t kBatchesPerMessage = 64;
constexpr std::uint32_t kBatchFieldMask = 0xFFFFu;
constexpr std::uint32_t kBatchFieldShift = 16;

static_assert(sizeof(RigidWorld::BodyPairEntry) == sizeof(Solver::BodyPair));

// Carves the four pair buffers of one participant from memory.
Solver::PairBuffers CarveBuffers(void* memory, std::int32_t capacity) {
  auto* pairs = static_cast<Solver::CollisionIndexPair*>(memory);
  Solver::PairBuffers buffers{};
  Solver::IndexPairBuffer* each[kPairKinds] = {&buffers.primitive, &buffers.convex, &buffers.concave,
                                               &buffers.overlap};
  for (std::int32_t k = 0; k < kPairKinds; ++k) *each[k] = {pairs + k * capacity, capacity, capacity};
  return buffers;
}

constexpr std::size_t BufferBytes(std::int32_t capacity) {
  return sizeof(Solver::CollisionIndexPair) * static_cast<std::size_t>(capacity) * kPairKinds;
}

void* OwnerOf(const void* context, std::int32_t body) {
  const auto& world = *static_cast<const RigidWorld*>(context);
  auto& bodies = const_cast<RigidWorld&>(world).Bodies();
  return bodies.IsUsed(body) ? bodies[body].owner : nullptr;
}

bool PushEvent(void* context, const Solver::ContactEvent& event) {
  auto& events = *static_cast<Base::BaseArray<CollisionEvent>*>(context);
  return events.PushBack(CollisionEvent{static_cast<RigidBody*>(event.ownerA),
                                        static_cast<RigidBody*>(event.ownerB),
                                        static_cast<std::uint32_t>(event.kind)});
}

// Times the stages of a sub-step while the world's timing flag is set.
class StageClock {
 public:
  explicit StageClock(bool on) : on_(on), start_(on ? GetPhysicsMicroseconds() : 0), mark_(start_) {}
  // The time since the previous lap into field.
  void Lap(std::uint64_t& field) {
    if (!on_) return;
    const std::int64_t now = GetPhysicsMicroseconds();
    field = Between(mark_, now);
    mark_ = now;
  }
  // The whole sub-step and its running maximum.
  void Finish(StepProfile& profile) const {
    if (!on_) return;
    profile.subStepMicroseconds = Between(start_, GetPhysicsMicroseconds());
    if (profile.subStepMicroseconds > profile.longestSubStepMicroseconds)
      profile.longestSubStepMicroseconds = profile.subStepMicroseconds;
  }

 private:
  static std::uint64_t Between(std::int64_t from, std::int64_t to) {
    return to > from ? static_cast<std::uint64_t>(to - from) : 0;
  }
  bool on_;
  std::int64_t start_;
  std::int64_t mark_;
};

}  // namespace

ParentSolveInstance::ParentSolveInstance(Solver::ScratchArena& arena, RigidWorld& world)
    : SolveInstance(arena, -1, nullptr, nullptr),
      world_(world),
      allHandled_(Platform::CreateSemaphore(0, 1)) {
  for (std::int32_t i = 0; i < kCellCount; ++i) cellPointers_[i] = &cells_[i].value;
  Port().Attach(PendingCell(), allHandled_);
}

ParentSolveInstance::~ParentSolveInstance() {
  if (allHandled_ != nullptr) Platform::CloseHandle(allHandled_);
}

void ParentSolveInstance::SetWorkerCount(std::int32_t workers, ChildThreadPool* pool) {
  const std::int32_t available = pool == nullptr ? 0 : pool->Count();
  workerCount_ = workers < 0 || allHandled_ == nullptr ? 0 : (workers > available ? available : workers);
  pool_ = workerCount_ == 0 ? nullptr : pool;
  for (std::int32_t i = 0; i < kMaxWorkers; ++i) {
    ChildThread* worker = i < workerCount_ ? pool_->At(i) : nullptr;
    Port().Connect(i, worker != nullptr && worker->Instance() != nullptr ? &worker->Queue() : nullptr);
    if (worker == nullptr || worker->Instance() == nullptr) continue;
    // The last message a worker handles in a wave wakes this thread.
    worker->Instance()->Port().Attach(PendingCell(), allHandled_);
    worker->Instance()->SetWorkerCount(workerCount_);
    worker->Instance()->SetMeshReader(meshes_);
  }
}

void ParentSolveInstance::SetMeshReader(const ICollisionMeshReader* reader) {
  meshes_ = reader;
  for (std::int32_t i = 0; i < workerCount_; ++i)
    if (ChildThread* worker = Worker(i)) worker->SetMeshReader(reader);
}

ChildThread* ParentSolveInstance::Worker(std::int32_t i) const {
  return pool_ == nullptr ? nullptr : pool_->At(i);
}

bool ParentSolveInstance::WorkersRunning() const {
  if (workerCount_ == 0 || pool_ == nullptr) return false;
  for (std::int32_t i = 0; i < workerCount_; ++i) {
    const ChildThread* worker = Worker(i);
    if (worker == nullptr || !worker->Running() || worker->Instance() == nullptr) return false;
  }
  return true;
}

void ParentSolveInstance::FillParameters(float seconds, bool parallel) {
  Detail::SolveParameters& p = MutableParameters();
  p = Detail::SolveParameters{};
  p.gravity = world_.Gravity();
  p.boundsMin = world_.BoundsMin();
  p.boundsMax = world_.BoundsMax();
  const std::int32_t bodies = world_.Bodies().SlotCount();
  const std::int32_t shapes = world_.ShapeRecords().SlotCount();
  p.bodies = bodies > 0 ? world_.Bodies().Items() : nullptr;
  p.shapes = shapes > 0 ? world_.ShapeRecords().Items() : nullptr;
  p.worldStates = shapes > 0 ? world_.WorldStates().Items() : nullptr;
  p.bodyCount = p.bodies != nullptr ? bodies : 0;
  p.shapeCount = p.shapes != nullptr ? shapes : 0;
  p.treeNodes = world_.Tree().Nodes();
  p.firstLeaf = world_.Tree().FirstLeafIndex();
  p.groupMasks = world_.GroupMasks();
  p.queries = &world_.QueryList(1 - world_.StepBuffer());
  p.seconds = seconds;
  p.primitivePairs.count = Cell(kPrimitiveCell);
  p.convexPairs.count = Cell(kConvexCell);
  p.concavePairs.count = Cell(kConcaveCell);
  p.overlapPairs.count = Cell(kOverlapCell);
  if (parallel && workerCount_ > 0) {
    p.contactCount = Cell(kStepCell);
    p.contactsPerWorker = kContactCapacity / workerCount_;
  }
}

void ParentSolveInstance::BroadcastParameters() {
  for (std::int32_t i = 0; i < workerCount_; ++i)
    if (ChildThread* worker = Worker(i); worker != nullptr && worker->Instance() != nullptr)
      worker->Instance()->CopyParameters(Parameters());
}

std::int32_t ParentSolveInstance::ShareStart(std::int32_t j, std::int32_t n, std::int32_t p) {
  if (j <= 0) return 0;
  if (j >= n) return p;
  // Participant j - 1 ends where participant j starts.
  const std::int64_t num = static_cast<std::int64_t>(j) * (j + 1) * p;
  const std::int64_t den = static_cast<std::int64_t>(n) * (n + 1);
  return static_cast<std::int32_t>(num / den);
}

void ParentSolveInstance::ClearContactEvents(float) {
  world_.Events().Clear();
}

void ParentSolveInstance::PrepareStepBuffers() {
  const auto slots = static_cast<std::size_t>(std::max(world_.Bodies().SlotCount(), 0));
  const std::size_t n = (slots + kStepBufferRounding - 1) / kStepBufferRounding * kStepBufferRounding;
  const std::int32_t current = world_.SubStepBuffer();
  // A reservation that fails is not fatal: the lists grow (or report) later.
  world_.BodyPairs(current).Reserve(n);
  world_.BodyPairs(1 - current).Reserve(n);
  world_.Events().Reserve(n);
  world_.BodyPairs(current).Clear();
}

void ParentSolveInstance::SolveStep(float seconds) {
  StepProfile& profile = world_.Profile();
  StageClock clock(world_.Timing());
  PrepareStepBuffers();
  FillParameters(seconds, false);
  const std::int32_t bodies = world_.Bodies().SlotCount();
  const std::int32_t shapes = world_.ShapeRecords().SlotCount();
  UpdateBodyMatrices(world_.Bodies().Items(), bodies);
  clock.Lap(profile.bodyMatrixMicroseconds);
  UpdateShapes(world_.ShapeRecords().Items(), world_.WorldStates().Items(), shapes, world_.Bodies().Items());
  clock.Lap(profile.shapeMicroseconds);
  RebuildShapeTree(world_.Tree(), world_.ShapeRecords().Items(), world_.WorldStates().Items(), shapes);
  clock.Lap(profile.treeMicroseconds);
  const BroadPhaseTree& tree = world_.Tree();
  void* memory = Arena().Allocate(BufferBytes(kPairCapacity) / Solver::ScratchArena::kUnit);
  if (memory == nullptr) return;
  Solver::PairBuffers buffers = CarveBuffers(memory, kPairCapacity);
  Solver::BroadCollisionDetector::SolveAABB(tree.Nodes(), tree.FirstLeafIndex(), tree.LeafCount(), buffers,
                                            world_.GroupMasks());
  clock.Lap(profile.broadPhaseMicroseconds);
  Finish(&buffers, 1);
  Arena().Release(memory);
  clock.Finish(profile);
}

void ParentSolveInstance::SolveStepParallel(float seconds) {
  if (!WorkersRunning()) {
    SolveStep(seconds);
    return;
  }
  StepProfile& profile = world_.Profile();
  StageClock clock(world_.Timing());
  PrepareStepBuffers();
  Solver::MessagePort& port = Port();
  port.WaitAll();
  Cell(kStepCell)->store(0, std::memory_order_relaxed);
  // The workers read the record arrays through their copy of the
  // parameters, so they get it before the first wave (the arrays may have
  // moved since the last step) and again with the pair counters.
  FillParameters(seconds, true);
  BroadcastParameters();
  // Body matrices, then the shapes that read them, in shares on the workers;
  // the tree on this thread.
  PostRanges(kMessageBodyMatrices, Parameters().bodyCount);
  clock.Lap(profile.bodyMatrixMicroseconds);
  const std::int32_t shapes = Parameters().shapeCount;
  PostRanges(kMessageShapes, shapes);
  clock.Lap(profile.shapeMicroseconds);
  RebuildShapeTree(world_.Tree(), world_.ShapeRecords().Items(), world_.WorldStates().Items(),
                   world_.ShapeRecords().SlotCount());
  clock.Lap(profile.treeMicroseconds);
  const BroadPhaseTree& tree = world_.Tree();
  const std::int32_t leaves = tree.LeafCount();
  const std::int32_t parts = workerCount_ + 1;
  for (std::int32_t c = kPrimitiveCell; c <= kOverlapCell; ++c) Cell(c)->store(0, std::memory_order_relaxed);
  FillParameters(seconds, true);
  BroadcastParameters();
  if (world_.Timing()) profile.leafCount = leaves;
  clock.Lap(profile.parameterMicroseconds);
  // The leaf list in walking order, so that each share starts where it must.
  if (!leafStarts_.Resize(static_cast<std::size_t>(leaves) + 1)) {
    SolveStep(seconds);
    return;
  }
  std::int32_t at = tree.FirstLeafIndex();
  for (std::int32_t i = 0; i < leaves; ++i) {
    leafStarts_[static_cast<std::size_t>(i)] = at;
    at = at >= 0 ? tree.Nodes()[at].nextLeaf : -1;
  }
  auto startOf = [&](std::int32_t j) {
    const std::int32_t s = ShareStart(j, parts, leaves);
    return s < leaves ? leafStarts_[static_cast<std::size_t>(s)] : -1;
  };
  // Each worker's buffers are emptied by its message; a worker whose share is
  // empty gets none, so its buffers are read as empty below.
  bool posted[kMaxWorkers] = {};
  for (std::int32_t i = 0; i < workerCount_; ++i) {
    const std::int32_t j = i + 1;
    const std::int32_t count = ShareStart(j + 1, parts, leaves) - ShareStart(j, parts, leaves);
    const std::int32_t first = startOf(j);
    if (count <= 0 || first < 0) continue;
    posted[i] = port.Post(i, Solver::SolveMessage{kMessageBroadPhase, 0, static_cast<std::uint32_t>(first),
                                                  static_cast<std::uint32_t>(count), 0});
  }
  void* memory = Arena().Allocate(BufferBytes(kPairCapacity) / Solver::ScratchArena::kUnit);
  Solver::PairBuffers own{};
  if (memory != nullptr) {
    own = CarveBuffers(memory, kPairCapacity);
    Solver::BroadCollisionDetector::SolveAABB(tree.Nodes(), startOf(0), ShareStart(1, parts, leaves), own,
                                              world_.GroupMasks());
  }
  port.WaitAll();
  clock.Lap(profile.broadPhaseMicroseconds);
  Solver::PairBuffers all[ParentSolveInstance::kMaxWorkers + 1] = {};
  all[0] = own;
  for (std::int32_t i = 0; i < workerCount_; ++i)
    if (posted[i]) all[i + 1] = Worker(i)->Buffers();
  CheckOverflows(all, parts);
  Finish(all, parts);
  clock.Lap(profile.filterMicroseconds);
  if (memory != nullptr) Arena().Release(memory);
  clock.Finish(profile);
}

void ParentSolveInstance::CheckOverflows(const Solver::PairBuffers* buffers, std::int32_t parts) {
  // The pair counts of every participant, with what did not fit, in the
  // shared cells; each kind that lost pairs is reported.
  static const char* const kMessages[kPairKinds] = {
      "Primitive Collision Index Pair overflow!!", "Convex Collision Index Pair overflow!!",
      "Concave Collision Index Pair overflow!!", "Overlap Collision Index Pair overflow!!"};
  for (std::int32_t k = 0; k < kPairKinds; ++k) {
    std::int32_t made = 0;
    std::int32_t lost = 0;
    for (std::int32_t j = 0; j < parts; ++j) {
      const Solver::IndexPairBuffer* each[kPairKinds] = {&buffers[j].primitive, &buffers[j].convex,
                                                         &buffers[j].concave, &buffers[j].overlap};
      made += each[k]->Count() + each[k]->Lost();
      lost += each[k]->Lost();
    }
    Cell(kPrimitiveCell + k)->store(made, std::memory_order_relaxed);
    if (lost > 0) Base::Misc::ReportError("%s\n", kMessages[k]);
  }
}

void ParentSolveInstance::PostRanges(std::uint16_t kind, std::int32_t n) {
  for (std::int32_t i = 0; i < workerCount_; ++i) {
    const auto first = static_cast<std::int32_t>(static_cast<std::int64_t>(i) * n / workerCount_);
    const auto end = static_cast<std::int32_t>(static_cast<std::int64_t>(i + 1) * n / workerCount_);
    if (end > first)
      Port().Post(i, Solver::SolveMessage{kind, 0, static_cast<std::uint32_t>(first),
                                          static_cast<std::uint32_t>(end - first), 0});
  }
  Port().WaitAll();
}

void ParentSolveInstance::Finish(const Solver::PairBuffers* buffers, std::int32_t parts) {
  // The overlap candidates of every participant, in leaf order.
  std::int32_t total = 0;
  for (std::int32_t j = 0; j < parts; ++j) total += buffers[j].overlap.Count();
  const std::int32_t current = world_.SubStepBuffer();
  Base::BaseArray<RigidWorld::BodyPairEntry>& now = world_.BodyPairs(current);
  const Base::BaseArray<RigidWorld::BodyPairEntry>& before = world_.BodyPairs(1 - current);
  if (!now.Resize(static_cast<std::size_t>(total))) {
    Base::Misc::ReportError("ParentSolveInstance: no memory for %d overlap pairs\n", total);
    now.Clear();
    return;
  }
  std::int32_t kept = 0;
  Solver::CollisionIndexPair* gathered = nullptr;
  void* memory = nullptr;
  if (parts == 1) {
    gathered = buffers[0].overlap.pairs;
  } else if (total > 0) {
    memory = Arena().Allocate((sizeof(Solver::CollisionIndexPair) * static_cast<std::size_t>(total) +
                               Solver::ScratchArena::kUnit - 1) /
                              Solver::ScratchArena::kUnit);
    gathered = static_cast<Solver::CollisionIndexPair*>(memory);
    std::int32_t n = 0;
    for (std::int32_t j = 0; gathered != nullptr && j < parts; ++j)
      for (std::int32_t i = 0; i < buffers[j].overlap.Count(); ++i)
        gathered[n++] = buffers[j].overlap.pairs[i];
  }
  if (gathered != nullptr && total > 0) {
    kept = Solver::FilterOverlapPairs(world_.ShapeRecords().Items(), world_.WorldStates().Items(), gathered,
                                      total, reinterpret_cast<Solver::BodyPair*>(now.Begin()), total);
  }
  if (memory != nullptr) Arena().Release(memory);
  now.Resize(static_cast<std::size_t>(kept));
  const std::int32_t refused = Solver::MergeContactEvents(
      reinterpret_cast<const Solver::BodyPair*>(now.Begin()), kept,
      reinterpret_cast<const Solver::BodyPair*>(before.Begin()), static_cast<std::int32_t>(before.Size()),
      &OwnerOf, &world_, &PushEvent, &world_.Events());
  if (refused > 0) Base::Misc::ReportError("ParentSolveInstance: %d collision events were lost\n", refused);
}

void ParentSolveInstance::RunQueries(float) {
  Base::BaseArray<QueryBatch>& list = world_.QueryList(1 - world_.StepBuffer());
  for (std::size_t b = 0; b < list.Size(); ++b) {
    for (std::int32_t q = 0; q < list[b].count; ++q) {
      QueuedRaycast& record = list[b].records[q];
      record.hitCount = world_.RaycastAll(record.hits, record.maxHits, record.input, kSolverQueryExclude);
    }
  }
}

void ParentSolveInstance::RunQueriesParallel(float totalSeconds) {
  Base::BaseArray<QueryBatch>& list = world_.QueryList(1 - world_.StepBuffer());
  const auto groups = static_cast<std::int32_t>(list.Size());
  // The message carries the first batch in 16 bits; the query log is kept in
  // query order, so logged queries run here.
  if (!WorkersRunning() || groups > static_cast<std::int32_t>(kBatchFieldMask) ||
      (world_.Options() & RigidWorld::kOptionQueryLog) != 0) {
    RunQueries(totalSeconds);
    return;
  }
  Solver::MessagePort& port = Port();
  port.WaitAll();
  FillParameters(totalSeconds, false);
  BroadcastParameters();
  const auto firstLeaf = static_cast<std::uint32_t>(world_.Tree().FirstLeafIndex());
  std::int32_t next = 0;
  while (next < groups) {
    for (std::int32_t i = 0; i < workerCount_ && next < groups; ++i) {
      std::int32_t l = (groups - next) / workerCount_;
      l = l < 1 ? 1 : (l > kBatchesPerMessage ? kBatchesPerMessage : l);
      if (l > groups - next) l = groups - next;
      const std::uint32_t a =
          static_cast<std::uint32_t>(l) | (static_cast<std::uint32_t>(next) << kBatchFieldShift);
      if (!port.Post(i, Solver::SolveMessage{kMessageRayQueries, 0, a, firstLeaf, 0})) {
        port.WaitAll();
        RunQueries(totalSeconds);
        return;
      }
      next += l;
    }
    port.WaitAll();
  }
}

ChildThread::ChildThread(RigidWorld& world, std::int32_t index)
    : world_(world), arena_(nullptr, 0), index_(index) {
  // The scratch is zero-filled once; the arena and the instance live on it.
  if (scratch_.Resize(kScratchBytes, 0)) {
    arena_ = Solver::ScratchArena(scratch_.Begin(), kScratchBytes);
    instance_ = new Detail::ChildSolveInstance(arena_, world, index);
    if (instance_ != nullptr && !instance_->Valid()) {
      delete instance_;
      instance_ = nullptr;
    }
  }
}

ChildThread::~ChildThread() {
  Stop();
  delete instance_;
  instance_ = nullptr;
  scratch_.Release();
}

bool ChildThread::Start(std::int32_t threadIndex) {
  if (instance_ == nullptr || !instance_->Port().Queue().Valid()) return false;
  instance_->ClearQuit();
  return thread_.Start(threadIndex, kStackBytes, this, "Dramo");
}

void ChildThread::Stop(Solver::MessagePort* parent) {
  if (!thread_.Running()) return;
  if (instance_ != nullptr && kicked_ && !instance_->QuitRequested()) {
    const Solver::SolveMessage quit{kMessageQuit, 0, 0, 0, 0};
    if (parent != nullptr && parent->Post(index_, quit)) {
      parent->WaitAll();
    } else {
      // No parent waits for this worker any more: the message goes straight
      // into its own queue so that it leaves its loop.
      instance_->Port().PostToSelf(quit);
    }
  }
  thread_.WaitIdle();
  thread_.Stop();
  kicked_ = false;
}

void ChildThread::Kick() {
  kicked_ = true;
  thread_.Kick();
}

void ChildThread::Run() {
  if (instance_ != nullptr) instance_->RunLoop();
}

}  // namespace YORB::Ulka::Engine::Dramo::RigidDynamics
