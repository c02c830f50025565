#include "tools/NetMessage/NetMessageWriter.h"

#include <algorithm>
#include <cstring>

#include "Application/Network/ZoneLayouts.h"

namespace Tools::NetMessage {

namespace {

constexpr std::uint32_t kChatTime = 10;
constexpr std::size_t kHeaderSize = 16;

template <typename T>
void Put(Bytes& bytes, std::size_t offset, T value) {
  for (std::size_t i = 0; i < sizeof(T); ++i) {
    bytes[offset + i] = static_cast<std::uint8_t>(static_cast<std::uint64_t>(value) >> (8 * i));
  }
}

Bytes Segment(std::uint16_t size, std::uint16_t type, std::uint32_t source, std::uint32_t target) {
  Bytes segment(std::max<std::size_t>(size, kHeaderSize), 0);
  Put<std::uint16_t>(segment, 0, size);
  Put<std::uint16_t>(segment, 2, type);
  Put<std::uint32_t>(segment, 4, source);
  Put<std::uint32_t>(segment, 8, target);
  return segment;
}

}  // namespace

Bytes Message(Protocol protocol, std::uint16_t opcode, const Bytes& payload, std::uint32_t time) {
  Bytes message(kHeaderSize, 0);
  message[0] = 0x14;
  Put<std::uint16_t>(message, 2, opcode);
  Put<std::uint32_t>(message, 8, protocol == Protocol::kChat ? kChatTime : time);
  message.insert(message.end(), payload.begin(), payload.end());
  return message;
}

Bytes ZoneMessage(bool down, std::uint16_t opcode, const Bytes& payload, std::uint32_t time) {
  using namespace Application::Network::ZoneProtoChannel;
  const auto size = down ? ZoneDownPayloadSize(opcode) : ZoneUpPayloadSize(opcode);
  Bytes full = payload;
  if (size && full.size() < size->size) full.resize(size->size, 0);
  Bytes message = Message(Protocol::kZone, opcode, full, time);
  message.resize(ZoneMessageLength(static_cast<std::uint32_t>(full.size())), 0);
  return message;
}

Bytes ZoneMapAnnounce(std::uint32_t mapId) {
  Bytes payload(4);
  Put<std::uint32_t>(payload, 0, mapId);
  return ZoneMessage(true, 5, payload);
}

Bytes ZoneSubIdValue(std::uint16_t subId, std::uint8_t value) {
  Bytes payload(3);
  Put<std::uint16_t>(payload, 0, subId);
  payload[2] = value;
  return ZoneMessage(true, 13, payload);
}

Bytes ZoneMapOrder216() {
  return ZoneMessage(true, 216);
}

Bytes ZoneMapOrder217() {
  return ZoneMessage(true, 217);
}

BundleBuilder& BundleBuilder::ConnectRequest(std::uint32_t id, std::uint16_t connectionKind,
                                             const Bytes& ticket) {
  flags_ = 1;
  connectionKind_ = connectionKind;
  Bytes segment = Segment(56, 1, 0, 0);
  Put<std::uint32_t>(segment, 16, id);
  std::copy_n(ticket.begin(), std::min<std::size_t>(ticket.size(), 36), segment.begin() + 20);
  return RawSegment(56, 1, Bytes(segment.begin() + 16, segment.end()));
}

BundleBuilder& BundleBuilder::ConnectGrant(std::uint32_t id) {
  Bytes body(40, 0);
  Put<std::uint32_t>(body, 0, id);
  return RawSegment(56, 2, body);
}

BundleBuilder& BundleBuilder::MessageSegment(std::uint32_t sourceId, std::uint32_t targetId,
                                             const Bytes& message) {
  flags_ = 1;
  const auto size = static_cast<std::uint16_t>((kHeaderSize + message.size() + 3) & ~std::size_t{3});
  Bytes segment = Segment(size, 3, sourceId, targetId);
  std::copy(message.begin(), message.end(), segment.begin() + kHeaderSize);
  segments_.insert(segments_.end(), segment.begin(), segment.end());
  ++segmentCount_;
  return *this;
}

BundleBuilder& BundleBuilder::KeepAliveRequest(std::uint32_t id, std::uint32_t seconds) {
  flags_ = 1;
  connectionKind_ = 0;
  Bytes body(8, 0);
  Put<std::uint32_t>(body, 0, id);
  Put<std::uint32_t>(body, 4, seconds);
  return RawSegment(24, 7, body);
}

BundleBuilder& BundleBuilder::KeepAliveReply(std::uint32_t id, std::uint32_t seconds) {
  Bytes body(8, 0);
  Put<std::uint32_t>(body, 0, id);
  Put<std::uint32_t>(body, 4, seconds);
  return RawSegment(24, 8, body);
}

BundleBuilder& BundleBuilder::RawSegment(std::uint16_t size, std::uint16_t type, const Bytes& body) {
  Bytes segment = Segment(size, type, 0, 0);
  const std::size_t room = segment.size() - kHeaderSize;
  std::copy_n(body.begin(), std::min(room, body.size()), segment.begin() + kHeaderSize);
  segments_.insert(segments_.end(), segment.begin(), segment.end());
  ++segmentCount_;
  return *this;
}

BundleBuilder& BundleBuilder::Flags(std::uint16_t flags) {
  flags_ = flags;
  return *this;
}

BundleBuilder& BundleBuilder::SendTime(std::uint64_t milliseconds) {
  sendTime_ = milliseconds;
  return *this;
}

Bytes BundleBuilder::Build() const {
  Bytes bundle(kHeaderSize, 0);
  Put<std::uint16_t>(bundle, 0, flags_);
  Put<std::uint16_t>(bundle, 2, connectionKind_);
  Put<std::uint16_t>(bundle, 4, static_cast<std::uint16_t>(kHeaderSize + segments_.size()));
  Put<std::uint16_t>(bundle, 6, segmentCount_);
  Put<std::uint64_t>(bundle, 8, sendTime_);
  bundle.insert(bundle.end(), segments_.begin(), segments_.end());
  return bundle;
}

bool ParseProtocol(const std::string& text, Protocol& protocol) {
  if (text == "chat") {
    protocol = Protocol::kChat;
  } else if (text == "zone") {
    protocol = Protocol::kZone;
  } else if (text == "lobby") {
    protocol = Protocol::kLobby;
  } else {
    return false;
  }
  return true;
}

}  // namespace Tools::NetMessage
