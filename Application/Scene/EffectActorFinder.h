#pragma once

#include <cstdint>

namespace YORB::Ulka::Engine::Fw::SceneObject {
class Actor;
}

namespace YORB::Ulka::Engine::Vfx::IVfxObject {
class IActor;
}

namespace YORB::Ulka::Engine::Vfx::Vek {
class Context;
}

namespace Application::Scene {

class ISceneWorld;

// Fills the actor slots of new effects in the program: a resolver (a cut's
// effect leaf) answers a scene object id for each slot, and the effects
// context asks this finder for the actor that stands for that id, the
// effect actor of the scene world's actor with that id. Installed once both
// the context and the world exist; the world goes before the context, so
// the program uninstalls it first (and always before the context goes:
// the finder's destructor does not reach the context).
//
// The context asks on the thread that makes the effect; in the program
// effects with a resolver are made on the scene thread (cut clips), which
// is also where the world changes its actors.
class EffectActorFinder {
 public:
  EffectActorFinder() = default;
  ~EffectActorFinder() = default;
  EffectActorFinder(const EffectActorFinder&) = delete;
  EffectActorFinder& operator=(const EffectActorFinder&) = delete;

  // Becomes `context`'s actor finder over `world`. False (nothing
  // installed) without either, or when already installed.
  bool Install(YORB::Ulka::Engine::Vfx::Vek::Context* context, ISceneWorld* world);
  // The context no longer asks (slots of effects made later start empty).
  void Uninstall();
  bool IsInstalled() const { return context_ != nullptr; }

  // The actor for `ownerId`: null for 0, an id the world does not know, or
  // an actor without an effect actor.
  YORB::Ulka::Engine::Vfx::IVfxObject::IActor* Find(std::uint32_t ownerId) const;

  // The effect actor that stands for a scene actor: the application's
  // current effect actor of the actor when it has one (the one its models
  // and cut clips use), else the engine's effect actor made with its
  // components; null for none.
  static YORB::Ulka::Engine::Vfx::IVfxObject::IActor* EffectActorOf(
      YORB::Ulka::Engine::Fw::SceneObject::Actor* actor);

 private:
  YORB::Ulka::Engine::Vfx::Vek::Context* context_ = nullptr;
  ISceneWorld* world_ = nullptr;
};

}  // namespace Application::Scene
