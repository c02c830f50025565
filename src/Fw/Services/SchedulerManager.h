#pragma once

#include <cstddef>
#include <cstdint>

#include "src/Fw/Base/CutKindRegistry.h"
#include "src/Memory/Object.h"

namespace YORB::Ulka::Engine::Fw::SceneObject {
class IWorld;
}

namespace YORB::Ulka::Engine::Fw::Framework::Scheduler {

// The classes the cut module offers, by their full class name
// ("Cut::Plugins::MotionActor", "Cut::Scheduler::NumberClip"); null for a
// class it does not have.
class ICutClassCatalog {
 public:
  virtual ~ICutClassCatalog() = default;
  virtual ActorCreator FindActorCreator(const char* className) = 0;
  virtual ClipCreator FindClipCreator(const char* className) = 0;
};

// The three owners of kind registries: the cut scene player, the schedule
// controllers' shared scheduler and the layout system's scheduler manager.
class ISchedulerTargets {
 public:
  virtual ~ISchedulerTargets() = default;
  // The cut scheduler's list of deferred work.
  virtual void ClearDeferredWork() = 0;
  virtual ActorKindRegistry* GetPlayerActorFactory() = 0;
  virtual ClipKindRegistry* GetPlayerClipFactory() = 0;
  virtual void FinalizePlayer() = 0;
  // Creates the schedule controllers' registries when missing and a new
  // scheduler parameter.
  virtual void SetUpScheduleShared(SceneObject::IWorld* world, std::intptr_t worldParameter) = 0;
  virtual ActorKindRegistry* GetScheduleActorFactory() = 0;
  virtual ClipKindRegistry* GetScheduleClipFactory() = 0;
  // Releases the schedule controllers' registries and scheduler parameter.
  virtual void ReleaseScheduleShared() = 0;
  // The layout scheduler takes the registries over (either may be null).
  virtual void SetLayoutActorFactory(ActorKindRegistry* registry) = 0;
  virtual void SetLayoutClipFactory(ClipKindRegistry* registry) = 0;
  virtual void SetUpLayoutScheduler() = 0;
  virtual void SetUpLayoutSchedulerClips() = 0;
};

// One kind of cut data and the class that serves it.
struct CutKind {
  const char* name;
  const char* className;
};

// The engine's vocabulary of cut data.
struct CutKindTables {
  static constexpr std::size_t kActorCount = 8;
  static constexpr std::size_t kClipCount = 80;
  static constexpr std::size_t kScheduleActorCount = 3;
  // One name is inserted twice.
  static constexpr std::size_t kScheduleClipInsertCount = 40;

  static const CutKind* Actors();
  static const CutKind* Clips();
  static const char* const* ScheduleActorNames();
  static const char* const* ScheduleClipNames();
  // The class of a registered name; null for an unknown one.
  static const char* ClassOf(const char* name);
};

// Where the engine fills the registries that turn the class names of cut data
// into objects. The application derives its own manager, calls the base
// registration first and then adds or replaces kinds by name. Scene thread
// only, while the scene thread initialises and finalises.
class SchedulerManager : public ::YORB::Ulka::Engine::Memory::Object {
 public:
  static constexpr const char* kLayoutCategory = "Ulka.Engine.Lay";

  SchedulerManager(ISchedulerTargets* targets, ICutClassCatalog* catalog)
      : targets_(targets), catalog_(catalog) {}
  ~SchedulerManager() override;
  SchedulerManager(const SchedulerManager&) = delete;
  SchedulerManager& operator=(const SchedulerManager&) = delete;

  // Cut scene kinds, then schedule kinds, then layout kinds; false as soon as one fails.
  virtual bool Initialize(SceneObject::IWorld* world, std::intptr_t worldParameter);
  virtual void Finalize();
  virtual bool RegisterCutSceneKinds();
  virtual bool RegisterLayoutKinds();
  virtual bool RegisterScheduleKinds(SceneObject::IWorld* world, std::intptr_t worldParameter);
  // Both capacities set.
  virtual bool IsValid() const { return capacities_[0] != 0 && capacities_[1] != 0; }

  void SetCapacities(std::int32_t first, std::int32_t second) {
    capacities_[0] = first;
    capacities_[1] = second;
  }
  // An object the manager owns until Finalize (null in the engine itself).
  void SetOwnedObject(::YORB::Ulka::Engine::Memory::Object* object);

 protected:
  ISchedulerTargets* GetTargets() const { return targets_; }
  ICutClassCatalog* GetCatalog() const { return catalog_; }

 private:
  void RegisterActors(ActorKindRegistry& registry, const char* const* names, std::size_t count);
  void RegisterClips(ClipKindRegistry& registry, const char* const* names, std::size_t count);

  ISchedulerTargets* targets_;
  ICutClassCatalog* catalog_;
  ::YORB::Ulka::Engine::Memory::Object* owned_ = nullptr;
  std::int32_t capacities_[2] = {};
};

}  // namespace YORB::Ulka::Engine::Fw::Framework::Scheduler
