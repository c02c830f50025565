#include "Application/Scene/SchEffect/CharaMotionSchEffectData.h"

#include <cstring>

#include "Application/Scene/Actor/Chara/Core/CharaActor.h"

namespace Application::Scene::SchEffect {

MotionSlot::MotionPlayer* CharaActorMotionSlotHost::FindMotion(const char* name) {
  Actor::Chara::Core::CharaSchedule* schedule = owner_.MakeSchedule(owner_.FindMotionResource(name));
  if (schedule == nullptr) return nullptr;
  if (auto* player = dynamic_cast<MotionSlot::MotionPlayer*>(schedule)) {
    names_[player] = name;
    return player;
  }
  // Not a motion curve: no player; the schedule goes back at once.
  owner_.StopHandle(schedule);
  return nullptr;
}

void CharaActorMotionSlotHost::ReleaseMotion(MotionSlot::MotionPlayer* player) {
  // The expression overlay lets go of a motion that goes away.
  owner_.GetFaceOverlay().ForgetMotion(player);
  names_.erase(player);
  auto* schedule = dynamic_cast<Actor::Chara::Core::CharaSchedule*>(player);
  owner_.StopHandle(schedule);
}

const char* CharaActorMotionSlotHost::NameOf(const MotionSlot::MotionPlayer* player) const {
  const auto found = names_.find(player);
  return found != names_.end() ? found->second.c_str() : nullptr;
}

bool CharaActorMotionSlotHost::IsCutInProgress() const {
  return owner_.IsCutPlaying();
}

CharaMotionSchEffectData::CharaMotionSchEffectData(Actor::Chara::Core::CharaActor& owner)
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
