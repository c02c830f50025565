#include "Application/Scene/Vfx/VekFindResourceManager.h"

namespace Application::Scene::Vfx::Vek {

VekFindResourceManager::VekFindResourceManager(IResourceSceneGraph* sceneGraph)
    : sceneGraph_(sceneGraph), references_(std::make_unique<ReferenceSet>(sceneGraph)) {}

void VekFindResourceManager::ClearReferences() {
  if (references_ != nullptr) {
    references_->Clear();
  }
}

}  // namespace Application::Scene::Vfx::Vek
