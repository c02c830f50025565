#include "src/Util/UlkaVfx/MessageRing.h"

#include <cstring>
#include <new>
#include <utility>

namespace YORB::Ulka::Util::UlkaVfx::Communication {

namespace {
constexpr std::align_val_t kBufferAlignment{128};
}

void AlignedFree::operator()(std::uint8_t* p) const {
  ::operator delete[](p, kBufferAlignment);
}

MessageBuffer AllocateMessageBuffer(std::uint32_t size) {
  if (size == 0) return MessageBuffer();
  auto* p = static_cast<std::uint8_t*>(::operator new[](size, kBufferAlignment, std::nothrow));
  return MessageBuffer(p);
}

void ReceivedMessage::Clear() {
  kind = 0;
  channel = 0;
  size = 0;
  written = 0;
  buffer.reset();
  handled = false;
  overrun = false;
}

bool MessageRing::Begin(std::uint32_t channel, const std::uint8_t* header, std::uint32_t headerSize) {
  ReceivedMessage& slot = open_;
  slot.Clear();
  isOpen_ = false;
  if (header == nullptr || headerSize < kMessageHeaderSize) return false;
  std::uint32_t size = 0;
  for (int i = 0; i < 4; ++i) size |= std::uint32_t{header[i]} << (8 * i);
  slot.kind = header[4];
  slot.channel = channel;
  if (size != 0) {
    slot.buffer = AllocateMessageBuffer(size);
    if (!slot.buffer) {
      slot.Clear();
      return false;
    }
    slot.size = size;
  }
  isOpen_ = true;
  return true;
}

void MessageRing::Append(std::uint32_t channel, const std::uint8_t* data, std::uint32_t length) {
  if (!isOpen_) return;
  ReceivedMessage& slot = open_;
  slot.channel = channel;
  if (length == 0 || slot.overrun) return;
  // Never past the announced size: a message that brings more is dropped.
  if (data == nullptr || length > slot.size - slot.written) {
    slot.overrun = true;
    return;
  }
  std::memcpy(slot.buffer.get() + slot.written, data, length);
  slot.written += length;
}

bool MessageRing::End(std::uint32_t channel) {
  if (!isOpen_) return false;
  isOpen_ = false;
  ReceivedMessage& slot = open_;
  slot.channel = channel;
  std::uint32_t* counter = nullptr;
  if (slot.overrun)
    counter = &droppedOverrun_;
  else if (slot.written != slot.size)
    counter = &droppedShort_;
  else if (count_ >= kSlotCount)
    counter = &droppedOverflow_;
  if (counter != nullptr) {
    ++*counter;
    slot.Clear();
    return false;
  }
  slots_[Index(head_ + count_)] = std::move(slot);
  slot = ReceivedMessage();
  ++count_;
  return true;
}

void MessageRing::Retire() {
  for (std::int32_t i = 0; i < count_; ++i) Pending(i).Clear();
  head_ = Index(head_ + count_);
  count_ = 0;
}

void MessageRing::Reset() {
  for (ReceivedMessage& slot : slots_) slot.Clear();
  open_.Clear();
  head_ = 0;
  count_ = 0;
  isOpen_ = false;
}

}  // namespace YORB::Ulka::Util::UlkaVfx::Communication
