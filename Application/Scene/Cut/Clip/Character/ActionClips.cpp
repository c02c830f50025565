#include "Application/Scene/Cut/Clip/Character/ActionClips.h"

#include <iterator>
#include <string>

#include "Application/Scene/Cut/Clip/Direction/CastResultReader.h"

namespace Application::Scene::Cut::Clip {

namespace Sch = YORB::Ulka::Engine::Cut::Scheduler;

void TalmereActionSelectClip::OnEnter(const Sch::ClipParameter& parameter) {
  ClipBase::OnEnter(parameter);
  auto* character = GetChara<ICharaActionControl>(parameter);
  const Vfx::VfxTalmereParameter* action = GetVfxParameter(parameter);
  if (character == nullptr || action == nullptr) return;
  const std::string name = Text(16, kNameSize);
  character->SelectAction(*action, name.c_str());
}

void TalmereActionSelectAttackClip::OnEnter(const Sch::ClipParameter& parameter) {
  ClipBase::OnEnter(parameter);
  auto* character = GetChara<ICharaActionControl>(parameter);
  const Vfx::VfxTalmereParameter* action = GetVfxParameter(parameter);
  if (character != nullptr && action != nullptr) character->SelectAttackAction(*action);
}

void TalmereActionSelectDamageMccClip::OnEnter(const Sch::ClipParameter& parameter) {
  ClipBase::OnEnter(parameter);
  auto* character = GetChara<ICharaActionControl>(parameter);
  const Vfx::VfxTalmereParameter* action = GetVfxParameter(parameter);
  if (character != nullptr && action != nullptr) character->SelectDamageAction(*action);
}

void TalmerePutActionLogClip::OnEnter(const Sch::ClipParameter& parameter) {
  ClipBase::OnEnter(parameter);
  auto* character = GetChara<ICharaActionControl>(parameter);
  const Vfx::VfxTalmereParameter* action = GetVfxParameter(parameter);
  if (character != nullptr && action != nullptr) character->EnterActionLog(*action);
}

void TalmereActionSubStatusSchKickClip::OnEnter(const Sch::ClipParameter& parameter) {
  ClipBase::OnEnter(parameter);
  auto* character = GetChara<ICharaActionControl>(parameter);
  const Vfx::VfxTalmereParameter* action = GetVfxParameter(parameter);
  if (character != nullptr && action != nullptr) character->KickSubStatusSchedule(*action);
}

void TalmereActionMainStatusDummyClip::OnEnter(const Sch::ClipParameter& parameter) {
  ClipBase::OnEnter(parameter);
  auto* character = GetChara<ICharaActionControl>(parameter);
  const std::int32_t index = Field<std::int32_t>(16);
  // The table has six entries: another index has no status to force.
  if (character == nullptr || index < 0 || static_cast<std::size_t>(index) >= std::size(kStatuses)) return;
  character->SetMainStatusDummy(kStatuses[index]);
}

void TalmereClientMoveStopClip::OnEnter(const Sch::ClipParameter& parameter) {
  ClipBase::OnEnter(parameter);
  if (auto* character = GetChara<ICharaActionControl>(parameter))
    character->StopClientMovement(Field<std::int32_t>(16));
}

void TalmereServerMoveStopClip::OnEnter(const Sch::ClipParameter& parameter) {
  ClipBase::OnEnter(parameter);
  if (auto* character = GetChara<ICharaActionControl>(parameter))
    character->StopServerMovement(Field<std::int32_t>(16));
}

std::int32_t TalmereCharaActionSoundClip::ColumnOf(std::uint32_t field) {
  switch (field) {
    case 1:
      return 0;
    case 2:
    case 5:
      return 1;
    case 3:
      return 2;
    case 4:
      return 3;
    case 15:
      return 4;
    default:
      return -1;
  }
}

void TalmereCharaActionSoundClip::OnEnter(const Sch::ClipParameter& parameter) {
  ClipBase::OnEnter(parameter);
  auto* character = GetChara<ICharaActionControl>(parameter);
  if (character == nullptr) return;
  const std::int32_t base = Field<std::int32_t>(16);
  if (base < 0) {
    const std::int32_t code = Field<std::int32_t>(20);
    const std::int32_t kind = code == kDirectKindCode ? kDirectKind : code - 1;
    character->PlayActionSound(kind, Field<std::int32_t>(28) + Field<std::int32_t>(24) * 10 - 11, kAnyVariant,
                               false);
    return;
  }
  const Vfx::VfxTalmereParameter* action = GetVfxParameter(parameter);
  if (action == nullptr) return;
  const auto& block = action->GetActionResult();
  const CastResultReader result(block.data(), block.size());
  for (std::size_t i = 0; i < result.GetTargetCount(); ++i) {
    if (result.GetTargetFlags(i) == 0 || result.IsDodge(i)) continue;
    const std::int32_t column = ColumnOf(result.GetTargetBits2To5(i));
    if (column < 0) continue;
    const std::uint32_t kind = result.GetTargetKind(i);
    const std::int32_t index = base + column * 10 - 1;
    if (kind == 1 || kind == 7)
      character->PlayActionSound(kReactionSound, index, kAnyVariant, false);
    else if (kind == 2)
      character->PlayActionSound(kSecondReactionSound, index, kAnyVariant, false);
  }
}

void TalmereWeaponAutoConstClip::OnEnter(const Sch::ClipParameter& parameter) {
  ClipBase::OnEnter(parameter);
  if (!HasActorWorld(parameter)) return;
  if (IActorCutListener* listener = GetActorCutListener(parameter))
    listener->SetWeaponAutoConst(Field<std::int32_t>(20), Field<std::int32_t>(16));
}

void TalmereWeaponAutoScaleClip::OnEnter(const Sch::ClipParameter& parameter) {
  ClipBase::OnEnter(parameter);
  if (!HasActorWorld(parameter)) return;
  if (IActorCutListener* listener = GetActorCutListener(parameter))
    listener->SetWeaponAutoScale(Field<std::int32_t>(20), Field<std::int32_t>(16), Field<std::int32_t>(24));
}

void TalmereWeaponAnimationClip::OnEnter(const Sch::ClipParameter& parameter) {
  ClipBase::OnEnter(parameter);
  if (!HasActorWorld(parameter)) return;
  IActorCutListener* listener = GetActorCutListener(parameter);
  if (listener == nullptr) return;
  const std::string name = Text(20, kNameSize);
  listener->PlayWeaponAnimation(Field<std::int32_t>(16), name.c_str(), Field<std::int32_t>(56),
                                Field<std::int32_t>(52));
}

}  // namespace Application::Scene::Cut::Clip
