#pragma once

// The lobby's answers for the boot manager: copies the account and
// character lists into it, marks the login steps done, releases the command
// that waits for an answer (step 333 success, 444 failure), queues the
// commands that continue the boot sequence and shows the lobby's errors.

#include <cstdint>
#include <vector>

#include "Application/Network/LobbyRecords.h"
#include "yorb/Misc/Utf8String.h"

namespace Application::Main::Bootup {

class BootupManager;

class TalmereLobbyCallback : public Network::LobbyClient::LobbyRequestCallback {
 public:
  explicit TalmereLobbyCallback(BootupManager& owner) : owner_(owner) {}

  void onError(const Network::LobbyClient::LobbyErrorInfo* error) override;
  void onConnect(const Network::LobbyClient::LobbyConnectResult& result) override;
  void onLobbyLogin(const Network::LobbyClient::LobbyList& list, const std::uint32_t* region) override;
  void onServiceLogin(const Network::LobbyClient::CharacterList& characters) override;
  void onGameLogin(int value) override;
  void onReserveCharacterName(const Network::LobbyClient::CharacterList& result) override;
  void onMakeCharacter(const Network::LobbyClient::CharacterList& result) override;
  void onDeleteCharacterName(const Network::LobbyClient::CharacterList& result) override;

  // The text id and parameters an error shows.
  struct ErrorText {
    std::uint32_t textId = 0;
    std::vector<Yorb::Misc::Utf8String> parameters;
  };
  static ErrorText ChooseErrorText(const Network::LobbyClient::LobbyErrorInfo& error);

  std::int32_t GetErrorCode() const { return errorCode_; }
  std::int32_t GetDetailCode() const { return detailCode_; }
  std::int32_t GetErrorKind() const { return errorKind_; }
  const Yorb::Misc::Utf8String& GetErrorMessage() const { return errorMessage_; }
  std::uint16_t GetErrorTextId() const { return errorTextId_; }

 private:
  std::int32_t errorCode_ = 0;
  std::int32_t detailCode_ = 0;
  std::int32_t errorKind_ = 5;
  Yorb::Misc::Utf8String errorMessage_;
  std::uint16_t errorTextId_ = 0;
  BootupManager& owner_;
};

}  // namespace Application::Main::Bootup
