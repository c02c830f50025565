#include "Application/Network/NetworkModule.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "Application/Misc/SystemConfigKey.h"
#include "Application/Network/ChannelProtocol.h"
#include "Application/Network/ChatProto.h"
#include "Application/Network/ZoneProto.h"
#include "Component/source/Network/ChannelClock.h"
#include "yorb/Socket/SocketContext.h"

namespace Application::Network {

namespace {

namespace ChannelClock = Component::Network::IpcChannel::ChannelClock;
namespace Keys = Application::Misc::SystemConfigKeys;

struct HostPort {
  const char* host;
  std::int32_t port;
};

// Front servers named by the lobby that this client never takes: the
// configured front server is used instead.
constexpr HostPort kDiscardedFronts[] = {{"front1", 54992}, {"front2", 54993}};
// Front servers that have no chat channel.
constexpr HostPort kFrontsWithoutChat[] = {
    {"front1.velmora.example", 54992}, {"front1", 54992}, {"192.0.2.11", 54992},
    {"front2.velmora.example", 54993}, {"front2", 54993}, {"192.0.2.12", 54993},
};
// Used when the configuration has no host key.
constexpr char kFallbackHost[] = "front";
constexpr std::int32_t kFallbackLobbyPort = 54994;
constexpr std::int32_t kFallbackRetryCount = 30;
constexpr std::int32_t kFallbackRetryInterval = 5;

bool IsOneOf(const Yorb::Misc::Utf8String& host, std::int32_t port, const HostPort* pairs,
             std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    if (pairs[i].port == port && host == Yorb::Misc::Utf8String(pairs[i].host)) return true;
  }
  return false;
}

constexpr std::uint32_t kZoneEcho = 1;
constexpr std::uint32_t kZoneSignIn = 2;
constexpr std::uint32_t kZoneSay = 3;
constexpr std::uint32_t kZoneLogoutReply = 4;
constexpr std::uint32_t kZoneValue = 6;
constexpr std::uint32_t kZoneLogout = 14;
constexpr std::uint32_t kChatSignIn = 2;
constexpr std::uint32_t kChatJoin = 300;
constexpr std::uint32_t kChatToName = 200;
constexpr std::uint32_t kChatToChannel = 201;
constexpr std::uint32_t kHeader = Component::Network::IpcChannel::kMessageHeaderSize;
constexpr std::uint32_t kSessionField = 16;
constexpr std::uint32_t kNameField = 32;
constexpr std::uint32_t kTextField = 256;

// The process-wide chat sign-in counter.
std::int32_t gChatSignInCounter = 0;

void StoreU32(std::uint8_t* at, std::uint32_t value) {
  std::memcpy(at, &value, 4);
}

void CopyText(std::uint8_t* field, std::size_t size, const Yorb::Misc::Utf8String& text) {
  CopyTextField(field, size, text.GetBuffer(), text.GetByteLength());
}

}  // namespace

// ---- game-login callback ----

void MyGameLoginCallback::onProgress(int value) {
  if (module_->GetListener() != nullptr) module_->GetListener()->onProgress(value);
}
void MyGameLoginCallback::onError(const LobbyClient::LobbyErrorInfo* error) {
  if (module_->GetListener() != nullptr) module_->GetListener()->onError(error);
  module_->ClearListener();
}
void MyGameLoginCallback::onGameLogin(int value) {
  if (module_->GetListener() != nullptr) module_->GetListener()->onGameLogin(value);
  module_->ClearListener();
  module_->MarkGameLoginDone();
}
void MyGameLoginCallback::onGameServer(const LobbyClient::GameServerInfo* server) {
  if (server != nullptr) module_->OnGameServer(*server);
}

// ---- the module ----

