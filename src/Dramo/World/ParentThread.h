#pragma once

#include <cstdint>

#include "src/Dramo/Base/Allocatable.h"
#include "src/Dramo/Base/BaseArray.h"
#include "src/Dramo/RigidDynamics/RigidWorld.h"
#include "src/Dramo/Solver/ScratchArena.h"
#include "src/Dramo/World/ChildThreadPool.h"
#include "src/Dramo/World/CollisionMesh.h"
#include "src/Dramo/World/ParentSolveInstance.h"
#include "src/Dramo/World/StackMemory.h"

// The world's parent thread: its 1 MiB scratch (the solver's arena and the
// queries' stack memory are one allocator over it), the solve instance, the
// child threads, the fixed-step frame loop and the queries that run the
// detectors.

namespace YORB::Ulka::Engine::Dramo::RigidDynamics {

class ParentThread : public Base::Memory::Allocatable, public IWorldSolver {
 public:
  static constexpr std::size_t kScratchBytes = 1024 * 1024;
  static constexpr std::int32_t kContactCapacity = 1024;

  // The world's factory: a parent thread with childThreadCount started
  // children (fewer when some cannot start; reported).
  static IWorldSolver* Create(RigidWorld& world, std::int32_t childThreadCount);

  ParentThread(RigidWorld& world, std::int32_t childThreadCount);
  ~ParentThread() override;
  ParentThread(const ParentThread&) = delete;
  ParentThread& operator=(const ParentThread&) = delete;

  void Run() override;
  void RaycastNearest(RaycastHit& result, const RaycastInput& query, std::uint32_t flags) override;
  std::uint16_t RaycastAll(RaycastHit* hits, std::uint16_t maxHits, const RaycastInput& query,
                           std::uint32_t flags) override;
  void Sweep(RaycastHit& result, const SphereCastInput& query, std::uint32_t flags) override;
  void CollideBody(ContactList& out, const RigidBody& body, const Vector& displacement,
                   std::uint32_t groupBits, const AttributeFilter* filter) override;
  void StopChildren() override;

  // Ties the pool's workers to the solve instance and kicks each one into its
  // message loop.
  void StartWorkers();
  // Tells every running worker to quit and waits until its thread is idle.
  void StopWorkers();

  // One shape at the body matrix into out (appended by the caller).
  void CollideShape(ContactList& out, std::int32_t shapeIndex, const Matrix& bodyMatrix,
                    std::uint32_t groupBits, std::int32_t bodyIndex, const AttributeFilter* filter);

  void SetMeshReader(const ICollisionMeshReader* reader) {
    meshes_ = reader;
    instance_.SetMeshReader(reader);
  }
  StackMemory& Stack() { return stack_; }
  ParentSolveInstance& Instance() { return instance_; }
  std::int32_t RunningChildren() const { return instance_.WorkerCount(); }
  ChildThreadPool* Pool() const { return pool_; }

 private:
  RigidWorld& world_;
  unsigned char* scratch_;
  Solver::ScratchArena arena_;
  StackMemory stack_;
  ParentSolveInstance instance_;
  ChildThreadPool* pool_ = nullptr;
  const ICollisionMeshReader* meshes_ = nullptr;
};

}  // namespace YORB::Ulka::Engine::Dramo::RigidDynamics
