#pragma once

// Segments of the second reliable-UDP protocol: one UDP datagram each, a
// 6-byte big-endian common header {flags, header length, sequence number,
// acknowledgement number, 2 unused bytes}; SYN headers are 22 bytes, EAK
// headers list N sequence numbers from offset 4 (length 6 + N). Sequence
// numbers run modulo 255.

#include <cstdint>
#include <memory>
#include <vector>

namespace Yorb::Socket::RUDP2 {

enum SegmentKind : int { kDat = 0, kSyn = 1, kAck = 2, kEak = 3, kRst = 4, kNul = 5, kInvalid = 6 };

inline constexpr std::uint8_t kFlagSyn = 0x80;
inline constexpr std::uint8_t kFlagAck = 0x40;
inline constexpr std::uint8_t kFlagEak = 0x20;
inline constexpr std::uint8_t kFlagRst = 0x10;
inline constexpr std::uint8_t kFlagNul = 0x08;
inline constexpr int kHeaderSize = 6;
inline constexpr int kSynSize = 22;
inline constexpr int kSequenceModulus = 255;

// The next sequence number after n.
int NextSequence(int n);
// x comes after y in the circular order of sequence numbers.
bool IsAfter(int x, int y);
// The kind of a received datagram (kInvalid for anything else, including a
// SYN shorter than its 22 bytes).
SegmentKind Classify(const std::uint8_t* bytes, int length);

// The values a SYN carries.
struct SynParameters {
  int version = 1;
  int maxOutstanding = 3;
  int optionFlags = 1;
  int maxSegmentSize = 1024;
  int retransmissionTimeoutMs = 600;
  int cumulativeAckTimeoutMs = 300;
  int nullSegmentTimeoutMs = 2000;
  int maxRetransmissions = 0;
  int maxCumulativeAck = 3;
  int maxOutOfSequence = 3;
  int maxAutoReset = 3;
};

class RUDPSegment {
 public:
  RUDPSegment(std::uint8_t flags, int headerLength, int sequence, int acknowledgement);
  virtual ~RUDPSegment() = default;
  RUDPSegment(const RUDPSegment&) = default;
  RUDPSegment& operator=(const RUDPSegment&) = delete;

  virtual std::unique_ptr<RUDPSegment> clone() const = 0;
  virtual SegmentKind kind() const = 0;
  // Bytes on the wire.
  virtual int size() const { return headerLength_; }
  // Writes the segment; false (nothing written) when the capacity is below size().
  virtual bool write(std::uint8_t* out, int capacity) const;

  std::uint8_t flags() const { return flags_; }
  int headerLength() const { return headerLength_; }
  int sequence() const { return sequence_; }
  int acknowledgement() const { return acknowledgement_; }
  bool hasAck() const { return (flags_ & kFlagAck) != 0; }
  // Piggy-backs an acknowledgement.
  void setAck(int acknowledgement);
  std::uint32_t retransmissions = 0;

 protected:
  void writeHeader(std::uint8_t* out) const;
  // The acknowledgement a clone carries: kept only with the ACK flag.
  int clonedAck() const { return hasAck() ? acknowledgement_ : 255; }

  std::uint8_t flags_;
  int headerLength_;
  int sequence_;
  int acknowledgement_;
};

class DATSegment : public RUDPSegment {
 public:
  DATSegment(int sequence, int acknowledgement, const std::uint8_t* data, int length);
  // From a received datagram (classified DAT).
  DATSegment(const std::uint8_t* bytes, int length);
  std::unique_ptr<RUDPSegment> clone() const override;
  SegmentKind kind() const override { return kDat; }
  int size() const override { return headerLength_ + static_cast<int>(payload_.size()); }
  bool write(std::uint8_t* out, int capacity) const override;
  const std::vector<std::uint8_t>& payload() const { return payload_; }

 private:
  std::vector<std::uint8_t> payload_;
};

class SYNSegment : public RUDPSegment {
 public:
  SYNSegment(int sequence, const SynParameters& parameters);
  // From a received datagram of at least 22 bytes.
  SYNSegment(const std::uint8_t* bytes, int length);
  std::unique_ptr<RUDPSegment> clone() const override;
  SegmentKind kind() const override { return kSyn; }
  bool write(std::uint8_t* out, int capacity) const override;
  const SynParameters& parameters() const { return parameters_; }

 private:
  SynParameters parameters_;
};

class ACKSegment : public RUDPSegment {
 public:
  ACKSegment(int sequence, int acknowledgement);
  ACKSegment(const std::uint8_t* bytes, int length);
  std::unique_ptr<RUDPSegment> clone() const override;
  SegmentKind kind() const override { return kAck; }
};

class EAKSegment : public RUDPSegment {
 public:
  EAKSegment(int sequence, int acknowledgement, const std::vector<std::uint8_t>& list);
  EAKSegment(const std::uint8_t* bytes, int length);
  std::unique_ptr<RUDPSegment> clone() const override;
  SegmentKind kind() const override { return kEak; }
  bool write(std::uint8_t* out, int capacity) const override;
  const std::vector<std::uint8_t>& list() const { return list_; }

 private:
  std::vector<std::uint8_t> list_;
};

class RSTSegment : public RUDPSegment {
 public:
  explicit RSTSegment(int sequence);
  RSTSegment(const std::uint8_t* bytes, int length);
  std::unique_ptr<RUDPSegment> clone() const override;
  SegmentKind kind() const override { return kRst; }
};

class NULSegment : public RUDPSegment {
 public:
  explicit NULSegment(int sequence);
  NULSegment(const std::uint8_t* bytes, int length);
  std::unique_ptr<RUDPSegment> clone() const override;
  SegmentKind kind() const override { return kNul; }
};

// Reads a classified datagram into its segment; null for kInvalid.
std::unique_ptr<RUDPSegment> ReadSegment(const std::uint8_t* bytes, int length);

}  // namespace Yorb::Socket::RUDP2
