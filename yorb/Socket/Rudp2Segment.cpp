#include "yorb/Socket/Rudp2Segment.h"

#include <cstring>

namespace Yorb::Socket::RUDP2 {

namespace {

constexpr int kSequenceHalf = 127;

int ReadU16(const std::uint8_t* bytes) {
  return (bytes[0] << 8) | bytes[1];
}

void WriteU16(std::uint8_t* out, int value) {
  out[0] = static_cast<std::uint8_t>((value >> 8) & 0xff);
  out[1] = static_cast<std::uint8_t>(value & 0xff);
}

}  // namespace

int NextSequence(int n) {
  return (n + 1) % kSequenceModulus;
}

bool IsAfter(int x, int y) {
  if (x == y) return false;
  if (y < x) return x - y < kSequenceHalf;
  return y - x >= kSequenceHalf + 1;
}

SegmentKind Classify(const std::uint8_t* bytes, int length) {
  if (bytes == nullptr || length <= kHeaderSize - 1) return kInvalid;
  const std::uint8_t flags = bytes[0];
  // A SYN shorter than its fixed layout would be read past its end.
  if ((flags & kFlagSyn) != 0) return length >= kSynSize ? kSyn : kInvalid;
  if ((flags & kFlagNul) != 0) return kNul;
  if ((flags & kFlagEak) != 0) return kEak;
  if ((flags & kFlagRst) != 0) return kRst;
  if ((flags & kFlagAck) != 0) return length == kHeaderSize ? kAck : kDat;
  return kInvalid;
}

RUDPSegment::RUDPSegment(std::uint8_t flags, int headerLength, int sequence, int acknowledgement)
    : flags_(flags), headerLength_(headerLength), sequence_(sequence), acknowledgement_(acknowledgement) {}

void RUDPSegment::setAck(int acknowledgement) {
  flags_ = static_cast<std::uint8_t>(flags_ | kFlagAck);
  acknowledgement_ = acknowledgement;
}

void RUDPSegment::writeHeader(std::uint8_t* out) const {
  out[0] = flags_;
  out[1] = static_cast<std::uint8_t>(headerLength_);
  out[2] = static_cast<std::uint8_t>(sequence_);
  out[3] = static_cast<std::uint8_t>(acknowledgement_);
}

bool RUDPSegment::write(std::uint8_t* out, int capacity) const {
  if (out == nullptr || capacity < size()) return false;
  writeHeader(out);
  // The two unused bytes are written as zero rather than left as they were.
  out[4] = 0;
  out[5] = 0;
  return true;
}

DATSegment::DATSegment(int sequence, int acknowledgement, const std::uint8_t* data, int length)
    : RUDPSegment(kFlagAck, kHeaderSize, sequence, acknowledgement),
      payload_(data, data + (length > 0 ? length : 0)) {}

DATSegment::DATSegment(const std::uint8_t* bytes, int length)
    : RUDPSegment(bytes[0], bytes[1], bytes[2], bytes[3]), payload_(bytes + kHeaderSize, bytes + length) {
  headerLength_ = kHeaderSize;
}

std::unique_ptr<RUDPSegment> DATSegment::clone() const {
  auto copy = std::make_unique<DATSegment>(sequence_, clonedAck(), payload_.data(),
                                           static_cast<int>(payload_.size()));
  copy->retransmissions = retransmissions;
  return copy;
}

bool DATSegment::write(std::uint8_t* out, int capacity) const {
  if (!RUDPSegment::write(out, capacity)) return false;
  if (!payload_.empty()) std::memcpy(out + kHeaderSize, payload_.data(), payload_.size());
  return true;
}

SYNSegment::SYNSegment(int sequence, const SynParameters& parameters)
    : RUDPSegment(kFlagSyn, kSynSize, sequence, 0), parameters_(parameters) {}

SYNSegment::SYNSegment(const std::uint8_t* bytes, int /*length*/)
    : RUDPSegment(bytes[0], kSynSize, bytes[2], bytes[3]) {
  parameters_.version = bytes[4] >> 4;
  parameters_.maxOutstanding = bytes[5];
  parameters_.optionFlags = bytes[6];
  parameters_.maxSegmentSize = ReadU16(bytes + 8);
  parameters_.retransmissionTimeoutMs = ReadU16(bytes + 10);
  parameters_.cumulativeAckTimeoutMs = ReadU16(bytes + 12);
  parameters_.nullSegmentTimeoutMs = ReadU16(bytes + 14);
  parameters_.maxRetransmissions = bytes[16];
  parameters_.maxCumulativeAck = bytes[17];
  parameters_.maxOutOfSequence = bytes[18];
  parameters_.maxAutoReset = bytes[19];
}

std::unique_ptr<RUDPSegment> SYNSegment::clone() const {
  auto copy = std::make_unique<SYNSegment>(*this);
  return copy;
}

bool SYNSegment::write(std::uint8_t* out, int capacity) const {
  if (out == nullptr || capacity < size()) return false;
  writeHeader(out);
  out[4] = static_cast<std::uint8_t>((parameters_.version & 0x0f) << 4);
  out[5] = static_cast<std::uint8_t>(parameters_.maxOutstanding);
  out[6] = static_cast<std::uint8_t>(parameters_.optionFlags);
  out[7] = 0;
  WriteU16(out + 8, parameters_.maxSegmentSize);
  WriteU16(out + 10, parameters_.retransmissionTimeoutMs);
  WriteU16(out + 12, parameters_.cumulativeAckTimeoutMs);
  WriteU16(out + 14, parameters_.nullSegmentTimeoutMs);
  out[16] = static_cast<std::uint8_t>(parameters_.maxRetransmissions);
  out[17] = static_cast<std::uint8_t>(parameters_.maxCumulativeAck);
  out[18] = static_cast<std::uint8_t>(parameters_.maxOutOfSequence);
  out[19] = static_cast<std::uint8_t>(parameters_.maxAutoReset);
  out[20] = 0;
  out[21] = 0;
  return true;
}

ACKSegment::ACKSegment(int sequence, int acknowledgement)
    : RUDPSegment(kFlagAck, kHeaderSize, sequence, acknowledgement) {}

ACKSegment::ACKSegment(const std::uint8_t* bytes, int /*length*/)
    : RUDPSegment(bytes[0], kHeaderSize, bytes[2], bytes[3]) {}

std::unique_ptr<RUDPSegment> ACKSegment::clone() const {
  return std::make_unique<ACKSegment>(sequence_, clonedAck());
}

EAKSegment::EAKSegment(int sequence, int acknowledgement, const std::vector<std::uint8_t>& list)
    : RUDPSegment(kFlagEak | kFlagAck, kHeaderSize + static_cast<int>(list.size()), sequence,
                  acknowledgement),
      list_(list) {}

EAKSegment::EAKSegment(const std::uint8_t* bytes, int length)
    : RUDPSegment(bytes[0], length, bytes[2], bytes[3]),
      list_(bytes + 4, bytes + 4 + (length - kHeaderSize)) {}

std::unique_ptr<RUDPSegment> EAKSegment::clone() const {
  return std::make_unique<EAKSegment>(sequence_, clonedAck(), list_);
}

bool EAKSegment::write(std::uint8_t* out, int capacity) const {
  if (out == nullptr || capacity < size()) return false;
  writeHeader(out);
  if (!list_.empty()) std::memcpy(out + 4, list_.data(), list_.size());
  out[size() - 2] = 0;
  out[size() - 1] = 0;
  return true;
}

RSTSegment::RSTSegment(int sequence) : RUDPSegment(kFlagRst, kHeaderSize, sequence, 0) {}

RSTSegment::RSTSegment(const std::uint8_t* bytes, int /*length*/)
    : RUDPSegment(bytes[0], kHeaderSize, bytes[2], bytes[3]) {}

std::unique_ptr<RUDPSegment> RSTSegment::clone() const {
  auto copy = std::make_unique<RSTSegment>(sequence_);
  if (hasAck()) copy->setAck(acknowledgement_);
  copy->retransmissions = retransmissions;
  return copy;
}

NULSegment::NULSegment(int sequence) : RUDPSegment(kFlagNul, kHeaderSize, sequence, 0) {}

NULSegment::NULSegment(const std::uint8_t* bytes, int /*length*/)
    : RUDPSegment(bytes[0], kHeaderSize, bytes[2], bytes[3]) {}

std::unique_ptr<RUDPSegment> NULSegment::clone() const {
  auto copy = std::make_unique<NULSegment>(sequence_);
  if (hasAck()) copy->setAck(acknowledgement_);
  copy->retransmissions = retransmissions;
  return copy;
}

std::unique_ptr<RUDPSegment> ReadSegment(const std::uint8_t* bytes, int length) {
  switch (Classify(bytes, length)) {
    case kDat:
      return std::make_unique<DATSegment>(bytes, length);
    case kSyn:
      return std::make_unique<SYNSegment>(bytes, length);
    case kAck:
      return std::make_unique<ACKSegment>(bytes, length);
    case kEak:
      return std::make_unique<EAKSegment>(bytes, length);
    case kRst:
      return std::make_unique<RSTSegment>(bytes, length);
    case kNul:
      return std::make_unique<NULSegment>(bytes, length);
    case kInvalid:
      break;
  }
  return nullptr;
}

}  // namespace Yorb::Socket::RUDP2
