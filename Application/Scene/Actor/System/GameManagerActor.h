#pragma once

// The scene partner of the main thread's game manager element (actor kind
// 14): the element's full-screen effect requests become pending filters of
// the post-effect controller, applied in the actor's draw hook and reported
// back; the element also sets the three character switches and the map's
// option byte. Effects the map's screen environment sets too go to the
// camera's screen-environment controller as overrides.

#include <cstdint>

#include "Application/Scene/Actor/System/CharacterSwitches.h"
#include "Application/Scene/Actor/System/GameManagerActorListeners.h"
#include "Application/Scene/Actor/System/PostEffectController.h"
#include "Application/Scene/Actor/UlkaActor.h"

namespace Application::Scene::Actor::System {

class GameManagerActor : public UlkaActor, private PostEffectController::ITargets {
 public:
  static constexpr std::int32_t kKind = 14;

  // `services` null: the framework's.
  GameManagerActor(const char* name, TalmereActorContainer* container, std::uint32_t id, TalmereWorld* world,
                   IPostEffectServices* services = nullptr);
  ~GameManagerActor() override;
  GameManagerActor(const GameManagerActor&) = delete;
  GameManagerActor& operator=(const GameManagerActor&) = delete;

  // None of the resource actor's controller set-up: its own clip and
  // scheduler listeners become the actor's.
  void OnCreate() override;
  void OnDraw() override { controller_.Update(); }
  void OnTick(const TickRecord& tick) override {
    (void)tick;
    controller_.Tick();
  }
  void OnReceiveEvent(std::int32_t kind, const void* payload, std::uint32_t size) override;

  // What event 11 does; the boot-up lighting calls it directly.
  void SetShadowFilter(const ShadowValues& record) { controller_.SetShadow(record); }
  // A plane fade to the colour over engine ticks, as event 0 after its
  // conversion from frames; nothing for a null actor.
  static void StartPlaneFade(GameManagerActor* actor, const YORB::Ulka::Engine::Math::Vector& colour,
                             std::int64_t ticks);

  const CharacterSwitches& GetCharacterSwitches() const { return switches_; }
  // The switches of the world's game manager actor; the initial values
  // without one.
  static CharacterSwitches GetCharacterSwitches(const TalmereWorld* world);

  // The event its own resource requests are made with (it makes none today).
  GameManagerActorResourceEvent& GetGameManagerResourceEvent() { return resourceEvent_; }

  PostEffectController& GetController() { return controller_; }
  const PostEffectController& GetController() const { return controller_; }

 private:
  // PostEffectController::ITargets
  IPostEffectServices& GetServices() override { return *services_; }
  Interfaces::IScreenEnvOverrides* GetOverrides() override;
  void Report(std::int32_t eventKind) override;

  void SetMapOption(std::uint8_t value);

  IPostEffectServices* services_;
  GameManagerActorClipListener clipListener_;
  GameManagerActorSchedulerListener schedulerListener_{this};
  GameManagerActorResourceEvent resourceEvent_{this};
  PostEffectController controller_;
  CharacterSwitches switches_;
};

}  // namespace Application::Scene::Actor::System
