#include "src/Lay/Parvel/LayoutSystem.h"

#include <vector>

#include "src/Fw/Base/SceneObjectInterfaces.h"
#include "src/Lay/Interfaces/ILayExternalObjectManager.h"
#include "src/Lay/Interfaces/ILayoutManager.h"
#include "src/Lay/Interfaces/ILayoutWorld.h"
#include "src/Lay/Library/LayoutInstanceObject.h"
#include "src/Lay/Parvel/LayoutApi.h"
#include "src/Lay/Parvel/LayoutManager.h"

namespace YORB::Ulka::Engine::Lay::Parvel::API::Interfaces {

void LayoutSystem::Initialize(Fw::SceneObject::IWorld* engineWorld, std::intptr_t value) {
  Layout::LayoutWorldConfig config;
  config.engineWorld = engineWorld;
  config.engineWorldObject = engineWorld != nullptr ? engineWorld->GetResourceSceneGraph() : nullptr;
  config.startValue = value;
  if (Layout::ILayoutWorld* world = GetLayoutWorld()) world->Initialize(&config);
}

Fw::SceneObject::IWorld* LayoutSystem::GetEngineWorld() const {
  const Layout::ILayoutWorld* world = GetLayoutWorld();
  return world != nullptr ? world->GetEngineWorld() : nullptr;
}

Layout::ILayoutWorld* LayoutSystem::GetWorld() const {
  return GetLayoutWorld();
}

void LayoutSystem::Update(Engine::Common::FrameTicks step) {
  Layout::ILayoutWorld* world = GetLayoutWorld();
  if (world == nullptr) return;
  world->Update(step);
  world->PostUpdate();
}

void LayoutSystem::Draw() {
  Layout::ILayoutWorld* world = GetLayoutWorld();
  if (world == nullptr) return;
  world->Draw();
  world->PostDraw();
}

Layout::ILayoutManager* LayoutSystem::CreateLayoutFromResource(Layout::ResourceNode* node,
                                                               Layout::ILayoutSetupListener* listener) {
  Layout::ILayoutWorld* world = GetLayoutWorld();
  Layout::ILayoutManager* manager = world != nullptr ? world->CreateLayoutManager() : nullptr;
  if (manager == nullptr) return nullptr;
  if (!manager->SetupFromResource(node, listener)) {
    world->DestroyLayoutManager(manager);
    return nullptr;
  }
  return manager;
}

Layout::ILayoutManager* LayoutSystem::CreateLayoutManager() {
  Layout::ILayoutWorld* world = GetLayoutWorld();
  return world != nullptr ? world->CreateLayoutManager() : nullptr;
}

Layout::ILayoutManager* LayoutSystem::CreateAndSetupLayout(LayoutSetupParams* params) {
  Layout::ILayoutManager* manager = CreateLayoutManager();
  return manager != nullptr ? SetupLayout(manager, params) : nullptr;
}

Layout::ILayoutManager* LayoutSystem::SetupLayout(Layout::ILayoutManager* manager,
                                                  LayoutSetupParams* params) {
  if (manager == nullptr || params == nullptr) return nullptr;
  Fw::SceneObject::IReferenceResource* reference = params->referenceResource;
  params->referenceResource = nullptr;
  if (!manager->SetupWithReferenceResource(params->resourceNode, reference, params->setupListener)) {
    if (Layout::ILayoutWorld* world = GetLayoutWorld()) world->DestroyLayoutManager(manager);
    return nullptr;
  }
  if (params->blockSetName != nullptr && params->blockSetName[0] != '\0') {
    std::vector<LayoutBlockCoordinate> coordinates;
    manager->GetBlockRebuildCoordinates(coordinates);
    for (const LayoutBlockCoordinate& coordinate : coordinates) manager->RebuildBlock(coordinate);
  }
  return manager;
}

bool LayoutSystem::DestroyLayoutManager(Layout::ILayoutManager* manager) {
  Layout::ILayoutWorld* world = GetLayoutWorld();
  return world != nullptr && world->DestroyLayoutManager(manager);
}

void LayoutSystem::DestroyAllLayoutManagers() {
  if (Layout::ILayoutWorld* world = GetLayoutWorld()) world->DestroyAllLayoutManagers();
}

External::ILaySchedulerManager* LayoutSystem::GetSchedulerManager() const {
  External::ILayExternalObjectManager* external = GetLayExternalObjectManager();
  return external != nullptr ? external->GetSchedulerManager() : nullptr;
}

Display::ILayoutDisplayManager* LayoutSystem::GetDisplayManager() const {
  return GetLayoutDisplayManager();
}

External::ILaySoundManager* LayoutSystem::GetSoundManager() const {
  External::ILayExternalObjectManager* external = GetLayExternalObjectManager();
  return external != nullptr ? external->GetSoundManager() : nullptr;
}

External::ILayEffectManager* LayoutSystem::GetEffectManager() const {
  External::ILayExternalObjectManager* external = GetLayExternalObjectManager();
  return external != nullptr ? external->GetEffectManager() : nullptr;
}

Layout::LayoutManager* LayoutSystem::GetSetupLayoutManager() {
  return dynamic_cast<Layout::LayoutManager*>(API::GetSetupLayoutManager());
}

}  // namespace YORB::Ulka::Engine::Lay::Parvel::API::Interfaces

namespace YORB::Ulka::Engine::Lay::Parvel {

Layout::LayoutInstanceObject* FindWindSource(const char* name) {
  const Layout::ILayoutWorld* world = API::GetLayoutWorld();
  if (name == nullptr || world == nullptr) return nullptr;
  for (std::int32_t i = 0; i < world->GetLayoutManagerCount(); ++i) {
    const Layout::ILayoutManager* manager = world->GetLayoutManager(i);
    if (manager == nullptr) continue;
    if (auto* found = dynamic_cast<Layout::LayoutInstanceObject*>(
            manager->FindInstanceObjectOfKindByName(ObjectKind::kWind, name)))
      if (found->IsOfType(ObjectKind::kWind)) return found;  // folders are searched by name alone
  }
  return nullptr;
}

}  // namespace YORB::Ulka::Engine::Lay::Parvel
