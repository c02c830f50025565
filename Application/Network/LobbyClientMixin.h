#pragma once

// The request machinery of one lobby connection: lobby login, service login
// with its character list, character operations and game login become
// request messages; replies are matched to their requests, every request
// times out after 60 seconds, and outcomes reach the caller's callback. A
// request made while the lobby is not connected becomes a chain of steps
// (connect, lobby login, service login, the request), one step per tick.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "Application/Network/LobbyClient.h"
#include "Application/Network/LobbyParams.h"
#include "Application/Network/LobbyRecords.h"
#include "yorb/Misc/Utf8String.h"

namespace Application::Network::LobbyClient {

class LobbyOperation;

// Lobby opcodes: requests and their replies.
inline constexpr std::uint16_t kLobbyNoticeOpcode = 2;
inline constexpr std::uint16_t kLobbyLoginRequest = 2;
inline constexpr std::uint16_t kServiceLoginRequest = 3;
inline constexpr std::uint16_t kGameLoginRequest = 4;
inline constexpr std::uint16_t kCharaRequest = 11;
inline constexpr std::uint16_t kLobbyLoginReply = 12;
inline constexpr std::uint16_t kServiceLoginReply = 13;
inline constexpr std::uint16_t kCharaReply = 14;
inline constexpr std::uint16_t kGameLoginReply = 15;
// The expected-reply value a send starts from: "no reply handler".
inline constexpr std::uint16_t kNoReplyOpcode = 502;

// Seconds after which a connection is rebuilt at the next request.
inline constexpr std::int64_t kLobbyConnectionMaxAge = 90;
inline constexpr std::int64_t kLobbyConnectTimeOut = 60;
inline constexpr std::int64_t kLobbyRequestTimeOut = 60;
// Places of the reply lists: the lobby list's and the character list's.
inline constexpr std::uint32_t kLobbyListPlaces = 8;
inline constexpr std::uint32_t kCharacterPlaces = 2;
inline constexpr std::uint32_t kLobbyEntrySize = 40;
inline constexpr std::uint32_t kListEntriesOffset = 16;
// The character-data field of the character request.
inline constexpr std::uint32_t kCharaDataField = 192;
// The flag 0x99 of the lobby-login reply: the game login goes through the lobby.
inline constexpr std::uint8_t kLobbyGameLoginFlag = 0x99;

// Operation states.
enum LobbyOperationState : std::uint32_t {
  kOperationToSend = 1,
  kOperationAwaiting = 2,
  kOperationFinished = 3,
  kOperationFailed = 4,
};

class LobbyClientMixin {
 public:
  class OperationStep;

  LobbyClientMixin();
  virtual ~LobbyClientMixin();
  LobbyClientMixin(const LobbyClientMixin&) = delete;
  LobbyClientMixin& operator=(const LobbyClientMixin&) = delete;

  bool Connect(const LobbyProtoChannel::LobbyConnectionParameters& parameters, std::uint8_t option1,
               std::uint8_t option2, LobbyRequestCallback* callback);
  bool IsConnected() const;
  bool HasConnection() const { return connection_ != nullptr; }
  std::uint32_t GetConnectionState() const;
  bool SetLoginParam(const LobbyLoginParam& parameter);
  bool HasLoginParam() const { return loginParam_ != nullptr; }
  bool SetCharaMakeParam(const CharaMakeParam& parameter);
  bool StartLobbyLogin(const Yorb::Misc::Utf8String& loginName, LobbyRequestCallback* callback);
  bool StartServiceLogin(const std::array<std::uint8_t, 40>& serviceParameter,
                         LobbyRequestCallback* callback);
  bool StartGameLogin(const GameLoginParam& parameter, LobbyRequestCallback* callback);
  bool StartCharaMake(LobbyRequestCallback* callback);
  bool CloseLobbyConnection();
  void Update();
  // Matches one received message to the waiting operations (the reply
  // handler of its opcode, or each handler in turn for notices and
  // unregistered opcodes).
  void DispatchReply(std::uint16_t opcode, const std::uint8_t* payload, std::uint32_t length);
  // Enters an operation whose request went out by other means as the one
  // waiting for the reply opcode (replays and tests).
  void AwaitReply(std::unique_ptr<LobbyOperation> operation, std::uint16_t replyOpcode);

  const LobbyList& GetLobbyList() const { return lobbyList_; }
  const CharacterList& GetCharacterList() const { return characterList_; }
  const CharacterList& GetCharacterResultList() const { return characterResult_; }
  const GameServerInfo& GetGameServer() const { return gameServer_; }
  std::uint8_t GetLobbyResult() const { return lobbyResult_; }
  std::uint8_t GetGameLoginFlag() const { return gameLoginFlag_; }
  std::size_t GetOperationCount() const { return operations_.size(); }
  std::size_t GetStepCount() const { return steps_.size(); }
  TalmereChannelManager* GetConnection() const { return connection_.get(); }

