#pragma once

// The game client's owner of its server connections: reads the network keys
// of the configuration, finds the front (zone) server through the lobby or
// the configuration, opens the zone and chat channels, signs in to the zone,
// pumps both channels once per main-thread tick, keeps a slewed copy of the
// server clock, measures round trip and bandwidth, and offers the boot menus
// the lobby operations through a second lobby client.

#include <array>
#include <cstdint>
#include <deque>
#include <memory>

#include "Application/Network/ChannelClientHandles.h"
#include "Application/Network/LobbyClientModule.h"
#include "yorb/Misc/Clock.h"
#include "yorb/Misc/Config.h"
#include "yorb/Misc/NetworkClock.h"
#include "yorb/Misc/NonCopyable.h"

namespace Application::Network {

class NetworkModule;

// The network keys of the system configuration: category 2, ids 0 to 14.

// Module states.
enum NetworkState : std::int32_t {
  kNetworkIdle = 0,
  kNetworkFrontDiscovery = 1,
  kNetworkGameLoginDone = 2,
  kNetworkFrontConnected = 3,
  kNetworkSignInPending = 4,
  kNetworkSignedIn = 5,
};

// Codes of a lost zone connection.
inline constexpr std::int32_t kZoneLostCode = 30000;
inline constexpr std::int32_t kZoneTimedOutCode = 30001;
inline constexpr std::int32_t kZoneClosedCode = 30002;
inline constexpr std::uint32_t kStatisticsPeriodMs = 3000;
// What the zone sign-in carries when no session text was given.
inline constexpr char kDefaultSignInText[] = "client";
// The zone id range whose ids reach the container as one of two ids.
inline constexpr std::uint32_t kMappedIdMask = 0x5FF80000;

// Where the module's received messages and reports go (the element container).
class NetworkModuleHost {
 public:
  virtual ~NetworkModuleHost() = default;
  virtual void SetNetworkModule(NetworkModule* module) = 0;
  virtual void OnZoneMessage(std::uint32_t sourceId, const std::uint8_t* message, std::uint32_t length) = 0;
  virtual void OnChatMessage(const std::uint8_t* message, std::uint32_t length) = 0;
  virtual void ReportNetworkError(std::int32_t code, const std::deque<std::int32_t>& details) = 0;
};

// Turns the lobby's game-login results into a front connection.
class MyGameLoginCallback : public LobbyClient::LobbyRequestCallback {
 public:
  explicit MyGameLoginCallback(NetworkModule* module) : module_(module) {}
  void onProgress(int value) override;
  void onError(const LobbyClient::LobbyErrorInfo* error) override;
  void onGameLogin(int value) override;
  void onGameServer(const LobbyClient::GameServerInfo* server) override;

 private:
  NetworkModule* module_;
};

class NetworkModule : private Yorb::Misc::NonCopyable {
 public:
  NetworkModule(NetworkModuleHost* host, const Yorb::Misc::Config& config, std::int32_t language);
  virtual ~NetworkModule();

  void Update();
  void Disconnect();
  // The module's finalize call at application shutdown.
  void Finalize() { Disconnect(); }
  // The language is read again by the next login's sign-in reply.
  void OnLanguageChanged(std::int32_t language) { language_ = language; }
  bool AttachToContainer();
  bool StartLogin(const Yorb::Misc::Utf8String& session);
  bool ResumeLogin(const Yorb::Misc::Utf8String& session);
  bool SendZone(const MessageRecord& record, std::uint32_t keyA = 0, std::uint32_t keyB = 0);
  bool SendZoneValue(const std::uint32_t* value);
  bool SendZoneSay(std::uint32_t target, const float position[3], float extra,
                   const Yorb::Misc::Utf8String& text, std::uint16_t number);
  bool SendChatToChannel(std::uint32_t number, const Yorb::Misc::Utf8String& text);
  bool SendChatToName(const Yorb::Misc::Utf8String& name, const Yorb::Misc::Utf8String& text);
  std::int32_t AdvanceChatSignIn();
  void GetZoneStatistics(ChannelStatistics& out) const { out = zoneStatistics_; }
  void TakeChatStatistics(ChannelStatistics& out);
  bool ConnectLobby(std::uint8_t option1, std::uint8_t option2, LobbyClient::LobbyRequestCallback* callback);
  bool IsLobbyConnected() const;
  bool StartLobbyLogin(const Yorb::Misc::Utf8String& login, LobbyClient::LobbyRequestCallback* callback);
  bool StartLobbyLogin(const Yorb::Misc::Utf8String& login, const Yorb::Misc::Utf8String& name,
                       LobbyClient::LobbyRequestCallback* callback);
  bool StartServiceLogin(std::uint32_t serviceNumber, std::uint32_t serviceByte,
                         LobbyClient::LobbyRequestCallback* callback);
  bool ReserveCharacterName(const Yorb::Misc::Utf8String& name, LobbyClient::LobbyRequestCallback* callback);
  bool MakeCharacter(std::uint32_t first, std::uint32_t second,
                     const GameAttributeManager::Data::Player& player,
                     LobbyClient::LobbyRequestCallback* callback);
  bool DeleteCharacterName(std::uint32_t first, std::uint32_t second, const Yorb::Misc::Utf8String& name,
                           LobbyClient::LobbyRequestCallback* callback);
  bool StartGameLogin(std::uint16_t characterIndex, std::uint32_t characterId,
                      LobbyClient::LobbyRequestCallback* callback);
  bool ConnectFront(const Yorb::Misc::Utf8String& host, std::int32_t port, std::uint32_t ticketNumber);
  void OnGameServer(const LobbyClient::GameServerInfo& server);

