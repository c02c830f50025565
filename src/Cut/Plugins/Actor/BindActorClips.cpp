#include "src/Cut/Plugins/Actor/BindActorClips.h"

#include "src/Cut/Plugins/Listeners/ClipListeners.h"
#include "src/Cut/Scheduler/Scheduler.h"

namespace YORB::Ulka::Engine::Cut::Plugins {

using Scheduler::ClipParameter;

bool IsProxyActor(Scheduler::Scheduler* scheduler, Scheduler::IScheduleActor* actor) {
  if (scheduler == nullptr || actor == nullptr) return false;
  const std::int32_t kind = scheduler->FindActorKind(Scheduler::Scheduler::kProxyActorName);
  return kind >= 0 && actor->GetKindIndex() == kind;
}

void BindActorClip::OnEnter(const ClipParameter& parameter) {
  ClipBase::OnEnter(parameter);
  IScheduleActor* actor = parameter.GetActor(GetActorIndex());
  ICutCharacterListener* character = CharacterListenerOf(*this);
  if (!IsComplete() || !IsProxyActor(parameter.scheduler, actor) || character == nullptr) return;
  character->BindProxyActor(this, actor);
  const std::uint8_t version = type_ != nullptr ? type_->attribute : 0;
  if (version >= kShownVersion && data_[kSetShownOffset] != 0) {
    character->ShowObject(this, actor, data_[kShownOffset] != 0);
  }
}

void UnbindActorClip::OnEnter(const ClipParameter& parameter) {
  ClipBase::OnEnter(parameter);
  IScheduleActor* actor = parameter.GetActor(GetActorIndex());
  ICutCharacterListener* character = CharacterListenerOf(*this);
  if (!IsProxyActor(parameter.scheduler, actor) || character == nullptr) return;
  character->AddBoundProxyActor(this, actor);
}

}  // namespace YORB::Ulka::Engine::Cut::Plugins