NetworkModule::NetworkModule(NetworkModuleHost* host, const Yorb::Misc::Config& config, std::int32_t language)
    : host_(host),
      lobbyPort_(config.GetInt(Keys::kNetLobbyPort.category, Keys::kNetLobbyPort.id, kFallbackLobbyPort)),
      lobbyHost_(config.GetString(Keys::kNetLobbyHost.category, Keys::kNetLobbyHost.id,
                                  Yorb::Misc::Utf8String(kFallbackHost))),
      lobbyRetryCount_(config.GetInt(Keys::kNetLobbyRetryCount.category, Keys::kNetLobbyRetryCount.id,
                                     kFallbackRetryCount)),
      lobbyRetryInterval_(config.GetInt(Keys::kNetLobbyRetryInterval.category,
                                        Keys::kNetLobbyRetryInterval.id, kFallbackRetryInterval)),
      frontPort_(config.GetInt(Keys::kNetFrontPort.category, Keys::kNetFrontPort.id, 0)),
      frontHost_(config.GetString(Keys::kNetFrontHost.category, Keys::kNetFrontHost.id,
                                  Yorb::Misc::Utf8String(kFallbackHost))),
      frontProtocol_(config.GetString(Keys::kNetFrontProtocol.category, Keys::kNetFrontProtocol.id,
                                      Yorb::Misc::Utf8String("TCP"))),
      ticket_(
          config.GetString(Keys::kNetTicket.category, Keys::kNetTicket.id, Yorb::Misc::Utf8String("00000"))),
      world_(config.GetString(Keys::kNetWorld.category, Keys::kNetWorld.id,
                              Yorb::Misc::Utf8String("plan-simple"))),
      loginZoneId_(config.GetInt(Keys::kNetLoginZoneId.category, Keys::kNetLoginZoneId.id, 0)),
      loginZoneName_(config.GetString(Keys::kNetLoginZoneName.category, Keys::kNetLoginZoneName.id,
                                      Yorb::Misc::Utf8String("_"))),
      loginCityId_(config.GetInt(Keys::kNetLoginCityId.category, Keys::kNetLoginCityId.id, 0)),
      language_(language),
      session_(kDefaultSignInText) {
  statisticsStamp_ = ChannelClock::TickMilliseconds();
  serverClock_.Initialize();
  Yorb::Socket::Startup();
}

NetworkModule::~NetworkModule() {
  gameLoginCallback_.reset();
  Disconnect();
  Yorb::Socket::Cleanup();
}

void NetworkModule::Disconnect() {
  if (menuLobby_ != nullptr) {
    menuLobby_->CloseLobbyConnection();
    menuLobby_.reset();
  }
  frontLobby_.reset();
  if (zoneClient_ != nullptr) {
    zoneReceiveRate_ = 0;
    zoneSendRate_ = 0;
    zoneClient_->Close();
    if (host_ != nullptr) host_->SetNetworkModule(nullptr);
    zoneClient_.reset();
  }
  if (chatClient_ != nullptr) {
    chatReceiveRate_ = 0;
    chatSendRate_ = 0;
    chatClient_->Close();
    chatClient_.reset();
  }
  reportList_.clear();
}

bool NetworkModule::AttachToContainer() {
  if (host_ != nullptr) host_->SetNetworkModule(this);
  return true;
}

bool NetworkModule::StartLogin(const Yorb::Misc::Utf8String& session) {
  state_ = kNetworkIdle;
  if (!StartFrontDiscovery()) return false;
  session_ = session;
  return true;
}

bool NetworkModule::ResumeLogin(const Yorb::Misc::Utf8String& session) {
  session_ = session;
  state_ = kNetworkSignInPending;
  return StartFrontDiscovery();
}

bool NetworkModule::StartFrontDiscovery() {
  if (state_ != kNetworkIdle) return true;
  if (!lobbyHost_.IsEmpty() && lobbyPort_ > 0) {
    frontLobby_ = std::make_unique<LobbyClientModule>(lobbyHost_, lobbyPort_, ticket_);
    frontLobby_->SetWorld(world_);
    if (loginZoneId_ != 0 || !loginZoneName_.IsEmpty() || loginCityId_ != 0) {
      if (!frontLobby_->SetZoneStart(loginZoneId_, loginZoneName_, static_cast<std::int8_t>(loginCityId_))) {
        std::puts("Zone start data left out of the front query");
        std::fflush(stdout);
      }
    }
    connectAttempted_ = false;
    frontLobby_->OpenChannel();
  } else {
    discoveryFinished_ = 1;
  }
  state_ = kNetworkFrontDiscovery;
  return true;
}

