#include "Application/Scene/Cut/Clip/Character/QueryClips.h"

#include <string>

namespace Application::Scene::Cut::Clip {

namespace Sch = YORB::Ulka::Engine::Cut::Scheduler;

namespace {

constexpr std::size_t kQueryActor = 20;
constexpr std::size_t kQueryKind = 24;
constexpr std::size_t kSource = 16;
constexpr std::size_t kRegister = 20;
constexpr std::int32_t kGameSource = 0;

}  // namespace

template <class DATA>
ICharaQuery* CharaValueClip<DATA>::QueriedCharacter(const Sch::ClipParameter& parameter) const {
  if (!this->HasCharacterListener()) return nullptr;
  Sch::IScheduleActor* actor = parameter.GetActor(this->template Field<std::int32_t>(kQueryActor));
  if (actor == nullptr || !actor->HasSceneObject()) return nullptr;
  auto* object = actor->GetSceneObject();
  if (dynamic_cast<Interfaces::ICharaActor*>(object) == nullptr) return nullptr;
  return dynamic_cast<ICharaQuery*>(object);
}

void TalmereGetActorNumberClip::OnEnter(const Sch::ClipParameter& parameter) {
  ClipBase::OnEnter(parameter);
  SetValue(kNoValue);
  if (ICharaQuery* character = QueriedCharacter(parameter))
    SetValue(character->GetAppearanceNumber(Field<std::int32_t>(kQueryKind)));
}

void TalmereGetActorCategoryClip::OnEnter(const Sch::ClipParameter& parameter) {
  ClipBase::OnEnter(parameter);
  SetValue(kNoValue);
  ICharaQuery* character = QueriedCharacter(parameter);
  if (character == nullptr) return;
  const std::int32_t kind = Field<std::int32_t>(kQueryKind);
  if (kind == kCharacterCategory)
    SetValue(character->GetCharacterCategory());
  else if (kind == kBodyCategory)
    SetValue(character->GetBodyCategory());
}

void TalmereReturnRegisterClip::OnEnter(const Sch::ClipParameter& parameter) {
  ClipBase::OnEnter(parameter);
  ICutResultControl* manager = GetResultControl(parameter);
  if (manager != nullptr && Field<std::int32_t>(kSource) == kGameSource)
    manager->SetResultRegister(Field<std::int32_t>(kRegister));
}

void TalmerePendingStopClip::OnEnter(const Sch::ClipParameter& parameter) {
  ClipBase::OnEnter(parameter);
  ICutResultControl* manager = GetResultControl(parameter);
  if (manager == nullptr || Field<std::int32_t>(kSource) != kGameSource) return;
  if (manager->ReturnResult(Field<std::int32_t>(kRegister))) SetHoldMode(kWaitHold);
}

void TalmerePendingStopClip::OnIdle(const Sch::ClipParameter& parameter) {
  ClipBase::OnIdle(parameter);
  ICutResultControl* manager = GetResultControl(parameter);
  if (manager != nullptr && !manager->IsResultSent()) SetHoldMode(kWaitNone);
}

void TalmereCastResultClip::OnEnter(const Sch::ClipParameter& parameter) {
  ClipBase::OnEnter(parameter);
}

void TalmereChantSyncClip::OnEnter(const Sch::ClipParameter& parameter) {
  ClipBase::OnEnter(parameter);
  SetHoldMode(kWaitHold);
}

void TalmereChantSyncClip::OnIdle(const Sch::ClipParameter& parameter) {
  ClipBase::OnIdle(parameter);
  const Vfx::VfxTalmereParameter* action = GetVfxParameter(parameter);
  if (action == nullptr || action->GetStateValue() == 0) return;
  SetValue16(static_cast<std::int16_t>(action->GetStateValue()));
  SetHoldMode(kWaitNone);
}

void TalmereCancelChantSyncClip::OnEnter(const Sch::ClipParameter& parameter) {
  ClipBase::OnEnter(parameter);
  if (Field<std::uint8_t>(16) != 1) return;
  if (IActorCutListener* listener = GetActorCutListener(parameter)) {
    const std::string name = Text(kCutName, kCutNameSize);
    listener->PlayCut(name.c_str());
  }
}

template class CharaValueClip<TalmereGetActorNumberClip_CLIP_DATA_HEADER>;
template class CharaValueClip<TalmereGetActorCategoryClip_CLIP_DATA_HEADER>;

}  // namespace Application::Scene::Cut::Clip
