#pragma once

// One complete listener set of the application: the engine's thirteen
// defaults and the application's seven listeners beside them, all owned.
// Holders only borrow them and must not outlive the set. The scheduler
// manager creates one set and hands a mixture to the holder of each clip
// registry (FillHolder). The engine's effect listener acts on the effects
// engine's effects through the set's effect services.

#include "src/Cut/Listeners/ListenerInstances.h"
#include "src/Cut/Seams/EffectServices.h"

namespace YORB::Ulka::Engine::Fw::SceneObject {
class IWorld;
}

namespace Application::Scene::Cut::Listeners {

class TalmereClipListenerHolder;
class TalmereCutScheduleListener;
class TalmereCutResourceListener;
class TalmereCutCameraListener;
class TalmereCutLightListener;
class TalmereCutLightEnvListener;
class TalmereCutCharacterListener;
class TalmereCutPostEffectListener;

// The clip registry a holder serves.
enum class HolderKind { kCutScene, kMotionCurve, kLayout };

class TalmereListenerInstances : public YORB::Ulka::Engine::Cut::Listeners::ListenerInstances {
 public:
  TalmereListenerInstances() = default;
  ~TalmereListenerInstances() override;
  TalmereListenerInstances(const TalmereListenerInstances&) = delete;
  TalmereListenerInstances& operator=(const TalmereListenerInstances&) = delete;

  // The engine's thirteen (replacing any held; the effect listener over the
  // set's effect services), then the seven of the application in field
  // order, each replacing the one held. A listener that cannot be allocated
  // stays null.
  void Create() override;
  // The listeners find the world through each clip: nothing to keep here.
  void SetUp(YORB::Ulka::Engine::Fw::SceneObject::IWorld* world);

  // The schedule and resource listeners of every registry, the camera,
  // light, light-environment, character and post-effect listeners of the
  // cut-scene registry; the engine's for the rest. The layout holder's
  // character listener is the layout system's (null leaves it null).
  void FillHolder(TalmereClipListenerHolder& holder, HolderKind kind,
                  YORB::Ulka::Engine::Cut::Plugins::ICutCharacterListener* layoutCharacter = nullptr) const;

  TalmereCutScheduleListener* GetTalmereScheduleListener() const { return schedule_; }
  TalmereCutResourceListener* GetTalmereResourceListener() const { return resource_; }
  TalmereCutCameraListener* GetTalmereCameraListener() const { return camera_; }
  TalmereCutLightListener* GetTalmereLightListener() const { return light_; }
  TalmereCutLightEnvListener* GetTalmereLightEnvListener() const { return lightEnv_; }
  TalmereCutCharacterListener* GetTalmereCharacterListener() const { return character_; }
  TalmereCutPostEffectListener* GetTalmerePostEffectListener() const { return postEffect_; }
  // What the effect listener stops, releases and kills effects with.
  YORB::Ulka::Engine::Cut::Seams::EffectServices& GetEffectServices() { return effectServices_; }

 private:
  template <class T>
  static void Store(T*& field, T* object);
  void ReleaseOwn();

  // Field order.
  TalmereCutScheduleListener* schedule_ = nullptr;
  TalmereCutResourceListener* resource_ = nullptr;
  TalmereCutCameraListener* camera_ = nullptr;
  TalmereCutLightListener* light_ = nullptr;
  TalmereCutLightEnvListener* lightEnv_ = nullptr;
  TalmereCutCharacterListener* character_ = nullptr;
  TalmereCutPostEffectListener* postEffect_ = nullptr;
  // Goes before the engine's listeners (the base): it stops listening to the
  // effects it still waits for.
  YORB::Ulka::Engine::Cut::Seams::EffectServices effectServices_;
};

}  // namespace Application::Scene::Cut::Listeners
