#pragma once

// One lobby client as the network module uses it: the request machinery of
// LobbyClientMixin plus the front query, a second lobby channel that asks the
// lobby which front (zone) server to use.

#include <cstdint>
#include <memory>

#include "Application/Network/GameAttributeRecords.h"
#include "Application/Network/LobbyClientMixin.h"
#include "yorb/Misc/NonCopyable.h"

namespace Application::Network {

// Front query states.
enum FrontQueryState : std::uint32_t {
  kFrontQueryIdle = 0,
  kFrontQuerySent = 1,
  kFrontQueryAnswered = 2,
};

inline constexpr std::uint16_t kFrontQueryShort = 501;
inline constexpr std::uint16_t kFrontQueryLong = 502;
inline constexpr std::uint16_t kFrontAnswer = 501;
// Seconds a sent front query waits for its answer before it counts as an
// answer without a front server.
inline constexpr std::int64_t kFrontQueryTimeOut = 60;
// The zone start data's base64url text field of the long query.
inline constexpr std::uint32_t kZoneStartField = 64;

class LobbyClientModule : public LobbyClient::LobbyClientMixin, private Yorb::Misc::NonCopyable {
 public:
  LobbyClientModule(const Yorb::Misc::Utf8String& lobbyHost, std::int32_t lobbyPort,
                    const Yorb::Misc::Utf8String& ticket);
  ~LobbyClientModule() override;

  void SetWorld(const Yorb::Misc::Utf8String& world);
  // False, with the start data unchanged, when the data's text would not fit
  // the query's 64-byte field.
  bool SetZoneStart(std::int32_t zoneId, const Yorb::Misc::Utf8String& zoneName, std::int8_t startCity);
  bool OpenChannel();
  void CloseChannel();
  void Update();
  bool HasFrontAnswer() const { return queryState_ == kFrontQueryAnswered; }
  bool HasUsableFront() const { return HasFrontAnswer() && !frontHost_.IsEmpty() && frontPort_ != 0; }
  void RearmQuery();
  const Yorb::Misc::Utf8String& GetFrontHost() const { return frontHost_; }
  std::uint16_t GetFrontPort() const { return frontPort_; }
  std::uint32_t GetQueryState() const { return queryState_; }
  const Yorb::Misc::Utf8String& GetWorldSuffix() const { return worldSuffix_; }
  const GameAttributeManager::Data::ZoneInitData& GetZoneStart() const { return zoneStart_; }
  // Whether the next query is the long form (zone start data present).
  bool UsesLongQuery() const;

 private:
  // The zone start data's text with "_" sent as an empty zone name.
  Yorb::Misc::Utf8String ZoneStartText() const;
  void SendQuery();

  LobbyProtoChannel::LobbyConnectionParameters frontParameters_;
  std::unique_ptr<LobbyClient::TalmereChannelManager> frontChannel_;
  std::uint32_t queryState_ = kFrontQueryIdle;
  Yorb::Misc::Utf8String ticket_;
  Yorb::Misc::Utf8String worldSuffix_;
  GameAttributeManager::Data::ZoneInitData zoneStart_;
  Yorb::Misc::Utf8String frontHost_;
  std::uint16_t frontPort_ = 0;
  std::uint32_t queryCounter_ = 0;
  std::int64_t queryStamp_ = 0;
};

}  // namespace Application::Network
