#include "Application/Scene/Cut/Scheduler/UlkaSchedulerManager.h"

#include "Application/Scene/Cut/Listeners/TalmereClipListenerHolder.h"
#include "Application/Scene/Cut/Listeners/TalmereCutCameraListener.h"
#include "Application/Scene/Cut/Listeners/TalmereCutCharacterListener.h"
#include "Application/Scene/Cut/Listeners/TalmereCutLightEnvListener.h"
#include "Application/Scene/Cut/Listeners/TalmereCutLightListener.h"
#include "Application/Scene/Cut/Listeners/TalmereCutPostEffectListener.h"
#include "Application/Scene/Cut/Listeners/TalmereCutResourceListener.h"
#include "Application/Scene/Cut/Listeners/TalmereCutScheduleListener.h"
#include "Application/Scene/Cut/Listeners/TalmereListenerInstances.h"
#include "Application/Scene/Cut/Scheduler/LayoutCharacterListenerStandIn.h"
#include "src/Cut/CutScenePlayer/CutScenePlayer.h"
#include "src/Cut/CutScenePlayer/PlayerSchedulerTargets.h"
#include "src/Cut/Plugins/Listeners/ClipListenerHolder.h"
#include "src/Cut/Scheduler/ClipListenerHolderContainer.h"

namespace FwScheduler = YORB::Ulka::Engine::Fw::Framework::Scheduler;

namespace CutScheduler = YORB::Ulka::Engine::Cut::Scheduler;

namespace Plugins = YORB::Ulka::Engine::Cut::Plugins;

