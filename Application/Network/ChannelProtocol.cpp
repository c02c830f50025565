#include "Application/Network/ChannelProtocol.h"

#include <cstring>

#include "Component/source/Network/ChannelClock.h"

namespace Application::Network {

std::uint32_t MessageTimeNow() {
  return static_cast<std::uint32_t>(Component::Network::IpcChannel::ChannelClock::CalendarSeconds());
}

void CopyTextField(std::uint8_t* field, std::size_t size, const char* text, std::size_t length) {
  std::size_t count = length < size ? length : size;
  // Back off continuation bytes so that no character is split.
  if (count < length) {
    while (count > 0 && (static_cast<unsigned char>(text[count]) & 0xC0) == 0x80) --count;
  }
  if (count != 0) std::memcpy(field, text, count);
  std::memset(field + count, 0, size - count);
}

std::size_t TextFieldLength(const std::uint8_t* field, std::size_t size) {
  const void* end = std::memchr(field, 0, size);
  return end == nullptr ? size : static_cast<std::size_t>(static_cast<const std::uint8_t*>(end) - field);
}

}  // namespace Application::Network