void NetworkModule::UpdateFrontDiscovery() {
  if (connectAttempted_) return;
  if (discoveryFinished_ == 0) {
    if (frontLobby_ != nullptr) {
      frontLobby_->Update();
      if (retryWaiting_) {
        if (static_cast<std::uint64_t>(ChannelClock::CalendarSeconds() - retryStamp_) >
            static_cast<std::uint64_t>(lobbyRetryInterval_)) {
          frontLobby_->RearmQuery();
          retryWaiting_ = false;
        }
      } else if (frontLobby_->HasFrontAnswer()) {
        if (frontLobby_->HasUsableFront()) {
          const Yorb::Misc::Utf8String host = frontLobby_->GetFrontHost();
          const std::int32_t port = frontLobby_->GetFrontPort();
          if (!IsOneOf(host, port, kDiscardedFronts, std::size(kDiscardedFronts)))
            ConnectFront(host, port, 0);
          frontLobby_.reset();
        } else if (++retryCounter_ < lobbyRetryCount_) {
          retryWaiting_ = true;
          retryStamp_ = ChannelClock::CalendarSeconds();
        } else {
          frontLobby_.reset();
        }
      }
    }
    if (frontLobby_ == nullptr && !connectAttempted_) discoveryFinished_ = 1;
  }
  if (discoveryFinished_ == 1) ConnectFront(frontHost_, frontPort_, 0);
}

Component::Network::IpcChannel::ConnectionParameters NetworkModule::ChannelParameters(
    const Component::Network::IpcChannel::ConnectionParameters& defaults, const Yorb::Misc::Utf8String& host,
    std::int32_t port, std::uint32_t ticketNumber) const {
  auto parameters = defaults;
  parameters.host = std::string(host.GetBuffer(), host.GetByteLength());
  parameters.port = static_cast<std::uint16_t>(port);
  if (frontProtocol_ == Yorb::Misc::Utf8String("TCP")) parameters.socketKind = 0;
  if (frontProtocol_ == Yorb::Misc::Utf8String("RUDP")) parameters.socketKind = 2;
  if (frontProtocol_ == Yorb::Misc::Utf8String("RUDP2")) parameters.socketKind = 3;
  const std::string ticket = ticketNumber > 0 ? std::to_string(ticketNumber)
                                              : std::string(ticket_.GetBuffer(), ticket_.GetByteLength());
  parameters.ticket.assign(ticket.begin(), ticket.end());
  parameters.ticket.push_back(0);
  return parameters;
}

bool NetworkModule::ConnectFront(const Yorb::Misc::Utf8String& host, std::int32_t port,
                                 std::uint32_t ticketNumber) {
  connectAttempted_ = true;
  if (port >= 1) {
    zoneClient_ = std::make_unique<ZoneClientHandle>(
        ChannelParameters(ZoneProtoChannel::DefaultConnectionParameters(), host, port, ticketNumber));
  }
  if (zoneClient_ != nullptr && !zoneClient_->Open()) {
    Disconnect();
    return false;
  }
  if (port > 0 && !IsOneOf(host, port, kFrontsWithoutChat, std::size(kFrontsWithoutChat))) {
    chatClient_ = std::make_unique<ChatClientHandle>(
        ChannelParameters(ChatProtoChannel::DefaultConnectionParameters(), host, port, ticketNumber));
  }
  if (chatClient_ != nullptr && !chatClient_->Open()) {
    Disconnect();
    return false;
  }
  return true;
}

