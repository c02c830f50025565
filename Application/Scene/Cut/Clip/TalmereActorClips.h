#pragma once

// The application's actor bind and unbind clips, registered under the engine
// clips' names ("BindActorClip", "UnbindActorClip") in their place. Beside
// the engine's binding of a proxy to its game object they give the proxy the
// scene's actor container and the bound actor's id (so the proxy finds its
// actor again), listen to the bound actor so that a released actor is
// forgotten, ask the cut manager actor for a character the world lacks, and
// hold the cut past the clip's end until the bound object is set up. The
// unbind clip queues such a character for release.

#include <cstdint>
#include <string>

#include "Application/Scene/Cut/Clip/Base/ICutCharacterReadiness.h"
#include "src/Cut/Plugins/Actor/BindActorClips.h"
#include "src/Cut/Scheduler/ClipContainer.h"
#include "src/Cut/Scheduler/ScheduleActor.h"

namespace Application::Scene::Actor {
class CutManagerActor;
class TalmereActorContainer;
}  // namespace Application::Scene::Actor

namespace Application::Scene::Cut::Clip {

// The draw layer's short code by the proxy's layer byte.
const char* GetProxyLayerName(std::uint8_t layer);

// What a clip of the application reaches of the scene through its schedule:
// the world's actor container and its cut manager actor (both null when the
// schedule's world is not the application's).
struct ClipScene {
  Actor::TalmereActorContainer* container = nullptr;
  Actor::CutManagerActor* cutManager = nullptr;
  static ClipScene Of(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter);
  bool IsComplete() const { return container != nullptr && cutManager != nullptr; }
};

class TalmereActorBindClip : public YORB::Ulka::Engine::Cut::Plugins::BindActorClip,
                             public YORB::Ulka::Engine::Cut::Scheduler::IActorListener {
 public:
  // The event a bound character gets once its resources are ready.
  static constexpr std::int32_t kResourcesReadyEvent = 50;
  // The readiness waits end after this many idle passes (a minute of
  // frames): a character that never gets ready does not hold the cut.
  static constexpr std::int32_t kMaxReadyPasses = 60 * 30;

  // Flag bits.
  static constexpr std::uint8_t kHasEffectParameter = 1u << 0;
  static constexpr std::uint8_t kBoundHere = 1u << 1;
  // Set-up phases, one per idle pass.
  static constexpr std::uint8_t kPhaseObject = 0;
  static constexpr std::uint8_t kPhaseResources = 1;
  static constexpr std::uint8_t kPhaseMotion = 2;
  static constexpr std::uint8_t kPhaseDone = 3;

  TalmereActorBindClip(const std::uint8_t* data, const YORB::Ulka::Engine::Cut::Scheduler::ClipType* type);
  ~TalmereActorBindClip() override;

  void OnEnter(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;
  void OnIdle(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;
  // The bound object is going away.
  void OnActorReleased(YORB::Ulka::Engine::Fw::SceneObject::Actor* actor) override;

  std::uint8_t GetFlags() const { return flags_; }
  std::uint8_t GetPhase() const { return phase_; }
  // Why the clip stopped waiting for its character; empty when it did not.
  const std::string& GetStopMessage() const { return stopMessage_; }
  YORB::Ulka::Engine::Cut::Scheduler::IScheduleActor* GetListenedActor() const { return listened_; }

 private:
  void Listen(YORB::Ulka::Engine::Cut::Scheduler::IScheduleActor* actor,
              YORB::Ulka::Engine::Cut::Scheduler::SceneObject* object);
  // One step of the set-up; false while it waits.
  bool StepPhase(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter, const ClipScene& scene);

  // The cut actor whose bound object this clip listens to, and that object.
  YORB::Ulka::Engine::Cut::Scheduler::IScheduleActor* listened_ = nullptr;
  YORB::Ulka::Engine::Cut::Scheduler::SceneObject* listenedObject_ = nullptr;
  std::uint8_t flags_ = 0;
  std::uint8_t phase_ = kPhaseObject;
  std::int32_t waitedPasses_ = 0;
  std::string stopMessage_;
};

class TalmereActorUnbindClip : public YORB::Ulka::Engine::Cut::Plugins::UnbindActorClip {
 public:
  using UnbindActorClip::UnbindActorClip;
  void OnEnter(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;
};

// The object a cut actor stands for: its own, or for a proxy the object of
// what the engine bound it to. Null when none.
YORB::Ulka::Engine::Cut::Scheduler::SceneObject* BoundObjectOf(
    YORB::Ulka::Engine::Cut::Scheduler::IScheduleActor* actor);

// Replaces the engine's bind and unbind clips in a clip factory.
void RegisterTalmereActorClips(YORB::Ulka::Engine::Cut::Scheduler::ClipFactory& clips);

}  // namespace Application::Scene::Cut::Clip
