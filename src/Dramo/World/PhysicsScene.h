#pragma once

#include <cstdint>

#include "src/Dramo/RigidDynamics/QueryRecords.h"
#include "src/Dramo/RigidDynamics/RigidWorld.h"
#include "src/Dramo/World/CollisionMesh.h"

// The public face of one rigid-dynamics simulation: bodies are created in it,
// collision groups configured, gravity and the fixed sub-step set; it is
// stepped once per frame and queried with rays and sweeps. Everything is
// forwarded to its RigidWorld. Operations on a scene that is not initialised
// do nothing (queries answer no hit, CreateRigidBody null).

namespace YORB::Ulka::Engine::Dramo::RigidDynamics {

class RigidBody;

class PhysicsScene {
 public:
  static constexpr float kMaxRayDistance = 1e10f;

  PhysicsScene();
  ~PhysicsScene();
  PhysicsScene(const PhysicsScene&) = delete;
  PhysicsScene& operator=(const PhysicsScene&) = delete;

  void Initialize();
  void Finalize();
  bool IsInitialized() const { return initialised_; }

  // Completes the previous step (its events are delivered), flips the step
  // buffer and runs the frame's sub-steps.
  void Step(float seconds);
  void Sync();
  void SetTimeStep(float seconds);
  void SetGravity(float x, float y, float z);
  // Null when not initialised.
  const Vector* GetGravity() const;
  void SetCollisionPair(std::uint8_t a, std::uint8_t b, bool enable);
  std::uint32_t& GetCollisionMask(std::uint32_t& out, std::uint8_t group) const;
  RigidBody* CreateRigidBody();

  // Nearest hit; shapes with flag bit 0 or 1 are skipped.
  RaycastHit& Raycast(RaycastHit& out, const Vector ray[2], std::uint32_t groupMask, float maxDistance,
                      const AttributeFilter* filter) const;
  // Nearest hit; ignored shapes (bit 0) are hit, bit 1 skips.
  RaycastHit& RaycastWithIgnored(RaycastHit& out, const Vector& origin, const Vector& direction,
                                 std::uint32_t groupMask, float maxDistance,
                                 const AttributeFilter* filter) const;
  void Sweep(RaycastHit& out, const SphereCastInput& input) const;

  // The reader of triangle-mesh collision data (null: meshes are not hit);
  // the layout's collision mesh blocks (`LayoutMeshReader`) by default.
  void SetMeshReader(const ICollisionMeshReader* reader);
  // The number of solver child threads the next Initialize starts (0 after
  // construction: the world solves on the stepping thread).
  void SetChildThreadCount(std::int32_t count) { childThreadCount_ = count; }

  RigidWorld* GetWorld() const { return world_; }
  // The first scene initialised in the process, until it is finalised.
  static PhysicsScene* DefaultScene();

 private:
  RigidWorld* world_ = nullptr;
  bool initialised_ = false;
  std::int32_t childThreadCount_ = 0;
  const ICollisionMeshReader* meshReader_;
};

}  // namespace YORB::Ulka::Engine::Dramo::RigidDynamics
