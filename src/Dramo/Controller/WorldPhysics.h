#pragma once

#include <cstdint>
#include <memory>

#include "src/Common/FrameTicks.h"
#include "src/Dramo/Base/BaseArray.h"
#include "src/Dramo/Base/PhysicsCriticalSection.h"
#include "src/Dramo/Controller/PhysicsInstance.h"
#include "src/Dramo/Controller/PhysicsSystem.h"
#include "src/Fw/Base/PhysicsInstanceSeam.h"
#include "src/Fw/Base/SceneObjectInterfaces.h"

// The physics a world's characters and map objects share: the scene with
// its collision rules and time step, two cloth managers, the registry of the
// per-skeleton physics instances, the force fields chains feel, and a flag
// word. It is the world's physics system for the instances and the physics
// services and scene of the framework's model objects.
//
// One clock moves the chains: with the stepping flag (0x10) set the model
// objects step their own instances once a frame and the world leaves them
// alone; with it clear the world's update steps every registered instance.

namespace YORB::Ulka::Engine::Dramo::RigidDynamics {
class PhysicsScene;
}
namespace YORB::Ulka::Engine::Dramo::ClothDynamics {
class ClothManager;
class ChainObject;
class ICollision;
}  // namespace YORB::Ulka::Engine::Dramo::ClothDynamics

namespace YORB::Ulka::Engine::Dramo::Controller {

// The world's registry of chain objects, with its own lock for controller
// code on other threads: what is registered is pushed by every character's
// collision shapes (`CollideChainObjects`).
class WorldPhysicsLockedList {
 public:
  WorldPhysicsLockedList() = default;
  ~WorldPhysicsLockedList() { objects_.Release(); }
  WorldPhysicsLockedList(const WorldPhysicsLockedList&) = delete;
  WorldPhysicsLockedList& operator=(const WorldPhysicsLockedList&) = delete;

  // Once each; false when the list cannot grow.
  bool Add(ClothDynamics::ChainObject* object);
  void Remove(ClothDynamics::ChainObject* object);
  Base::CriticalSection& Lock() { return lock_; }
  // Read under Lock().
  const Base::BaseArray<ClothDynamics::ChainObject*>& Objects() const { return objects_; }

 private:
  Base::BaseArray<ClothDynamics::ChainObject*> objects_;
  Base::CriticalSection lock_;
};

// Every chain object of `objects` whose flag bit 1 is set runs its collision
// pass against each shape of `collisions`.
void CollideChainObjects(const Base::BaseArray<ClothDynamics::ChainObject*>& objects,
                         const Base::BaseArray<ClothDynamics::ICollision*>& collisions);

// Where the physics view of a built model node comes from (the scene graph).
class IPhysicsModelSource {
 public:
  virtual ~IPhysicsModelSource() = default;
  virtual Fw::SceneObject::Controllers::IPhysicsModel* GetPhysicsModel(const void* modelNode) = 0;
};

// What stands in for the ground probe of IK instances until the IK module
// provides one.
class IIKRaycast;

class WorldPhysics final : public PhysicsSystem,
                           public Fw::SceneObject::Controllers::IPhysicsServices,
                           public Fw::SceneObject::IPhysicsScene {
 public:
  enum WorldFlag : std::uint32_t {
    kModelsStep = 1u << 4,  // the model objects step their instances
    kPaused = 1u << 8,
    kClearedAtSetUp = (1u << 7) | (1u << 8) | (1u << 9),
  };
  static constexpr std::uint32_t kInstanceReserve = 256;
  static constexpr float kTimeStep = 1.0f / 30.0f;
  static constexpr std::int32_t kModelsPhysicsTask = 402;
  static constexpr std::int32_t kClothPhysicsTask = 454;

  WorldPhysics() = default;
  ~WorldPhysics() override;
  WorldPhysics(const WorldPhysics&) = delete;
  WorldPhysics& operator=(const WorldPhysics&) = delete;

  void SetUp();
  void TearDown();
  void Update(float seconds);
  void UpdateInstances(float seconds);
  // The callback of the models-physics task: the frame's elapsed time.
  void OnUpdateModelsPhysics(Engine::Common::FrameTicks elapsed);
  // The cloth-physics task's callback does nothing.
  void OnUpdateClothPhysics(Engine::Common::FrameTicks) {}

  RigidDynamics::PhysicsScene* GetScene() const { return scene_; }
  ClothDynamics::ClothManager* GetClothManager(int which) const { return which == 0 ? clothA_ : clothB_; }
  std::size_t GetInstanceCount() const { return instances_.Size(); }
  PhysicsInstance* GetInstance(std::size_t i) const {
    return i < instances_.Size() ? instances_[i] : nullptr;
  }
  void SetFlags(std::uint32_t flags) { flags_ = flags; }
  void SetModelSource(IPhysicsModelSource* source) { models_ = source; }
  bool AddForceField(ForceField* field) { return field != nullptr && forceFields_.PushBack(field); }
  void RemoveForceField(ForceField* field) { forceFields_.RemoveFirst(field); }

  // The IK module's hooks: its ground probe and its sub-instance maker.
  using IKInstanceFactory = Misc::BaseInstance* (*)(PhysicsInstance& owner, const std::uint8_t* record,
                                                    std::size_t recordBytes, CompactionMemory* memory,
                                                    PhysicsArena* arena, IIKRaycast* raycast);
  void SetIKInstanceFactory(IKInstanceFactory factory) { ikFactory_ = factory; }
  void SetIKRaycast(IIKRaycast* raycast) { ikRaycast_ = raycast; }
  IIKRaycast* GetIKRaycast() const { return ikRaycast_; }

  // PhysicsSystem
  void AddInstance(PhysicsInstance* instance) override;
  void RemoveInstance(PhysicsInstance* instance) override;
  const Base::BaseArray<ForceField*>* GetForceFields() const override { return &forceFields_; }
  std::uint32_t GetFlags() const override { return flags_; }
  WorldPhysicsLockedList* GetChainObjectRegistry() override { return &lockedList_; }
  // The flags word itself, for sub-instances that read its switches every step.
  const std::uint32_t* GetFlagsWord() const { return &flags_; }
  Misc::BaseInstance* CreateIKInstance(PhysicsInstance& owner, const std::uint8_t* record,
                                       std::size_t recordBytes, CompactionMemory* memory,
                                       PhysicsArena* arena) override;

  // IPhysicsServices
  std::unique_ptr<Fw::SceneObject::Controllers::IPhysicsInstance> CreateInstance() override;
  Fw::SceneObject::Controllers::IPhysicsModel* GetPhysicsModel(const void* modelNode) override;

  // IPhysicsScene
  std::uint32_t GetFlagWord() const override { return flags_; }

 private:
  RigidDynamics::PhysicsScene* scene_ = nullptr;
  ClothDynamics::ClothManager* clothA_ = nullptr;
  ClothDynamics::ClothManager* clothB_ = nullptr;
  IIKRaycast* ikRaycast_ = nullptr;
  IKInstanceFactory ikFactory_ = nullptr;
  IPhysicsModelSource* models_ = nullptr;
  Base::BaseArray<PhysicsInstance*> instances_;
  Base::BaseArray<ForceField*> forceFields_;
  WorldPhysicsLockedList lockedList_;
  std::uint32_t flags_ = 0;
};

}  // namespace YORB::Ulka::Engine::Dramo::Controller
