#pragma once

// What the default listeners need of the game and of services the engine
// framework does not offer yet: the layout system's background objects, the
// effects engine's effect control, the world's resource creator and light
// objects' renderer lights, the sound facade's controller of one played
// sound, and the schedule objects that run action and motion sub-schedules.
// The application's world supplies each; a listener without one changes
// nothing and answers its neutral value.

#include <cstddef>
#include <cstdint>

#include "src/Cut/Plugins/Listeners/CutListenerTypes.h"
#include "src/Cut/Plugins/Listeners/ICutSoundListener.h"
#include "src/Dw/SceneGraph/ResourceUid.h"
#include "src/Memory/ISpace.h"

namespace YORB::Ulka::Engine::Cut::Listeners {

using Plugins::BGObjectHandle;
using Plugins::CutSoundHandle;
using Plugins::IEffect;
using Plugins::LightSet;
using Plugins::ResourceNode;
using Plugins::SceneObject;

// The layout system as the background listener uses it.
class IBGLayoutServices {
 public:
  virtual ~IBGLayoutServices() = default;
  // The background-action part of the object with that id in the layout
  // block of that name; null when there is none or the object is of another kind.
  virtual BGObjectHandle* FindBGAction(const char* blockName, std::uint32_t objectId) = 0;
  virtual void PlayBGAction(BGObjectHandle* object, std::int32_t position, std::int32_t loops) = 0;
  virtual void StopBGAction(BGObjectHandle* object) = 0;
  // The object of that name in the block whose name equals blockName on at
  // most `blockNameSize` bytes; false when either is missing.
  virtual bool GetObjectTransform(const char* blockName, std::size_t blockNameSize, const char* objectName,
                                  Math::Vector& translation, Math::Vector& rotation, Math::Vector& scale) = 0;
};

// The effect operations the cut's default listener leaves to the effects
// engine (effects themselves come from the scheduler's effect leaf).
class IEffectServices {
 public:
  virtual ~IEffectServices() = default;
  virtual void StopEmission(IEffect* effect) = 0;
  // The effect lets go of itself once it has ended.
  virtual void Release(IEffect* effect) = 0;
  // The effect ends at once.
  virtual void Kill(IEffect* effect) = 0;
};

// The world's resource creator and the renderer side of light objects.
class ILightServices {
 public:
  virtual ~ILightServices() = default;
  // A light resource from the 16-byte id made from the name, the name and
  // the three further values (the light data's part-handle, its size and the
  // cut's resource node); null when none is made.
  virtual ResourceNode* CreateLightResource(const Dw::SceneGraph::Resource::ResourceUid& id, const char* name,
                                            Memory::Alternative::IHandle* lightData, std::int32_t value,
                                            ResourceNode* cutNode) = 0;
  // The renderer light list the light object's model instance holds; null
  // when it holds none.
  virtual LightSet* GetRenderLight(SceneObject* light) = 0;
  virtual bool EnableLight(SceneObject* light, bool enable) = 0;
};

// The sound facade: its bank of a sound node and its controller of one
// played sound (fades in milliseconds).
class ISoundServices {
 public:
  virtual ~ISoundServices() = default;
  // The bank handle the sound node holds; 0 for none.
  virtual std::uintptr_t GetBank(ResourceNode* sound) = 0;
  // Plays the sound of that number of the bank; an invalid handle when
  // nothing plays.
  virtual CutSoundHandle Play(std::uintptr_t bank, std::int32_t number, std::uint32_t flags) = 0;
  virtual void SetNonPositional(const CutSoundHandle& sound, bool nonPositional) = 0;
  virtual void SetVolume(const CutSoundHandle& sound, float volume, std::int32_t fadeMs) = 0;
  virtual void Start(const CutSoundHandle& sound, std::int32_t fadeMs) = 0;
  virtual bool Stop(const CutSoundHandle& sound, std::int32_t fadeMs) = 0;
  virtual void SetPosition(const CutSoundHandle& sound, const Math::Vector& position) = 0;
  virtual void SetParameter(const CutSoundHandle& sound, float value, std::int32_t fadeMs) = 0;
};

// The schedule object (what the framework set as a sub-scheduler's owner
// object) that hears the "about to" events of its action or motion.
class IScheduleObjectEvents {
 public:
  enum class Event : std::int32_t { kStarting, kEnding, kHoldBeginning, kHoldEnding, kDataTransferring };
  virtual ~IScheduleObjectEvents() = default;
  // The owner object given to a sub-scheduler is opaque to the cut engine:
  // false when it is not one the service knows.
  virtual bool Notify(void* scheduleObject, Event event, void* action, void* transfer) = 0;
};

}  // namespace YORB::Ulka::Engine::Cut::Listeners
