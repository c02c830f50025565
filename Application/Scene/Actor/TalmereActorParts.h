#pragma once

// What a scene actor makes its parts with: the model-object factory it hands
// to the engine actor, its reference resource, character controller (over a
// character proxy on the world's collision scene), schedule controller and
// effect-actor list. The defaults are the application's model object and
// character proxy and the engine's versions of the rest; a container (and
// through it a world) can be given other parts, so that tests run with
// doubles and the modules that bring the application's versions plug them
// in.

#include <memory>

namespace YORB::Ulka::Engine::Fw::SceneObject {
class IModelObjectFactory;
class ReferenceResource;
namespace Controllers {
class CharacterController;
class ScheduleController;
}  // namespace Controllers
}  // namespace YORB::Ulka::Engine::Fw::SceneObject

namespace Application::Scene::Actor {

class TalmereActor;
class TalmereActorEffectActors;

class TalmereActorParts {
 public:
  using IModelObjectFactory = YORB::Ulka::Engine::Fw::SceneObject::IModelObjectFactory;
  using ReferenceResource = YORB::Ulka::Engine::Fw::SceneObject::ReferenceResource;
  using CharacterController = YORB::Ulka::Engine::Fw::SceneObject::Controllers::CharacterController;
  using ScheduleController = YORB::Ulka::Engine::Fw::SceneObject::Controllers::ScheduleController;

  TalmereActorParts() = default;
  virtual ~TalmereActorParts() = default;
  TalmereActorParts(const TalmereActorParts&) = delete;
  TalmereActorParts& operator=(const TalmereActorParts&) = delete;

  // The application's model-object factory.
  virtual IModelObjectFactory* GetModelObjectFactory() const;
  // Each maker answers the part the actor then holds (null when it could
  // not be made). Reference resource: a TalmereReferenceResource on the
  // world's resource graph; schedule controller: the engine actor's own.
  virtual ReferenceResource* CreateReferenceResource(TalmereActor& actor) const;
  // A TalmereCharacterProxy on the world's collision scene under the engine's
  // character controller.
  virtual CharacterController* CreateCharacterController(TalmereActor& actor) const;
  virtual ScheduleController* CreateScheduleController(TalmereActor& actor) const;
  // An empty TalmereVfxActorContainer.
  virtual std::unique_ptr<TalmereActorEffectActors> CreateEffectActors(TalmereActor& actor) const;

  // The defaults (immutable, shared by every actor).
  static const TalmereActorParts& Default();
};

}  // namespace Application::Scene::Actor
