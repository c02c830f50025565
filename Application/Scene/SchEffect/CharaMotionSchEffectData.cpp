#include "Application/Scene/SchEffect/CharaMotionSchEffectData.h"

#include <cstring>

#include "Application/Scene/Actor/Chara/CharaActor.h"

namespace Application::Scene::SchEffect {

MotionSlot::MotionPlayer* CharaActorMotionSlotHost::FindMotion(const char* name) {
  (void)name;
  return nullptr;
}

void CharaActorMotionSlotHost::ReleaseMotion(MotionSlot::MotionPlayer* player) {
  (void)player;
}

bool CharaActorMotionSlotHost::IsCutInProgress() const {
  return owner_.IsCutPlaying();
}

CharaMotionSchEffectData::CharaMotionSchEffectData(const Actor::Chara::CharaActor& owner)
    : ownHost_(std::make_unique<CharaActorMotionSlotHost>(owner)), slots_(*ownHost_) {}

void CharaMotionSchEffectData::StopWave(bool end) {
  if (end) {
    slots_.AbortAdditive();
  } else {
    slots_.EndAdditive();
  }
}

bool CharaMotionSchEffectData::RequestAdditiveMotion(const char* name) {
  if (name == nullptr || !AllowsAdditiveMotion() ||
      strnlen(name, MotionSlot::CharaMotionSlotController::kNameSize) >=
          MotionSlot::CharaMotionSlotController::kNameSize) {
    return false;
  }
  slots_.RequestAdditive(name, nullptr);
  return true;
}

}  // namespace Application::Scene::SchEffect
