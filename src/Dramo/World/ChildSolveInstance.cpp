#include "src/Dramo/World/ChildSolveInstance.h"

#include "src/Dramo/RigidDynamics/WorldBounds.h"
#include "src/Dramo/World/MeshCachedDetector.h"
#include "src/Dramo/World/PairContactDetector.h"
#include "src/Dramo/World/RaycastDetector.h"

namespace YORB::Ulka::Engine::Dramo::RigidDynamics::Detail {
namespace {

constexpr std::uint32_t kSolverQueryExclude = kShapeFlag1;
constexpr std::int32_t kPairKinds = 4;
constexpr std::uint32_t kBatchFieldMask = 0xFFFFu;
constexpr std::uint32_t kBatchFieldShift = 16;

// The message's range [a, a + b) when it lies within [0, n).
bool RangeWithin(const Solver::SolveMessage& message, std::int64_t n) {
  return std::int64_t{message.a} + message.b <= n;
}

}  // namespace

ChildSolveInstance::ChildSolveInstance(Solver::ScratchArena& arena, RigidWorld& world, std::int32_t index,
                                       std::atomic<std::int32_t>* pending, Platform::HANDLE allHandled)
    : SolveInstance(arena, index, pending, allHandled), world_(world), stack_(arena) {
  // The pair buffers stay at the bottom of the scratch; the handlers' own
  // blocks come and go above them.
  constexpr std::size_t kPairUnits =
      sizeof(Solver::CollisionIndexPair) * kPairCapacity * kPairKinds / Solver::ScratchArena::kUnit;
  pairMemory_ = arena.Allocate(kPairUnits);
  if (pairMemory_ != nullptr) {
    auto* pairs = static_cast<Solver::CollisionIndexPair*>(pairMemory_);
    Solver::IndexPairBuffer* each[kPairKinds] = {&buffers_.primitive, &buffers_.convex, &buffers_.concave,
                                                 &buffers_.overlap};
    for (std::int32_t k = 0; k < kPairKinds; ++k)
      *each[k] = {pairs + k * kPairCapacity, kPairCapacity, kPairCapacity};
  }
  for (std::uint16_t kind :
       {kMessageQuit, kMessageBodyMatrices, kMessageShapes, kMessageBroadPhase, kMessagePrimitivePairs,
        kMessageConvexPairs, kMessageConcavePairs, kMessageRayQueries})
    Bind(kind);
}

ChildSolveInstance::~ChildSolveInstance() {
  if (pairMemory_ != nullptr) Arena().Release(pairMemory_);
}

void ChildSolveInstance::RunLoop() {
  while (!quit_) Port().DispatchOne();
}

void ChildSolveInstance::Quit(const Solver::SolveMessage&) {
  quit_ = true;
}

void ChildSolveInstance::UpdateBodyRange(const Solver::SolveMessage& message) {
  const SolveParameters& p = Parameters();
  if (p.bodies == nullptr || !RangeWithin(message, p.bodyCount)) return;
  UpdateBodyMatrices(p.bodies + message.a, static_cast<std::int32_t>(message.b));
}

void ChildSolveInstance::UpdateShapeRange(const Solver::SolveMessage& message) {
  const SolveParameters& p = Parameters();
  if (p.shapes == nullptr || p.worldStates == nullptr || !RangeWithin(message, p.shapeCount)) return;
  UpdateShapes(p.shapes + message.a, p.worldStates + message.a, static_cast<std::int32_t>(message.b),
               p.bodies);
}

void ChildSolveInstance::BroadPhaseRange(const Solver::SolveMessage& message) {
  for (Solver::IndexPairBuffer* buffer :
       {&buffers_.primitive, &buffers_.convex, &buffers_.concave, &buffers_.overlap})
    buffer->remaining = buffer->capacity;
  const SolveParameters& p = Parameters();
  const auto first = static_cast<std::int32_t>(message.a);
  const auto count = static_cast<std::int32_t>(message.b);
  if (pairMemory_ == nullptr || p.treeNodes == nullptr || p.groupMasks == nullptr || first < 0 || count <= 0)
    return;
  Solver::BroadCollisionDetector::SolveAABB(p.treeNodes, first, count, buffers_, p.groupMasks);
}

void ChildSolveInstance::CollidePrimitiveRange(const Solver::SolveMessage& message) {
  CollideRange(Parameters().primitivePairs, kMessagePrimitivePairs, message);
}

void ChildSolveInstance::CollideConvexRange(const Solver::SolveMessage& message) {
  CollideRange(Parameters().convexPairs, kMessageConvexPairs, message);
}

void ChildSolveInstance::CollideConcaveRange(const Solver::SolveMessage& message) {
  CollideRange(Parameters().concavePairs, kMessageConcavePairs, message);
}

void ChildSolveInstance::CollideRange(const SharedPairBuffer& list, std::uint16_t kind,
                                      const Solver::SolveMessage& message) {
  const SolveParameters& p = Parameters();
  if (list.pairs == nullptr || list.count == nullptr || p.contacts == nullptr || p.contactCount == nullptr ||
      p.shapes == nullptr || p.worldStates == nullptr)
    return;
  if (!RangeWithin(message, list.count->load(std::memory_order_acquire))) return;
  StackMemoryScope scope(stack_);
  StackMemoryBlock block = stack_.Push(kLocalContacts, sizeof(Solver::PairContact));
  auto* local = static_cast<Solver::PairContact*>(block.Start());
  if (local == nullptr) return;
  Solver::ContactBuffer buffer(p.shapes, p.worldStates, local, kLocalContacts);
  PairContactDetector detector(p.shapes, p.worldStates, buffer, meshes_);
  const Solver::CollisionIndexPair* pairs = list.pairs + message.a;
  const auto n = static_cast<std::int32_t>(message.b);
  if (kind == kMessagePrimitivePairs) {
    detector.CollidePrimitivePairs(pairs, n);
  } else if (kind == kMessageConvexPairs) {
    detector.CollideConvexPairs(pairs, n);
  } else {
    MeshCachedDetector(p.shapes, p.worldStates, buffer, meshes_).Detect(pairs, n, nullptr);
  }
  // One atomic add claims the room; what lies past the shared buffer's end
  // is not written (the counter still tells how many were made).
  const std::int32_t made = buffer.Count();
  if (made == 0) return;
  const std::int64_t capacity = std::int64_t{p.contactsPerWorker} * workerCount_;
  const std::int32_t at = p.contactCount->fetch_add(made, std::memory_order_acq_rel);
  for (std::int32_t i = 0; i < made && at + i < capacity; ++i) p.contacts[at + i] = buffer.Contacts()[i];
}

void ChildSolveInstance::RunRayQueries(const Solver::SolveMessage& message) {
  Base::BaseArray<QueryBatch>* list = Parameters().queries;
  if (list == nullptr) return;
  const std::size_t first = message.a >> kBatchFieldShift;
  const std::size_t end = first + (message.a & kBatchFieldMask);
  for (std::size_t b = first; b < end && b < list->Size(); ++b) {
    for (std::int32_t q = 0; q < (*list)[b].count; ++q) {
      QueuedRaycast& record = (*list)[b].records[q];
      if (record.hits == nullptr || record.maxHits == 0) {
        record.hitCount = 0;
        continue;
      }
      StackMemoryScope scope(stack_);
      const RaycastDetector detector(&stack_, world_.ShapeRecords().Items(), world_.WorldStates().Items(),
                                     world_.Tree(), meshes_);
      record.hitCount =
          detector.RaycastShapes(record.hits, record.maxHits, record.input, kSolverQueryExclude);
      for (std::uint16_t i = 0; i < record.hitCount; ++i) world_.ResolveHit(record.hits[i]);
    }
  }
}

}  // namespace YORB::Ulka::Engine::Dramo::RigidDynamics::Detail
