#include "src/Dramo/World/ParentSolveInstance.h"

#include <algorithm>
#include <new>

#include "platform/Kernel/Sync.h"
#include "src/Dramo/Base/Allocatable.h"
#include "src/Dramo/Base/Messages.h"
#include "src/Dramo/RigidDynamics/RigidBody.h"
#include "src/Dramo/RigidDynamics/WorldBounds.h"
#include "src/Dramo/Solver/OverlapFilter.h"
#include "src/Dramo/Solver/PairLists.h"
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

}  // namespace

ParentSolveInstance::ParentSolveInstance(Solver::ScratchArena& arena, RigidWorld& world)
    : arena_(arena),
      world_(world),
      allHandled_(Platform::CreateSemaphore(0, 1)),
      port_(-1, this, nullptr, &pending_.value, allHandled_) {}

ParentSolveInstance::~ParentSolveInstance() {
  if (allHandled_ != nullptr) Platform::CloseHandle(allHandled_);
}

void ParentSolveInstance::SetWorkerCount(std::int32_t workers, ChildThread* const* children) {
  workerCount_ = workers < 0 || allHandled_ == nullptr ? 0 : (workers > kMaxWorkers ? kMaxWorkers : workers);
  children_ = workerCount_ == 0 ? nullptr : children;
  for (std::int32_t i = 0; i < kMaxWorkers; ++i)
    port_.Connect(i, i < workerCount_ && children_[i] != nullptr ? &children_[i]->Queue() : nullptr);
}

bool ParentSolveInstance::WorkersRunning() const {
  if (workerCount_ == 0 || children_ == nullptr) return false;
  for (std::int32_t i = 0; i < workerCount_; ++i)
    if (children_[i] == nullptr || !children_[i]->Running()) return false;
  return true;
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

void ParentSolveInstance::SolveStep(float) {
  PrepareStepBuffers();
  world_.UpdateDerivedData();
  const BroadPhaseTree& tree = world_.Tree();
  void* memory = arena_.Allocate(BufferBytes(kPairCapacity) / Solver::ScratchArena::kUnit);
  if (memory == nullptr) return;
  Solver::PairBuffers buffers = CarveBuffers(memory, kPairCapacity);
  Solver::BroadCollisionDetector::SolveAABB(tree.Nodes(), tree.FirstLeafIndex(), tree.LeafCount(), buffers,
                                            world_.GroupMasks());
  Finish(&buffers, 1);
  arena_.Release(memory);
}

void ParentSolveInstance::SolveStepParallel(float seconds) {
  if (!WorkersRunning()) {
    SolveStep(seconds);
    return;
  }
  PrepareStepBuffers();
  port_.WaitAll();
  // Body matrices, then the shapes that read them, in shares on the workers;
  // the tree on this thread.
  PostRanges(kMessageBodyMatrices, world_.Bodies().SlotCount());
  const std::int32_t shapes = world_.ShapeRecords().SlotCount();
  PostRanges(kMessageShapes, shapes);
  RebuildShapeTree(world_.Tree(), world_.ShapeRecords().Items(), world_.WorldStates().Items(), shapes);
  const BroadPhaseTree& tree = world_.Tree();
  const std::int32_t leaves = tree.LeafCount();
  const std::int32_t parts = workerCount_ + 1;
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
    posted[i] = port_.Post(i, Solver::SolveMessage{kMessageBroadPhase, 0, static_cast<std::uint32_t>(first),
                                                   static_cast<std::uint32_t>(count), 0});
  }
  void* memory = arena_.Allocate(BufferBytes(kPairCapacity) / Solver::ScratchArena::kUnit);
  Solver::PairBuffers own{};
  if (memory != nullptr) {
    own = CarveBuffers(memory, kPairCapacity);
    Solver::BroadCollisionDetector::SolveAABB(tree.Nodes(), startOf(0), ShareStart(1, parts, leaves), own,
                                              world_.GroupMasks());
  }
  port_.WaitAll();
  Solver::PairBuffers all[ParentSolveInstance::kMaxWorkers + 1] = {};
  all[0] = own;
  for (std::int32_t i = 0; i < workerCount_; ++i)
    if (posted[i]) all[i + 1] = children_[i]->Buffers();
  Finish(all, parts);
  if (memory != nullptr) arena_.Release(memory);
}