void NetworkModule::OnGameServer(const LobbyClient::GameServerInfo& server) {
  ConnectFront(server.host, server.port, server.ticketId);
}

void NetworkModule::Update() {
  bool statisticsTick = false;
  const std::uint32_t now = ChannelClock::TickMilliseconds();
  if (now - statisticsStamp_ >= statisticsPeriod_) {
    statisticsStamp_ = now;
    statisticsTick = true;
  }
  if (listener_ != nullptr) listener_->onProgress(0);
  switch (state_) {
    case kNetworkFrontDiscovery:
      UpdateFrontDiscovery();
      if (connectAttempted_) {
        state_ = kNetworkFrontConnected;
        if (listener_ != nullptr) {
          LobbyClient::LobbyRequestCallback* listener = listener_;
          listener_ = nullptr;
          listener->onGameLogin(0);
          menuLobby_.reset();
        }
      }
      break;
    case kNetworkGameLoginDone:
    case kNetworkFrontConnected:
      state_ = kNetworkSignInPending;
      break;
    case kNetworkSignInPending:
      UpdateZone(statisticsTick);
      if ((chatClient_ == nullptr || chatClient_->HasPrimaryEntity()) && zoneClient_ != nullptr) {
        std::uint8_t payload[24] = {};
        CopyText(payload + 4, kSessionField, session_);
        MessageRecord record;
        record.opcode = kZoneSignIn;
        record.size = 40;
        record.payload = payload;
        if (zoneClient_->Send(record)) state_ = kNetworkSignedIn;
      }
      break;
    case kNetworkSignedIn:
      if (menuLobby_ != nullptr) {
        menuLobby_.reset();
        listener_ = nullptr;
      }
      UpdateZone(statisticsTick);
      break;
    default:
      break;
  }
  if (menuLobby_ != nullptr) menuLobby_->Update();
  serverClock_.Update();
  UpdateChat(statisticsTick);
  Yorb::Socket::UpdateGlobal();
}

std::uint32_t NetworkModule::MapSourceId(std::uint32_t id) {
  if ((id & kMappedIdMask) != kMappedIdMask) return id;
  return (id & 1u) != 0 ? kMappedIdMask | 1u : kMappedIdMask | 2u;
}

