#include "Application/Scene/Cut/Scheduler/TalmereListenerTable.h"

#include "src/Cut/Listeners/ListenerInstances.h"

namespace Application::Scene::Cut::Scheduler {

namespace Plugins = YORB::Ulka::Engine::Cut::Plugins;

namespace {

constexpr auto E = ListenerSource::kEngine;
constexpr auto A = ListenerSource::kApplication;
constexpr auto L = ListenerSource::kLayoutCharacter;

struct SourceRow {
  ListenerSource cutScene;
  ListenerSource schedule;
  ListenerSource layout;
};

// By slot: cut-scene, motion-curve and layout holders.
constexpr SourceRow kSources[kListenerSlotCount] = {
    {E, E, E},  // BG
    {A, E, E},  // camera
    {E, E, E},  // draw environment
    {E, E, E},  // effect
    {A, E, E},  // light environment
    {A, E, E},  // light
    {A, E, E},  // post effect
    {A, A, A},  // schedule
    {E, E, E},  // sound
    {A, E, L},  // character
    {E, E, E},  // pack
    {E, E, E},  // motion
    {A, A, A},  // resource
};

// The one place the slots meet the typed fields.
#define TALMERE_LISTENER_SLOTS(X)                   \
  X(kBG, bg, GetBGListener)                         \
  X(kCamera, camera, GetCameraListener)             \
  X(kDrawEnv, drawEnv, GetDrawEnvListener)          \
  X(kEffect, effect, GetEffectListener)             \
  X(kLightEnv, lightEnv, GetLightEnvListener)       \
  X(kLight, light, GetLightListener)                \
  X(kPostEffect, postEffect, GetPostEffectListener) \
  X(kSchedule, schedule, GetScheduleListener)       \
  X(kSound, sound, GetSoundListener)                \
  X(kCharacter, character, GetCharacterListener)    \
  X(kPack, pack, GetPackListener)                   \
  X(kMotion, motion, GetMotionListener)             \
  X(kResource, resource, GetResourceListener)

// Copies the slot's listener of a set into the holder's field.
void CopySlot(Plugins::ClipListenerHolder& holder, const ListenerSet& from, ListenerSlot slot) {
  switch (slot) {
#define TALMERE_COPY_SLOT(Slot, field, getter) \
  case ListenerSlot::Slot:                     \
    holder.field = from.field;                 \
    return;
    TALMERE_LISTENER_SLOTS(TALMERE_COPY_SLOT)
#undef TALMERE_COPY_SLOT
  }
}

}  // namespace

ListenerSource GetListenerSource(ClipRegistry registry, ListenerSlot slot) {
  const SourceRow& row = kSources[static_cast<std::size_t>(slot)];
  switch (registry) {
    case ClipRegistry::kCutScene:
      return row.cutScene;
    case ClipRegistry::kSchedule:
      return row.schedule;
    case ClipRegistry::kLayout:
      return row.layout;
  }
  return ListenerSource::kEngine;
}

ListenerSet ListenerSet::Of(const YORB::Ulka::Engine::Cut::Listeners::ListenerInstances* instances) {
  ListenerSet set;
  if (instances == nullptr) return set;
#define TALMERE_TAKE_SLOT(Slot, field, getter) set.field = instances->getter();
  TALMERE_LISTENER_SLOTS(TALMERE_TAKE_SLOT)
#undef TALMERE_TAKE_SLOT
  return set;
}

const void* ListenerSet::At(ListenerSlot slot) const {
  switch (slot) {
#define TALMERE_SLOT_AT(Slot, field, getter) \
  case ListenerSlot::Slot:                   \
    return field;
    TALMERE_LISTENER_SLOTS(TALMERE_SLOT_AT)
#undef TALMERE_SLOT_AT
  }
  return nullptr;
}

const void* GetHolderListener(const Plugins::IClipListenerHolder& holder, ListenerSlot slot) {
  switch (slot) {
#define TALMERE_HOLDER_AT(Slot, field, getter) \
  case ListenerSlot::Slot:                     \
    return holder.getter();
    TALMERE_LISTENER_SLOTS(TALMERE_HOLDER_AT)
#undef TALMERE_HOLDER_AT
  }
  return nullptr;
}

void FillHolder(Plugins::ClipListenerHolder& holder, ClipRegistry registry, const ListenerSet& engine,
                const ListenerSet& application, Plugins::ICutCharacterListener* layoutCharacter) {
  for (std::size_t i = 0; i < kListenerSlotCount; ++i) {
    const auto slot = static_cast<ListenerSlot>(i);
    switch (GetListenerSource(registry, slot)) {
      case ListenerSource::kEngine:
        CopySlot(holder, engine, slot);
        break;
      case ListenerSource::kApplication:
        CopySlot(holder, application.At(slot) != nullptr ? application : engine, slot);
        break;
      case ListenerSource::kLayoutCharacter:
        holder.character = layoutCharacter;
        break;
    }
  }
}

#undef TALMERE_LISTENER_SLOTS

}  // namespace Application::Scene::Cut::Scheduler
