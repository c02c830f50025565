#pragma once

// The byte codes the local player's events share with the server: the
// event kinds, their start and refusal codes, the end-request codes, the
// server's end reasons, and the player's event thread numbers.

#include <cstdint>

namespace Application::Lua::Script::Client::Event {

enum Kind : std::uint8_t { kCommand = 0, kTalk = 1, kPush = 2, kEmote = 3, kUnusedKind = 4, kNotice = 5 };
inline constexpr std::uint8_t kLastKind = kNotice;

// A kind travels to the server as 50 + kind (start) and 75 + kind
// (refusal); a kind outside 0-5 as 51 and 76.
inline constexpr std::uint8_t kFirstStartCode = 50;
inline constexpr std::uint8_t kFirstRefusalCode = 75;
constexpr std::uint8_t StartCodeOf(std::uint8_t kind) {
  return kind <= kLastKind ? static_cast<std::uint8_t>(kFirstStartCode + kind) : kFirstStartCode + 1;
}
constexpr std::uint8_t RefusalCodeOf(std::uint8_t kind) {
  return kind <= kLastKind ? static_cast<std::uint8_t>(kFirstRefusalCode + kind) : kFirstRefusalCode + 1;
}
// 50-55 back to 0-5; every other code is a talk.
constexpr std::uint8_t KindOfStartCode(std::uint8_t code) {
  return code >= kFirstStartCode && code <= kFirstStartCode + kLastKind
             ? static_cast<std::uint8_t>(code - kFirstStartCode)
             : static_cast<std::uint8_t>(kTalk);
}
// End requests: 100 for a command, 101 for every other kind.
inline constexpr std::uint8_t kCommandEndCode = 100;
inline constexpr std::uint8_t kOtherEndCode = 101;
constexpr std::uint8_t EndCodeOf(std::uint8_t kind) {
  return kind == kCommand ? kCommandEndCode : kOtherEndCode;
}

// The server's answers about the player's events (and the result byte of
// the player's end notices: 0 ended, 1 cancelled).
enum EndReason : std::uint8_t {
  kEnded = 0,
  kCancelled = 1,
  kPendingAccepted = 2,
  kPendingRefused = 3,
  kCancelRequested = 4,
  kAborted = 5,
};

// Why an execution event is cancelled: the server interrupted it, or the
// client abandoned it. The cancel callbacks receive true for the first.
inline constexpr std::uint8_t kInterruptedByServer = 0;
inline constexpr std::uint8_t kAbandonedByClient = 1;

// The player's event threads: the client-ordered and the server-ordered
// blocking event, and eight non-blocking ones.
inline constexpr std::uint16_t kClientBlockThread = 201;
inline constexpr std::uint16_t kServerBlockThread = 202;
inline constexpr std::uint16_t kFirstNonBlockThread = 204;
inline constexpr std::uint16_t kLastNonBlockThread = 211;
constexpr bool IsNonBlockThread(std::uint16_t number) {
  return number >= kFirstNonBlockThread && number <= kLastNonBlockThread;
}

// Block kind byte of the server's condition commands: 0 blocking.
inline constexpr std::uint8_t kBlockingKind = 0;

}  // namespace Application::Lua::Script::Client::Event
