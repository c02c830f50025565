#include "src/Dramo/Controller/WorldPhysics.h"

#include <new>

#include "src/Dramo/Cloth/ChainObject.h"
#include "src/Dramo/Cloth/ClothGroup.h"
#include "src/Dramo/Controller/PhysicsInstance.h"
#include "src/Dramo/World/PhysicsScene.h"

namespace YORB::Ulka::Engine::Dramo::Controller {

namespace {

// Group pairs that do not collide until the world sets its own rules.
constexpr std::uint8_t kPairsOff[][2] = {{1, 1}, {2, 1}, {2, 2}, {2, 5},  {5, 1},  {5, 5},  {5, 9},  {5, 4},
                                         {4, 6}, {4, 7}, {4, 8}, {10, 1}, {10, 5}, {10, 6}, {10, 7}, {10, 8}};
constexpr float kStepsPerSecond = 60.0f;

}  // namespace

WorldPhysics::~WorldPhysics() {
  TearDown();
}

void WorldPhysics::SetUp() {
  scene_ = new (std::nothrow) RigidDynamics::PhysicsScene;
  if (scene_ != nullptr) {
    scene_->Initialize();
    for (const auto& pair : kPairsOff) scene_->SetCollisionPair(pair[0], pair[1], false);
    scene_->SetTimeStep(kTimeStep);
  }
  clothA_ = new ClothDynamics::ClothManager;
  clothB_ = new ClothDynamics::ClothManager;
  instances_.Reserve(kInstanceReserve);
  flags_ &= ~kClearedAtSetUp;
}

void WorldPhysics::TearDown() {
  delete clothB_;
  clothB_ = nullptr;
  delete clothA_;
  clothA_ = nullptr;
  if (scene_ != nullptr) {
    scene_->Finalize();
    delete scene_;
    scene_ = nullptr;
  }
}

void WorldPhysics::UpdateInstances(float seconds) {
  if (!(seconds > 0.0f)) return;
  for (std::size_t i = 0; i < instances_.Size(); ++i) {
    PhysicsInstance* instance = instances_[i];
    instance->SetStepCount(seconds * kStepsPerSecond);
    instance->Step(1.0f / kStepsPerSecond);
    instance->Update(seconds);
  }
}

void WorldPhysics::Update(float seconds) {
  if ((flags_ & kPaused) != 0 || seconds == 0.0f) return;
  if ((flags_ & kModelsStep) == 0) UpdateInstances(seconds);
  if (scene_ == nullptr) return;
  scene_->SetTimeStep(seconds);
  scene_->Step(seconds);
  scene_->Sync();
}

void WorldPhysics::OnUpdateModelsPhysics(Engine::Common::FrameTicks elapsed) {
  if (elapsed.IsZero()) return;
  Update(elapsed.GetSecondsFloat());
}

void WorldPhysics::AddInstance(PhysicsInstance* instance) {
  if (instance != nullptr) instances_.PushBack(instance);
}

void WorldPhysics::RemoveInstance(PhysicsInstance* instance) {
  instances_.RemoveFirst(instance);
}

Misc::BaseInstance* WorldPhysics::CreateIKInstance(PhysicsInstance& owner, const std::uint8_t* record,
                                                   std::size_t recordBytes, CompactionMemory* memory,
                                                   PhysicsArena* arena) {
  return ikFactory_ != nullptr ? ikFactory_(owner, record, recordBytes, memory, arena, ikRaycast_) : nullptr;
}

std::unique_ptr<Fw::SceneObject::Controllers::IPhysicsInstance> WorldPhysics::CreateInstance() {
  return std::unique_ptr<Fw::SceneObject::Controllers::IPhysicsInstance>(new PhysicsInstance(this));
}

Fw::SceneObject::Controllers::IPhysicsModel* WorldPhysics::GetPhysicsModel(const void* modelNode) {
  return models_ != nullptr ? models_->GetPhysicsModel(modelNode) : nullptr;
}

bool WorldPhysicsLockedList::Add(ClothDynamics::ChainObject* object) {
  if (object == nullptr) return false;
  Base::ScopedLock lock(lock_);
  for (std::size_t i = 0; i < objects_.Size(); ++i)
    if (objects_[i] == object) return true;
  return objects_.PushBack(object);
}

void WorldPhysicsLockedList::Remove(ClothDynamics::ChainObject* object) {
  Base::ScopedLock lock(lock_);
  objects_.RemoveFirst(object);
}

void CollideChainObjects(const Base::BaseArray<ClothDynamics::ChainObject*>& objects,
                         const Base::BaseArray<ClothDynamics::ICollision*>& collisions) {
  for (std::size_t i = 0; i < objects.Size(); ++i) {
    if (objects[i] == nullptr) continue;
    for (std::size_t c = 0; c < collisions.Size(); ++c) objects[i]->CollidePass(collisions[c]);
  }
}

}  // namespace YORB::Ulka::Engine::Dramo::Controller
