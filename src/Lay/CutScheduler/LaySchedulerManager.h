#pragma once

// The layout's own scheduling environment: a private actor factory, a
// private clip registry and a listener-holder container for layout
// schedules. Layout time lines are cut data whose clips are created by name
// from this registry.

#include <cstddef>
#include <map>
#include <string>

#include "src/Cut/Scheduler/ActorFactory.h"
#include "src/Cut/Scheduler/ClipContainer.h"
#include "src/Cut/Scheduler/ClipListenerHolderContainer.h"
#include "src/Cut/Scheduler/CutSceneResourceNode.h"
#include "src/Cut/Scheduler/SchedulerFactory.h"
#include "src/Cut/Scheduler/SchedulerParameter.h"
#include "src/Lay/Interfaces/ILayExternalObjectManager.h"
#include "src/Lay/Library/Kinds/KindServices.h"
#include "src/Memory/LayoutMemoryObject.h"

namespace YORB::Ulka::Engine::Cut::CutScenePlayer {
class CutScenePlayer;
}

namespace YORB::Ulka::Engine::Lay::Default::External::Cut::Scheduler {

// The layout's time lines reach it as the time-line kind's scheduler
// manager: the cut resources over their embedded schedule data (kept by
// name, one per time-line definition) and their manipulators.
class LaySchedulerManager : public Parvel::LayoutMemoryObject,
                            public Parvel::External::ILaySchedulerManager,
                            public Parvel::Layout::Kinds::IKindSchedulerManager {
 public:
  static constexpr const char* kCategory = "Ulka.Engine.Lay.Extrn.Vfx";
  // The scheduler factories' cut memory.
  static constexpr const char* kFactoryCategory = "Ulka.Engine.Lay.Extrn.Cut";

  // Starts with a first actor factory and clip registry of its own.
  LaySchedulerManager();
  ~LaySchedulerManager() override;
  LaySchedulerManager(const LaySchedulerManager&) = delete;
  LaySchedulerManager& operator=(const LaySchedulerManager&) = delete;

  // Installing an object destroys the one held before unless it is the same.
  YORB::Ulka::Engine::Cut::Scheduler::ActorFactory* GetActorFactory() const { return actors_; }
  void SetActorFactory(YORB::Ulka::Engine::Cut::Scheduler::ActorFactory* factory);
  YORB::Ulka::Engine::Cut::Scheduler::ClipFactory* GetClipFactory() const { return clips_; }
  void SetClipFactory(YORB::Ulka::Engine::Cut::Scheduler::ClipFactory* factory);
  YORB::Ulka::Engine::Cut::Scheduler::ClipListenerHolderContainer* GetClipListenerHolderContainer() const {
    return holders_;
  }
  void SetClipListenerHolderContainer(
      YORB::Ulka::Engine::Cut::Scheduler::ClipListenerHolderContainer* holders);

  void RegistDefaultActors() { RegistActors(); }
  // "LayUnitMemberActor", "LayUnitActor", "LaySystemActor"; nothing without an actor factory.
  void RegistActors();
  void RegistDefaultClips() { RegistClips(); }
  // "IfClip", then the layout clip kinds the engine provides and the
  // layout's own four, in order; names already present keep their first
  // creator. Nothing without a
  // clip registry.
  void RegistClips();

  // A factory over this manager's registries and scheduler parameter for a
  // layout schedule; null without data or memory. The parameter is made
  // from the layout world (its engine world, that world's second object and
  // the start value) at the first call that finds them and serves every
  // later one; until then the cut player's parameter serves (null without
  // a player). The caller owns the factory.
  YORB::Ulka::Engine::Cut::Scheduler::SchedulerFactory* CreateSchedulerFactory(
      YORB::Ulka::Engine::Cut::Scheduler::CutDataResourceNode* data);
  // The manager's own parameter; null until the layout world could give one.
  YORB::Ulka::Engine::Cut::Scheduler::SchedulerParameter* GetSchedulerParameter() const { return parameter_; }

  // Does nothing (the external object manager's maintenance call).
  void Cleanup() override {}

  // IKindSchedulerManager. Cut resources are known by name while loaded.
  Parvel::Layout::ResourceNode* FindCutResource(const char* name) override;
  Parvel::Layout::ResourceNode* CreateCutResource(const char* name, const std::uint8_t* data,
                                                  std::uint32_t size) override;
  void UnloadCutResource(Parvel::Layout::ResourceNode* node) override;
  // A LaySchedulerManipulator set up over the node (returned also when its
  // set-up fails); null for a null node.
  Parvel::Layout::Kinds::IKindSchedulerManipulator* CreateManipulator(
      Parvel::Layout::ResourceNode* cutResource) override;

  // The player the manipulators build their cut objects with (null: the
  // process-wide one).
  void SetPlayer(Engine::Cut::CutScenePlayer::CutScenePlayer* player) { player_ = player; }

 private:
  YORB::Ulka::Engine::Cut::Scheduler::SchedulerParameter* MakeSchedulerParameter();

  YORB::Ulka::Engine::Cut::Scheduler::ActorFactory* actors_ = nullptr;
  YORB::Ulka::Engine::Cut::Scheduler::ClipFactory* clips_ = nullptr;
  YORB::Ulka::Engine::Cut::Scheduler::ClipListenerHolderContainer* holders_ = nullptr;
  YORB::Ulka::Engine::Cut::Scheduler::SchedulerParameter* parameter_ = nullptr;
  Engine::Cut::CutScenePlayer::CutScenePlayer* player_ = nullptr;
  std::map<std::string, Parvel::Layout::ResourceNode*> cutResources_;
};

// The default set's scheduler manager with the default actors and clips
// registered (null when the allocation fails).
Parvel::External::ILaySchedulerManager* CreateDefaultLaySchedulerManager();

}  // namespace YORB::Ulka::Engine::Lay::Default::External::Cut::Scheduler
