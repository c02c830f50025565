#include "Application/Scene/Cut/Scheduler/TalmereSceneCutScheduler.h"

#include "Application/Scene/Actor/TalmereWorld.h"
#include "Application/Scene/Cut/Scheduler/CTalmereInquiryGameActor.h"
#include "Application/Scene/Cut/Scheduler/TalmereCutSchedulerLayer.h"
#include "Application/Scene/Cut/Scheduler/TalmereProxyActor.h"
#include "Application/Scene/Cut/Scheduler/UlkaSchedulerManager.h"
#include "platform/Kernel/Debug.h"
#include "src/Cut/CutScenePlayer/CutScenePlayer.h"
#include "src/Cut/Scheduler/CutSceneResourceNode.h"
#include "src/Dw/SceneGraph/ResourceManager.h"
#include "src/Fw/Frame/Framework.h"
#include "src/Fw/SceneObject/ScheduleController.h"
#include "src/Lay/CutClips/EngineClassCatalog.h"

namespace Application::Scene::Cut::Scheduler {

namespace Player = YORB::Ulka::Engine::Cut::CutScenePlayer;
namespace Plugins = YORB::Ulka::Engine::Cut::Plugins;
namespace CutClips = YORB::Ulka::Engine::Lay::CutClips;
namespace Sch = YORB::Ulka::Engine::Cut::Scheduler;
namespace Controllers = YORB::Ulka::Engine::Fw::SceneObject::Controllers;
namespace Res = YORB::Ulka::Engine::Dw::SceneGraph::Resource;

TalmereSceneCutScheduler::TalmereSceneCutScheduler() : targets_(nullptr, CutClips::GetEngineClassCatalog()) {}

TalmereSceneCutScheduler::~TalmereSceneCutScheduler() {
  Finalize();
}

void TalmereSceneCutScheduler::Initialize(YORB::Ulka::Engine::Fw::Framework::Framework& framework) {
  auto* manager = new (UlkaSchedulerManager::kCategory)
      UlkaSchedulerManager(Actor::TalmereWorld::From(framework.GetWorld()), &targets_,
                           &CutClips::GetEngineClassCatalog(), clipClasses_);
  if (manager_ != nullptr) {
    manager_->Finalize();
    delete manager_;
  }
  manager_ = manager;
  registered_ =
      manager_ != nullptr && manager_->Initialize(framework.GetWorld(), framework.GetWorldParameter());
  InstallCurveSchedules(framework);
  TalmereCutSchedulerLayer::Initialize();
}

void TalmereSceneCutScheduler::InstallCurveSchedules(
    YORB::Ulka::Engine::Fw::Framework::Framework& framework) {
  UninstallCurveSchedules();
  if (Res::ResourceManager* resources = Res::ResourceManager::GetInstance())
    Sch::CutSceneResourceNodeFactory::RegisterCurveFactories(resources->GetRegistry());
  auto* factory = new (Plugins::CurveSchedulerFactory::kCategory) Plugins::CurveSchedulerFactory(
      framework.GetWorld(), framework.GetWorldParameter(), targets_.GetScheduleHolderContainer());
  if (factory == nullptr) {
    Platform::OutputDebugStringA(
        "CutScheduler: no memory for the curve schedulers; actors play no schedules\n");
    return;
  }
  curveSchedules_.reset(factory);
  // The schedule kinds the manager registered: the engine's, then the
  // application's, which take a name over.
  const Sch::CutClassCatalog& engine = CutClips::GetEngineClassCatalog();
  if (const auto* actors = targets_.GetScheduleActorFactory())
    engine.ImportActorKinds(*actors, factory->GetActorFactory());
  if (const auto* clips = targets_.GetScheduleClipFactory()) {
    engine.ImportClipKinds(*clips, factory->GetClipFactory());
    if (clipClasses_ != nullptr) clipClasses_->ImportClipKinds(*clips, factory->GetClipFactory());
  }
  Controllers::SetSchedulerFactory(factory);
  Controllers::InitializeScheduleSystem(factory, 0);
}

void TalmereSceneCutScheduler::UninstallCurveSchedules() {
  if (!curveSchedules_) return;
  if (Controllers::GetSchedulerFactory() == curveSchedules_.get()) Controllers::ShutdownScheduleSystem();
  curveSchedules_.reset();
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
  UninstallCurveSchedules();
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
