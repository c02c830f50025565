#include "Application/Scene/Cut/Control/CutSceneCreator.h"

#include "Application/Scene/Cut/Control/CutSceneObjectContainer.h"

namespace Application::Scene::Cut::Scheduler {

CutSceneCreator::Handle* CutSceneCreator::Create(
    YORB::Ulka::Engine::Cut::Scheduler::CutDataResourceNode* data, std::uint32_t value,
    YORB::Ulka::Engine::Fw::SceneObject::IReferenceResource* reference) {
  Player* player = GetPlayer();
  if (player == nullptr) {
    delete reference;
    return nullptr;
  }
  used_ = player;
  Handle* handle = player->CreateCutSceneObject(data, value, reference);
  if (handle != nullptr && container_ != nullptr) container_->Add(handle);
  return handle;
}

CutSceneCreator::Handle* CutSceneCreator::Create(
    Player* player, YORB::Ulka::Engine::Cut::Scheduler::SchedulerFactory* source,
    YORB::Ulka::Engine::Fw::SceneObject::IReferenceResource* reference) {
  if (player == nullptr) player = Player::GetGlobalInstance();
  if (player == nullptr) {
    delete reference;
    return nullptr;
  }
  return player->CreateCutSceneObjectFromFactory(source, reference);
}

void CutSceneCreator::Release(Player* player, Handle* handle) {
  if (player == nullptr) player = Player::GetGlobalInstance();
  if (player != nullptr) player->ReleaseCutSceneObject(handle);
}

}  // namespace Application::Scene::Cut::Scheduler
