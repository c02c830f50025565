#include "Application/Scene/Cut/Control/CutSceneObjectContainer.h"

#include <algorithm>
#include <cstring>

#include "src/Dw/SceneGraph/ResourceNode.h"

#include "src/Dw/SceneGraph/ResourceNode.h"

namespace Application::Scene::Cut::Scheduler {

void CutSceneObjectContainer::Listener::Drop(ICutSceneObject* cut) {
  container_.Remove(dynamic_cast<CutSceneHandle*>(cut));
}

void CutSceneObjectContainer::Add(CutSceneHandle* handle) {
  if (handle == nullptr) return;
  handles_.push_back(handle);
  handle->AddListener(&listener_);
}

void CutSceneObjectContainer::Remove(CutSceneHandle* handle) {
  if (handle == nullptr) return;
  handle->RemoveListener(&listener_);
  auto it = std::find(handles_.begin(), handles_.end(), handle);
  if (it != handles_.end()) handles_.erase(it);
}

void CutSceneObjectContainer::Clear() {
  for (CutSceneHandle* handle : handles_) handle->RemoveListener(&listener_);
  handles_.clear();
}

CutSceneObjectController* CutSceneObjectContainer::CreateController(const std::uint32_t key[4]) {
  if (key != nullptr) {
    for (CutSceneHandle* handle : handles_) {
      const auto* node = handle->GetResourceNode();
      if (node == nullptr) continue;
      std::uint32_t id[4];
      std::memcpy(id, node->GetResourceId().bytes, sizeof id);
      if (std::equal(id, id + 4, key)) return new CutSceneObjectController(handle, lookup_);
    }
  }
  return new CutSceneObjectController(nullptr, lookup_);
}

}  // namespace Application::Scene::Cut::Scheduler
