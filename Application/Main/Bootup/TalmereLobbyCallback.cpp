#include "Application/Main/Bootup/TalmereLobbyCallback.h"

#include <cstdio>

#include "Application/Main/Bootup/BootupManager.h"
#include "Application/Main/Bootup/PhaseBase.h"
#include "Application/Main/Element/TalmereElementContainer.h"
#include "Application/Misc/SystemConfig.h"

namespace Application::Main::Bootup {

using Network::LobbyClient::CharacterList;
using Network::LobbyClient::CharacterRecord;
using Yorb::Misc::Utf8String;

namespace {

constexpr std::uint32_t kGeneralLobbyText = 13005;
constexpr std::uint32_t kFirstPlainText = 13002;
constexpr std::uint32_t kLastPlainText = 13007;

Utf8String Number(std::int32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%d", value);
  return Utf8String(text);
}

}  // namespace

TalmereLobbyCallback::ErrorText TalmereLobbyCallback::ChooseErrorText(
    const Network::LobbyClient::LobbyErrorInfo& error) {
  ErrorText out;
  out.parameters = {Number(error.value1), Number(error.value2)};
  if (error.value1 == 1002 || error.value1 == 1003 || error.value1 == 3035) {
    out.textId = kGeneralLobbyText;
    return out;
  }
  out.textId = error.code;
  if (out.textId < kFirstPlainText || out.textId > kLastPlainText) out.parameters.push_back(error.message);
  return out;
}

void TalmereLobbyCallback::onError(const Network::LobbyClient::LobbyErrorInfo* error) {
  owner_.SetStep(BootupManager::kStepFailed);
  if (error == nullptr) return;
  errorCode_ = error->value1;
  detailCode_ = error->value2;
  errorKind_ = error->kind;
  errorMessage_ = error->message;
  errorTextId_ = error->code;
  const ErrorText text = ChooseErrorText(*error);
  owner_.ShowErrorWithParameters(text.textId, text.parameters);
}

void TalmereLobbyCallback::onConnect(const Network::LobbyClient::LobbyConnectResult& /*result*/) {
  owner_.SetConnected(true);
  owner_.PushCommand(Command::kLobbyLogin);
  owner_.PushCommandWithData(Command::kCloseMenu, MenuRequest{owner_.GetScreen(BootupManager::kTitle)});
  for (std::int32_t id : {Command::kReadParts, Command::kReadTemplates, Command::kReadLooks,
                          Command::kEffectLoad, Command::kEffectStart, Command::kBackground,
                          Command::kBootMap, Command::kBootupEvent8, Command::kCheckAccounts})
    owner_.PushCommand(id);
}

void TalmereLobbyCallback::onLobbyLogin(const Network::LobbyClient::LobbyList& list,
                                        const std::uint32_t* region) {
  auto& accounts = owner_.GetAccountList();
  accounts.clear();
  if (region != nullptr)
    owner_.GetElementContainer().GetSystemConfig().SetRegion(static_cast<std::int32_t>(*region), true);
  accounts.insert(accounts.end(), list.begin(), list.end());
  owner_.SetLobbyLoginDone(true);
  if (accounts.size() != 1) {
    owner_.PushCommand(Command::kHideLoading);
    owner_.PushCommandWithData(Command::kSetScreen, NumberPair{BootupManager::kAccounts, 0});
    return;
  }
  const auto& account = accounts.front();
  owner_.PushCommandWithData(Command::kServiceLogin,
                             LobbySelection{account.bytes[4], account.Load<std::uint32_t>(0)});
}

void TalmereLobbyCallback::onServiceLogin(const CharacterList& characters) {
  auto& list = owner_.GetCharacterList();
  list.assign(characters.begin(), characters.end());
  if (characters.empty()) owner_.ShowError(BootupManager::kNoCharacters);
  owner_.PushCommandWithData(Command::kBuildLineup, NumberPair{0, 0});
  if (owner_.GetAccountList().size() == 1) {
    owner_.PushCommandWithData(Command::kStartScreen,
                               ScreenRequest{owner_.GetScreen(BootupManager::kCharacters), 0});
    owner_.PushCommand(Command::kHideLoading);
  }
  owner_.PushCommandWithData(Command::kSetScreen, NumberPair{BootupManager::kCharacters, 0});
  owner_.SetServiceLoginDone(true);
}

void TalmereLobbyCallback::onGameLogin(int /*value*/) {
  owner_.SetGameLoginDone(true);
}

void TalmereLobbyCallback::onReserveCharacterName(const CharacterList& result) {
  owner_.SetStep(BootupManager::kStepSucceeded);
  if (!result.empty()) owner_.GetRegisterData().nameResult = result.front().GetCharacterId();
}

void TalmereLobbyCallback::onMakeCharacter(const CharacterList& result) {
  owner_.SetStep(BootupManager::kStepSucceeded);
  if (result.empty()) return;
  for (CharacterRecord& record : owner_.GetCharacterList()) {
    if (record.GetIndexByte() == result.front().GetIndexByte()) {
      record = result.front();
      return;
    }
  }
}

void TalmereLobbyCallback::onDeleteCharacterName(const CharacterList& result) {
  owner_.SetStep(BootupManager::kStepSucceeded);
  if (result.empty()) return;
  for (CharacterRecord& record : owner_.GetCharacterList()) {
    if (record.GetCharacterId() == result.front().GetCharacterId()) {
      record.Store<std::uint32_t>(4, 0);
      return;
    }
  }
}

}  // namespace Application::Main::Bootup
