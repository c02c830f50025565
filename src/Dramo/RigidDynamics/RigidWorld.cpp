#include "src/Dramo/RigidDynamics/RigidWorld.h"

#include <cstring>

#include "src/Dramo/Base/Messages.h"
#include "src/Dramo/Base/PhysicsGlobals.h"
#include "src/Dramo/RigidDynamics/RigidBody.h"
#include "src/Dramo/RigidDynamics/Shape.h"
#include "src/Dramo/RigidDynamics/WorldBounds.h"

namespace YORB::Ulka::Engine::Dramo::RigidDynamics {

RigidWorld::RigidWorld(PhysicsScene* scene) : scene_(scene) {
  contacts_.Reserve(ContactBlockPool::kWorldBlocks);
  tree_.Initialize();
  for (auto& list : bodyPairs_) list.Reserve(kPairReserve);
  for (auto& list : wordPairs_) list.Reserve(kPairReserve);
  events_.Reserve(kPairReserve);
}

RigidWorld::~RigidWorld() {
  Stop();
  DestroyContents();
  ClearQueryLog();
}

void RigidWorld::DestroyContents() {
  while (firstBody_ != nullptr) {
    RigidBody* body = firstBody_;
    delete body;
    if (firstBody_ == body) UnlinkBody(body);
  }
  // Shapes whose body is gone already (none in normal use).
  while (firstShape_ != nullptr) {
    Shape* shape = firstShape_;
    delete shape;
    if (firstShape_ == shape) UnlinkShape(shape);
  }
  for (std::size_t i = 0; i < meshHolders_.Size(); ++i) {
    meshHolders_[i]->word = 0;
    delete meshHolders_[i];
  }
  meshHolders_.Release();
}

void RigidWorld::Initialize(std::int32_t childThreadCount, WorldSolverFactory factory) {
  {
    Base::ScopedLock lock(lock_);
    childThreadCount_ = childThreadCount < 0 ? 0 : childThreadCount;
    stepTime_ = kDefaultSubStep;
    gravity_ = Vector{0.0f, kDefaultGravityY, 0.0f, 0.0f};
    boundsMin_ = Vector{-kDefaultBound, -kDefaultBound, -kDefaultBound, 1.0f};
    boundsMax_ = Vector{kDefaultBound, kDefaultBound, kDefaultBound, 1.0f};
    subStep_ = kDefaultSubStep;
    leftover_ = 0.0f;
    for (auto& mask : groupMasks_) mask = ~0u;
    if (solver_ == nullptr && factory != nullptr) solver_ = factory(*this, childThreadCount_);
    tree_.Initialize();
    timing_ = 0;
    statistics_ = WorldStatistics{};
    profile_ = StepProfile{};
  }
  initialised_ = 1;
}

void RigidWorld::Step(float seconds) {
  Sync();
  Base::ScopedLock lock(lock_);
  stepTime_ = seconds;
  idle_ = 0;
  if ((bodies_.SlotCount() > 0 || shapeRecords_.SlotCount() > 0) && solver_ != nullptr) solver_->Run();
}

void RigidWorld::Sync() {
  if (idle_ != 0) return;
  if (timing_ != 0) {
    // The step ran inside Step: nothing to wait for.
    statistics_.lastWaitMicroseconds = 0;
  }
  {
    Base::ScopedLock lock(lock_);
    DeliverEvents();
    DeliverRangeMoves();
    Base::BaseArray<QueryBatch>& queries = queryLists_[1 - stepBuffer_];
    if ((options_ & kOptionQueryLog) != 0) {
      for (std::size_t i = 0; i < queries.Size(); ++i) {
        for (std::int32_t q = 0; q < queries[i].count; ++q) {
          const QueuedRaycast& record = queries[i].records[q];
          AppendQueryLog(record.input, QueryKind::kRay, record.hits, record.hitCount);
        }
      }
    }
    queries.Release();
  }
  idle_ = 1;
}

void RigidWorld::DeliverEvents() {
  // Callbacks may create or destroy bodies: walk by index over a list that
  // only this function empties.
  for (std::size_t i = 0; i < events_.Size(); ++i) {
    const CollisionEvent event = events_[i];
    if (event.second != nullptr && event.second->Callback().IsSet()) event.second->Callback()(&event);
    if (event.first != nullptr && event.first->IsMutualCallback() && event.first->Callback().IsSet()) {
      const CollisionEvent swapped{event.second, event.first, event.word};
      event.first->Callback()(&swapped);
    }
  }
  events_.Clear();
}

void RigidWorld::DeliverRangeMoves() {
  for (std::size_t i = 0; i < rangeMoves_.Size(); ++i) {
    const RangeMove move = rangeMoves_[i];
    if (move.body == nullptr) continue;
    if (TriggerRange* range = move.body->GetTriggerRange()) range->OnMove(move);
  }
  rangeMoves_.Clear();
}

void RigidWorld::QueueRangeMove(RigidBody& body, const Vector& start, const Vector& end) {
  if (body.GetTriggerRange() == nullptr) return;
  Base::ScopedLock lock(lock_);
  if (!rangeMoves_.PushBack(RangeMove{&body, start, end, body.GetOwnerTag()}))
    Base::Misc::ReportError("RigidWorld: a trigger range move was lost (no memory)\n");
}

void RigidWorld::Stop() {
  if (idle_ == 0) Sync();
  Base::ScopedLock lock(lock_);
  if (solver_ != nullptr) {
    solver_->StopChildren();
    delete solver_;
    solver_ = nullptr;
  }
  if (initialised_ != 0) DestroyContents();
  for (std::size_t i = 0; i < rangeMoves_.Size(); ++i) rangeMoves_[i].body = nullptr;
  rangeMoves_.Clear();
  events_.Clear();
  initialised_ = 0;
}

bool RigidWorld::QueueQueries(QueuedRaycast* records, std::int32_t count) {
  if (records == nullptr || count <= 0) return false;
  Base::ScopedLock lock(lock_);
  return queryLists_[stepBuffer_].PushBack(QueryBatch{records, count});
}

void RigidWorld::AppendQueryLog(const RaycastInput& query, QueryKind kind, const RaycastHit* hits,
                                std::int32_t count) {
  if (hits == nullptr || count <= 0) return;
  auto* record = new QueryLogRecord{};
  if (record == nullptr) return;
  record->header.rayOrigin = query.rayOrigin;
  record->header.rayDirection = query.rayDirection;
  std::memcpy(record->header.words, &query.maxDistance, sizeof(record->header.words));
  record->header.radius =
      kind == QueryKind::kSweep ? static_cast<const SphereCastInput&>(query).radius : 0.0f;
  record->kind = kind;
  if (!record->hits.Reserve(static_cast<std::size_t>(count)) || !queryLog_.PushBack(record)) {
    delete record;
    return;
  }
  for (std::int32_t i = 0; i < count; ++i) record->hits.PushBack(hits[i]);
}

void RigidWorld::ClearQueryLog() {
  for (std::size_t i = 0; i < queryLog_.Size(); ++i) delete queryLog_[i];
  queryLog_.Release();
}

bool RigidWorld::AdoptMeshHolder(MeshHolder* holder) {
  if (holder == nullptr) return false;
  Base::ScopedLock lock(lock_);
  return meshHolders_.PushBack(holder);
}

void RigidWorld::Raycast(RaycastHit& result, const Vector& origin, const Vector& direction,
                         std::uint32_t groupMask, float maxDistance, std::uint32_t flags,
                         const AttributeFilter* filter) {
  RaycastInput query{};
  query.rayOrigin = origin;
  query.rayDirection = direction;
  query.maxDistance = maxDistance;
  query.groupMask = groupMask;
  query.tolerance = kRayTolerance;
  query.flags = kRaycastAllTriangles;
  if (filter != nullptr) {
    query.filter = *filter;
    query.flags |= kRaycastFilter;
  }
  RaycastNearest(result, query, flags);
}

void RigidWorld::RaycastNearest(RaycastHit& result, const RaycastInput& query, std::uint32_t flags) {
  if (timing_ != 0) ++statistics_.queries;
  Sync();
  if (solver_ == nullptr) {
    result = NoHit(query);
    return;
  }
  Base::ScopedLock lock(lock_);
  solver_->RaycastNearest(result, query, flags);
  if ((options_ & kOptionQueryLog) != 0) AppendQueryLog(query, QueryKind::kRay, &result, 1);
}

std::uint16_t RigidWorld::RaycastAll(RaycastHit* hits, std::uint16_t maxHits, const RaycastInput& query,
                                     std::uint32_t flags) {
  if (hits == nullptr || maxHits == 0 || solver_ == nullptr) return 0;
  Base::ScopedLock lock(lock_);
  const std::uint16_t n = solver_->RaycastAll(hits, maxHits, query, flags);
  if ((options_ & kOptionQueryLog) != 0) AppendQueryLog(query, QueryKind::kRay, hits, n);
  return n;
}

void RigidWorld::Sweep(RaycastHit& result, const SphereCastInput& query, std::uint32_t flags) {
  if (timing_ != 0) ++statistics_.queries;
  Sync();
  if (solver_ == nullptr) {
    result = NoHit(query);
    return;
  }
  Base::ScopedLock lock(lock_);
  solver_->Sweep(result, query, flags);
  if ((options_ & kOptionQueryLog) != 0) AppendQueryLog(query, QueryKind::kSweep, &result, 1);
}

void RigidWorld::CollideBody(ContactList& out, const RigidBody& body, const Vector& displacement,
                             std::uint32_t groupBits, const AttributeFilter* filter) {
  if (solver_ == nullptr) {
    out.Release();
    return;
  }
  solver_->CollideBody(out, body, displacement, groupBits, filter);
}

void RigidWorld::ResolveHit(RaycastHit& hit) {
  hit.body = nullptr;
  hit.shape = nullptr;
  if (hit.bodyIndex >= 0 && bodies_.IsUsed(hit.bodyIndex)) hit.body = bodies_[hit.bodyIndex].owner;
  if (hit.shapeIndex >= 0 && shapeRecords_.IsUsed(hit.shapeIndex))
    hit.shape = shapeRecords_[hit.shapeIndex].shape;
}

void RigidWorld::LinkBody(RigidBody* body) {
  body->nextBody = firstBody_;
  firstBody_ = body;
  ++bodyCount_;
}

void RigidWorld::UnlinkBody(RigidBody* body) {
  for (RigidBody** link = &firstBody_; *link != nullptr; link = &(*link)->nextBody) {
    if (*link == body) {
      *link = body->nextBody;
      body->nextBody = nullptr;
      --bodyCount_;
      return;
    }
  }
}

void RigidWorld::LinkShape(Shape* shape) {
  shape->nextInWorld = firstShape_;
  firstShape_ = shape;
  ++shapeCount_;
}

void RigidWorld::UnlinkShape(Shape* shape) {
  for (Shape** link = &firstShape_; *link != nullptr; link = &(*link)->nextInWorld) {
    if (*link == shape) {
      *link = shape->nextInWorld;
      shape->nextInWorld = nullptr;
      --shapeCount_;
      return;
    }
  }
}

std::int32_t RigidWorld::TakeBodyState() {
  BodyState* state = bodies_.Allocate();
  if (state == nullptr) {
    Base::Misc::ReportError("RigidWorld: no room for another body\n");
    return -1;
  }
  return bodies_.IndexOf(state);
}

void RigidWorld::ReleaseBodyState(std::int32_t index) {
  if (!bodies_.IsUsed(index)) return;
  if (releaseHook_ != nullptr) releaseHook_(releaseContext_, index);
  Base::BaseArray<WordPair>& words = wordPairs_[subStepBuffer_];
  for (std::size_t i = words.Size(); i-- > 0;)
    if (words[i].bodyA == index || words[i].bodyB == index) words.Erase(i);
  Base::BaseArray<BodyPairEntry>& pairs = bodyPairs_[subStepBuffer_];
  for (std::size_t i = pairs.Size(); i-- > 0;)
    if (pairs[i].bodyA == index || pairs[i].bodyB == index) pairs.Erase(i);
  // Events and range moves not yet delivered must not reach a body that is
  // gone: they are dropped with it.
  if (const RigidBody* owner = bodies_[index].owner; owner != nullptr) {
    for (std::size_t i = events_.Size(); i-- > 0;)
      if (events_[i].first == owner || events_[i].second == owner) events_.Erase(i);
    for (std::size_t i = 0; i < rangeMoves_.Size(); ++i)
      if (rangeMoves_[i].body == owner) rangeMoves_[i].body = nullptr;
  }
  bodies_[index].flags = 0;
  bodies_[index].owner = nullptr;
  bodies_.Free(index);
}

std::int32_t RigidWorld::TakeShapeRecord() {
  ShapeWorldState* state = worldStates_.Allocate();
  if (state == nullptr) {
    Base::Misc::ReportError("RigidWorld: no room for another shape\n");
    return -1;
  }
  const std::int32_t stateIndex = worldStates_.IndexOf(state);
  ShapeRecord* record = shapeRecords_.Allocate();
  if (record == nullptr || shapeRecords_.IndexOf(record) != stateIndex) {
    // The two pools are taken and freed together and hand out equal indices.
    if (record != nullptr) shapeRecords_.Free(shapeRecords_.IndexOf(record));
    worldStates_.Free(stateIndex);
    Base::Misc::ReportError("RigidWorld: no room for another shape\n");
    return -1;
  }
  return stateIndex;
}

void RigidWorld::ReleaseShapeRecord(std::int32_t index) {
  if (!shapeRecords_.IsUsed(index)) return;
  shapeRecords_[index].flags = 0;
  shapeRecords_[index].shape = nullptr;
  shapeRecords_.Free(index);
  worldStates_.Free(index);
}

void RigidWorld::SetBodyReleaseHook(BodyReleaseHook hook, void* context) {
  releaseHook_ = hook;
  releaseContext_ = context;
}

void RigidWorld::UpdateDerivedData() {
  UpdateBodyMatrices(bodies_.Items(), bodies_.SlotCount());
  const std::int32_t shapes = shapeRecords_.SlotCount();
  UpdateShapes(shapeRecords_.Items(), worldStates_.Items(), shapes, bodies_.Items());
  RebuildShapeTree(tree_, shapeRecords_.Items(), worldStates_.Items(), shapes);
}

}  // namespace YORB::Ulka::Engine::Dramo::RigidDynamics
