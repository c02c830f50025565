#pragma once

// Doubles of the module tests: a callback that records every lobby outcome,
// an element-container host that records what the module hands it, a
// configuration with the network keys, a manual clock, and reply builders of
// the lobby protocol.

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

// Reply payloads of the lobby protocol (after the message header).
inline std::vector<std::uint8_t> LobbyLoginReply(std::uint32_t requestId, std::uint8_t count,
                                                 std::uint8_t flag, std::uint8_t gameLoginFlag) {
  std::vector<std::uint8_t> payload(16 + 40 * count, 0);
  std::memcpy(payload.data(), &requestId, 4);
  payload[8] = 0;
  payload[9] = count;
  payload[10] = 7;
  payload[11] = gameLoginFlag;
  (void)flag;
  for (std::uint8_t i = 0; i < count; ++i) payload[16 + 40 * i] = static_cast<std::uint8_t>(i + 1);
  return payload;
}

struct CharacterEntry {
  std::uint32_t first = 0;
  std::uint32_t characterId = 0;
  std::uint8_t indexByte = 0;
  std::uint32_t ticket = 0;
  std::string text;
};

inline std::vector<std::uint8_t> CharacterReply(std::uint32_t requestId, std::uint8_t flag,
                                                const std::vector<CharacterEntry>& entries,
                                                std::uint16_t kind = 0, int declaredCount = -1) {
  std::vector<std::uint8_t> payload(16 + 464 * entries.size(), 0);
  std::memcpy(payload.data(), &requestId, 4);
  payload[8] = flag;
  payload[9] = static_cast<std::uint8_t>(declaredCount < 0 ? entries.size() : declaredCount);
  std::memcpy(payload.data() + 10, &kind, 2);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    std::uint8_t* e = payload.data() + 16 + 464 * i;
    std::memcpy(e, &entries[i].first, 4);
    std::memcpy(e + 4, &entries[i].characterId, 4);
    e[8] = entries[i].indexByte;
    std::memcpy(e + 12, &entries[i].ticket, 4);
    std::memcpy(e + 64, entries[i].text.data(), std::min<std::size_t>(entries[i].text.size(), 400));
  }
  return payload;
}

inline std::vector<std::uint8_t> GameLoginReply(std::uint32_t requestId, std::uint32_t ticket,
                                                const std::string& host, std::uint16_t port) {
  std::vector<std::uint8_t> payload(152, 0);
  std::memcpy(payload.data(), &requestId, 4);
  std::memcpy(payload.data() + 8, &ticket, 4);
  std::memcpy(payload.data() + 20, "text-one", 8);
  std::memcpy(payload.data() + 86, &port, 2);
  std::memcpy(payload.data() + 88, host.data(), host.size());
  std::memcpy(payload.data() + 120, "text-two", 8);
  return payload;
}

}  // namespace Application::Network::harness
