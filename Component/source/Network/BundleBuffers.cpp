#include "Component/source/Network/BundleBuffers.h"

#include <algorithm>
#include <cstring>

namespace Component::Network::IpcChannel {

SendBuffer::SendBuffer() : bytes_(kBundleBufferCapacity, 0) {}

BundleHeader& SendBuffer::Header() {
  return *reinterpret_cast<BundleHeader*>(bytes_.data());
}

bool SendBuffer::CanAppend(std::uint32_t segmentSize) const {
  if (sent_ > 0) return false;
  // An empty buffer still needs room for the bundle header.
  const std::uint32_t start = used_ == 0 ? kBundleHeaderSize : used_;
  return start + segmentSize <= kBundleBufferCapacity;
}

void SendBuffer::StartBundle(bool setFlags) {
  if (used_ == 0) {
    std::memset(bytes_.data(), 0, kBundleHeaderSize);
    Header().length = kBundleHeaderSize;
    used_ = kBundleHeaderSize;
  }
  if (setFlags) Header().flags = 1;
}

std::uint8_t* SendBuffer::AppendSegment(std::uint16_t size, std::uint16_t type, std::uint32_t sourceId,
                                        std::uint32_t targetId, const std::uint8_t* body,
                                        std::uint32_t bodyLength) {
  std::uint8_t* segment = bytes_.data() + used_;
  const SegmentHeader header{size, type, sourceId, targetId, 0};
  std::memcpy(segment, &header, sizeof(header));
  if (bodyLength == 0) {
    std::memset(segment + kSegmentHeaderSize, 0, size - kSegmentHeaderSize);
  } else {
    // A body leaves at most three alignment bytes to clear: the segment's
    // last four bytes are cleared first and the body copied over them.
    std::memset(segment + size - 4, 0, 4);
    std::memcpy(segment + kSegmentHeaderSize, body, bodyLength);
  }
  used_ = static_cast<std::uint16_t>(used_ + size);
  Header().length = static_cast<std::uint16_t>(Header().length + size);
  Header().segmentCount = static_cast<std::uint16_t>(Header().segmentCount + 1);
  return segment;
}

bool SendBuffer::AppendConnectRequest(std::uint32_t id, std::uint16_t connectionKind,
                                      const std::uint8_t* ticket, std::uint32_t ticketLength) {
  if (!CanAppend(kConnectSegmentSize)) return false;
  StartBundle(true);
  Header().connectionKind = connectionKind;
  std::uint8_t* segment = AppendSegment(kConnectSegmentSize, kSegmentConnectRequest, 0, 0);
  StoreWire<std::uint32_t>(segment + kConnectIdOffset, id);
  if (ticket != nullptr)
    std::memcpy(segment + kConnectTicketOffset, ticket, std::min(ticketLength, kMaxTicketBytes));
  return true;
}

bool SendBuffer::AppendConnectGrant(std::uint32_t id) {
  if (!CanAppend(kConnectSegmentSize)) return false;
  StartBundle(false);
  std::uint8_t* segment = AppendSegment(kConnectSegmentSize, kSegmentConnectGrant, 0, 0);
  StoreWire<std::uint32_t>(segment + kConnectIdOffset, id);
  return true;
}

bool SendBuffer::AppendMessage(const std::uint8_t* message, std::uint32_t length, std::uint32_t sourceId,
                               std::uint32_t targetId, std::uint64_t sendTime) {
  const std::uint32_t size = MessageSegmentSize(length);
  if (!CanAppend(size)) return false;
  StartBundle(true);
  AppendSegment(static_cast<std::uint16_t>(size), kSegmentMessage, sourceId, targetId, message, length);
  Header().sendTime = sendTime;
  return true;
}

bool SendBuffer::AppendKeepAliveRequest(std::uint32_t id, std::uint16_t connectionKind,
                                        std::uint32_t nowSeconds) {
  if (!CanAppend(kKeepAliveSegmentSize)) return false;
  StartBundle(true);
  Header().connectionKind = connectionKind;
  std::uint8_t* segment = AppendSegment(kKeepAliveSegmentSize, kSegmentKeepAliveRequest, 0, 0);
  StoreWire<std::uint32_t>(segment + kKeepAliveIdOffset, id);
  StoreWire<std::uint32_t>(segment + kKeepAliveTimeOffset, nowSeconds);
  return true;
}

bool SendBuffer::AppendKeepAliveReply(std::uint32_t id, std::uint32_t nowSeconds) {
  if (!CanAppend(kKeepAliveSegmentSize)) return false;
  StartBundle(false);
  std::uint8_t* segment = AppendSegment(kKeepAliveSegmentSize, kSegmentKeepAliveReply, 0, 0);
  StoreWire<std::uint32_t>(segment + kKeepAliveIdOffset, id);
  StoreWire<std::uint32_t>(segment + kKeepAliveTimeOffset, nowSeconds);
  return true;
}

void SendBuffer::MarkSent(std::uint32_t n) {
  sent_ = static_cast<std::uint16_t>(std::min<std::uint32_t>(used_, sent_ + n));
  if (sent_ >= used_) Clear();
}

void SendBuffer::Clear() {
  used_ = 0;
  sent_ = 0;
}

const char* FramingFaultText(FramingFault fault) {
  switch (fault) {
    case FramingFault::kNone:
      return "none";
    case FramingFault::kBundleLength:
      return "bundle length outside 16..4096 bytes";
    case FramingFault::kSegmentSize:
      return "segment size below 16 bytes";
    case FramingFault::kMessageLength:
      return "message longer than the receive capacity";
  }
  return "unknown";
}

ReceiveBuffer::ReceiveBuffer() : bytes_(kBundleBufferCapacity, 0) {}

std::uint16_t ReceiveBuffer::BundleLength() const {
  return received_ < kBundleHeaderSize ? 0 : LoadWire<std::uint16_t>(bytes_.data() + 4);
}

std::uint64_t ReceiveBuffer::BundleSendTime() const {
  return received_ < kBundleHeaderSize ? 0 : LoadWire<std::uint64_t>(bytes_.data() + 8);
}

bool ReceiveBuffer::IsComplete() const {
  return fault_ == FramingFault::kNone && received_ >= kBundleHeaderSize && received_ >= BundleLength();
}

std::uint32_t ReceiveBuffer::Wanted() const {
  if (fault_ != FramingFault::kNone) return 0;
  if (received_ < kBundleHeaderSize) return kBundleHeaderSize - received_;
  const std::uint16_t length = BundleLength();
  return length > received_ ? static_cast<std::uint32_t>(length - received_) : 0;
}

std::uint32_t ReceiveBuffer::Append(const std::uint8_t* bytes, std::uint32_t count) {
  const std::uint32_t take = std::min(count, Wanted());
  if (take == 0) return 0;
  std::memcpy(bytes_.data() + received_, bytes, take);
  received_ = static_cast<std::uint16_t>(received_ + take);
  if (received_ == kBundleHeaderSize) {
    const std::uint16_t length = BundleLength();
    // A bundle must at least hold its header and fit the buffer; anything
    // else would stall the stream or overrun the buffer.
    if (length < kBundleHeaderSize || length > kBundleBufferCapacity) fault_ = FramingFault::kBundleLength;
  }
  return take;
}

std::uint32_t ReceiveBuffer::Unparsed() const {
  if (received_ == 0) return 0;
  const std::uint16_t start = parsed_ == 0 ? 0 : parsed_;
  return received_ > start ? static_cast<std::uint32_t>(received_ - start) : 0;
}

void ReceiveBuffer::Reset() {
  received_ = 0;
  parsed_ = 0;
}

std::uint16_t ReceiveBuffer::ParseNext(std::uint32_t maxMessageLength, ParsedSegment& out) {
  out.header = SegmentHeader{};
  out.message = nullptr;
  out.messageLength = 0;
  if (!IsComplete()) return kSegmentNone;
  if (parsed_ == 0) parsed_ = kBundleHeaderSize;
  if (parsed_ + kSegmentHeaderSize > received_) {
    Reset();
    return kSegmentNone;
  }
  std::memcpy(&out.header, bytes_.data() + parsed_, sizeof(SegmentHeader));
  const std::uint16_t size = out.header.size;
  if (size < kSegmentHeaderSize) {
    // A size of 0 would never advance.
    fault_ = FramingFault::kSegmentSize;
    return kSegmentNone;
  }
  if (parsed_ + size > received_) {
    Reset();
    return kSegmentNone;
  }
  const std::uint8_t* segment = bytes_.data() + parsed_;
  const std::uint16_t type = out.header.type;
  switch (type) {
    case kSegmentConnectRequest:
    case kSegmentConnectGrant:
      if (size == kConnectSegmentSize) {
        std::memcpy(out.copy.data(), segment, kConnectSegmentSize);
      } else {
        out.copy.fill(0);
      }
      parsed_ = static_cast<std::uint16_t>(parsed_ + size);
      // A connect segment ends its bundle.
      Reset();
      return size == kConnectSegmentSize ? type : static_cast<std::uint16_t>(kSegmentNone);
    case kSegmentMessage: {
      const std::uint32_t length = size - kSegmentHeaderSize;
      if (length > maxMessageLength) {
        fault_ = FramingFault::kMessageLength;
        return kSegmentNone;
      }
      out.message = segment + kSegmentHeaderSize;
      out.messageLength = length;
      parsed_ = static_cast<std::uint16_t>(parsed_ + size);
      // A consumed bundle resets at once; its bytes stay in place until the
      // next Append, and the caller copies the message before that.
      if (parsed_ >= received_) Reset();
      return type;
    }
    case kSegmentKeepAliveRequest:
    case kSegmentKeepAliveReply:
      out.copy.fill(0);
      if (size == kKeepAliveSegmentSize) std::memcpy(out.copy.data(), segment, kKeepAliveSegmentSize);
      parsed_ = static_cast<std::uint16_t>(parsed_ + size);
      if (parsed_ >= received_) Reset();
      return size == kKeepAliveSegmentSize ? type : static_cast<std::uint16_t>(kSegmentNone);
    default:
      Reset();
      return kSegmentNone;
  }
}

}  // namespace Component::Network::IpcChannel
