#include "src/Cut/Listeners/ListenerInstances.h"

namespace YORB::Ulka::Engine::Cut::Listeners {

ListenerInstances::~ListenerInstances() {
  // Field order.
  SetBGListener(nullptr);
  SetCameraListener(nullptr);
  SetDrawEnvListener(nullptr);
  SetEffectListener(nullptr);
  SetLightEnvListener(nullptr);
  SetLightListener(nullptr);
  SetPostEffectListener(nullptr);
  SetScheduleListener(nullptr);
  SetSoundListener(nullptr);
  SetMotionListener(nullptr);
  SetCharacterListener(nullptr);
  SetPackListener(nullptr);
  SetResourceListener(nullptr);
}

void ListenerInstances::Create() {
  SetBGListener(new (kCategory) CutBGListener());
  SetCameraListener(new (kCategory) CutCameraListener());
  SetDrawEnvListener(new (kCategory) CutDrawEnvListener());
  SetEffectListener(new (kCategory) CutEffectListener());
  SetLightEnvListener(new (kCategory) CutLightEnvListener());
  SetLightListener(new (kCategory) CutLightListener());
  SetPostEffectListener(new (kCategory) CutPostEffectListener());
  SetScheduleListener(new (kCategory) CutScheduleListener());
  SetMotionListener(new (kCategory) CutMotionListener());
  SetSoundListener(new (kCategory) CutSoundListener());
  SetCharacterListener(new (kCategory) CutCharacterListener());
  SetPackListener(new (kCategory) CutPackListener());
  SetResourceListener(new (kCategory) CutResourceListener());
}

void ListenerInstances::FillHolder(Plugins::ClipListenerHolder& holder) const {
  holder.bg = bg_;
  holder.camera = camera_;
  holder.drawEnv = drawEnv_;
  holder.effect = effect_;
  holder.lightEnv = lightEnv_;
  holder.light = light_;
  holder.postEffect = postEffect_;
  holder.schedule = schedule_;
  holder.sound = sound_;
  holder.character = character_;
  holder.motion = motion_;
  holder.pack = pack_;
  holder.resource = resource_;
}

}  // namespace YORB::Ulka::Engine::Cut::Listeners
