#pragma once

#include "src/Cut/Scheduler/ClipListenerHolderContainer.h"

namespace YORB::Ulka::Engine::Cut::Plugins {

class ICutBGListener;
class ICutCameraListener;
class ICutDrawEnvListener;
class ICutEffectListener;
class ICutLightEnvListener;
class ICutLightListener;
class ICutPostEffectListener;
class ICutScheduleListener;
class ICutSoundListener;
class ICutCharacterListener;
class ICutPackListener;
class ICutMotionListener;
class ICutResourceListener;

// A clip's view of one listener set. Getters answer null for a listener
// that was never set; clips test what they get.
class IClipListenerHolder {
 public:
  virtual ICutBGListener* GetBGListener() const = 0;
  virtual ICutCameraListener* GetCameraListener() const = 0;
  virtual ICutDrawEnvListener* GetDrawEnvListener() const = 0;
  virtual ICutEffectListener* GetEffectListener() const = 0;
  virtual ICutLightEnvListener* GetLightEnvListener() const = 0;
  virtual ICutLightListener* GetLightListener() const = 0;
  virtual ICutPostEffectListener* GetPostEffectListener() const = 0;
  virtual ICutScheduleListener* GetScheduleListener() const = 0;
  virtual ICutSoundListener* GetSoundListener() const = 0;
  virtual ICutCharacterListener* GetCharacterListener() const = 0;
  virtual ICutPackListener* GetPackListener() const = 0;
  virtual ICutMotionListener* GetMotionListener() const = 0;
  virtual ICutResourceListener* GetResourceListener() const = 0;
  virtual ~IClipListenerHolder() = default;
};

// The engine's listener set: thirteen listeners, not owned. The fields keep
// their own order (Motion before Pack), which differs from the getters'.
// This is the engine's holder; the application's holder of its own clips
// keeps a different field order and is a class of its own.
class ClipListenerHolder : public IClipListenerHolder, public Scheduler::ListenerHolderObject {
 public:
  ICutBGListener* GetBGListener() const override { return bg; }
  ICutCameraListener* GetCameraListener() const override { return camera; }
  ICutDrawEnvListener* GetDrawEnvListener() const override { return drawEnv; }
  ICutEffectListener* GetEffectListener() const override { return effect; }
  ICutLightEnvListener* GetLightEnvListener() const override { return lightEnv; }
  ICutLightListener* GetLightListener() const override { return light; }
  ICutPostEffectListener* GetPostEffectListener() const override { return postEffect; }
  ICutScheduleListener* GetScheduleListener() const override { return schedule; }
  ICutSoundListener* GetSoundListener() const override { return sound; }
  ICutCharacterListener* GetCharacterListener() const override { return character; }
  ICutPackListener* GetPackListener() const override { return pack; }
  ICutMotionListener* GetMotionListener() const override { return motion; }
  ICutResourceListener* GetResourceListener() const override { return resource; }
  IClipListenerHolder* GetHolder() override { return this; }
  std::uint32_t GetEffectOwnerId(Scheduler::Scheduler* scheduler, Scheduler::IScheduleActor* actor,
                                 std::intptr_t value) override;

  ICutBGListener* bg = nullptr;
  ICutCameraListener* camera = nullptr;
  ICutDrawEnvListener* drawEnv = nullptr;
  ICutEffectListener* effect = nullptr;
  ICutLightEnvListener* lightEnv = nullptr;
  ICutLightListener* light = nullptr;
  ICutPostEffectListener* postEffect = nullptr;
  ICutScheduleListener* schedule = nullptr;
  ICutSoundListener* sound = nullptr;
  ICutCharacterListener* character = nullptr;
  ICutMotionListener* motion = nullptr;
  ICutPackListener* pack = nullptr;
  ICutResourceListener* resource = nullptr;
};

}  // namespace YORB::Ulka::Engine::Cut::Plugins
