#include "tools/NetMessage/LobbyMessageWriter.h"

#include <algorithm>
#include <cstring>

namespace Tools::NetMessage {

namespace {

template <class T>
void StoreField(LobbyPayload& payload, std::size_t offset, T value) {
  std::memcpy(payload.data() + offset, &value, sizeof(T));
}
void StoreText(LobbyPayload& payload, std::size_t offset, std::size_t size, const std::string& text) {
  std::memcpy(payload.data() + offset, text.data(), std::min(size, text.size()));
}

constexpr std::size_t kCharacterEntrySize = 464;

}  // namespace

LobbyPayload LobbyLoginReply(std::uint32_t requestId, std::uint8_t count, std::uint8_t flag,
                             std::uint8_t result, std::uint8_t gameLoginFlag) {
  LobbyPayload payload(16 + 40 * std::size_t{count}, 0);
  StoreField(payload, 0, requestId);
  payload[8] = flag;
  payload[9] = count;
  payload[10] = result;
  payload[11] = gameLoginFlag;
  for (std::size_t i = 0; i < count; ++i) payload[16 + 40 * i] = static_cast<std::uint8_t>(i + 1);
  return payload;
}

LobbyPayload CharacterReply(std::uint32_t requestId, std::uint8_t flag,
                            const std::vector<CharacterEntry>& entries, std::uint16_t kind,
                            int declaredCount) {
  LobbyPayload payload(16 + kCharacterEntrySize * entries.size(), 0);
  StoreField(payload, 0, requestId);
  payload[8] = flag;
  payload[9] =
      static_cast<std::uint8_t>(declaredCount < 0 ? static_cast<int>(entries.size()) : declaredCount);
  StoreField(payload, 10, kind);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const std::size_t at = 16 + kCharacterEntrySize * i;
    StoreField(payload, at, entries[i].first);
    StoreField(payload, at + 4, entries[i].characterId);
    payload[at + 8] = entries[i].indexByte;
    StoreField(payload, at + 12, entries[i].ticket);
    StoreText(payload, at + 64, kCharacterEntrySize - 64, entries[i].text);
  }
  return payload;
}

LobbyPayload GameLoginReply(std::uint32_t requestId, std::uint32_t ticket, const std::string& host,
                            std::uint16_t port) {
  LobbyPayload payload(152, 0);
  StoreField(payload, 0, requestId);
  StoreField(payload, 8, ticket);
  StoreText(payload, 20, 64, "text-one");
  StoreField(payload, 86, port);
  StoreText(payload, 88, 32, host);
  StoreText(payload, 120, 32, "text-two");
  return payload;
}

LobbyPayload LobbyNotice(std::uint32_t requestId, std::int32_t value1, std::int32_t value2,
                         std::uint16_t code, const std::string& text) {
  LobbyPayload payload(20 + 128, 0);
  StoreField(payload, 0, requestId);
  StoreField(payload, 8, value1);
  StoreField(payload, 12, value2);
  StoreField(payload, 16, code);
  StoreText(payload, 20, 127, text);
  return payload;
}

LobbyPayload FrontAnswer(std::uint32_t queryId, const std::string& host, std::uint16_t port) {
  LobbyPayload payload(76, 0);
  StoreField(payload, 0, queryId);
  StoreField(payload, 10, port);
  StoreText(payload, 12, 64, host);
  return payload;
}

}  // namespace Tools::NetMessage