  // Used by the operations and steps.
  bool DoStartLobbyLogin(LobbyRequestCallback* callback);
  bool DoStartServiceLogin(LobbyRequestCallback* callback);
  bool DoStartGameLogin(LobbyRequestCallback* callback);
  bool DoStartCharaMake(LobbyRequestCallback* callback);
  // Builds a lobby message of the opcode and size; fill writes the payload. False when refused.
  template <class Fill>
  bool SendMessage(std::uint16_t opcode, std::uint16_t size, Fill&& fill);
  bool SendFilled(std::uint16_t opcode, std::uint16_t size, const std::vector<std::uint8_t>& payload);
  const LobbyLoginParam* GetLoginParam() const { return loginParam_.get(); }
  const CharaMakeParam* GetCharaParam() const { return charaParam_.get(); }
  const GameLoginParam* GetGameLoginParam() const { return gameLoginParam_.get(); }
  const Yorb::Misc::Utf8String& GetLoginName() const { return loginName_; }
  const std::array<std::uint8_t, 40>& GetServiceParameter() const { return serviceParameter_; }
  void OnLobbyLoginReply(const std::uint8_t* payload, std::uint32_t length);
  // Merges one service-login reply; answers whether more replies follow.
  bool OnServiceLoginReply(const std::uint8_t* payload, std::uint32_t length);
  void OnCharaReply(std::int32_t kind, const std::uint8_t* payload, std::uint32_t length);
  void OnGameLoginReply(const std::uint8_t* payload, std::uint32_t length);
  void onSuccessfulLobbyLogin(LobbyRequestCallback* callback);
  void onSuccessfulServiceLogin(LobbyRequestCallback* callback);
  void onSuccessfulGameLogin(LobbyRequestCallback* callback);
  void onSuccessfulCharaMake(std::int32_t kind, LobbyRequestCallback* callback);

 protected:
  const LobbyProtoChannel::LobbyConnectionParameters& GetConnectionParameters() const { return parameters_; }

 private:
  enum class Chain { kLobbyLogin, kServiceLogin, kGameLogin, kChara };
  bool StartRequest(Chain chain, LobbyRequestCallback* callback);
  bool StartOperation(std::unique_ptr<LobbyOperation> operation);
  bool RemoveFinishedOperation();
  void ClearSteps();
  void CloseIfOld();
  void PumpReplies();

  std::unique_ptr<TalmereChannelManager> connection_;
  std::unique_ptr<LobbyLoginParam> loginParam_;
  std::unique_ptr<CharaMakeParam> charaParam_;
  std::unique_ptr<GameLoginParam> gameLoginParam_;
  std::uint32_t requestCounter_ = 0;
  std::uint8_t lobbyResult_ = 0;
  std::uint8_t gameLoginFlag_ = 0;
  std::int64_t connectStamp_ = 0;
  std::uint32_t stepIndex_ = 0;
  std::vector<std::unique_ptr<OperationStep>> steps_;
  LobbyProtoChannel::LobbyConnectionParameters parameters_;
  std::uint8_t options_[2] = {};
  Yorb::Misc::Utf8String loginName_;
  std::array<std::uint8_t, 40> serviceParameter_{};
  std::unique_ptr<GameLoginParam> pendingGameLogin_;
  LobbyRequestCallback* charaCallback_ = nullptr;
  std::map<std::uint32_t, std::unique_ptr<LobbyOperation>> operations_;
  std::map<std::uint16_t, LobbyOperation*> replyHandlers_;
  LobbyList lobbyList_;
  CharacterList characterList_;
  CharacterList characterResult_;
  GameServerInfo gameServer_;
  LobbyRequestCallback* pendingConnect_ = nullptr;
};

template <class Fill>
bool LobbyClientMixin::SendMessage(std::uint16_t opcode, std::uint16_t size, Fill&& fill) {
  if (connection_ == nullptr) return false;
  auto* target = connection_->FindSelfTarget();
  if (target == nullptr) return false;
  LobbyProtoChannel::ClientPacketBuilder builder(opcode, size);
  if (!connection_->Begin(*target, builder)) return false;
  fill(builder.GetHolder().Get()->GetBytes() + Component::Network::IpcChannel::kMessageHeaderSize);
  return connection_->Commit(*target, builder);
}

}  // namespace Application::Network::LobbyClient
