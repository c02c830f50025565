#pragma once

// Payloads of what a lobby server sends (after the 16-byte message header):
// the lobby-login, service-login, character and game-login replies, the
// error notice and the front answer, each field at its offset.

#include <cstdint>
#include <string>
#include <vector>

namespace Tools::NetMessage {

using LobbyPayload = std::vector<std::uint8_t>;

// Lobby-login reply (opcode 12): {request id, flag at 8, count at 9, result
// at 10, game-login flag at 11, 40-byte entries from 16}.
LobbyPayload LobbyLoginReply(std::uint32_t requestId, std::uint8_t count, std::uint8_t flag,
                             std::uint8_t result, std::uint8_t gameLoginFlag);

// One 464-byte character entry: first word, character id at 4, index byte
// at 8, ticket at 12, the text (a piece of the selection record's base64url
// text) from 64.
struct CharacterEntry {
  std::uint32_t first = 0;
  std::uint32_t characterId = 0;
  std::uint8_t indexByte = 0;
  std::uint32_t ticket = 0;
  std::string text;
};

// Service-login (13) or character (14) reply: {request id, flag at 8,
// count at 9 (the entries' number unless declared), kind at 10, entries}.
LobbyPayload CharacterReply(std::uint32_t requestId, std::uint8_t flag,
                            const std::vector<CharacterEntry>& entries, std::uint16_t kind = 0,
                            int declaredCount = -1);
// Game-login reply (15): ticket at 8, text 1 at 20, port at 86, host at 88, text 2 at 120.
LobbyPayload GameLoginReply(std::uint32_t requestId, std::uint32_t ticket, const std::string& host,
                            std::uint16_t port);
// Error notice (2): request id, values at 8 and 12, code at 16, text at 20.
LobbyPayload LobbyNotice(std::uint32_t requestId, std::int32_t value1, std::int32_t value2,
                         std::uint16_t code, const std::string& text);
// Front answer (501): query id, ticket word at 4, port at 10, host at 12.
LobbyPayload FrontAnswer(std::uint32_t queryId, const std::string& host, std::uint16_t port);

}  // namespace Tools::NetMessage
