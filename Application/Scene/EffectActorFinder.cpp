#include "Application/Scene/EffectActorFinder.h"

#include "Application/Scene/ISceneWorld.h"
#include "Application/Scene/Model/ITalmereEffectActorSource.h"
#include "Application/Scene/Vfx/ITalmereVfxActor.h"
#include "src/Fw/SceneObject/Actor.h"
#include "src/Fw/SceneObject/VfxActor.h"
#include "src/Vfx/Vek/Core/Context.h"

namespace Application::Scene {

namespace Engine = YORB::Ulka::Engine;

bool EffectActorFinder::Install(Engine::Vfx::Vek::Context* context, ISceneWorld* world) {
  if (context == nullptr || world == nullptr || context_ != nullptr) return false;
  context_ = context;
  world_ = world;
  context->SetActorFinder([this](std::uint32_t ownerId) { return Find(ownerId); });
  return true;
}

void EffectActorFinder::Uninstall() {
  if (context_ == nullptr) return;
  context_->SetActorFinder(nullptr);
  context_ = nullptr;
  world_ = nullptr;
}

Engine::Vfx::IVfxObject::IActor* EffectActorFinder::Find(std::uint32_t ownerId) const {
  if (ownerId == 0 || world_ == nullptr) return nullptr;
  return EffectActorOf(world_->FindActorById(ownerId));
}

Engine::Vfx::IVfxObject::IActor* EffectActorFinder::EffectActorOf(Engine::Fw::SceneObject::Actor* actor) {
  if (actor == nullptr) return nullptr;
  if (auto* source = dynamic_cast<Model::ITalmereEffectActorSource*>(actor)) {
    if (Vfx::ITalmereVfxActor* current = source->GetCurrentEffectActor()) return current;
  }
  return actor->GetVfxActor();
}

}  // namespace Application::Scene
