#include "src/Lay/CutScheduler/LaySchedulerManager.h"

#include "src/Cut/CutScenePlayer/CutScenePlayer.h"
#include "src/Cut/Scheduler/BuiltInClips.h"
#include "src/Lay/CutScheduler/LayClips.h"
#include "src/Lay/CutScheduler/LayObjectClips.h"
#include "src/Lay/CutScheduler/LayScheduler.h"
#include "src/Lay/CutScheduler/LaySchedulerActors.h"
#include "src/Lay/CutScheduler/LaySchedulerManipulator.h"
#include "src/Lay/Interfaces/ILayoutWorld.h"
#include "src/Lay/Parvel/LayoutApi.h"

namespace CutScheduler = YORB::Ulka::Engine::Cut::Scheduler;

namespace YORB::Ulka::Engine::Lay::Default::External::Cut::Scheduler {

namespace {
template <class T>
void ReplaceHeld(T*& held, T* next) {
  if (held == next) return;
  T* previous = held;
  held = next;
  delete previous;
}
}  // namespace

LaySchedulerManager::LaySchedulerManager()
    : actors_(new CutScheduler::ActorFactory()), clips_(new CutScheduler::ClipFactory()) {}

LaySchedulerManager::~LaySchedulerManager() {
  // The table holds no references: the time lines own their resources.
  cutResources_.clear();
  ReplaceHeld<CutScheduler::ClipListenerHolderContainer>(holders_, nullptr);
  ReplaceHeld<CutScheduler::ClipFactory>(clips_, nullptr);
  ReplaceHeld<CutScheduler::ActorFactory>(actors_, nullptr);
  delete parameter_;
}

void LaySchedulerManager::SetActorFactory(CutScheduler::ActorFactory* factory) {
  ReplaceHeld(actors_, factory);
}

void LaySchedulerManager::SetClipFactory(CutScheduler::ClipFactory* factory) {
  ReplaceHeld(clips_, factory);
}

void LaySchedulerManager::SetClipListenerHolderContainer(CutScheduler::ClipListenerHolderContainer* holders) {
  ReplaceHeld(holders_, holders);
}

void LaySchedulerManager::RegistActors() {
  if (CutScheduler::ActorFactory* factory = GetActorFactory()) Actor::RegistLayActors(*factory);
}

void LaySchedulerManager::RegistClips() {
  CutScheduler::ClipFactory* registry = GetClipFactory();
  if (registry == nullptr) return;
  CutScheduler::RegisterBuiltInClips(*registry);
  Clip::RegistLayGetNumberClip(*registry);
  Clip::RegistLayRandomClip(*registry);
  Clip::RegistLayShowHideClip(*registry);
  Clip::RegistLayMovePosClip(*registry);
  Clip::RegistLaySetPosClip(*registry);
  Clip::RegistLayTransformClip(*registry);
  Clip::RegistLayAmbientLightClip(*registry);
  Clip::RegistLayDirectionalLightClip(*registry);
  Clip::RegistLayPointLightClip(*registry);
  Clip::RegistLaySpotLightClip(*registry);
  Clip::RegistLayEnvMapClip(*registry);
  Clip::RegistLayFogParamClip(*registry);
  Clip::RegistLayWindParamClip(*registry);
  Clip::RegistLayAnimationClip(*registry);
  Clip::RegistLaySEClip(*registry);
  Clip::RegistLayVFXClip(*registry);
  Clip::RegistLayCollisionOnOffClip(*registry);
}

CutScheduler::SchedulerParameter* LaySchedulerManager::MakeSchedulerParameter() {
  if (parameter_ != nullptr) return parameter_;
  Parvel::Layout::ILayoutWorld* world = Parvel::API::GetLayoutWorld();
  Engine::Fw::SceneObject::IWorld* engineWorld = world != nullptr ? world->GetEngineWorld() : nullptr;
  if (engineWorld == nullptr || world->GetEngineWorldObject() == nullptr) return nullptr;
  // The framework hands the layout system a start value of 0 (the cut
  // player is built with the same 0), so a zero value is taken as given.
  parameter_ = new (kCategory) CutScheduler::SchedulerParameter(engineWorld, world->GetStartValue());
  return parameter_;
}

CutScheduler::SchedulerFactory* LaySchedulerManager::CreateSchedulerFactory(
    CutScheduler::CutDataResourceNode* data) {
  if (data == nullptr) return nullptr;
  CutScheduler::SchedulerParameter* parameter = MakeSchedulerParameter();
  if (parameter == nullptr) {
    // Layouts run without a scene (a layout world without its engine world)
    // play their time lines with the cut player's parameter.
    Engine::Cut::CutScenePlayer::CutScenePlayer* player =
        player_ != nullptr ? player_ : Engine::Cut::CutScenePlayer::CutScenePlayer::GetGlobalInstance();
    parameter = player != nullptr ? player->GetSchedulerParameter() : nullptr;
  }
  if (parameter == nullptr) return nullptr;
  return new (kFactoryCategory)
      LaySchedulerFactory(data, parameter, actors_, clips_, holders_, nullptr, false);
}

Parvel::Layout::ResourceNode* LaySchedulerManager::FindCutResource(const char* name) {
  if (name == nullptr) return nullptr;
  const auto found = cutResources_.find(name);
  return found != cutResources_.end() ? found->second : nullptr;
}

Parvel::Layout::ResourceNode* LaySchedulerManager::CreateCutResource(const char* name,
                                                                     const std::uint8_t* data,
                                                                     std::uint32_t size) {
  if (name == nullptr || data == nullptr || size == 0) return nullptr;
  if (FindCutResource(name) != nullptr) return nullptr;
  CutScheduler::CutSceneResourceNodeFactory factory;
  Parvel::Layout::ResourceNode* node = nullptr;
  if (!factory.Create(&node, CutScheduler::kTypeCutScene, name, data, size, nullptr) || node == nullptr)
    return nullptr;
  // The caller's reference; the table only knows the node by name until
  // the last reference is unloaded.
  node->AddRef();
  cutResources_.emplace(name, node);
  return node;
}

void LaySchedulerManager::UnloadCutResource(Parvel::Layout::ResourceNode* node) {
  for (auto it = cutResources_.begin(); it != cutResources_.end(); ++it) {
    if (it->second != node) continue;
    cutResources_.erase(it);
    node->Release();
    return;
  }
}

Parvel::Layout::Kinds::IKindSchedulerManipulator* LaySchedulerManager::CreateManipulator(
    Parvel::Layout::ResourceNode* cutResource) {
  if (cutResource == nullptr) return nullptr;
  auto* manipulator = new (LaySchedulerManipulator::kCategory) LaySchedulerManipulator(player_);
  if (manipulator == nullptr) return nullptr;
  manipulator->Setup(cutResource, this);
  return manipulator;
}

Parvel::External::ILaySchedulerManager* CreateDefaultLaySchedulerManager() {
  LaySchedulerManager* manager = new (LaySchedulerManager::kCategory) LaySchedulerManager();
  if (manager == nullptr) return nullptr;
  manager->RegistDefaultActors();
  manager->RegistDefaultClips();
  return manager;
}

}  // namespace YORB::Ulka::Engine::Lay::Default::External::Cut::Scheduler
