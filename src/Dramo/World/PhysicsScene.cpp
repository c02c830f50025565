#include "src/Dramo/World/PhysicsScene.h"

#include <atomic>

#include "src/Dramo/RigidDynamics/RigidBody.h"
#include "src/Dramo/World/LayoutMeshReader.h"
#include "src/Dramo/World/ParentThread.h"

namespace YORB::Ulka::Engine::Dramo::RigidDynamics {
namespace {

constexpr std::uint32_t kExcludeIgnoredAndBit1 = kShapeIgnored | kShapeFlag1;
constexpr std::uint32_t kExcludeBit1 = kShapeFlag1;

// The process-wide default scene (set by the first Initialize).
std::atomic<PhysicsScene*> gDefaultScene{nullptr};

float ClampDistance(float maxDistance) {
  // One comparison: NaN and values from the limit up take the limit.
  return PhysicsScene::kMaxRayDistance > maxDistance ? maxDistance : PhysicsScene::kMaxRayDistance;
}

}  // namespace

PhysicsScene* PhysicsScene::DefaultScene() {
  return gDefaultScene.load();
}

PhysicsScene::PhysicsScene() : meshReader_(&LayoutMeshReader::Instance()) {}

PhysicsScene::~PhysicsScene() {
  Finalize();
}

void PhysicsScene::Initialize() {
  if (initialised_) return;
  if (world_ == nullptr) world_ = new RigidWorld(this);
  if (world_ == nullptr) return;
  world_->Initialize(childThreadCount_, &ParentThread::Create);
  if (auto* parent = static_cast<ParentThread*>(world_->GetSolver())) parent->SetMeshReader(meshReader_);
  PhysicsScene* none = nullptr;
  gDefaultScene.compare_exchange_strong(none, this);
  initialised_ = true;
}

void PhysicsScene::Finalize() {
  if (initialised_) {
    world_->Sync();
    world_->Stop();
    PhysicsScene* self = this;
    gDefaultScene.compare_exchange_strong(self, nullptr);
    initialised_ = false;
  }
  if (world_ != nullptr) {
    delete world_;
    world_ = nullptr;
  }
}

void PhysicsScene::Step(float seconds) {
  if (!initialised_) return;
  world_->Sync();
  world_->FlipStepBuffer();
  world_->Step(seconds);
}

void PhysicsScene::Sync() {
  if (initialised_) world_->Sync();
}

void PhysicsScene::SetTimeStep(float seconds) {
  if (initialised_) world_->SetSubStep(seconds);
}

void PhysicsScene::SetGravity(float x, float y, float z) {
  if (initialised_) world_->Gravity() = Vector{x, y, z, 0.0f};
}

const Vector* PhysicsScene::GetGravity() const {
  return initialised_ ? &world_->Gravity() : nullptr;
}

void PhysicsScene::SetCollisionPair(std::uint8_t a, std::uint8_t b, bool enable) {
  if (!initialised_ || a >= RigidWorld::kGroupCount || b >= RigidWorld::kGroupCount) return;
  std::uint32_t* masks = world_->GroupMasks();
  if (enable) {
    masks[a] |= 1u << (b & 31u);
    masks[b] |= 1u << (a & 31u);
  } else {
    masks[a] &= ~(1u << (b & 31u));
    masks[b] &= ~(1u << (a & 31u));
  }
}

std::uint32_t& PhysicsScene::GetCollisionMask(std::uint32_t& out, std::uint8_t group) const {
  out = initialised_ && group < RigidWorld::kGroupCount ? world_->GroupMasks()[group] : 0u;
  return out;
}

RigidBody* PhysicsScene::CreateRigidBody() {
  if (!initialised_) return nullptr;
  return new RigidBody(*world_);
}

RaycastHit& PhysicsScene::Raycast(RaycastHit& out, const Vector ray[2], std::uint32_t groupMask,
                                  float maxDistance, const AttributeFilter* filter) const {
  if (!initialised_ || ray == nullptr) {
    RaycastInput none{};
    if (ray != nullptr) none.rayDirection = ray[1];
    out = NoHit(none);
    return out;
  }
  world_->Raycast(out, ray[0], ray[1], groupMask, ClampDistance(maxDistance), kExcludeIgnoredAndBit1, filter);
  return out;
}

RaycastHit& PhysicsScene::RaycastWithIgnored(RaycastHit& out, const Vector& origin, const Vector& direction,
                                             std::uint32_t groupMask, float maxDistance,
                                             const AttributeFilter* filter) const {
  const Vector o{origin.x, origin.y, origin.z, 1.0f};
  const Vector d{direction.x, direction.y, direction.z, 0.0f};
  if (!initialised_) {
    RaycastInput none{};
    none.rayDirection = d;
    out = NoHit(none);
    return out;
  }
  world_->Raycast(out, o, d, groupMask, ClampDistance(maxDistance), kExcludeBit1, filter);
  return out;
}

void PhysicsScene::Sweep(RaycastHit& out, const SphereCastInput& input) const {
  if (!initialised_) {
    out = NoHit(input);
    return;
  }
  const std::uint32_t exclude =
      (input.flags & kSweepSkipIgnored) != 0 ? kExcludeIgnoredAndBit1 : kExcludeBit1;
  world_->Sweep(out, input, exclude);
}

void PhysicsScene::SetMeshReader(const ICollisionMeshReader* reader) {
  meshReader_ = reader;
  if (world_ != nullptr) {
    if (auto* parent = static_cast<ParentThread*>(world_->GetSolver())) parent->SetMeshReader(reader);
  }
}

}  // namespace YORB::Ulka::Engine::Dramo::RigidDynamics
