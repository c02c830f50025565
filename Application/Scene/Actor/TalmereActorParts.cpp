#include "Application/Scene/Actor/TalmereActorParts.h"

#include "Application/Scene/Actor/TalmereActor.h"
#include "Application/Scene/Actor/TalmereActorEffectActors.h"
#include "Application/Scene/Actor/TalmereReferenceResource.h"
#include "Application/Scene/Actor/TalmereVfxActorContainer.h"
#include "Application/Scene/Actor/TalmereWorld.h"
#include "Application/Scene/Cut/Proxy/TalmereCharacterProxy.h"
#include "Application/Scene/Model/TalmereModelObjectFactory.h"
#include "src/Fw/SceneObject/CharacterController.h"
#include "src/Fw/SceneObject/CharacterProxy.h"

namespace Application::Scene::Actor {

namespace Engine = YORB::Ulka::Engine::Fw::SceneObject;

TalmereActorParts::IModelObjectFactory* TalmereActorParts::GetModelObjectFactory() const {
  return &Model::TalmereModelObjectFactory::Instance();
}

TalmereActorParts::ReferenceResource* TalmereActorParts::CreateReferenceResource(TalmereActor& actor) const {
  if (ReferenceResource* held = actor.GetReferenceResource()) return held;
  Engine::IActorContainer* container = actor.GetActorContainer();
  Engine::IWorld* world = container != nullptr ? container->GetWorld() : nullptr;
  auto* references =
      new TalmereReferenceResource(world != nullptr ? world->GetResourceSceneGraph() : nullptr);
  if (references == nullptr) return nullptr;
  return actor.Engine::Actor::AdoptReferenceResource(references);
}

TalmereActorParts::CharacterController* TalmereActorParts::CreateCharacterController(
    TalmereActor& actor) const {
  TalmereWorld* world = actor.GetWorld();
  Engine::Controllers::ICollisionScene* const* scene =
      world != nullptr ? world->GetCollisionSceneHolder() : nullptr;
  auto* proxy =
      new (Engine::Controllers::CharacterProxy::kCategory) Controllers::TalmereCharacterProxy(scene);
  if (proxy == nullptr) return nullptr;
  // The actor's class makes its own controller over the proxy (and deletes
  // the proxy when it refuses).
  return actor.CreateCharacterController(proxy, scene);
}

TalmereActorParts::ScheduleController* TalmereActorParts::CreateScheduleController(
    TalmereActor& actor) const {
  return actor.Engine::Actor::CreateScheduleController();
}

std::unique_ptr<TalmereActorEffectActors> TalmereActorParts::CreateEffectActors(TalmereActor&) const {
  return std::make_unique<Vfx::TalmereVfxActorContainer>();
}

const TalmereActorParts& TalmereActorParts::Default() {
  static const TalmereActorParts parts;
  return parts;
}

}  // namespace Application::Scene::Actor