  // The server clock: whole seconds (the low 32 bits of the server's
  // calendar seconds) and milliseconds.
  std::uint32_t GetServerTime() const { return serverClock_.GetSeconds(); }
  std::uint64_t GetServerTimeMilliseconds() const { return serverClock_.GetMilliseconds(); }
  const Yorb::Misc::NetworkClock& GetServerClock() const { return serverClock_; }
  bool IsClockSet() const { return clockSet_; }
  std::int32_t GetState() const { return state_; }
  std::uint32_t GetRoundTrip() const { return roundTrip_; }
  bool IsLogoutReceived() const { return logoutReceived_; }
  const std::deque<std::int32_t>& GetReportList() const { return reportList_; }
  std::array<std::uint32_t, 4> GetRates() const {
    return {zoneReceiveRate_, zoneSendRate_, chatReceiveRate_, chatSendRate_};
  }
  ZoneClientHandle* GetZoneClient() const { return zoneClient_.get(); }
  ChatClientHandle* GetChatClient() const { return chatClient_.get(); }
  LobbyClientModule* GetFrontLobbyClient() const { return frontLobby_.get(); }
  LobbyClientModule* GetMenuLobbyClient() const { return menuLobby_.get(); }
  LobbyClient::LobbyRequestCallback* GetListener() const { return listener_; }
  void ClearListener() { listener_ = nullptr; }
  void MarkGameLoginDone() {
    if (state_ == kNetworkIdle) state_ = kNetworkGameLoginDone;
  }
  const Yorb::Misc::Utf8String& GetSessionText() const { return session_; }
  // The mapping of zone source ids (the mapped range to two ids).
  static std::uint32_t MapSourceId(std::uint32_t id);

 private:
  bool StartFrontDiscovery();
  void UpdateFrontDiscovery();
  void UpdateZone(bool statisticsTick);
  void UpdateChat(bool statisticsTick);
  bool StartCharacterOperation(std::int32_t kind, std::uint32_t first, std::uint32_t second,
                               const Yorb::Misc::Utf8String& name,
                               const GameAttributeManager::Data::Player* player,
                               LobbyClient::LobbyRequestCallback* callback);
  bool SendChat(std::uint32_t opcode, std::uint32_t size, const std::uint8_t* payload);
  Component::Network::IpcChannel::ConnectionParameters ChannelParameters(
      const Component::Network::IpcChannel::ConnectionParameters& defaults,
      const Yorb::Misc::Utf8String& host, std::int32_t port, std::uint32_t ticketNumber) const;

  NetworkModuleHost* host_;
  std::deque<std::int32_t> reportList_;
  std::int32_t lobbyPort_;
  Yorb::Misc::Utf8String lobbyHost_;
  std::int32_t lobbyRetryCount_;
  std::int32_t lobbyRetryInterval_;
  std::int32_t frontPort_;
  Yorb::Misc::Utf8String frontHost_;
  Yorb::Misc::Utf8String frontProtocol_;
  Yorb::Misc::Utf8String ticket_;
  Yorb::Misc::Utf8String world_;
  std::int32_t loginZoneId_;
  Yorb::Misc::Utf8String loginZoneName_;
  std::int32_t loginCityId_;
  std::int32_t language_;
  std::unique_ptr<ZoneClientHandle> zoneClient_;
  std::unique_ptr<ChatClientHandle> chatClient_;
  std::unique_ptr<LobbyClientModule> frontLobby_;
  std::unique_ptr<LobbyClientModule> menuLobby_;
  std::unique_ptr<MyGameLoginCallback> gameLoginCallback_;
  bool connectAttempted_ = false;
  std::int32_t state_ = kNetworkIdle;
  Yorb::Misc::Utf8String session_;
  std::int32_t discoveryFinished_ = 0;
  bool retryWaiting_ = false;
  std::int64_t retryStamp_ = 0;
  std::int32_t retryCounter_ = 0;
  LobbyClient::LobbyRequestCallback* listener_ = nullptr;
  Yorb::Misc::NetworkClock serverClock_;
  bool clockSet_ = false;
  ChannelStatistics zoneStatistics_{};
  ChannelStatistics chatStatistics_{};
  std::uint32_t zoneReceiveRate_ = 0;
  std::uint32_t zoneSendRate_ = 0;
  std::uint32_t chatReceiveRate_ = 0;
  std::uint32_t chatSendRate_ = 0;
  std::uint32_t statisticsStamp_ = 0;
  std::uint32_t statisticsPeriod_ = kStatisticsPeriodMs;
  std::uint32_t roundTrip_ = 0;
  bool logoutReceived_ = false;
};

}  // namespace Application::Network