namespace Application::Scene::Cut::Scheduler {

namespace Player = YORB::Ulka::Engine::Cut::CutScenePlayer;

UlkaSchedulerManager::UlkaSchedulerManager(Actor::TalmereWorld* world,
                                           FwScheduler::ISchedulerTargets* targets,
                                           FwScheduler::ICutClassCatalog* catalog,
                                           CutScheduler::CutClassCatalog* applicationClasses)
    : SchedulerManager(targets, catalog), world_(world), applicationClasses_(applicationClasses) {
  SetCapacities(kFirstCapacity, kSecondCapacity);
  layoutCharacter_ = new (kLayoutCategory) LayoutCharacterListenerStandIn();
  listeners_ = new (kCategory) Listeners::TalmereListenerInstances();
  if (listeners_ != nullptr) {
    listeners_->Create();
    listeners_->SetUp(nullptr);
  }
}

UlkaSchedulerManager::~UlkaSchedulerManager() {
  delete listeners_;
  listeners_ = nullptr;
  delete layoutCharacter_;
  layoutCharacter_ = nullptr;
}

Plugins::ClipListenerHolder* UlkaSchedulerManager::NewHolder() const {
  return new (kCategory) Listeners::TalmereClipListenerHolder();
}

ListenerSet UlkaSchedulerManager::GetApplicationListeners() const {
  ListenerSet set;
  if (listeners_ == nullptr) return set;
  set.camera = listeners_->GetTalmereCameraListener();
  set.lightEnv = listeners_->GetTalmereLightEnvListener();
  set.light = listeners_->GetTalmereLightListener();
  set.postEffect = listeners_->GetTalmerePostEffectListener();
  set.schedule = listeners_->GetTalmereScheduleListener();
  set.character = listeners_->GetTalmereCharacterListener();
  set.resource = listeners_->GetTalmereResourceListener();
  return set;
}

Player::PlayerSchedulerTargets* UlkaSchedulerManager::GetPlayerTargets() const {
  return dynamic_cast<Player::PlayerSchedulerTargets*>(GetTargets());
}

Player::CutScenePlayer* UlkaSchedulerManager::GetPlayer() const {
  if (Player::PlayerSchedulerTargets* targets = GetPlayerTargets()) return targets->GetPlayer();
  return Player::CutScenePlayer::GetGlobalInstance();
}

CutScheduler::ClipListenerHolderContainer* UlkaSchedulerManager::MakeHolderContainer(
    ClipRegistry registry, const char* category) const {
  Plugins::ClipListenerHolder* holder = NewHolder();
  if (holder != nullptr)
    FillHolder(*holder, registry, ListenerSet::Of(listeners_), GetApplicationListeners(), layoutCharacter_);
  auto* container = new (category) CutScheduler::ClipListenerHolderContainer();
  if (container != nullptr) {
    container->SetDefault(holder);
  } else if (holder != nullptr) {
    // Counted: a holder no container took goes at once.
    holder->AddRef();
    holder->Release();
  }
  return container;
}

bool UlkaSchedulerManager::RegisterCutSceneKinds() {
  CutScheduler::ClipListenerHolderContainer* container =
      MakeHolderContainer(ClipRegistry::kCutScene, kCategory);
  Player::CutScenePlayer* player = GetPlayer();
  if (player != nullptr) {
    player->SetClipListenerHolderContainer(container);
  } else {
    delete container;
  }
  if (!SchedulerManager::RegisterCutSceneKinds()) return false;

  // The framework's view of the player's kinds, so that turning it into the
  // player's factory never brings back an engine class a name was taken from.
  RegistrationCount count;
  Player::PlayerSchedulerTargets* targets = GetPlayerTargets();
  if (FwScheduler::ClipKindRegistry* kinds =
          GetTargets() != nullptr ? GetTargets()->GetPlayerClipFactory() : nullptr)
    count = RegisterTalmereClipKinds(ClipRegistry::kCutScene, *kinds, applicationClasses_, GetCatalog());
  // The player builds cuts from its own factory: the engine's kinds go there
  // first, then the application's with the same rules.
  if (targets != nullptr) targets->ApplyPlayerKinds();
  if (player != nullptr && player->GetClipFactory() != nullptr)
    count = RegisterTalmereClipKinds(*player->GetClipFactory(), applicationClasses_);
  counts_[static_cast<std::size_t>(ClipRegistry::kCutScene)] = count;
  return true;
}

bool UlkaSchedulerManager::RegisterScheduleKinds(YORB::Ulka::Engine::Fw::SceneObject::IWorld* world,
                                                 std::intptr_t worldParameter) {
  CutScheduler::ClipListenerHolderContainer* container =
      MakeHolderContainer(ClipRegistry::kSchedule, kCategory);
  if (Player::PlayerSchedulerTargets* targets = GetPlayerTargets()) {
    targets->SetScheduleHolderContainer(container);
  } else {
    // No motion-curve layer here to take it.
    delete container;
  }
  if (!SchedulerManager::RegisterScheduleKinds(world, worldParameter)) return false;
  RegistrationCount count;
  if (FwScheduler::ClipKindRegistry* kinds =
          GetTargets() != nullptr ? GetTargets()->GetScheduleClipFactory() : nullptr)
    count = RegisterTalmereClipKinds(ClipRegistry::kSchedule, *kinds, applicationClasses_, GetCatalog());
  counts_[static_cast<std::size_t>(ClipRegistry::kSchedule)] = count;
  return true;
}

bool UlkaSchedulerManager::RegisterLayoutKinds() {
  // The engine gives the layout scheduler a fresh, empty registry; nothing
  // is made when that fails.
  if (!SchedulerManager::RegisterLayoutKinds()) return false;
  CutScheduler::ClipListenerHolderContainer* container =
      MakeHolderContainer(ClipRegistry::kLayout, kLayoutCategory);
  Player::PlayerSchedulerTargets* targets = GetPlayerTargets();
  if (targets != nullptr) {
    targets->SetLayoutHolderContainer(container);
  } else {
    delete container;
  }
  RegistrationCount count;
  if (FwScheduler::ClipKindRegistry* kinds = targets != nullptr ? targets->GetLayoutClipFactory() : nullptr)
    count = RegisterTalmereClipKinds(ClipRegistry::kLayout, *kinds, applicationClasses_, GetCatalog());
  counts_[static_cast<std::size_t>(ClipRegistry::kLayout)] = count;
  return true;
}

}  // namespace Application::Scene::Cut::Scheduler