void NetworkModule::UpdateZone(bool statisticsTick) {
  if (zoneClient_ == nullptr) return;
  zoneClient_->Update();
  zoneStatistics_ = zoneClient_->GetStatistics();
  ZoneClientHandle::DownHolder holder;
  while (zoneClient_ != nullptr && zoneClient_->Pop(holder)) {
    const auto* buffer = holder.Get();
    const std::uint32_t length = buffer->GetLength();
    if (length < kHeader) {
      holder.Release();
      continue;
    }
    const std::uint8_t* message = buffer->GetBytes();
    std::uint32_t time = 0;
    std::memcpy(&time, message + 8, 4);
    const std::uint32_t half = roundTrip_ / 2;
    if (!clockSet_) {
      serverClock_.SetTime(time + half / 1000, half % 1000);
      serverClock_.SetCorrection(0);
      serverClock_.Initialize();
      serverClock_.SetTime(time + half / 1000, half % 1000);
      clockSet_ = true;
    }
    if (serverClock_.GetSeconds() < time) {
      const std::int64_t correction = (std::int64_t{time} - serverClock_.GetSeconds()) * 1000 -
                                      std::int64_t{serverClock_.GetRemainder()} + half;
      serverClock_.SetCorrection(static_cast<std::int32_t>(correction));
    }
    if (host_ != nullptr) host_->OnZoneMessage(MapSourceId(buffer->sourceId), message, length);
    const std::uint16_t opcode = Component::Network::IpcChannel::MessageOpcode(message, length);
    if (opcode == kZoneEcho && length >= kHeader + 4) {
      std::uint32_t echoed = 0;
      std::memcpy(&echoed, message + kHeader, 4);
      const std::uint32_t tick = ChannelClock::TickMilliseconds();
      roundTrip_ = tick - echoed;
      if (tick <= echoed) roundTrip_ -= 1;
    } else if (opcode == kZoneSignIn) {
      const std::uint32_t value = static_cast<std::uint32_t>(language_);
      SendZoneValue(&value);
    } else if (opcode == kZoneLogout) {
      logoutReceived_ = true;
      std::uint8_t payload[8] = {};
      MessageRecord record;
      record.opcode = kZoneLogoutReply;
      record.size = 24;
      record.payload = payload;
      zoneClient_->Send(record, 4);
    }
    holder.Release();
  }
  if (zoneClient_ == nullptr) return;
  const std::uint32_t zoneState = zoneClient_->GetState();
  if (!logoutReceived_ && zoneState >= kClientTimedOut) {
    reportList_.push_back(static_cast<std::int32_t>(zoneState));
    reportList_.push_back(static_cast<std::int32_t>(zoneClient_->GetPrimaryEntityId()));
    // Message and report times are the low 32 bits of the calendar seconds.
    reportList_.push_back(
        static_cast<std::int32_t>(static_cast<std::uint32_t>(ChannelClock::CalendarSeconds())));
    const std::int32_t code = zoneState == kClientTimedOut ? kZoneTimedOutCode
                              : zoneState == kClientClosed ? kZoneClosedCode
                                                           : kZoneLostCode;
    if (host_ != nullptr) host_->ReportNetworkError(code, reportList_);
    Disconnect();
    AttachToContainer();
    return;
  }
  std::uint8_t echo[24] = {};
  StoreU32(echo, ChannelClock::TickMilliseconds());
  MessageRecord record;
  record.opcode = kZoneEcho;
  record.size = 40;
  record.payload = echo;
  zoneClient_->Send(record, 1);
  if (statisticsTick) {
    zoneReceiveRate_ = static_cast<std::uint32_t>(
        std::ceil(static_cast<double>(zoneClient_->GetReceivedBytes()) * 1000.0 / statisticsPeriod_));
    zoneSendRate_ = static_cast<std::uint32_t>(
        std::ceil(static_cast<double>(zoneClient_->GetSentBytes()) * 1000.0 / statisticsPeriod_));
    zoneClient_->ResetCounters();
  }
}

void NetworkModule::UpdateChat(bool statisticsTick) {
  if (chatClient_ == nullptr) return;
  chatClient_->Update();
  chatStatistics_ = chatClient_->GetStatistics();
  ChatClientHandle::DownHolder holder;
  while (chatClient_->Pop(holder)) {
    if (host_ != nullptr) host_->OnChatMessage(holder.Get()->GetBytes(), holder.Get()->GetLength());
    holder.Release();
  }
  if (statisticsTick) {
    chatReceiveRate_ = static_cast<std::uint32_t>(
        std::ceil(static_cast<double>(chatClient_->GetReceivedBytes()) * 1000.0 / statisticsPeriod_));
    chatSendRate_ = static_cast<std::uint32_t>(
        std::ceil(static_cast<double>(chatClient_->GetSentBytes()) * 1000.0 / statisticsPeriod_));
    chatClient_->ResetCounters();
  }
}

void NetworkModule::TakeChatStatistics(ChannelStatistics& out) {
  out = chatStatistics_;
  chatStatistics_ = {};
}

bool NetworkModule::SendZone(const MessageRecord& record, std::uint32_t keyA, std::uint32_t keyB) {
  return zoneClient_ != nullptr && zoneClient_->Send(record, keyA, keyB);
}

bool NetworkModule::SendZoneValue(const std::uint32_t* value) {
  if (value == nullptr) return false;
  std::uint8_t payload[8] = {};
  StoreU32(payload + 4, *value);
  MessageRecord record;
  record.opcode = kZoneValue;
  record.size = 24;
  record.payload = payload;
  return SendZone(record);
}

