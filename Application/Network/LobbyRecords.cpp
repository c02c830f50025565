#include "Application/Network/LobbyRecords.h"

#include <algorithm>

namespace Application::Network::LobbyClient {

std::size_t CharacterRecord::AppendText(const char* text, std::size_t length) {
  const std::size_t used = GetTextLength();
  // The record's last byte stays a NUL, so the text always ends inside it.
  const std::size_t room = kSize - kTextOffset - 1 - used;
  const std::size_t count = std::min(length, room);
  std::memcpy(bytes.data() + kTextOffset + used, text, count);
  bytes[kTextOffset + used + count] = 0;
  return count;
}

CharacterRecord CharacterRecord::FromEntry(const std::uint8_t* entry) {
  CharacterRecord record;
  std::memcpy(record.bytes.data(), entry, kEntrySize);
  return record;
}

Yorb::Misc::Utf8String MaskedText(const Yorb::Misc::Utf8String& secret) {
  return Yorb::Misc::Utf8String::Format("<%u bytes hidden>", secret.GetByteLength());
}

}  // namespace Application::Network::LobbyClient
