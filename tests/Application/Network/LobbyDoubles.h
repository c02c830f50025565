#pragma once

// Doubles of the module tests: a callback that records every lobby outcome,
// an element-container host that records what the module hands it, a
// configuration with the network keys and a manual clock.

#include <cstdint>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "Application/Network/LobbyRecords.h"
#include "Application/Network/NetworkModule.h"
#include "platform/Kernel/Time.h"
#include "yorb/Misc/Config.h"

namespace Application::Network::harness {

class RecordingCallback : public LobbyClient::LobbyRequestCallback {
 public:
  void onProgress(int) override { ++progress; }
  void onError(const LobbyClient::LobbyErrorInfo* error) override {
    errors.push_back(error->code);
    errorTexts.emplace_back(error->message.GetBuffer());
  }
  void onConnect(const LobbyClient::LobbyConnectResult&) override { ++connects; }
  void onLobbyList(const LobbyClient::LobbyList& list) override { lobbyListSize = list.size(); }
  void onLobbyLogin(const LobbyClient::LobbyList&, const std::uint32_t* result) override {
    ++lobbyLogins;
    lobbyResult = *result;
  }
  void onServiceLogin(const LobbyClient::CharacterList& list) override {
    ++serviceLogins;
    characters = list;
  }
  void onGameLogin(int) override { ++gameLogins; }
  void onGameServer(const LobbyClient::GameServerInfo* server) override { gameServer = *server; }
  void onReserveCharacterName(const LobbyClient::CharacterList& list) override { reserved = list.size(); }
  void onMakeCharacter(const LobbyClient::CharacterList& list) override {
    ++made;
    result = list;
  }
  void onDeleteCharacterName(const LobbyClient::CharacterList& list) override { deleted = list.size(); }

  int progress = 0;
  std::vector<std::uint16_t> errors;
  std::vector<std::string> errorTexts;
  int connects = 0;
  std::size_t lobbyListSize = 0;
  int lobbyLogins = 0;
  std::uint32_t lobbyResult = 0;
  int serviceLogins = 0;
  LobbyClient::CharacterList characters;
  int gameLogins = 0;
  LobbyClient::GameServerInfo gameServer;
  std::size_t reserved = 0;
  int made = 0;
  LobbyClient::CharacterList result;
  std::size_t deleted = 0;
};

class RecordingHost : public NetworkModuleHost {
 public:
  void SetNetworkModule(NetworkModule* m) override { module = m; }
  void OnZoneMessage(std::uint32_t sourceId, const std::uint8_t* message, std::uint32_t) override {
    std::uint16_t opcode = 0;
    std::memcpy(&opcode, message + 2, 2);
    zoneIds.push_back(sourceId);
    zoneOpcodes.push_back(opcode);
  }
  void OnChatMessage(const std::uint8_t*, std::uint32_t) override { ++chatMessages; }
  void ReportNetworkError(std::int32_t code, const std::deque<std::int32_t>& details) override {
    codes.push_back(code);
    lastDetails = details;
  }

  NetworkModule* module = nullptr;
  std::vector<std::uint32_t> zoneIds;
  std::vector<std::uint16_t> zoneOpcodes;
  int chatMessages = 0;
  std::vector<std::int32_t> codes;
  std::deque<std::int32_t> lastDetails;
};

// The network keys as the system configuration registers them.
inline void RegisterNetworkKeys(Yorb::Misc::Config& config) {
  using Yorb::Misc::Utf8String;
  config.RegisterInt(Utf8String("net_send_queue_size"), 2, 0, 100, 5000, 100);
  config.RegisterInt(Utf8String("net_recv_queue_size"), 2, 1, 100, 5000, 100);
  config.RegisterInt(Utf8String("net_lobby_port"), 2, 2, 0, 65535, 54994);
  config.RegisterString(Utf8String("net_lobby_host"), 2, 3, Utf8String("127.0.0.1"));
  config.RegisterInt(Utf8String("net_debug_lobby_retry_count"), 2, 4, 0, 600, 30);
  config.RegisterInt(Utf8String("net_debug_lobby_retry_interval"), 2, 5, 1, 10, 5);
  config.RegisterInt(Utf8String("net_debug_front_port"), 2, 6, 0, 65535, 0);
  config.RegisterString(Utf8String("net_debug_front_host"), 2, 7, Utf8String("127.0.0.1"));
  config.RegisterString(Utf8String("net_debug_front_protocol"), 2, 8, Utf8String("TCP"));
  config.RegisterString(Utf8String("net_debug_auto_login"), 2, 9, Utf8String("disable"));
  config.RegisterString(Utf8String("net_debug_ticket"), 2, 10, Utf8String("00000"));
  config.RegisterString(Utf8String("net_debug_world"), 2, 11, Utf8String(""));
  config.RegisterInt(Utf8String("net_debug_login_zoneid"), 2, 12, 0, 5000, 0);
  config.RegisterString(Utf8String("net_debug_login_zonename"), 2, 13, Utf8String("_"));
  config.RegisterInt(Utf8String("net_debug_login_cityid"), 2, 14, 0, 5000, 0);
}

class ManualTime {
 public:
  ManualTime() {
    clock_.SetCalendarSeconds(2'000'000);
    clock_.SetMilliseconds(10'000);
    previous_ = Platform::SetClockSource(&clock_);
  }
  ~ManualTime() { Platform::SetClockSource(previous_); }
  ManualTime(const ManualTime&) = delete;
  ManualTime& operator=(const ManualTime&) = delete;
  void AdvanceMs(std::uint64_t milliseconds) {
    clock_.SetMilliseconds(clock_.Milliseconds() + milliseconds);
    clock_.SetCalendarSeconds(2'000'000 + static_cast<std::int64_t>((clock_.Milliseconds() - 10'000) / 1000));
  }
  void AdvanceSeconds(std::int64_t seconds) { AdvanceMs(static_cast<std::uint64_t>(seconds) * 1000); }
  std::int64_t Seconds() { return clock_.CalendarSeconds(); }

 private:
  Platform::ManualClock clock_;
  Platform::ClockSource* previous_ = nullptr;
};

}  // namespace Application::Network::harness
