#pragma once

#include "src/Cut/Common/CutSceneMemoryObject.h"
#include "src/Cut/Listeners/CutBGListener.h"
#include "src/Cut/Listeners/CutCameraListener.h"
#include "src/Cut/Listeners/CutCharacterListener.h"
#include "src/Cut/Listeners/CutDrawEnvListener.h"
#include "src/Cut/Listeners/CutEffectListener.h"
#include "src/Cut/Listeners/CutLightEnvListener.h"
#include "src/Cut/Listeners/CutLightListener.h"
#include "src/Cut/Listeners/CutMotionListener.h"
#include "src/Cut/Listeners/CutPackListener.h"
#include "src/Cut/Listeners/CutPostEffectListener.h"
#include "src/Cut/Listeners/CutScheduleListener.h"
#include "src/Cut/Listeners/CutSoundListener.h"
#include "src/Cut/Plugins/Listeners/ClipListenerHolder.h"

namespace YORB::Ulka::Engine::Cut::Listeners {

// One set of the engine's default listeners, owned. Each pointer owns its
// object: storing another object deletes the one held before. The
// application derives its own set from this one and hands the listeners to
// its holders; the holders borrow them and must not outlive the set.
class ListenerInstances : public Common::CutSceneMemoryObject {
 public:
  static constexpr const char* kCategory = "Ulka.Engine.Cut.Listeners";

  ListenerInstances() = default;
  ~ListenerInstances() override;
  ListenerInstances(const ListenerInstances&) = delete;
  ListenerInstances& operator=(const ListenerInstances&) = delete;

  // Makes the thirteen defaults (replacing any held) in the order BG,
  // camera, draw environment, effect, light environment, light, post
  // effect, schedule, motion, sound, character, pack, resource. A listener
  // that cannot be allocated stays null and the others are still made.
  virtual void Create();

  CutBGListener* GetBGListener() const { return bg_; }
  CutCameraListener* GetCameraListener() const { return camera_; }
  CutDrawEnvListener* GetDrawEnvListener() const { return drawEnv_; }
  CutEffectListener* GetEffectListener() const { return effect_; }
  CutLightEnvListener* GetLightEnvListener() const { return lightEnv_; }
  CutLightListener* GetLightListener() const { return light_; }
  CutPostEffectListener* GetPostEffectListener() const { return postEffect_; }
  CutScheduleListener* GetScheduleListener() const { return schedule_; }
  CutSoundListener* GetSoundListener() const { return sound_; }
  CutMotionListener* GetMotionListener() const { return motion_; }
  CutCharacterListener* GetCharacterListener() const { return character_; }
  CutPackListener* GetPackListener() const { return pack_; }
  CutResourceListener* GetResourceListener() const { return resource_; }

  // Owning stores (the object held before is deleted when it differs).
  void SetBGListener(CutBGListener* listener) { Store(bg_, listener); }
  void SetCameraListener(CutCameraListener* listener) { Store(camera_, listener); }
  void SetDrawEnvListener(CutDrawEnvListener* listener) { Store(drawEnv_, listener); }
  void SetEffectListener(CutEffectListener* listener) { Store(effect_, listener); }
  void SetLightEnvListener(CutLightEnvListener* listener) { Store(lightEnv_, listener); }
  void SetLightListener(CutLightListener* listener) { Store(light_, listener); }
  void SetPostEffectListener(CutPostEffectListener* listener) { Store(postEffect_, listener); }
  void SetScheduleListener(CutScheduleListener* listener) { Store(schedule_, listener); }
  void SetSoundListener(CutSoundListener* listener) { Store(sound_, listener); }
  void SetMotionListener(CutMotionListener* listener) { Store(motion_, listener); }
  void SetCharacterListener(CutCharacterListener* listener) { Store(character_, listener); }
  void SetPackListener(CutPackListener* listener) { Store(pack_, listener); }
  void SetResourceListener(CutResourceListener* listener) { Store(resource_, listener); }

  // Gives every listener of the set to the holder (borrowed).
  void FillHolder(Plugins::ClipListenerHolder& holder) const;

 private:
  template <class T>
  static void Store(T*& field, T* object) {
    if (field == object) return;
    T* old = field;
    field = object;
    delete old;
  }

  // Field order: BG, camera, draw environment, effect, light environment,
  // light, post effect, schedule, sound, motion, character, pack, resource.
  CutBGListener* bg_ = nullptr;
  CutCameraListener* camera_ = nullptr;
  CutDrawEnvListener* drawEnv_ = nullptr;
  CutEffectListener* effect_ = nullptr;
  CutLightEnvListener* lightEnv_ = nullptr;
  CutLightListener* light_ = nullptr;
  CutPostEffectListener* postEffect_ = nullptr;
  CutScheduleListener* schedule_ = nullptr;
  CutSoundListener* sound_ = nullptr;
  CutMotionListener* motion_ = nullptr;
  CutCharacterListener* character_ = nullptr;
  CutPackListener* pack_ = nullptr;
  CutResourceListener* resource_ = nullptr;
};

}  // namespace YORB::Ulka::Engine::Cut::Listeners
