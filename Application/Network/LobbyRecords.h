#pragma once

// What the lobby reports to its callers: the error record, the game-server
// record, the 40-byte lobby (account) record and the 720-byte character
// record with accessors at their offsets, and the callback interface.

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "yorb/Misc/Utf8String.h"

namespace Application::Network::LobbyClient {

// Kinds of LobbyErrorInfo.
inline constexpr std::int32_t kLobbyErrorTimeOut = 0;
inline constexpr std::int32_t kLobbyErrorNotice = 5;
// Codes of LobbyErrorInfo raised by the client itself.
inline constexpr std::uint16_t kLobbyTimeOutCode = 13001;
inline constexpr std::uint16_t kLobbyUnexpectedReplyCode = 13002;

struct LobbyErrorInfo {
  std::int32_t value1 = 0;
  std::int32_t value2 = 0;
  std::int32_t kind = kLobbyErrorTimeOut;
  Yorb::Misc::Utf8String message;
  std::uint16_t code = 0;

  static LobbyErrorInfo TimeOut() {
    return {0, 0, kLobbyErrorTimeOut, Yorb::Misc::Utf8String("TIMEOUT"), kLobbyTimeOutCode};
  }
};

struct LobbyConnectResult {
  std::int32_t result = 0;
  Yorb::Misc::Utf8String text;
};

struct GameServerInfo {
  Yorb::Misc::Utf8String host;
  std::uint16_t port = 0;
  std::uint16_t reserved = 0;
  std::uint32_t ticketId = 0;
  Yorb::Misc::Utf8String text1;
  Yorb::Misc::Utf8String text2;
};

template <std::size_t N>
struct FixedRecord {
  static constexpr std::size_t kSize = N;
  std::array<std::uint8_t, N> bytes{};

  template <class T>
  T Load(std::size_t offset) const {
    static_assert(sizeof(T) <= N);
    T value;
    std::memcpy(&value, bytes.data() + offset, sizeof(T));
    return value;
  }
  template <class T>
  void Store(std::size_t offset, T value) {
    std::memcpy(bytes.data() + offset, &value, sizeof(T));
  }
};

// One entry of the lobby-login reply's list (the account's lobby places).
struct LobbyRecord : FixedRecord<40> {
  std::uint32_t GetWord(std::size_t index) const { return Load<std::uint32_t>(4 * index); }
};

// One character of the service-login list: the reply entry's 464 bytes and
// 256 bytes that take text appended from continuation entries.
struct CharacterRecord : FixedRecord<720> {
  static constexpr std::size_t kEntrySize = 464;
  static constexpr std::size_t kTextOffset = 64;
  static constexpr std::uint8_t kIndexMask = 0x3F;
  static constexpr std::uint8_t kFlagBits = 0xC0;

  std::uint32_t GetFirstWord() const { return Load<std::uint32_t>(0); }
  std::uint32_t GetCharacterId() const { return Load<std::uint32_t>(4); }
  std::uint8_t GetIndexByte() const { return bytes[8]; }
  std::uint8_t GetIndex() const { return bytes[8] & kIndexMask; }
  std::uint32_t GetTicket() const { return Load<std::uint32_t>(12); }
  // The NUL-terminated base64url text of the character's selection record.
  const char* GetText() const { return reinterpret_cast<const char*>(bytes.data() + kTextOffset); }
  std::size_t GetTextLength() const { return strnlen(GetText(), kSize - kTextOffset - 1); }
  // Appends up to `length` bytes of text; the record keeps its final NUL, so
  // text that does not fit is cut. Answers the bytes appended.
  std::size_t AppendText(const char* text, std::size_t length);
  static CharacterRecord FromEntry(const std::uint8_t* entry);
};

using LobbyList = std::vector<LobbyRecord>;
using CharacterList = std::vector<CharacterRecord>;

// Every outcome of a lobby request; each operation does nothing by default.
class LobbyRequestCallback {
 public:
  virtual ~LobbyRequestCallback() = default;
  virtual void onProgress(int /*value*/) {}
  virtual void onError(const LobbyErrorInfo* /*error*/) {}
  virtual void onConnect(const LobbyConnectResult& /*result*/) {}
  virtual void onLobbyList(const LobbyList& /*list*/) {}
  virtual void onLobbyLogin(const LobbyList& /*list*/, const std::uint32_t* /*result*/) {}
  virtual void onUnused6(int /*value*/) {}
  virtual void onServiceLogin(const CharacterList& /*characters*/) {}
  virtual void onGameLogin(int /*value*/) {}
  virtual void onGameServer(const GameServerInfo* /*server*/) {}
  virtual void onReserveCharacterName(const CharacterList& /*result*/) {}
  virtual void onMakeCharacter(const CharacterList& /*result*/) {}
  virtual void onDeleteCharacterName(const CharacterList& /*result*/) {}
  virtual void onUnused13(int /*value*/) {}
  virtual void onUnused14(int /*value*/) {}
  virtual void onUnused15(int /*value*/) {}
};

// Masks a secret for a trace line: its length only.
Yorb::Misc::Utf8String MaskedText(const Yorb::Misc::Utf8String& secret);

}  // namespace Application::Network::LobbyClient
