#pragma once

// Which listener object each getter of a listener holder answers, registry
// by registry. The cut-scene holder hands out the application's listeners
// where it has its own (camera, light environment, light, post effect,
// schedule, character, resource), the motion-curve and layout holders only
// the application's schedule and resource listeners; the layout holder's
// character listener is the layout system's. Everything else is the
// engine's default listener.

#include <cstddef>
#include <cstdint>

#include "Application/Scene/Cut/Scheduler/TalmereClipRegistration.h"
#include "src/Cut/Plugins/Listeners/ClipListenerHolder.h"

namespace YORB::Ulka::Engine::Cut::Listeners {
class ListenerInstances;
}

namespace Application::Scene::Cut::Scheduler {

// The holder's getters, in their order.
enum class ListenerSlot : std::uint8_t {
  kBG,
  kCamera,
  kDrawEnv,
  kEffect,
  kLightEnv,
  kLight,
  kPostEffect,
  kSchedule,
  kSound,
  kCharacter,
  kPack,
  kMotion,
  kResource,
};
inline constexpr std::size_t kListenerSlotCount = 13;

enum class ListenerSource : std::uint8_t {
  kEngine,           // the engine's default listener
  kApplication,      // the application's listener (the engine's until the application has one)
  kLayoutCharacter,  // the scheduler manager's layout character listener
};

ListenerSource GetListenerSource(ClipRegistry registry, ListenerSlot slot);

// Thirteen borrowed listeners, one per slot; null where a set has none.
struct ListenerSet {
  YORB::Ulka::Engine::Cut::Plugins::ICutBGListener* bg = nullptr;
  YORB::Ulka::Engine::Cut::Plugins::ICutCameraListener* camera = nullptr;
  YORB::Ulka::Engine::Cut::Plugins::ICutDrawEnvListener* drawEnv = nullptr;
  YORB::Ulka::Engine::Cut::Plugins::ICutEffectListener* effect = nullptr;
  YORB::Ulka::Engine::Cut::Plugins::ICutLightEnvListener* lightEnv = nullptr;
  YORB::Ulka::Engine::Cut::Plugins::ICutLightListener* light = nullptr;
  YORB::Ulka::Engine::Cut::Plugins::ICutPostEffectListener* postEffect = nullptr;
  YORB::Ulka::Engine::Cut::Plugins::ICutScheduleListener* schedule = nullptr;
  YORB::Ulka::Engine::Cut::Plugins::ICutSoundListener* sound = nullptr;
  YORB::Ulka::Engine::Cut::Plugins::ICutCharacterListener* character = nullptr;
  YORB::Ulka::Engine::Cut::Plugins::ICutPackListener* pack = nullptr;
  YORB::Ulka::Engine::Cut::Plugins::ICutMotionListener* motion = nullptr;
  YORB::Ulka::Engine::Cut::Plugins::ICutResourceListener* resource = nullptr;

  // The engine's defaults of an instances object (all null without one).
  static ListenerSet Of(const YORB::Ulka::Engine::Cut::Listeners::ListenerInstances* instances);
  // The slot's listener as an untyped address (for comparisons).
  const void* At(ListenerSlot slot) const;
};

// The slot's listener of a holder as an untyped address.
const void* GetHolderListener(const YORB::Ulka::Engine::Cut::Plugins::IClipListenerHolder& holder,
                              ListenerSlot slot);

// Fills every slot of the holder for the registry: the engine's listener,
// the application's (the engine's where the application set has none) or
// the layout character listener.
void FillHolder(YORB::Ulka::Engine::Cut::Plugins::ClipListenerHolder& holder, ClipRegistry registry,
                const ListenerSet& engine, const ListenerSet& application,
                YORB::Ulka::Engine::Cut::Plugins::ICutCharacterListener* layoutCharacter);

}  // namespace Application::Scene::Cut::Scheduler
