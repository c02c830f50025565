#include "Application/Network/LobbyClientModule.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Application/Network/ChannelProtocol.h"
#include "Component/source/Network/ChannelClock.h"

namespace Application::Network {

namespace {

constexpr std::uint16_t kShortQuerySize = 56;
constexpr std::uint16_t kLongQuerySize = 120;
constexpr std::uint32_t kWorldField = 32;
constexpr std::uint32_t kAnswerHostOffset = 12;
constexpr std::uint32_t kAnswerHostField = 64;
const char kNoZoneName[] = "_";

}  // namespace

LobbyClientModule::LobbyClientModule(const Yorb::Misc::Utf8String& lobbyHost, std::int32_t lobbyPort,
                                     const Yorb::Misc::Utf8String& ticket)
    : ticket_(ticket) {
  frontParameters_.host = lobbyHost;
  frontParameters_.port = static_cast<std::uint16_t>(lobbyPort);
}

LobbyClientModule::~LobbyClientModule() {
  CloseChannel();
}

void LobbyClientModule::SetWorld(const Yorb::Misc::Utf8String& world) {
  if (world.IsEmpty() || world == Yorb::Misc::Utf8String(kNoZoneName)) {
    worldSuffix_ = Yorb::Misc::Utf8String();
  } else {
    worldSuffix_ = Yorb::Misc::Utf8String("@");
    worldSuffix_.Append(world);
  }
}

bool LobbyClientModule::SetZoneStart(std::int32_t zoneId, const Yorb::Misc::Utf8String& zoneName,
                                     std::int8_t startCity) {
  GameAttributeManager::Data::ZoneInitData candidate;
  candidate.SetParamZoneId(zoneId).SetParamZoneName(zoneName).SetParamStartCity(startCity);
  GameAttributeManager::Data::ZoneInitData sent(candidate);
  if (zoneName == Yorb::Misc::Utf8String(kNoZoneName)) sent.SetParamZoneName(Yorb::Misc::Utf8String());
  // A text cut to the field would arrive undecodable.
  if (sent.ToBase64String().GetByteLength() > kZoneStartField) {
    std::printf("Zone start data does not fit the front query (%u bytes)\n",
                sent.ToBase64String().GetByteLength());
    std::fflush(stdout);
    return false;
  }
  zoneStart_ = candidate;
  return true;
}

bool LobbyClientModule::OpenChannel() {
  frontChannel_ = std::make_unique<LobbyClient::TalmereChannelManager>(frontParameters_);
  queryStamp_ = Component::Network::IpcChannel::ChannelClock::CalendarSeconds();
  return true;
}

void LobbyClientModule::RearmQuery() {
  if (queryState_ != kFrontQueryAnswered) return;
  queryState_ = kFrontQueryIdle;
  queryStamp_ = Component::Network::IpcChannel::ChannelClock::CalendarSeconds();
}

void LobbyClientModule::CloseChannel() {
  frontChannel_.reset();
}

bool LobbyClientModule::UsesLongQuery() const {
  const Yorb::Misc::Utf8String& name = *zoneStart_.GetParamZoneName();
  const bool noName = name.IsEmpty() || name == Yorb::Misc::Utf8String(kNoZoneName);
  return !(*zoneStart_.GetParamZoneId() == 0 && *zoneStart_.GetParamStartCity() == 0 && noName);
}

Yorb::Misc::Utf8String LobbyClientModule::ZoneStartText() const {
  GameAttributeManager::Data::ZoneInitData sent(zoneStart_);
  if (*sent.GetParamZoneName() == Yorb::Misc::Utf8String(kNoZoneName)) {
    sent.SetParamZoneName(Yorb::Misc::Utf8String());
  }
  return sent.ToBase64String();
}

void LobbyClientModule::SendQuery() {
  const bool isLong = UsesLongQuery();
  auto* target = frontChannel_->FindSelfTarget();
  if (target == nullptr) return;
  LobbyProtoChannel::ClientPacketBuilder builder(isLong ? kFrontQueryLong : kFrontQueryShort,
                                                 isLong ? kLongQuerySize : kShortQuerySize);
  // No free buffer: asked again at the next update.
  if (!frontChannel_->Begin(*target, builder)) return;
  std::uint8_t* payload =
      builder.GetHolder().Get()->GetBytes() + Component::Network::IpcChannel::kMessageHeaderSize;
  const std::uint32_t id = ++queryCounter_;
  const std::int32_t ticket = std::atoi(ticket_.GetBuffer());
  std::memcpy(payload, &id, 4);
  std::memcpy(payload + 4, &ticket, 4);
  CopyTextField(payload + 8, kWorldField, worldSuffix_.GetBuffer(), worldSuffix_.GetByteLength());
  if (isLong) {
    const Yorb::Misc::Utf8String text = ZoneStartText();
    CopyTextField(payload + 40, kZoneStartField, text.GetBuffer(), text.GetByteLength());
  }
  frontChannel_->Commit(*target, builder);
  queryState_ = kFrontQuerySent;
  queryStamp_ = Component::Network::IpcChannel::ChannelClock::CalendarSeconds();
}

void LobbyClientModule::Update() {
  if (frontChannel_ != nullptr) {
    if (queryState_ == kFrontQueryIdle && frontChannel_->IsChannelReady()) SendQuery();
    frontChannel_->Update();
    LobbyProtoChannel::DownHolder holder;
    if (frontChannel_->Receive(holder)) {
      const auto* buffer = holder.Get();
      const std::uint32_t length = buffer->GetLength();
      const std::uint8_t* payload = buffer->GetBytes() + Component::Network::IpcChannel::kMessageHeaderSize;
      if (Component::Network::IpcChannel::MessageOpcode(buffer->GetBytes(), length) == kFrontAnswer &&
          length >= Component::Network::IpcChannel::kMessageHeaderSize + kAnswerHostOffset) {
        const std::uint32_t payloadLength = length - Component::Network::IpcChannel::kMessageHeaderSize;
        std::uint32_t seq = 0;
        std::memcpy(&seq, payload, 4);
        std::memcpy(&frontPort_, payload + 10, 2);
        const std::size_t field = std::min<std::size_t>(kAnswerHostField, payloadLength - kAnswerHostOffset);
        frontHost_ =
            Yorb::Misc::Utf8String(reinterpret_cast<const char*>(payload + kAnswerHostOffset),
                                   static_cast<int>(TextFieldLength(payload + kAnswerHostOffset, field)));
        std::printf("SEQ:%u\nFrontend:%s:%u\nTicket:<hidden>\n", seq, frontHost_.GetBuffer(), frontPort_);
        std::fflush(stdout);
        queryState_ = kFrontQueryAnswered;
      }
      holder.Release();
    }
    // A lobby that never answers (or never grants the channel) counts as an
    // answer without a front server.
    if (queryState_ != kFrontQueryAnswered &&
        Component::Network::IpcChannel::ChannelClock::CalendarSeconds() - queryStamp_ > kFrontQueryTimeOut) {
      std::puts("Front query timed out");
      std::fflush(stdout);
      frontHost_ = Yorb::Misc::Utf8String();
      frontPort_ = 0;
      queryState_ = kFrontQueryAnswered;
    }
  }
  LobbyClientMixin::Update();
}

}  // namespace Application::Network
