#pragma once

// The per-connection bundle buffers. A send buffer builds one bundle at a
// time and hands it to the socket; a receive buffer holds the bundle being
// taken apart, never bytes of the next one.

#include <array>
#include <cstdint>
#include <vector>

#include "Component/source/Network/ChannelWire.h"

namespace Component::Network::IpcChannel {

class SendBuffer {
 public:
  SendBuffer();

  // Every append answers false and changes nothing when a bundle is in
  // flight or the segment would not fit.
  bool AppendConnectRequest(std::uint32_t id, std::uint16_t connectionKind, const std::uint8_t* ticket,
                            std::uint32_t ticketLength);
  bool AppendConnectGrant(std::uint32_t id);
  // sendTime: milliseconds since 1970, written into the bundle header.
  bool AppendMessage(const std::uint8_t* message, std::uint32_t length, std::uint32_t sourceId,
                     std::uint32_t targetId, std::uint64_t sendTime);
  bool AppendKeepAliveRequest(std::uint32_t id, std::uint16_t connectionKind, std::uint32_t nowSeconds);
  bool AppendKeepAliveReply(std::uint32_t id, std::uint32_t nowSeconds);

  const std::uint8_t* Data() const { return bytes_.data(); }
  std::uint32_t Capacity() const { return kBundleBufferCapacity; }
  std::uint16_t Used() const { return used_; }
  std::uint16_t Sent() const { return sent_; }
  bool IsEmpty() const { return used_ == 0; }
  bool IsInFlight() const { return sent_ > 0; }
  // Bytes not yet handed to the socket.
  const std::uint8_t* Unsent() const { return bytes_.data() + sent_; }
  std::uint32_t UnsentLength() const { return static_cast<std::uint32_t>(used_ - sent_); }
  // Records n more bytes taken by the socket; a finished bundle empties the buffer.
  void MarkSent(std::uint32_t n);
  void Clear();

 private:
  bool CanAppend(std::uint32_t segmentSize) const;
  void StartBundle(bool setFlags);
  // The segment's header, then bodyLength bytes of body (none by default) and
  // zeros to its end (size at least 16 + bodyLength).
  std::uint8_t* AppendSegment(std::uint16_t size, std::uint16_t type, std::uint32_t sourceId,
                              std::uint32_t targetId, const std::uint8_t* body = nullptr,
                              std::uint32_t bodyLength = 0);
  BundleHeader& Header();

  std::vector<std::uint8_t> bytes_;
  std::uint16_t used_ = 0;
  std::uint16_t sent_ = 0;
};

// Why a connection must be given up: the stream cannot be framed any further.
enum class FramingFault {
  kNone,
  kBundleLength,   // a bundle length below 16 or above the 4096-byte buffer
  kSegmentSize,    // a segment size below 16
  kMessageLength,  // a message longer than the protocol's Down capacity
};

const char* FramingFaultText(FramingFault fault);

struct ParsedSegment {
  SegmentHeader header{};
  // The whole segment for connect (56 bytes) and keep-alive (24 bytes, then
  // zeros) segments; ParseNext fills it for those alone, so a message (the
  // frequent case) does not pay for clearing it.
  std::array<std::uint8_t, kConnectSegmentSize> copy;
  // Message segments: the message (16-byte header included, with the
  // alignment bytes of the segment) inside the receive buffer.
  const std::uint8_t* message = nullptr;
  std::uint32_t messageLength = 0;
};

class ReceiveBuffer {
 public:
  ReceiveBuffer();

  // How many further stream bytes belong to the current bundle: up to the
  // 16 header bytes first, then the rest of the bundle; 0 when it is complete
  // (or faulty).
  std::uint32_t Wanted() const;
  // Takes at most Wanted() bytes; answers how many it took.
  std::uint32_t Append(const std::uint8_t* bytes, std::uint32_t count);
  // Set once a bundle header announces a length the buffer cannot frame.
  FramingFault GetFault() const { return fault_; }

  bool IsComplete() const;
  // Parses the next segment. Returns the segment's type (kSegmentNone when
  // nothing could be parsed) and fills `out`. A message segment's bytes stay
  // valid until the next Append. maxMessageLength bounds a message segment.
  std::uint16_t ParseNext(std::uint32_t maxMessageLength, ParsedSegment& out);

  std::uint16_t Received() const { return received_; }
  std::uint16_t Parsed() const { return parsed_; }
  const std::uint8_t* Data() const { return bytes_.data(); }
  std::uint16_t BundleLength() const;
  std::uint64_t BundleSendTime() const;
  // Bytes of the current bundle not yet parsed.
  std::uint32_t Unparsed() const;
  void Reset();

 private:
  std::vector<std::uint8_t> bytes_;
  std::uint16_t received_ = 0;
  std::uint16_t parsed_ = 0;
  FramingFault fault_ = FramingFault::kNone;
};

}  // namespace Component::Network::IpcChannel
