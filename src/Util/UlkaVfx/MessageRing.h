#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace YORB::Ulka::Util::UlkaVfx::Communication {

// A payload buffer: `size` bytes aligned to 128.
struct AlignedFree {
  void operator()(std::uint8_t* p) const;
};
using MessageBuffer = std::unique_ptr<std::uint8_t[], AlignedFree>;
MessageBuffer AllocateMessageBuffer(std::uint32_t size);

// One message of the effect tool: kind and announced size from its header,
// the payload assembled so far. A handler that keeps the buffer moves it
// out (and sets handled); what stays is freed with the slot.
struct ReceivedMessage {
  std::uint32_t kind = 0;
  std::uint32_t channel = 0;
  std::uint32_t size = 0;
  std::uint32_t written = 0;
  MessageBuffer buffer;
  bool handled = false;
  // More bytes arrived than the header announced: the message is dropped
  // at its end.
  bool overrun = false;

  void Clear();
};

// The header that begins a message: payload size (u32, little-endian) and
// kind (u8).
inline constexpr std::uint32_t kMessageHeaderSize = 5;

// The ring of 256 messages. The open message, written by the begin, data
// and end calls, is assembled apart from the ring and committed into slot
// (head + count) at its end, so it never touches a pending one; the pending
// messages are the count slots from head on. Each message is checked as it
// completes: one that got more or fewer bytes than announced is dropped,
// and one completed while all 256 slots are pending is dropped (the newest
// goes; the pending ones stay); each drop is counted.
class MessageRing {
 public:
  static constexpr std::int32_t kSlotCount = 256;

  // A new message in the open slot; an unfinished one there is discarded.
  // False for a header shorter than kMessageHeaderSize or a buffer that
  // could not be had (the slot then holds no message).
  bool Begin(std::uint32_t channel, const std::uint8_t* header, std::uint32_t headerSize);
  void Append(std::uint32_t channel, const std::uint8_t* data, std::uint32_t length);
  // Commits the open message; false when it was dropped.
  bool End(std::uint32_t channel);

  std::int32_t GetPendingCount() const { return count_; }
  std::int32_t GetHead() const { return head_; }
  ReceivedMessage& Pending(std::int32_t index) { return slots_[Index(head_ + index)]; }
  const ReceivedMessage& OpenMessage() const { return open_; }
  bool HasOpenMessage() const { return isOpen_; }
  // Frees every pending message and moves the head past them.
  void Retire();
  // Frees everything (pending and open).
  void Reset();

  std::uint32_t GetDroppedOverflow() const { return droppedOverflow_; }
  std::uint32_t GetDroppedOverrun() const { return droppedOverrun_; }
  std::uint32_t GetDroppedShort() const { return droppedShort_; }

 private:
  static std::int32_t Index(std::int32_t i) { return i & (kSlotCount - 1); }

  std::array<ReceivedMessage, kSlotCount> slots_{};
  std::int32_t head_ = 0;
  std::int32_t count_ = 0;
  ReceivedMessage open_;
  bool isOpen_ = false;
  std::uint32_t droppedOverflow_ = 0;
  std::uint32_t droppedOverrun_ = 0;
  std::uint32_t droppedShort_ = 0;
};

}  // namespace YORB::Ulka::Util::UlkaVfx::Communication
