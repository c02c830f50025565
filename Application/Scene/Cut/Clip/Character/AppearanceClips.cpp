#include "Application/Scene/Cut/Clip/Character/AppearanceClips.h"

#include <string>

#include "src/Cut/Scheduler/Scheduler.h"

namespace Application::Scene::Cut::Clip {

namespace Sch = YORB::Ulka::Engine::Cut::Scheduler;

namespace {

using Vector = YORB::Ulka::Engine::Math::Vector;

}  // namespace

void TalmereScaleClip::OnEnter(const Sch::ClipParameter& parameter) {
  ClipBase::OnEnter(parameter);
  auto* character = GetChara<ICharaAppearance>(parameter);
  if (character == nullptr) return;
  const std::uint8_t version = GetVersion();
  if (version > 1) return;
  const std::int32_t mode = Field<std::int32_t>(16);
  const std::uint32_t duration = Field<std::uint32_t>(version == 0 ? 28 : 32);
  if (mode == kModePreset) {
    character->ScaleToPreset(Field<std::int32_t>(24), duration);
  } else if (mode == kModeUniform) {
    const float f = Field<float>(24);
    character->ScaleTo(Vector{f, f, f, 1.0f}, duration, version == 1 && Field<std::uint8_t>(28) != 0);
  } else {
    character->ResetScale(duration);
  }
}

void TalmereCharaShapeAnimeClip::OnEnter(const Sch::ClipParameter& parameter) {
  ClipBase::OnEnter(parameter);
  auto* character = GetChara<ICharaAppearance>(parameter);
  if (character == nullptr) return;
  const std::string name = Text(16, kNameSize);
  character->PlayShapeAnimation(name.c_str(), Field<float>(48), Field<std::int32_t>(52));
}

void TalmereCharaNodeGroupMaskClip::OnEnter(const Sch::ClipParameter& parameter) {
  ClipBase::OnEnter(parameter);
  if (auto* character = GetChara<ICharaAppearance>(parameter))
    character->SetNodeGroupVisible(Field<std::uint8_t>(16), Field<std::uint8_t>(17) != 0);
}

void TalmereCharaVisualClip::OnEnter(const Sch::ClipParameter& parameter) {
  ClipBase::OnEnter(parameter);
  if (auto* character = GetChara<ICharaAppearance>(parameter))
    character->SetVisualVariant(Field<std::int32_t>(20), Field<std::int32_t>(24));
}

void TalmereCharaActorClassIdClip::OnEnter(const Sch::ClipParameter& parameter) {
  ClipBase::OnEnter(parameter);
  if (GetChara<Interfaces::ICharaActor>(parameter) == nullptr) return;
  ICutResultControl* manager = GetResultControl(parameter);
  Sch::IScheduleActor* actor = GetCutActor(parameter);
  if (manager == nullptr || actor == nullptr || !IsCutProxy(parameter.scheduler, actor)) return;
  const std::int32_t source = Field<std::int32_t>(16);
  const std::int32_t value = Field<std::int32_t>(20);
  std::int32_t classId = kNoClass;
  if (source == kSourceLiteral)
    classId = value;
  else if (source == kSourceRegister)
    classId = parameter.scheduler->GetRegisters().GetNumber(value);
  else
    return;
  if (classId != kNoClass) manager->RegisterCutActor(actor->GetName(), classId);
}

void TalmereCharaColorFadeClip::Fade(const Sch::ClipParameter& parameter) {
  if (done_) return;
  auto* character = GetChara<ICharaAppearance>(parameter);
  if (character == nullptr || Field<std::int32_t>(16) != kKindFade) return;
  // Frames to engine ticks and back to frames, as the character's fade counts them.
  const std::int64_t ticks = std::int64_t{Field<std::int32_t>(20)} * kTicksPerSecond / kFramesPerSecond;
  const float frames = static_cast<float>(ticks * kFramesPerSecond) / static_cast<float>(kTicksPerSecond);
  const Vector from{Field<float>(28), Field<float>(32), Field<float>(36), Field<float>(40)};
  const Vector to{Field<float>(44), Field<float>(48), Field<float>(52), Field<float>(56)};
  character->StartColorFade(from, to, Field<std::int32_t>(24), frames);
  done_ = true;
}

void TalmereCharaColorFadeClip::OnEnter(const Sch::ClipParameter& parameter) {
  ClipBase::OnEnter(parameter);
  done_ = false;
  Fade(parameter);
}

void TalmereCharaColorFadeClip::OnFinish(const Sch::ClipParameter& parameter) {
  ClipBase::OnFinish(parameter);
  Fade(parameter);
}

void TalmereCharaAttrShowHideClip::OnEnter(const Sch::ClipParameter& parameter) {
  ClipBase::OnEnter(parameter);
  auto* character = GetChara<ICharaAppearance>(parameter);
  if (character == nullptr) return;
  const std::string name = Text(kName, kNameEnd - kName);
  if (GetVersion() == 1) {
    character->SetAttributeVisible(name.c_str(), Field<std::int8_t>(48));
    if (Field<std::uint8_t>(49) != 0) character->RefreshAttributes();
  } else {
    character->SetAttributeVisible(name.c_str(), Field<std::int32_t>(48));
  }
}

void TalmereCharaShadowOnOffClip::OnEnter(const Sch::ClipParameter& parameter) {
  ClipBase::OnEnter(parameter);
  auto* character = GetChara<ICharaAppearance>(parameter);
  if (character == nullptr) return;
  character->SetShadowSwitchA(Field<std::uint8_t>(16) != 0);
  character->SetShadowSwitchB(Field<std::uint8_t>(17) != 0);
  character->SetShadowSwitchC(Field<std::uint8_t>(18) != 0);
  character->SetShadowSwitchD(Field<std::uint8_t>(19) != 0);
}

void TalmereLightActorClip::OnEnter(const Sch::ClipParameter& parameter) {
  ClipBase::OnEnter(parameter);
  auto* character = GetChara<ICharaAppearance>(parameter);
  auto* chara = GetChara<Interfaces::ICharaActor>(parameter);
  if (character == nullptr || chara == nullptr) return;
  character->SetLightExcluded(GetVersion() == 0 && Field<std::uint8_t>(20) != 0);
  ICutResultControl* manager = GetResultControl(parameter);
  if (manager == nullptr) return;
  const bool groupOne = (chara->GetStatusFlags() & Interfaces::ICharaActor::kStatusFlagGroupOne) != 0 ||
                        chara->GetCharacterType() != Interfaces::ICharaActor::kGroupTwoType;
  chara->SetControllerFlag(kControllerBit, manager->GetCharacterFlagState(groupOne ? 1 : 2));
}

}  // namespace Application::Scene::Cut::Clip
