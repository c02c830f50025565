#include "Application/Lua/Script/Client/Control/Player/PlayerBase.h"

#include "Application/Lua/Script/Common/ValueList.h"
#include "Component/source/Lua/MethodDispatch.h"

namespace Application::Lua::Script::Client::Control {

namespace GE = Component::Lua::GameEngine;
namespace ValueList = Common::ValueList;

namespace {

const GE::ParameterType* TypeOf(GE::ParameterIndex index) {
  return &GE::Parameter::Get(index);
}

}  // namespace

void PlayerBase::RegisterMethods(const Context& context) {
  using GE::AddMethod;
  const GE::ParameterType* integer = TypeOf(GE::ParameterIndex::Integer);
  const GE::ParameterType* real = TypeOf(GE::ParameterIndex::Float);
  const GE::ParameterType* boolean = TypeOf(GE::ParameterIndex::Boolean);
  const GE::ParameterType* text = TypeOf(GE::ParameterIndex::String);
  const GE::ParameterType* control = TypeOf(GE::ParameterIndex::Control);
  const GE::ParameterType* variable = TypeOf(GE::ParameterIndex::Variable);
  const GE::ParameterType* nil = TypeOf(GE::ParameterIndex::Nil);
  const GE::ParameterType* integerOrNil = &GE::Parameter::RegisterStackOperator({integer, nil});
  const GE::ParameterType* controlOrNil = &GE::Parameter::RegisterStackOperator({control, nil});
  const GE::ParameterType* controlOrTextOrNil = &GE::Parameter::RegisterStackOperator({control, text, nil});
  const GE::ParameterTypeList none;
  const GE::ParameterTypeList yesNo = {boolean};
  // Each method goes to the hook of the same position; a class derived
  // from PlayerBase reaches its own override through this registration.
  AddMethod<PlayerBase>(context, "_executeCommand", &PlayerBase::ExecuteCommand, {text, control, variable},
                        yesNo);
  AddMethod<PlayerBase>(context, "_executeTalk", &PlayerBase::ExecuteTalk, {control}, yesNo);
  AddMethod<PlayerBase>(context, "_executeEmote", &PlayerBase::ExecuteEmote, {control, integer}, yesNo);
  AddMethod<PlayerBase>(context, "_callServerOnCommand", &PlayerBase::CallServerOnCommand,
                        {text, control, variable}, none);
  AddMethod<PlayerBase>(context, "_doServerOnCommand", &PlayerBase::DoServerOnCommand,
                        {text, control, variable}, none);
  AddMethod<PlayerBase>(context, "_canExecuteCommand", &PlayerBase::CanExecuteCommand, {text}, yesNo);
  AddMethod<PlayerBase>(context, "_canExecuteTalk", &PlayerBase::CanExecuteTalk, {control}, yesNo);
  AddMethod<PlayerBase>(context, "_canExecuteEmote", &PlayerBase::CanExecuteEmote, {control, integer}, yesNo);
  AddMethod<PlayerBase>(context, "_cancelCommand", &PlayerBase::CancelCommand, {text, integerOrNil}, none);
  AddMethod<PlayerBase>(context, "_cancelTalk", &PlayerBase::CancelTalk, {text, integerOrNil}, none);
  AddMethod<PlayerBase>(context, "_cancelNotice", &PlayerBase::CancelNotice, {text, integerOrNil}, none);
  AddMethod<PlayerBase>(context, "_cancelEmote", &PlayerBase::CancelEmote, {text, integerOrNil}, none);
  AddMethod<PlayerBase>(context, "_cancelPush", &PlayerBase::CancelPush, {text, integerOrNil}, none);
  AddMethod<PlayerBase>(context, "_breakCommand", &PlayerBase::BreakCommand, none, none);
  AddMethod<PlayerBase>(context, "_isEventPlaying", &PlayerBase::IsEventPlaying, {text}, yesNo);
  AddMethod<PlayerBase>(context, "_isCommandPlaying", &PlayerBase::IsCommandPlaying, {text, controlOrNil},
                        yesNo);
  AddMethod<PlayerBase>(context, "_fadeIn", &PlayerBase::FadeIn, {real}, none);
  AddMethod<PlayerBase>(context, "_fadeOut", &PlayerBase::FadeOut, {real}, none);
  AddMethod<PlayerBase>(context, "_waitForFading", &PlayerBase::WaitForFading, none, none);
  AddMethod<PlayerBase>(context, "_isFading", &PlayerBase::IsFading, none, yesNo);
  AddMethod<PlayerBase>(context, "_cancelFading", &PlayerBase::CancelFading, none, none);
  AddMethod<PlayerBase>(context, "_fadeInAfterWarp", &PlayerBase::FadeInAfterWarp, none, none);
  AddMethod<PlayerBase>(context, "_chat", &PlayerBase::Chat, {text, text, controlOrTextOrNil, integerOrNil},
                        none);
  AddMethod<PlayerBase>(context, "_lockPlayerControl", &PlayerBase::LockPlayerControl, none, none);
  AddMethod<PlayerBase>(context, "_unlockPlayerControl", &PlayerBase::UnlockPlayerControl, none, none);
  AddMethod<PlayerBase>(context, "_isPlayerControlEnabled", &PlayerBase::IsPlayerControlEnabled, none, yesNo);
  AddMethod<PlayerBase>(context, "_lockLockonControl", &PlayerBase::LockLockonControl, none, none);
  AddMethod<PlayerBase>(context, "_unlockLockonControl", &PlayerBase::UnlockLockonControl, none, none);
  AddMethod<PlayerBase>(context, "_isLockonControlEnabled", &PlayerBase::IsLockonControlEnabled, none, yesNo);
  AddMethod<PlayerBase>(context, "_lockCameraControl", &PlayerBase::LockCameraControl, none, none);
  AddMethod<PlayerBase>(context, "_unlockCameraControl", &PlayerBase::UnlockCameraControl, none, none);
  AddMethod<PlayerBase>(context, "_isCameraControlEnabled", &PlayerBase::IsCameraControlEnabled, none, yesNo);
  AddMethod<PlayerBase>(context, "_setLockonTarget", &PlayerBase::SetLockonTarget, {variable}, none);
  AddMethod<PlayerBase>(context, "_getLockonTarget", &PlayerBase::GetLockonTarget, none, {control});
  AddMethod<PlayerBase>(context, "_waitForMapLoaded", &PlayerBase::WaitForMapLoaded, {integerOrNil}, none);
  AddMethod<PlayerBase>(context, "_setMusic", &PlayerBase::SetMusic, {integer, integer}, none);
  AddMethod<PlayerBase>(context, "_setWeather", &PlayerBase::SetWeather, {integer, integer}, none);
  AddMethod<PlayerBase>(context, "_getGMRank", &PlayerBase::GetGMRank, none, {integerOrNil});
  AddMethod<PlayerBase>(context, "_setTouchAttribute", &PlayerBase::SetTouchAttribute, {integer, boolean},
                        none);
  AddMethod<PlayerBase>(context, "_isTouching", &PlayerBase::IsTouching, {integer}, yesNo);
}

void PlayerBase::AnswerFalse(const Parameters& p) {
  ValueList::PushBoolean(p.results, false);
}

void PlayerBase::AnswerZero(const Parameters& p) {
  ValueList::PushInteger(p.results, 0);
}

void PlayerBase::AnswerNone(const Parameters& p) {
  ValueList::PushControl(p.results, nullptr);
}

// Another player's control: nothing happens, results are neutral.
void PlayerBase::ExecuteCommand(const Parameters& p) {
  AnswerFalse(p);
}
void PlayerBase::ExecuteTalk(const Parameters& p) {
  AnswerFalse(p);
}
void PlayerBase::ExecuteEmote(const Parameters& p) {
  AnswerFalse(p);
}
void PlayerBase::CallServerOnCommand(const Parameters&) {}
void PlayerBase::DoServerOnCommand(const Parameters&) const {}
void PlayerBase::CanExecuteCommand(const Parameters& p) const {
  AnswerFalse(p);
}
void PlayerBase::CanExecuteTalk(const Parameters& p) const {
  AnswerFalse(p);
}
void PlayerBase::CanExecuteEmote(const Parameters& p) const {
  AnswerFalse(p);
}
void PlayerBase::CancelCommand(const Parameters&) const {}
void PlayerBase::CancelTalk(const Parameters&) const {}
void PlayerBase::CancelNotice(const Parameters&) const {}
void PlayerBase::CancelEmote(const Parameters&) const {}
void PlayerBase::CancelPush(const Parameters&) const {}
void PlayerBase::BreakCommand(const Parameters&) const {}
void PlayerBase::IsEventPlaying(const Parameters& p) const {
  AnswerFalse(p);
}
void PlayerBase::IsCommandPlaying(const Parameters& p) const {
  AnswerFalse(p);
}
void PlayerBase::FadeIn(const Parameters&) {}
void PlayerBase::FadeOut(const Parameters&) {}
void PlayerBase::WaitForFading(const Parameters&) const {}
void PlayerBase::IsFading(const Parameters& p) const {
  AnswerFalse(p);
}
void PlayerBase::CancelFading(const Parameters&) const {}
void PlayerBase::FadeInAfterWarp(const Parameters&) {}
void PlayerBase::Chat(const Parameters&) const {}
void PlayerBase::LockPlayerControl(const Parameters&) const {}
void PlayerBase::UnlockPlayerControl(const Parameters&) const {}
void PlayerBase::IsPlayerControlEnabled(const Parameters& p) const {
  AnswerFalse(p);
}
void PlayerBase::LockLockonControl(const Parameters&) const {}
void PlayerBase::UnlockLockonControl(const Parameters&) const {}
void PlayerBase::IsLockonControlEnabled(const Parameters& p) const {
  AnswerFalse(p);
}
void PlayerBase::LockCameraControl(const Parameters&) const {}
void PlayerBase::UnlockCameraControl(const Parameters&) const {}
void PlayerBase::IsCameraControlEnabled(const Parameters& p) const {
  AnswerFalse(p);
}
void PlayerBase::SetLockonTarget(const Parameters&) const {}
void PlayerBase::GetLockonTarget(const Parameters& p) const {
  AnswerNone(p);
}
void PlayerBase::WaitForMapLoaded(const Parameters&) const {}
void PlayerBase::SetMusic(const Parameters&) const {}
void PlayerBase::SetWeather(const Parameters&) const {}
void PlayerBase::GetGMRank(const Parameters& p) const {
  AnswerZero(p);
}
void PlayerBase::SetTouchAttribute(const Parameters&) {}
void PlayerBase::IsTouching(const Parameters& p) const {
  AnswerFalse(p);
}

}  // namespace Application::Lua::Script::Client::Control
