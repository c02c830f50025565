#include "Application/Scene/Cut/Control/CutSceneManager.h"

#include <cstring>
#include <memory>

namespace Application::Scene::Cut::Scheduler {

bool CutSceneManager::SetCutParameterValue(const ResourceUid& key, std::int32_t value) {
  // The container compares the node's id bytes as four words in memory order.
  std::uint32_t words[4];
  std::memcpy(words, key.bytes, sizeof words);
  std::unique_ptr<CutSceneObjectController> controller(container_.CreateController(words));
  if (controller == nullptr || controller->IsEmpty()) return false;
  controller->SetParameterValue(static_cast<std::uint32_t>(value));
  return true;
}

}  // namespace Application::Scene::Cut::Scheduler
