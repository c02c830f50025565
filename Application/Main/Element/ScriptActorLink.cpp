#include "Application/Main/Element/ScriptActorLink.h"

#include "Application/Main/Element/ScriptClientInterface.h"

namespace Application::Main::Element {

ScriptActorLink::~ScriptActorLink() {
  Clear();
}

void ScriptActorLink::Clear() {
  if (actor_ == nullptr) return;
  actor_->Release();
  actor_.reset();
}

std::unique_ptr<ScriptActorLink> MakeScriptLink(ScriptClientInterface* client) {
  if (client == nullptr) return nullptr;
  std::unique_ptr<LuaActorImplInterface> actor = client->CreateNullActorImpl();
  if (actor == nullptr) return nullptr;
  return std::make_unique<ScriptActorLink>(std::move(actor));
}

void RebindScriptLink(ScriptClientInterface& client, ScriptActorLink& link) {
  link.Rebind(client);
}

void ScriptActorLink::Rebind(ScriptClientInterface& client) {
  if (actor_ != nullptr) client.RebindScriptLink(*actor_);
}

void ScriptActorLink::BindControl(LuaActorImplInterface::ScriptControl* control) {
  // The actor may replace itself in this holder: nothing touches it after.
  if (actor_ != nullptr) actor_->BindControl(control, *this);
}

void ScriptActorLink::ExecuteDebugCommand(const Text& text) {
  if (actor_ != nullptr) actor_->ExecuteDebugCommand(text);
}

void ScriptActorLink::OnLookAtSlotEntered(const Text& slot) {
  if (actor_ != nullptr) actor_->StartPlayerEventOn(slot);
}

void ScriptActorLink::OnLookAtSlotLeft(const Text& slot) {
  if (actor_ != nullptr) actor_->StartPlayerEventOff(slot);
}

void ScriptActorLink::OnStateEntered(std::uint8_t state) {
  if (actor_ != nullptr) actor_->TouchOn(state);
}

void ScriptActorLink::OnStateLeft(std::uint8_t state) {
  if (actor_ != nullptr) actor_->TouchOff(state);
}

bool ScriptActorLink::IsTargetable(std::int32_t slot, std::int32_t elementId, std::int32_t currentTarget) {
  // Without a script every character qualifies.
  return actor_ == nullptr || actor_->CheckTargetable(slot, elementId, currentTarget);
}

void ScriptActorLink::OnTargetChanged(std::int32_t slot, std::int32_t elementId) {
  if (actor_ != nullptr) actor_->NotifyTargetChanged(slot, elementId);
}

void ScriptActorLink::OnTargetDecided(std::int32_t slot, std::int32_t elementId) {
  if (actor_ != nullptr) actor_->NotifyTargetDecided(slot, elementId);
}

void ScriptActorLink::OnMapObjectValue(std::uint32_t value) {
  if (actor_ != nullptr) actor_->NotifyBgSchedulerFinished(value);
}

std::int32_t ScriptActorLink::OnTransferStarted(std::int32_t kind) {
  return actor_ != nullptr ? actor_->PreWarp(kind) : 0;
}

bool ScriptActorLink::OnTransferFinished(std::int32_t kind) {
  if (actor_ == nullptr) return false;
  actor_->PostWarp(kind);
  return true;
}

void ScriptActorLink::OnReloadStarted() {
  if (actor_ != nullptr) actor_->PreCutSceneCancel();
}

void ScriptActorLink::OnReloadFinished() {
  if (actor_ != nullptr) actor_->PostCutSceneCancel();
}

void ScriptActorLink::OnCutText(const Text& text) {
  if (actor_ != nullptr) actor_->InitializeClip(text);
}

void ScriptActorLink::OnCutActorIds(const std::vector<std::uint32_t>& ids) {
  if (actor_ != nullptr) actor_->InitializeClipList(ids);
}

void ScriptActorLink::OnCutValues(const std::uint32_t (&values)[5]) {
  if (actor_ != nullptr) actor_->ShowUIClip(values);
}

void ScriptActorLink::OnCutValuePair(std::uint32_t first, std::uint32_t second) {
  if (actor_ != nullptr) actor_->HideUIClip(first, second);
}

void ScriptActorLink::OnCutEvent(const std::uint32_t (&values)[6]) {
  if (actor_ != nullptr) actor_->OpenUIClip(values);
}

bool ScriptActorLink::OnCutFinished(std::uint32_t ended, std::uint32_t value) {
  if (actor_ == nullptr) return false;
  actor_->FinalizeClip(ended, value);
  return true;
}

void ScriptActorLink::PlayNamedCut(const Text& name, std::int32_t number) {
  if (actor_ != nullptr) actor_->PreviewCutScene(name, number);
}

void ScriptActorLink::StartDebugCut() {
  if (actor_ != nullptr) actor_->NotifyDebug();
}

bool ScriptActorLink::OnServerMessage(std::uint16_t opcode, Bytes body, Bytes packet) {
  if (actor_ == nullptr) return false;
  LuaActorImplInterface& actor = *actor_;
  if (opcode >= 343 && opcode <= 362) {
    // The log messages take the whole packet.
    actor.ReceiveSendLog(packet);
    return true;
  }
  switch (opcode) {
    case 302:
      actor.ReceiveEventConditionRecord(body);
      return true;
    case 303:
      actor.ReceiveSetTalkEventCondition(body);
      return true;
    case 304:
      actor.ReceiveSetNoticeEventCondition(body);
      return true;
    case 305:
      actor.ReceiveEndClientOrderEvent(body);
      return true;
    case 306:
      actor.ReceiveSetEmoteEventCondition(body);
      return true;
    case 307:
      actor.ReceiveUserData(body);
      return true;
    case 310:
      actor.ReceiveSetEventStatus(body);
      return true;
    case 311:
      actor.ReceiveSyncMemory(body);
      return true;
    case 312:
      actor.ReceiveSetTargetTime(body);
      return true;
    case 317:
      actor.ReceiveSetDisplayName(body);
      return true;
    case 363:
      actor.ReceiveSetPushEventConditionWithCircle(body);
      return true;
    case 364:
      actor.ReceiveSetPushEventConditionWithFan(body);
      return true;
    case 367:
      actor.ReceiveSetPushEventConditionWithTriggerBox(body);
      return true;
    case 368:
      actor.ReceiveKickClientOrderEvent(body);
      return true;
    case 373:
      actor.ReceiveStartServerOrderEventFunction(body);
      return true;
    case 379:
      actor.ReceiveChangeShadowActorFlag(!body.empty() && body[0] != 0);
      return true;
    default:
      return false;
  }
}

void ScriptActorLink::OnZoneMessage325(std::uint32_t value) {
  if (actor_ != nullptr) actor_->ReceiveChangeActorExtraStat(value);
}

void ScriptActorLink::SetShadowActorFlag(bool on) {
  if (actor_ != nullptr) actor_->ReceiveChangeShadowActorFlag(on);
}

}  // namespace Application::Main::Element
