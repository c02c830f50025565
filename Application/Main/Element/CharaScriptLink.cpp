#include "Application/Main/Element/CharaScriptLink.h"

#include <string>

#include "Application/Main/Element/ScriptActorLink.h"
#include "Application/Main/Element/ScriptClientInterface.h"
#include "Application/Main/Element/TalmereElement.h"
#include "Application/Main/Element/TalmereElementContainer.h"

namespace Application::Main::Element {

namespace {

ScriptClientInterface* ClientOf(const TalmereElement& owner) {
  const TalmereElementContainer* container = owner.GetContainer();
  return container != nullptr ? container->GetScriptClient() : nullptr;
}

Yorb::Misc::Utf8String LinkText(std::string_view text) {
  return Yorb::Misc::Utf8String(std::string(text));
}

}  // namespace

void CharaScriptLink::OnLookAtSlotEntered(std::string_view slot) {
  if (ScriptActorLink* link = owner_.GetScriptLink()) link->OnLookAtSlotEntered(LinkText(slot));
}

void CharaScriptLink::OnLookAtSlotLeft(std::string_view slot) {
  if (ScriptActorLink* link = owner_.GetScriptLink()) link->OnLookAtSlotLeft(LinkText(slot));
}

void CharaScriptLink::OnStateEntered(std::int32_t state) {
  if (ScriptActorLink* link = owner_.GetScriptLink()) link->OnStateEntered(static_cast<std::uint8_t>(state));
}

void CharaScriptLink::OnStateLeft(std::int32_t state) {
  if (ScriptActorLink* link = owner_.GetScriptLink()) link->OnStateLeft(static_cast<std::uint8_t>(state));
}

void CharaScriptLink::OnMapObjectValue(std::uint32_t value) {
  if (ScriptActorLink* link = owner_.GetScriptLink()) link->OnMapObjectValue(value);
}

void CharaScriptLink::ExecuteDebugCommand(const char* command) {
  if (ScriptActorLink* link = owner_.GetScriptLink(); link != nullptr && command != nullptr)
    link->ExecuteDebugCommand(Yorb::Misc::Utf8String(command));
}

void CharaScriptLink::StartDebugCut() {
  if (ScriptActorLink* link = owner_.GetScriptLink()) link->StartDebugCut();
}

void CharaScriptLink::OnZoneMessage325(std::uint32_t value) {
  if (ScriptActorLink* link = owner_.GetScriptLink()) link->OnZoneMessage325(value);
}

void CharaScriptLink::OnTransferStarted(std::int32_t kind) {
  if (ScriptActorLink* link = owner_.GetScriptLink()) link->OnTransferStarted(kind);
}

void CharaScriptLink::OnTransferFinished(std::int32_t kind) {
  if (ScriptActorLink* link = owner_.GetScriptLink()) link->OnTransferFinished(kind);
}

void CharaScriptLink::OnReloadStarted() {
  if (ScriptActorLink* link = owner_.GetScriptLink()) link->OnReloadStarted();
}

void CharaScriptLink::OnReloadFinished() {
  if (ScriptActorLink* link = owner_.GetScriptLink()) link->OnReloadFinished();
}

bool CharaScriptLink::IsPlayerReady() const {
  const ScriptClientInterface* client = ClientOf(owner_);
  return client == nullptr || client->IsPlayerReady();
}

void CharaScriptLink::ReportActionResult(const ActionReport& report) {
  ScriptClientInterface* client = ClientOf(owner_);
  if (client == nullptr) return;
  ScriptActionReport record;
  record.resultKind = report.notify;
  record.sourceActor = report.element;
  record.targetActor = report.target;
  record.actionId = report.valueA;
  record.flags = static_cast<std::uint32_t>(report.bits0to1) |
                 (static_cast<std::uint32_t>(report.bits2to3) << 2) |
                 (static_cast<std::uint32_t>(report.bits4to10) << 4) |
                 (static_cast<std::uint32_t>(report.bits11to15) << 11);
  record.value = static_cast<std::int32_t>(report.valueE);
  client->ReportActionResult(record);
}

void CharaScriptLink::ReportActionValue(const ActionValueReport& report) {
  ScriptClientInterface* client = ClientOf(owner_);
  if (client == nullptr) return;
  ScriptActionReport record;
  record.sourceActor = report.element;
  record.targetActor = report.target;
  record.value = report.notify;
  client->ReportActionValue(record);
}

}  // namespace Application::Main::Element
