#include "src/Lay/Default/External/LayDefaultExternal.h"

#include "src/Dw/Renderer/Drawing/DrawManager.h"
#include "src/Fw/Base/GraphicsSeam.h"
#include "src/Fw/Base/SceneObjectInterfaces.h"
#include "src/Lay/CutScheduler/LaySchedulerManager.h"
#include "src/Lay/Default/External/Dramo/LayPhysicsManager.h"
#include "src/Lay/Default/External/Dw/LayDefaultModelObject.h"
#include "src/Lay/Default/External/Dw/LayDrawManager.h"
#include "src/Lay/Default/External/LayDefaultDisplayManager.h"
#include "src/Lay/Default/External/Sd/LaySoundManager.h"
#include "src/Lay/Default/External/Vfx/LayEffectManager.h"
#include "src/Lay/Interfaces/ILayoutWorld.h"
#include "src/Lay/Parvel/LayoutApi.h"
#include "src/Lay/Parvel/LayoutLibrary.h"

namespace PE = YORB::Ulka::Engine::Lay::Parvel::External;

namespace YORB::Ulka::Engine::Lay::Default::External {

namespace {

struct ManagerSlots {
  PE::ILayDrawManager* draw = nullptr;
  PE::ILaySchedulerManager* scheduler = nullptr;
  PE::ILaySoundManager* sound = nullptr;
  PE::ILayEffectManager* effect = nullptr;
  PE::ILayPhysicsManager* physics = nullptr;
};

ManagerSlots& Slots() {
  static ManagerSlots slots;
  return slots;
}

template <class T>
void Refill(T*& slot, T* (*make)()) {
  T* made = make != nullptr ? make() : nullptr;
  T* old = slot;
  slot = made;
  delete old;
}

template <class T>
void Empty(T*& slot) {
  T* old = slot;
  slot = nullptr;
  delete old;
}

Engine::Fw::SceneObject::IWorld* EngineWorld() {
  Parvel::Layout::ILayoutWorld* world = Parvel::API::GetLayoutWorld();
  return world != nullptr ? world->GetEngineWorld() : nullptr;
}

}  // namespace

Engine::Dw::Renderer::OcclusionCuller* LayoutWorldOcclusionCuller() {
  Engine::Fw::SceneObject::IWorld* world = EngineWorld();
  Engine::Fw::Framework::Graphics::IRendererDrawManager* draw =
      world != nullptr ? Engine::Fw::Framework::Graphics::AsRendererDrawManager(world->GetDrawManager())
                       : nullptr;
  Engine::Dw::Renderer::DrawManager* renderer = draw != nullptr ? draw->GetRendererDrawManager() : nullptr;
  return renderer != nullptr ? &renderer->GetOcclusionCuller() : nullptr;
}

Dramo::ILayPhysicsScene* LayoutWorldPhysicsScene() {
  Engine::Fw::SceneObject::IWorld* world = EngineWorld();
  return world != nullptr ? dynamic_cast<Dramo::ILayPhysicsScene*>(world->GetPhysicsScene()) : nullptr;
}

LayExternalManagerMakers& DefaultExternalManagerMakers() {
  static LayExternalManagerMakers makers = [] {
    LayExternalManagerMakers defaults;
    defaults.draw = [] { return Dw::CreateDefaultLayDrawManager(&LayoutWorldOcclusionCuller); };
    defaults.scheduler = &Cut::Scheduler::CreateDefaultLaySchedulerManager;
    defaults.sound = &Sd::CreateDefaultLaySoundManager;
    defaults.effect = &Vfx::CreateDefaultLayEffectManager;
    defaults.physics = [] { return Dramo::CreateDefaultLayPhysicsManager(&LayoutWorldPhysicsScene); };
    return defaults;
  }();
  return makers;
}

PE::ILaySchedulerManager* LayExternalManagerConnector::GetSchedulerManager() {
  return Slots().scheduler;
}
PE::ILayEffectManager* LayExternalManagerConnector::GetEffectManager() {
  return Slots().effect;
}
PE::ILaySoundManager* LayExternalManagerConnector::GetSoundManager() {
  return Slots().sound;
}
PE::ILayPhysicsManager* LayExternalManagerConnector::GetPhysicsManager() {
  return Slots().physics;
}
PE::ILayDrawManager* LayExternalManagerConnector::GetDrawManager() {
  return Slots().draw;
}

bool InitializeLayDefaultExternal(void* argument) {
  const bool result = Parvel::InitializeLayoutDefaults(argument);
  const LayExternalManagerMakers& makers = DefaultExternalManagerMakers();
  ManagerSlots& slots = Slots();
  Refill(slots.draw, makers.draw);
  Refill(slots.scheduler, makers.scheduler);
  Refill(slots.sound, makers.sound);
  Refill(slots.effect, makers.effect);
  Refill(slots.physics, makers.physics);
  if (PE::ILayExternalObjectManager* external = Parvel::API::GetLayExternalObjectManager()) {
    PE::ILayExternalManagerConnector* connector =
        new (LayExternalManagerConnector::kCategory) LayExternalManagerConnector();
    external->SetConnector(connector, true);
  }
  return result;
}

bool FinalizeLayDefaultExternal(std::intptr_t argument) {
  ManagerSlots& slots = Slots();
  Empty(slots.physics);
  Empty(slots.effect);
  Empty(slots.sound);
  Empty(slots.scheduler);
  Empty(slots.draw);
  Parvel::FinalizeLayoutDefaults(argument);
  return true;
}

Parvel::API::LayoutService::Routines DefaultLayoutServiceRoutines() {
  Parvel::API::LayoutService::Routines routines;
  routines.init = &InitializeLayDefaultExternal;
  routines.final = &FinalizeLayDefaultExternal;
  routines.makeDisplayManager = &Dw::CreateLayDefaultDisplayManager;
  routines.registerDrawableFactory = [](Engine::Fw::SceneObject::IWorld*) {
    (void)Dw::RegisterLayDefaultModelObjectFactory();
  };
  return routines;
}

}  // namespace YORB::Ulka::Engine::Lay::Default::External
