#include "src/Lay/Library/Kinds/KindServices.h"

#include "src/Lay/Interfaces/ILayExternalObjectManager.h"
#include "src/Lay/Interfaces/ILayoutDisplayManager.h"
#include "src/Lay/Interfaces/LayoutGlobals.h"
#include "src/Lay/Library/Kinds/KeptCast.h"

namespace YORB::Ulka::Engine::Lay::Parvel::Layout::Kinds {

namespace {
External::ILayExternalObjectManager* Hub() {
  return API::GetLayExternalObjectManager();
}
}  // namespace

IKindPhysicsManager* PhysicsManager() {
  External::ILayExternalObjectManager* hub = Hub();
  return hub != nullptr ? KeptCast<IKindPhysicsManager>(hub->GetPhysicsManager()) : nullptr;
}

IKindSoundManager* SoundManager() {
  External::ILayExternalObjectManager* hub = Hub();
  return hub != nullptr ? KeptCast<IKindSoundManager>(hub->GetSoundManager()) : nullptr;
}

IKindSchedulerManager* SchedulerManager() {
  External::ILayExternalObjectManager* hub = Hub();
  return hub != nullptr ? KeptCast<IKindSchedulerManager>(hub->GetSchedulerManager()) : nullptr;
}

IKindDrawManager* DrawManager() {
  External::ILayExternalObjectManager* hub = Hub();
  return hub != nullptr ? KeptCast<IKindDrawManager>(hub->GetDrawManager()) : nullptr;
}

IKindEffectManager* EffectManager() {
  External::ILayExternalObjectManager* hub = Hub();
  return hub != nullptr ? KeptCast<IKindEffectManager>(hub->GetEffectManager()) : nullptr;
}

IKindModelDrawable* CreateModelDrawable() {
  Display::ILayoutDisplayManager* display = API::GetLayoutDisplayManager();
  ILayoutDrawable* drawable = display != nullptr ? display->CreateDrawable(0) : nullptr;
  if (drawable == nullptr) return nullptr;
  auto* model = dynamic_cast<IKindModelDrawable*>(drawable);
  // A drawable that cannot take a model is of no use to the model kinds.
  if (model == nullptr) delete drawable;
  return model;
}

}  // namespace YORB::Ulka::Engine::Lay::Parvel::Layout::Kinds