void ParentSolveInstance::PostRanges(std::uint16_t kind, std::int32_t n) {
  for (std::int32_t i = 0; i < workerCount_; ++i) {
    const auto first = static_cast<std::int32_t>(static_cast<std::int64_t>(i) * n / workerCount_);
    const auto end = static_cast<std::int32_t>(static_cast<std::int64_t>(i + 1) * n / workerCount_);
    if (end > first)
      port_.Post(i, Solver::SolveMessage{kind, 0, static_cast<std::uint32_t>(first),
                                         static_cast<std::uint32_t>(end - first), 0});
  }
  port_.WaitAll();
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
    memory = arena_.Allocate((sizeof(Solver::CollisionIndexPair) * static_cast<std::size_t>(total) +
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
  if (memory != nullptr) arena_.Release(memory);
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
  port_.WaitAll();
  for (std::int32_t i = 0; i < workerCount_; ++i) children_[i]->SetMeshReader(meshes_);
  const auto firstLeaf = static_cast<std::uint32_t>(world_.Tree().FirstLeafIndex());
  std::int32_t next = 0;
  while (next < groups) {
    for (std::int32_t i = 0; i < workerCount_ && next < groups; ++i) {
      std::int32_t l = (groups - next) / workerCount_;
      l = l < 1 ? 1 : (l > kBatchesPerMessage ? kBatchesPerMessage : l);
      if (l > groups - next) l = groups - next;
      const std::uint32_t a =
          static_cast<std::uint32_t>(l) | (static_cast<std::uint32_t>(next) << kBatchFieldShift);
      if (!port_.Post(i, Solver::SolveMessage{kMessageRayQueries, 0, a, firstLeaf, 0})) {
        port_.WaitAll();
        RunQueries(totalSeconds);
        return;
      }
      next += l;
    }
    port_.WaitAll();
  }
}

// Indexed by message kind; kinds without an entry are consumed and count as
// handled.
const Solver::MessageHandler ChildThread::kHandlers[Solver::kMessageKinds] = {
    nullptr,                       // 0
    &ChildThread::OnQuit,          // 1
    nullptr,                       // 2
    nullptr,                       // 3
    &ChildThread::OnBodyMatrices,  // 4
    &ChildThread::OnShapes,        // 5
    nullptr,                       // 6
    &ChildThread::OnBroadPhase,    // 7
    nullptr,                       // 8
    nullptr,                       // 9
    nullptr,                       // 10
    nullptr,                       // 11
    nullptr,                       // 12
    nullptr,                       // 13
    nullptr,                       // 14
    nullptr,                       // 15
    nullptr,                       // 16
    &ChildThread::OnRayQueries,    // 17
};

ChildThread::ChildThread(RigidWorld& world, std::int32_t index, std::atomic<std::int32_t>* pending,
                         Platform::HANDLE allHandled)
    : world_(world),
      index_(index),
      scratch_(static_cast<unsigned char*>(Base::Memory::PhysicsNew(kScratchBytes))),
      queryArena_(scratch_ == nullptr ? nullptr : scratch_ + BufferBytes(ParentSolveInstance::kPairCapacity),
                  scratch_ == nullptr ? 0 : kQueryScratchBytes),
      queryStack_(queryArena_),
      port_(index, this, kHandlers, pending, allHandled) {
  if (scratch_ != nullptr) buffers_ = CarveBuffers(scratch_, ParentSolveInstance::kPairCapacity);
}

static_assert(BufferBytes(ParentSolveInstance::kPairCapacity) + ChildThread::kQueryScratchBytes <=
              ChildThread::kScratchBytes);

ChildThread::~ChildThread() {
  Stop();
  Base::Memory::PhysicsDelete(scratch_);
}

bool ChildThread::Start(std::int32_t parameter) {
  if (scratch_ == nullptr || !port_.Queue().Valid()) return false;
  quit_ = false;
  if (!thread_.Start(parameter, kStackBytes, this, "Dramo")) return false;
  thread_.Kick();  // into the message loop
  return true;
}

void ChildThread::Stop(Solver::MessagePort* parent) {
  if (!thread_.Running()) return;
  if (parent != nullptr && parent->Post(index_, Solver::SolveMessage{kMessageQuit, 0, 0, 0, 0})) {
    parent->WaitAll();
    thread_.WaitIdle();
  }
  thread_.Stop();
}

void ChildThread::Run() {
  while (!quit_) port_.DispatchOne();
}

void ChildThread::OnQuit(void* self, const Solver::SolveMessage&) {
  static_cast<ChildThread*>(self)->quit_ = true;
}

void ChildThread::OnBodyMatrices(void* self, const Solver::SolveMessage& message) {
  RigidWorld& world = static_cast<ChildThread*>(self)->world_;
  const std::int64_t end = std::int64_t{message.a} + message.b;
  if (end > world.Bodies().SlotCount()) return;
  UpdateBodyMatrices(world.Bodies().Items() + message.a, static_cast<std::int32_t>(message.b));
}

void ChildThread::OnShapes(void* self, const Solver::SolveMessage& message) {
  RigidWorld& world = static_cast<ChildThread*>(self)->world_;
  const std::int64_t end = std::int64_t{message.a} + message.b;
  if (end > world.ShapeRecords().SlotCount()) return;
  UpdateShapes(world.ShapeRecords().Items() + message.a, world.WorldStates().Items() + message.a,
               static_cast<std::int32_t>(message.b), world.Bodies().Items());
}

void ChildThread::OnBroadPhase(void* self, const Solver::SolveMessage& message) {
  auto& child = *static_cast<ChildThread*>(self);
  Solver::PairBuffers& buffers = child.buffers_;
  for (Solver::IndexPairBuffer* buffer :
       {&buffers.primitive, &buffers.convex, &buffers.concave, &buffers.overlap})
    buffer->remaining = buffer->capacity;
  const auto first = static_cast<std::int32_t>(message.a);
  const auto count = static_cast<std::int32_t>(message.b);
  const BroadPhaseTree& tree = child.world_.Tree();
  if (first < 0 || count <= 0) return;
  Solver::BroadCollisionDetector::SolveAABB(tree.Nodes(), first, count, buffers, child.world_.GroupMasks());
}

void ChildThread::OnRayQueries(void* self, const Solver::SolveMessage& message) {
  auto& child = *static_cast<ChildThread*>(self);
  RigidWorld& world = child.world_;
  Base::BaseArray<QueryBatch>& list = world.QueryList(1 - world.StepBuffer());
  const std::size_t first = message.a >> kBatchFieldShift;
  const std::size_t end = first + (message.a & kBatchFieldMask);
  for (std::size_t b = first; b < end && b < list.Size(); ++b) {
    for (std::int32_t q = 0; q < list[b].count; ++q) {
      QueuedRaycast& record = list[b].records[q];
      if (record.hits == nullptr || record.maxHits == 0) {
        record.hitCount = 0;
        continue;
      }
      StackMemoryScope scope(child.queryStack_);
      const Detail::RaycastDetector detector(&child.queryStack_, world.ShapeRecords().Items(),
                                             world.WorldStates().Items(), world.Tree(), child.meshes_);
      record.hitCount =
          detector.RaycastShapes(record.hits, record.maxHits, record.input, kSolverQueryExclude);
      for (std::uint16_t i = 0; i < record.hitCount; ++i) world.ResolveHit(record.hits[i]);
    }
  }
}

}  // namespace YORB::Ulka::Engine::Dramo::RigidDynamics
