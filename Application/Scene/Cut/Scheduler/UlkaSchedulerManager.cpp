#include "Application/Scene/Cut/Scheduler/UlkaSchedulerManager.h"

#include "src/Cut/CutScenePlayer/CutScenePlayer.h"
#include "src/Cut/CutScenePlayer/PlayerSchedulerTargets.h"
#include "src/Cut/Listeners/ListenerInstances.h"
#include "src/Cut/Plugins/ClipListenerHolder.h"
#include "src/Cut/Scheduler/ClipListenerHolderContainer.h"

namespace Application::Scene::Cut::Scheduler {

namespace Player = YORB::Ulka::Engine::Cut::CutScenePlayer;
namespace Listeners = YORB::Ulka::Engine::Cut::Listeners;
namespace Plugins = YORB::Ulka::Engine::Cut::Plugins;
namespace Sch = YORB::Ulka::Engine::Cut::Scheduler;

UlkaSchedulerManager::UlkaSchedulerManager(Actor::TalmereWorld* world,
                                           FwScheduler::ISchedulerTargets* targets,
                                           FwScheduler::ICutClassCatalog* catalog)
    : SchedulerManager(targets, catalog), world_(world) {
  SetCapacities(kFirstCapacity, kSecondCapacity);
  listeners_ = new (Listeners::ListenerInstances::kCategory) Listeners::ListenerInstances();
  if (listeners_ != nullptr) listeners_->Create();
}

UlkaSchedulerManager::~UlkaSchedulerManager() {
  delete listeners_;
  listeners_ = nullptr;
}

Player::CutScenePlayer* UlkaSchedulerManager::GetPlayer() const {
  if (auto* targets = dynamic_cast<Player::PlayerSchedulerTargets*>(GetTargets()))
    return targets->GetPlayer();
  return Player::CutScenePlayer::GetGlobalInstance();
}

bool UlkaSchedulerManager::RegisterCutSceneKinds() {
  // The holder is counted: the container takes the one reference, and a
  // holder no container took goes at once.
  auto* holder = new (kCategory) Plugins::ClipListenerHolder();
  if (holder != nullptr && listeners_ != nullptr) listeners_->FillHolder(*holder);
  auto* container = new (kCategory) Sch::ClipListenerHolderContainer();
  if (container != nullptr) {
    container->SetDefault(holder);
  } else if (holder != nullptr) {
    holder->AddRef();
    holder->Release();
  }
  if (Player::CutScenePlayer* player = GetPlayer()) {
    player->SetClipListenerHolderContainer(container);
  } else {
    delete container;
  }
  return SchedulerManager::RegisterCutSceneKinds();
}

}  // namespace Application::Scene::Cut::Scheduler
