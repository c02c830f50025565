#include "Application/Scene/Cut/Clip/Character/FacialClips.h"

#include <iterator>
#include <string>

namespace Application::Scene::Cut::Clip {

namespace Sch = YORB::Ulka::Engine::Cut::Scheduler;

void TalmereFacialBlinkClip::OnEnter(const Sch::ClipParameter& parameter) {
  ClipBase::OnEnter(parameter);
  if (auto* character = GetChara<ICharaFacial>(parameter)) character->SetBlinkMode(Field<std::int32_t>(16));
}

void TalmereFacialLipSyncClip::OnEnter(const Sch::ClipParameter& parameter) {
  ClipBase::OnEnter(parameter);
  if (auto* character = GetChara<ICharaFacial>(parameter))
    character->SetLipSyncMode(Field<std::int32_t>(16), Field<std::int32_t>(20));
}

void TalmereFacialIgnoreBlinkClip::OnEnter(const Sch::ClipParameter& parameter) {
  ClipBase::OnEnter(parameter);
  if (auto* character = GetChara<ICharaFacial>(parameter)) character->SuppressBlink(Field<std::int32_t>(16));
}

void TalmereFacialIgnoreLipSyncClip::OnEnter(const Sch::ClipParameter& parameter) {
  ClipBase::OnEnter(parameter);
  if (auto* character = GetChara<ICharaFacial>(parameter))
    character->SuppressLipSync(Field<std::int32_t>(16));
}

void TalmereFacialPoseForSchClip::OnEnter(const Sch::ClipParameter& parameter) {
  ClipBase::OnEnter(parameter);
  auto* character = GetChara<ICharaFacial>(parameter);
  if (character == nullptr) return;
  const std::string name = Text(16, kNameSize);
  character->SetFacialPose(name.c_str(), Field<std::uint32_t>(48), Field<std::uint32_t>(52), kNoSlot);
}

void TalmereFacialPoseForMccClip::OnEnter(const Sch::ClipParameter& parameter) {
  ClipBase::OnEnter(parameter);
  auto* character = GetChara<ICharaFacial>(parameter);
  if (character == nullptr) return;
  const std::string name = Text(16, TalmereFacialPoseForSchClip::kNameSize);
  character->SetFacialPose(name.c_str(), Field<std::uint32_t>(48), Field<std::uint32_t>(52),
                           Field<std::int32_t>(56) + 1);
}

void TalmereAutoWaveStartClip::OnEnter(const Sch::ClipParameter& parameter) {
  ClipBase::OnEnter(parameter);
  if (auto* character = GetChara<ICharaFacial>(parameter))
    character->StartAutoWave(static_cast<float>(Field<std::int32_t>(16) / kRateUnit));
}

void TalmereAutoWaveEndClip::OnEnter(const Sch::ClipParameter& parameter) {
  ClipBase::OnEnter(parameter);
  if (auto* character = GetChara<ICharaFacial>(parameter)) character->EndAutoWave(Field<std::int32_t>(16));
}

void TalmereMccStopAndAutoWaveClip::OnEnter(const Sch::ClipParameter& parameter) {
  ClipBase::OnEnter(parameter);
  auto* character = GetChara<ICharaFacial>(parameter);
  if (character == nullptr) return;
  const std::int32_t index = Field<std::int32_t>(16);
  if (index >= 0 && static_cast<std::size_t>(index) < std::size(kAdditiveMotions))
    character->PlayAdditiveMotion(kAdditiveMotions[index], FrameWord(parameter));
  for (const BodyPart& part : kBodyParts)
    if (Field<std::int32_t>(part.flag) != 0) character->ResetBodyPart(part.name);
}

void TalmereNqActionStartClip::OnEnter(const Sch::ClipParameter& parameter) {
  ClipBase::OnEnter(parameter);
  SetHoldMode(kWaitRunOn);
}

void TalmereNqActionStartClip::OnIdle(const Sch::ClipParameter& parameter) {
  ClipBase::OnIdle(parameter);
  if (GetHoldMode() == kWaitNone) return;
  if (auto* character = GetChara<ICharaFacial>(parameter)) character->StartQueuedAction(FrameWord(parameter));
  SetHoldMode(kWaitNone);
}

void TalmereNqActionEndClip::OnEnter(const Sch::ClipParameter& parameter) {
  ClipBase::OnEnter(parameter);
  if (!HasCharacterListener()) return;
  if (auto* character = GetChara<ICharaFacial>(parameter)) character->EndQueuedAction(FrameWord(parameter));
}

}  // namespace Application::Scene::Cut::Clip
