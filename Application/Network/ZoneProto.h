#pragma once

// The zone protocol: its directions, the downstream dispatch with one handler
// per downstream opcode (in ascending opcode order), the upstream builder
// with one payload accessor per upstream opcode, connection parameters and
// consumer connection manager.

#include <cstdint>

#include "Component/source/Network/ChannelManager.h"
#include "Component/source/Network/ConsumerConnection.h"
#include "Component/source/Network/PacketBuilder.h"

// The downstream opcodes (139) and upstream opcodes (26) of the zone protocol.
// clang-format off
#define CORVANE_ZONE_DOWN_OPCODES(X) \
  X(1) X(2) X(3) X(4) X(5) X(6) X(7) X(8) X(9) X(10) \
  X(11) X(12) X(13) X(14) X(202) X(203) X(204) X(205) X(206) X(207) \
  X(208) X(210) X(211) X(212) X(213) X(214) X(215) X(216) X(217) X(218) \
  X(219) X(220) X(221) X(222) X(223) X(224) X(225) X(300) X(302) X(303) \
  X(304) X(305) X(306) X(307) X(308) X(309) X(310) X(311) X(312) X(313) \
  X(314) X(315) X(316) X(317) X(318) X(319) X(320) X(323) X(324) X(325) \
  X(326) X(327) X(328) X(329) X(330) X(331) X(332) X(333) X(334) X(335) \
  X(336) X(337) X(338) X(339) X(340) X(341) X(342) X(343) X(344) X(345) \
  X(346) X(347) X(348) X(349) X(350) X(351) X(352) X(353) X(354) X(355) \
  X(356) X(357) X(358) X(359) X(360) X(361) X(362) X(363) X(364) X(365) \
  X(366) X(367) X(368) X(369) X(370) X(371) X(372) X(373) X(374) X(375) \
  X(377) X(378) X(379) X(380) X(381) X(382) X(383) X(384) X(385) X(386) \
  X(387) X(388) X(389) X(390) X(391) X(392) X(393) X(394) X(395) X(450) \
  X(451) X(452) X(453) X(454) X(455) X(456) X(500) X(501) X(502)

#define CORVANE_ZONE_UP_OPCODES(X) \
  X(1) X(2) X(3) X(4) X(5) X(6) X(201) X(202) X(204) X(205) \
  X(300) X(301) X(302) X(303) X(304) X(305) X(306) X(307) X(450) X(451) \
  X(452) X(453) X(454) X(455) X(456) X(500)
// clang-format on

namespace Application::Network::ZoneProtoChannel {

struct TZoneProtoUp {
  static constexpr std::uint32_t kDefaultCapacity = 464;
};
struct TZoneProtoDown {
  static constexpr std::uint32_t kDefaultCapacity = 4072;
};

using DownHolder = Component::Network::IpcChannel::PacketBufferTmpl<TZoneProtoDown>;

inline constexpr std::uint16_t kZoneDefaultPort = 49141;
inline constexpr std::uint16_t kHighestDownOpcode = 502;

Component::Network::IpcChannel::ConnectionParameters DefaultConnectionParameters();

// True for the 139 downstream opcodes that have a handler.
bool IsZoneDownOpcode(std::uint32_t opcode);

class ZoneProtoDownCallbackInterface
    : public Component::Network::IpcChannel::RecvCallbackInterface<TZoneProtoUp, TZoneProtoDown> {
 public:
  // Calls the handler of the held message's opcode once; other opcodes
  // (0, 15-201, 209, ..., above 502) call nothing.
  void onRecv(int context, const DownHolder& holder) override;

#define CORVANE_ZONE_DOWN_HANDLER(N) \
  virtual void onMessage##N(int /*context*/, const DownHolder& /*holder*/, const std::uint8_t* /*payload*/) {}
  CORVANE_ZONE_DOWN_OPCODES(CORVANE_ZONE_DOWN_HANDLER)
#undef CORVANE_ZONE_DOWN_HANDLER
};

class ZoneProtoUpPacketBuilder : public Component::Network::IpcChannel::PacketDataBuilder<TZoneProtoUp> {
 public:
#define CORVANE_ZONE_UP_ACCESSOR(N)     \
  std::uint8_t* getPayload##N() const { \
    return PayloadFor(N);               \
  }
  CORVANE_ZONE_UP_OPCODES(CORVANE_ZONE_UP_ACCESSOR)
#undef CORVANE_ZONE_UP_ACCESSOR
};

class ClientPacketBuilder : public ZoneProtoUpPacketBuilder {
 public:
  ClientPacketBuilder(std::uint32_t opcode, std::uint16_t size, std::uint16_t flag = 0);
  ClientPacketBuilder(std::uint32_t opcode, std::uint16_t size, std::uint32_t keyA, std::uint32_t keyB,
                      std::uint16_t flag = 0);
  const Component::Network::IpcChannel::PacketInfo& GetPacketInfo() const override { return info_; }
  // The header's time is the calendar time in seconds at build time.
  void WriteHeader(std::uint8_t* message) override;

 private:
  Component::Network::IpcChannel::PacketInfo info_;
};

using ConnectionManagerTmpl =
    Component::Network::IpcChannel::ConnectionManagerTmpl<TZoneProtoUp, TZoneProtoDown>;

class ServiceConsumerConnectionManager
    : public Component::Network::IpcChannel::ServiceConsumerConnectionManagerTmpl<TZoneProtoUp,
                                                                                  TZoneProtoDown> {
 public:
  ServiceConsumerConnectionManager(
      Component::Network::IpcChannel::ChannelManagerCoreTmpl<TZoneProtoUp, TZoneProtoDown>* owner,
      const Component::Network::IpcChannel::ConnectionParameters& parameters)
      : ServiceConsumerConnectionManagerTmpl(owner, parameters, Component::Network::IpcChannel::kZoneRules) {}
};

}  // namespace Application::Network::ZoneProtoChannel
