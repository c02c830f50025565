#include "src/Dramo/World/ParentThread.h"

#include "src/Dramo/Base/Messages.h"
#include "src/Dramo/Base/PhysicsGlobals.h"
#include "src/Dramo/RigidDynamics/RigidBody.h"
#include "src/Dramo/RigidDynamics/Shape.h"
#include "src/Dramo/RigidDynamics/WorldBounds.h"
#include "src/Dramo/World/PairContactDetector.h"
#include "src/Dramo/World/RayGeometry.h"
#include "src/Dramo/World/RaycastDetector.h"

namespace YORB::Ulka::Engine::Dramo::RigidDynamics {
namespace {

// Flag bits a candidate of a body query must carry.
constexpr std::uint16_t kBodyQueryCandidate = kShapeCandidate | kShapeCollidable;

std::size_t ScratchOrZero(const unsigned char* scratch, std::size_t bytes) {
  return scratch == nullptr ? 0 : bytes;
}

}  // namespace

IWorldSolver* ParentThread::Create(RigidWorld& world, std::int32_t childThreadCount) {
  return new ParentThread(world, childThreadCount);
}

ParentThread::ParentThread(RigidWorld& world, std::int32_t childThreadCount)
    : world_(world),
      scratch_(static_cast<unsigned char*>(Base::Memory::PhysicsNew(kScratchBytes))),
      arena_(scratch_, ScratchOrZero(scratch_, kScratchBytes)),
      stack_(arena_),
      instance_(arena_, world) {
  if (scratch_ == nullptr) Base::Misc::ReportError("ParentThread: no memory for the scratch buffer\n");
  if (childThreadCount > 0) pool_ = new ChildThreadPool(world, childThreadCount);
  StartWorkers();
}

ParentThread::~ParentThread() {
  StopChildren();
  Base::Memory::PhysicsDelete(scratch_);
}

void ParentThread::StartWorkers() {
  // Only workers whose threads run take part (a stopped one is not
  // restarted).
  std::int32_t count = 0;
  while (pool_ != nullptr && count < pool_->Count() && pool_->At(count)->Running()) ++count;
  instance_.SetWorkerCount(count, pool_);
  for (std::int32_t i = 0; i < instance_.WorkerCount(); ++i) pool_->At(i)->Kick();
  instance_.Port().WaitAll();
}

void ParentThread::StopWorkers() {
  // Each worker leaves its message loop on the quit message.
  for (std::int32_t i = 0; i < instance_.WorkerCount(); ++i) {
    ChildThread* worker = pool_->At(i);
    if (worker != nullptr && worker->Running()) worker->Stop(&instance_.Port());
  }
  instance_.SetWorkerCount(0, nullptr);
}

void ParentThread::StopChildren() {
  StopWorkers();
  delete pool_;
  pool_ = nullptr;
}

void ParentThread::Run() {
  const bool timing = world_.Timing();
  const std::int64_t t0 = timing ? GetPhysicsMicroseconds() : 0;
  const float total = world_.Leftover() + world_.StepTime();
  const float d = world_.SubStep() > 0.0f ? world_.SubStep() : total;
  instance_.ClearContactEvents(total);
  float f = total;
  std::int32_t count = 0;
  // A sub-step that is not positive (a frame of no time with no fixed
  // sub-step, or NaN) would never end the loop: nothing is solved then.
  if (d > 0.0f && total >= d) {
    do {
      world_.FlipSubStepBuffer();
      if (instance_.WorkerCount() != 0) {
        instance_.SolveStepParallel(d);
      } else {
        instance_.SolveStep(d);
      }
      f -= d;
      ++count;
    } while (f >= d);
    if (instance_.WorkerCount() != 0) {
      instance_.RunQueriesParallel(total);
    } else {
      instance_.RunQueries(total);
    }
  }
  world_.SetLeftover(f);
  if (timing) {
    WorldStatistics& s = world_.Statistics();
    s.lastStepMicroseconds = static_cast<std::uint64_t>(GetPhysicsMicroseconds() - t0);
    if (s.lastStepMicroseconds > s.longestStepMicroseconds)
      s.longestStepMicroseconds = s.lastStepMicroseconds;
    s.lastSubSteps = count;
    s.lastConsumedSeconds = total;
  }
}

void ParentThread::RaycastNearest(RaycastHit& result, const RaycastInput& query, std::uint32_t flags) {
  StackMemoryScope scope(stack_);
  const Detail::RaycastDetector detector(&stack_, world_.ShapeRecords().Items(), world_.WorldStates().Items(),
                                         world_.Tree(), meshes_);
  detector.Raycast(result, query, flags);
  world_.ResolveHit(result);
}

std::uint16_t ParentThread::RaycastAll(RaycastHit* hits, std::uint16_t maxHits, const RaycastInput& query,
                                       std::uint32_t flags) {
  StackMemoryScope scope(stack_);
  const Detail::RaycastDetector detector(&stack_, world_.ShapeRecords().Items(), world_.WorldStates().Items(),
                                         world_.Tree(), meshes_);
  const std::uint16_t n = detector.RaycastShapes(hits, maxHits, query, flags);
  for (std::uint16_t i = 0; i < n; ++i) world_.ResolveHit(hits[i]);
  return n;
}

void ParentThread::Sweep(RaycastHit& result, const SphereCastInput& query, std::uint32_t flags) {
  StackMemoryScope scope(stack_);
  const Detail::RaycastDetector detector(&stack_, world_.ShapeRecords().Items(), world_.WorldStates().Items(),
                                         world_.Tree(), meshes_);
  detector.SphereCast(result, query, flags);
  world_.ResolveHit(result);
}

void ParentThread::CollideBody(ContactList& out, const RigidBody& body, const Vector& displacement,
                               std::uint32_t groupBits, const AttributeFilter* filter) {
  out.Release();
  Matrix m = body.GetMatrix();
  m.m[3][0] += displacement.x;
  m.m[3][1] += displacement.y;
  m.m[3][2] += displacement.z;
  m.m[3][3] = 1.0f;
  const Shape* first = body.GetFirstShape();
  if (first != nullptr && first->olderShape == nullptr) {
    // One shape: its list is the answer (no copy through a second list).
    if (first->HasRecord())
      CollideShape(out, first->GetRecordIndex(), m, groupBits, body.GetStateIndex(), filter);
    return;
  }
  for (const Shape* shape = first; shape != nullptr; shape = shape->olderShape) {
    if (!shape->HasRecord()) continue;
    ContactList part;
    CollideShape(part, shape->GetRecordIndex(), m, groupBits, body.GetStateIndex(), filter);
    out.Append(part);
    part.Release();
  }
}

void ParentThread::CollideShape(ContactList& out, std::int32_t h, const Matrix& bodyMatrix,
                                std::uint32_t groupBits, std::int32_t k, const AttributeFilter* filter) {
  StackMemoryScope scope(stack_);
  ShapeRecord* records = world_.ShapeRecords().Items();
  ShapeWorldState* states = world_.WorldStates().Items();
  ShapeWorldState& state = states[h];
  // The query places the shape at the displaced pose; the stored state is
  // put back afterwards, so that later queries see the shape where it is.
  const ShapeWorldState saved = state;
  state.worldMatrix = Detail::Multiply(records[h].localMatrix, bodyMatrix);
  ShapeWorldBounds(records[h], state.worldMatrix, state.boundsMin, state.boundsMax);

  StackMemoryBlock block =
      stack_.Push(3 * static_cast<std::size_t>(kContactCapacity), sizeof(Solver::PairContact));
  auto* memory = static_cast<Solver::PairContact*>(block.Start());
  if (memory == nullptr) {
    state = saved;
    return;
  }
  Solver::ContactBuffer primitive(records, states, memory, kContactCapacity);
  Solver::ContactBuffer convex(records, states, memory + kContactCapacity, kContactCapacity);
  Solver::ContactBuffer mesh(records, states, memory + 2 * kContactCapacity, kContactCapacity);
  Detail::PairContactDetector primitives(records, states, primitive, meshes_);
  Detail::PairContactDetector convexes(records, states, convex, meshes_);
  Detail::PairContactDetector meshes(records, states, mesh, meshes_);
  const BroadPhaseTree& tree = world_.Tree();
  const std::uint16_t kind = records[h].kind;
  for (const BroadPhaseNode* leaf = tree.FirstLeaf(state.boundsMin, state.boundsMax); leaf != nullptr;
       leaf = tree.NextLeaf(leaf, state.boundsMin, state.boundsMax)) {
    if (leaf->bodyIndex == k) continue;
    if ((groupBits & (1u << (leaf->group & 31u))) == 0) continue;
    const std::int32_t c = leaf->shape;
    const ShapeRecord& candidate = records[c];
    if ((candidate.flags & kShapeIgnored) != 0 ||
        (candidate.flags & kBodyQueryCandidate) != kBodyQueryCandidate)
      continue;
    if (filter != nullptr && candidate.kind != kShapeTriangleMesh && !filter->Test(candidate.attribute))
      continue;
    if (candidate.kind == kShapeTriangleMesh || kind == kShapeTriangleMesh) {
      meshes.Collide(h, c, filter);
    } else if (candidate.kind >= kShapeCylinder || kind >= kShapeCylinder) {
      convexes.Collide(h, c, nullptr);
    } else {
      primitives.Collide(h, c, nullptr);
    }
  }
  const std::int32_t total = primitive.Count() + convex.Count() + mesh.Count();
  if (total > 0 && out.Resize(world_.Contacts(), static_cast<std::uint32_t>(total))) {
    // The list is filled in order, chunk by chunk.
    ContactChunk* chunk = out.FirstChunk();
    std::uint32_t inChunk = 0;
    const Solver::ContactBuffer* buffers[3] = {&primitive, &convex, &mesh};
    for (int b = 0; b < 3; ++b) {
      for (std::int32_t i = 0; i < buffers[b]->Count(); ++i) {
        const Solver::PairContact& cp = buffers[b]->Contacts()[i];
        if (inChunk == kContactsPerChunk) {
          chunk = chunk->next;
          inChunk = 0;
        }
        Contact& result = chunk->contacts[inChunk++];
        result.position = cp.position;
        const bool queryFirst = cp.bodyA == k;
        result.normal = queryFirst ? Vector{-cp.normal.x, -cp.normal.y, -cp.normal.z, 0.0f} : cp.normal;
        result.depth = queryFirst ? cp.depth : -cp.depth;
        result.other = records[queryFirst ? cp.shapeB : cp.shapeA].shape;
        result.feature = b == 2 ? (queryFirst ? cp.featureB : cp.featureA) : 0;
        result.reserved = 0;
      }
    }
  }
  block.Release();
  state = saved;
}

}  // namespace YORB::Ulka::Engine::Dramo::RigidDynamics
