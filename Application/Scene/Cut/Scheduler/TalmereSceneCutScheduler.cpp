#include "Application/Scene/Cut/Scheduler/TalmereSceneCutScheduler.h"

#include "Application/Scene/Actor/TalmereWorld.h"
#include "Application/Scene/Cut/Scheduler/CTalmereInquiryGameActor.h"
#include "Application/Scene/Cut/Scheduler/TalmereCutSchedulerLayer.h"
#include "Application/Scene/Cut/Scheduler/TalmereProxyActor.h"
#include "Application/Scene/Cut/Scheduler/UlkaSchedulerManager.h"
#include "src/Cut/CutScenePlayer/CutScenePlayer.h"
#include "src/Cut/Plugins/EngineClassCatalog.h"
#include "src/Fw/Frame/Framework.h"

namespace Application::Scene::Cut::Scheduler {

namespace Player = YORB::Ulka::Engine::Cut::CutScenePlayer;
namespace Plugins = YORB::Ulka::Engine::Cut::Plugins;

TalmereSceneCutScheduler::TalmereSceneCutScheduler() : targets_(nullptr, Plugins::GetEngineClassCatalog()) {}

TalmereSceneCutScheduler::~TalmereSceneCutScheduler() {
  Finalize();
}

void TalmereSceneCutScheduler::Initialize(YORB::Ulka::Engine::Fw::Framework::Framework& framework) {
  auto* manager = new (UlkaSchedulerManager::kCategory) UlkaSchedulerManager(
      Actor::TalmereWorld::From(framework.GetWorld()), &targets_, &Plugins::GetEngineClassCatalog(),
      clipClasses_);
  if (manager_ != nullptr) {
    manager_->Finalize();
    delete manager_;
  }
  manager_ = manager;
  registered_ =
      manager_ != nullptr && manager_->Initialize(framework.GetWorld(), framework.GetWorldParameter());
  TalmereCutSchedulerLayer::Initialize();
}

void TalmereSceneCutScheduler::SetUpActors(YORB::Ulka::Engine::Fw::Framework::Framework& framework) {
  Player::CutScenePlayer* player = Player::CutScenePlayer::GetGlobalInstance();
  if (player == nullptr) return;
  if (YORB::Ulka::Engine::Cut::Scheduler::ActorFactory* actors = player->GetActorFactory()) {
    actors->Unregist(TalmereProxyActor::kKindName);
    actors->Regist(TalmereProxyActor::kKindName, &CreateTalmereProxyActor);
  }
  if (YORB::Ulka::Engine::Cut::Scheduler::ClipFactory* clips = player->GetClipFactory();
      clips != nullptr && clipRegistrar_ != nullptr)
    clipRegistrar_(*clips);
  auto* inquiry = new CTalmereInquiryGameActor(Actor::TalmereWorld::From(framework.GetWorld()));
  player->SetInquiryGameActor(inquiry);
  delete inquiry_;
  inquiry_ = inquiry;
}

void TalmereSceneCutScheduler::Finalize() {
  if (manager_ != nullptr) {
    manager_->Finalize();
    delete manager_;
    manager_ = nullptr;
  }
  registered_ = false;
  if (inquiry_ != nullptr) {
    // The player keeps its pointer until it is deleted; it must not outlive the actor.
    if (Player::CutScenePlayer* player = Player::CutScenePlayer::GetGlobalInstance()) {
      if (player->GetInquiryGameActor() == inquiry_) player->SetInquiryGameActor(nullptr);
    }
    delete inquiry_;
    inquiry_ = nullptr;
  }
  if (TalmereCutSchedulerLayer::IsInitialized()) TalmereCutSchedulerLayer::Finalize();
}

}  // namespace Application::Scene::Cut::Scheduler