bool NetworkModule::SendZoneSay(std::uint32_t target, const float position[3], float extra,
                                const Yorb::Misc::Utf8String& text, std::uint16_t number) {
  std::uint8_t payload[288] = {};
  StoreU32(payload + 4, target);
  std::memcpy(payload + 8, position, 12);
  std::memcpy(payload + 20, &extra, 4);
  std::memcpy(payload + 24, &number, 2);
  CopyText(payload + 28, kTextField, text);
  MessageRecord record;
  record.opcode = kZoneSay;
  record.size = 304;
  record.payload = payload;
  return SendZone(record);
}

bool NetworkModule::SendChat(std::uint32_t opcode, std::uint32_t size, const std::uint8_t* payload) {
  if (chatClient_ == nullptr) return false;
  MessageRecord record;
  record.opcode = opcode;
  record.size = size;
  record.payload = payload;
  return chatClient_->Send(record);
}

bool NetworkModule::SendChatToChannel(std::uint32_t number, const Yorb::Misc::Utf8String& text) {
  std::uint8_t payload[264] = {};
  StoreU32(payload, number);
  CopyText(payload + 4, kTextField, text);
  return SendChat(kChatToChannel, 280, payload);
}

bool NetworkModule::SendChatToName(const Yorb::Misc::Utf8String& name, const Yorb::Misc::Utf8String& text) {
  if (name.IsEmpty()) return false;
  std::uint8_t payload[288] = {};
  CopyText(payload, kNameField, name);
  CopyText(payload + kNameField, kTextField, text);
  return SendChat(kChatToName, 304, payload);
}

std::int32_t NetworkModule::AdvanceChatSignIn() {
  if (chatClient_ == nullptr) return gChatSignInCounter;
  bool sent = false;
  if (gChatSignInCounter == 0) {
    std::uint8_t payload[40] = {};
    CopyText(payload + 4, kNameField, Yorb::Misc::Utf8String(kDefaultSignInText));
    sent = SendChat(kChatSignIn, 56, payload);
  } else if (gChatSignInCounter == 1) {
    std::uint8_t payload[8] = {};
    StoreU32(payload, 1);
    sent = SendChat(kChatJoin, 24, payload);
  }
  if (sent) ++gChatSignInCounter;
  return gChatSignInCounter;
}

bool NetworkModule::ConnectLobby(std::uint8_t option1, std::uint8_t option2,
                                 LobbyClient::LobbyRequestCallback* callback) {
  if (lobbyHost_.IsEmpty() || lobbyPort_ <= 0) return false;
  if (menuLobby_ != nullptr) {
    menuLobby_->CloseLobbyConnection();
    menuLobby_.reset();
  }
  listener_ = nullptr;
  menuLobby_ = std::make_unique<LobbyClientModule>(lobbyHost_, lobbyPort_, ticket_);
  LobbyProtoChannel::LobbyConnectionParameters parameters;
  parameters.host = lobbyHost_;
  parameters.port = static_cast<std::uint16_t>(lobbyPort_);
  menuLobby_->Connect(parameters, option1, option2, callback);
  return menuLobby_->HasConnection();
}

bool NetworkModule::IsLobbyConnected() const {
  return menuLobby_ != nullptr && menuLobby_->IsConnected();
}

bool NetworkModule::StartLobbyLogin(const Yorb::Misc::Utf8String& login,
                                    LobbyClient::LobbyRequestCallback* callback) {
  return StartLobbyLogin(login, Yorb::Misc::Utf8String("DUMMY"), callback);
}

bool NetworkModule::StartLobbyLogin(const Yorb::Misc::Utf8String& login, const Yorb::Misc::Utf8String& name,
                                    LobbyClient::LobbyRequestCallback* callback) {
  if (!IsLobbyConnected()) return false;
  if (!menuLobby_->SetLoginParam(LobbyClient::LoginTextParam(login))) return false;
  return menuLobby_->StartLobbyLogin(name, callback);
}

