#pragma once

// The framed stream shared by the lobby, zone and chat channels: a bundle
// header, segments with their own header, and the message header that begins
// every game message. All fields are little-endian on the wire; this program
// runs on little-endian hosts only, so the structures below are the wire
// bytes themselves (their sizes and offsets are checked at compile time).

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace Component::Network::IpcChannel {

inline constexpr std::uint32_t kBundleBufferCapacity = 4096;
inline constexpr std::uint16_t kBundleHeaderSize = 16;
inline constexpr std::uint16_t kSegmentHeaderSize = 16;
inline constexpr std::uint16_t kMessageHeaderSize = 16;
inline constexpr std::uint16_t kConnectSegmentSize = 56;
inline constexpr std::uint16_t kKeepAliveSegmentSize = 24;
inline constexpr std::uint32_t kMaxTicketBytes = 36;
inline constexpr std::uint8_t kMessageMagic = 0x14;

enum SegmentType : std::uint16_t {
  kSegmentNone = 0,
  kSegmentConnectRequest = 1,
  kSegmentConnectGrant = 2,
  kSegmentMessage = 3,
  kSegmentKeepAliveRequest = 7,
  kSegmentKeepAliveReply = 8,
};

// Connection kinds written by connect requests.
enum ConnectionKind : std::uint16_t {
  kConnectionKindNone = 0,
  kConnectionKindZone = 1,
  kConnectionKindChat = 2,
  kConnectionKindLobby = 3,
};

struct BundleHeader {
  std::uint16_t flags;
  std::uint16_t connectionKind;
  std::uint16_t length;
  std::uint16_t segmentCount;
  std::uint64_t sendTime;  // milliseconds since 1970
};
static_assert(sizeof(BundleHeader) == kBundleHeaderSize);
static_assert(offsetof(BundleHeader, length) == 4 && offsetof(BundleHeader, segmentCount) == 6 &&
              offsetof(BundleHeader, sendTime) == 8);

struct SegmentHeader {
  std::uint16_t size;
  std::uint16_t type;
  std::uint32_t sourceId;
  std::uint32_t targetId;
  std::uint32_t reserved;
};
static_assert(sizeof(SegmentHeader) == kSegmentHeaderSize);
static_assert(offsetof(SegmentHeader, sourceId) == 4 && offsetof(SegmentHeader, targetId) == 8);

struct MessageHeader {
  std::uint8_t magic;
  std::uint8_t reserved0;
  std::uint16_t opcode;
  std::uint16_t reserved1;
  std::uint16_t reserved2;
  std::uint32_t time;
  std::uint32_t reserved3;
};
static_assert(sizeof(MessageHeader) == kMessageHeaderSize);
static_assert(offsetof(MessageHeader, opcode) == 2 && offsetof(MessageHeader, time) == 8);

// Body of connect-request and connect-grant segments (after the segment header).
inline constexpr std::uint32_t kConnectIdOffset = 16;
inline constexpr std::uint32_t kConnectTicketOffset = 20;
// Body of keep-alive segments.
inline constexpr std::uint32_t kKeepAliveIdOffset = 16;
inline constexpr std::uint32_t kKeepAliveTimeOffset = 20;

template <typename T>
T LoadWire(const std::uint8_t* bytes) {
  T value;
  std::memcpy(&value, bytes, sizeof(T));
  return value;
}

template <typename T>
void StoreWire(std::uint8_t* bytes, T value) {
  std::memcpy(bytes, &value, sizeof(T));
}

// A segment of a message of n bytes: header plus message, rounded up to 4.
constexpr std::uint32_t MessageSegmentSize(std::uint32_t messageLength) {
  return (messageLength + kSegmentHeaderSize + 3u) & ~3u;
}

// Reads the opcode of a message (the u16 at offset 2); 0 for fewer than 4 bytes.
inline std::uint16_t MessageOpcode(const std::uint8_t* message, std::uint32_t length) {
  return length < 4 ? 0 : LoadWire<std::uint16_t>(message + 2);
}

}  // namespace Component::Network::IpcChannel
