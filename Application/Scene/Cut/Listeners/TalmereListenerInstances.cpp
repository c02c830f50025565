#include "Application/Scene/Cut/Listeners/TalmereListenerInstances.h"

#include "Application/Scene/Cut/Listeners/TalmereClipListenerHolder.h"
#include "Application/Scene/Cut/Listeners/TalmereCutCameraListener.h"
#include "Application/Scene/Cut/Listeners/TalmereCutCharacterListener.h"
#include "Application/Scene/Cut/Listeners/TalmereCutLightEnvListener.h"
#include "Application/Scene/Cut/Listeners/TalmereCutLightListener.h"
#include "Application/Scene/Cut/Listeners/TalmereCutPostEffectListener.h"
#include "Application/Scene/Cut/Listeners/TalmereCutResourceListener.h"
#include "Application/Scene/Cut/Listeners/TalmereCutScheduleListener.h"

namespace Application::Scene::Cut::Listeners {

template <class T>
void TalmereListenerInstances::Store(T*& field, T* object) {
  if (field == object) return;
  T* old = field;
  field = object;
  delete old;
}

TalmereListenerInstances::~TalmereListenerInstances() {
  ReleaseOwn();
  // The services go before the engine's listeners do.
  if (YORB::Ulka::Engine::Cut::Listeners::CutEffectListener* effect = GetEffectListener())
    effect->SetServices(nullptr);
}

void TalmereListenerInstances::ReleaseOwn() {
  Store(schedule_, static_cast<TalmereCutScheduleListener*>(nullptr));
  Store(resource_, static_cast<TalmereCutResourceListener*>(nullptr));
  Store(camera_, static_cast<TalmereCutCameraListener*>(nullptr));
  Store(light_, static_cast<TalmereCutLightListener*>(nullptr));
  Store(lightEnv_, static_cast<TalmereCutLightEnvListener*>(nullptr));
  Store(character_, static_cast<TalmereCutCharacterListener*>(nullptr));
  Store(postEffect_, static_cast<TalmereCutPostEffectListener*>(nullptr));
}

void TalmereListenerInstances::Create() {
  ListenerInstances::Create();
  if (YORB::Ulka::Engine::Cut::Listeners::CutEffectListener* effect = GetEffectListener())
    effect->SetServices(&effectServices_);
  // The cut allocation routine's default category.
  Store(schedule_, new TalmereCutScheduleListener());
  Store(resource_, new TalmereCutResourceListener());
  Store(camera_, new TalmereCutCameraListener());
  Store(light_, new TalmereCutLightListener());
  Store(lightEnv_, new TalmereCutLightEnvListener());
  Store(character_, new TalmereCutCharacterListener());
  Store(postEffect_, new TalmereCutPostEffectListener());
}

void TalmereListenerInstances::SetUp(YORB::Ulka::Engine::Fw::SceneObject::IWorld*) {}

void TalmereListenerInstances::FillHolder(
    TalmereClipListenerHolder& holder, HolderKind kind,
    YORB::Ulka::Engine::Cut::Plugins::ICutCharacterListener* layoutCharacter) const {
  ListenerInstances::FillHolder(holder);
  holder.schedule = schedule_;
  holder.resource = resource_;
  switch (kind) {
    case HolderKind::kCutScene:
      holder.camera = camera_;
      holder.lightEnv = lightEnv_;
      holder.light = light_;
      holder.postEffect = postEffect_;
      holder.character = character_;
      return;
    case HolderKind::kMotionCurve:
      return;
    case HolderKind::kLayout:
      holder.character = layoutCharacter;
      return;
  }
}

}  // namespace Application::Scene::Cut::Listeners