bool NetworkModule::StartServiceLogin(std::uint32_t serviceNumber, std::uint32_t serviceByte,
                                      LobbyClient::LobbyRequestCallback* callback) {
  if (!IsLobbyConnected()) return false;
  std::array<std::uint8_t, 40> parameter{};
  std::memcpy(parameter.data(), &serviceNumber, 4);
  parameter[4] = static_cast<std::uint8_t>(serviceByte);
  return menuLobby_->StartServiceLogin(parameter, callback);
}

bool NetworkModule::StartCharacterOperation(std::int32_t kind, std::uint32_t first, std::uint32_t second,
                                            const Yorb::Misc::Utf8String& name,
                                            const GameAttributeManager::Data::Player* player,
                                            LobbyClient::LobbyRequestCallback* callback) {
  if (!IsLobbyConnected()) return false;
  LobbyClient::NormalPlayerCharacterParam_ record;
  record.kind = kind;
  record.firstNumber = static_cast<std::uint16_t>(first);
  record.secondNumber = second;
  record.name = name;
  record.world = world_;
  if (player != nullptr) record.player = *player;
  // A base64url text longer than the request's field would arrive cut and undecodable.
  const Yorb::Misc::Utf8String data =
      kind == LobbyClient::kCharaMake ? record.player.ToBase64String() : record.world;
  if ((kind == LobbyClient::kCharaMake || kind == LobbyClient::kCharaReserveName) &&
      data.GetByteLength() > LobbyClient::kCharaDataField) {
    return false;
  }
  menuLobby_->SetCharaMakeParam(LobbyClient::CharacterOperationParam(record));
  return menuLobby_->StartCharaMake(callback);
}

bool NetworkModule::ReserveCharacterName(const Yorb::Misc::Utf8String& name,
                                         LobbyClient::LobbyRequestCallback* callback) {
  return StartCharacterOperation(LobbyClient::kCharaReserveName, 0, 0, name, nullptr, callback);
}

bool NetworkModule::MakeCharacter(std::uint32_t first, std::uint32_t second,
                                  const GameAttributeManager::Data::Player& player,
                                  LobbyClient::LobbyRequestCallback* callback) {
  return StartCharacterOperation(LobbyClient::kCharaMake, first, second, Yorb::Misc::Utf8String(), &player,
                                 callback);
}

bool NetworkModule::DeleteCharacterName(std::uint32_t first, std::uint32_t second,
                                        const Yorb::Misc::Utf8String& name,
                                        LobbyClient::LobbyRequestCallback* callback) {
  return StartCharacterOperation(LobbyClient::kCharaDeleteName, first, second, name, nullptr, callback);
}

bool NetworkModule::StartGameLogin(std::uint16_t characterIndex, std::uint32_t characterId,
                                   LobbyClient::LobbyRequestCallback* callback) {
  if (!IsLobbyConnected()) return false;
  if (menuLobby_->GetGameLoginFlag() == LobbyClient::kLobbyGameLoginFlag) {
    LobbyClient::GameLoginRecord record;
    record.characterIndex = characterIndex;
    record.characterId = characterId;
    if (gameLoginCallback_ == nullptr) gameLoginCallback_ = std::make_unique<MyGameLoginCallback>(this);
    if (!menuLobby_->StartGameLogin(LobbyClient::CharacterGameLoginParam(record), gameLoginCallback_.get())) {
      return false;
    }
    listener_ = callback;
    return true;
  }
  std::uint32_t ticket = 0;
  for (const auto& character : menuLobby_->GetCharacterList()) {
    if (character.GetCharacterId() == characterId) {
      ticket = character.GetTicket();
      break;
    }
  }
  if (ticket == 0) return false;
  ticket_ = Yorb::Misc::Utf8String(std::to_string(ticket));
  // The sign-in text is not taken from the local account name: it would
  // tell the server who uses this computer.
  if (!StartLogin(Yorb::Misc::Utf8String(kDefaultSignInText))) return false;
  listener_ = callback;
  return true;
}

}  // namespace Application::Network
