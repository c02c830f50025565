#pragma once

// The rules of the server commands that need no script engine: the debug
// command's tokens, when a target-time command calls its script, which
// handler an end-of-event answer reaches, and the status actor's index.

#include <cstdint>
#include <string>
#include <vector>

#include "yorb/Misc/Utf8String.h"

namespace Application::Lua::Script::Client::Receiver {

// The debug command's text without its first two characters and leading
// blanks (spaces, tabs, line feeds), split at spaces; empty tokens are
// skipped. No tokens when nothing is left.
std::vector<std::string> DebugCommandTokens(const Yorb::Misc::Utf8String& text);
inline constexpr char kDebugTargetToken[] = "<t>";
inline constexpr char kDebugSelfToken[] = "<me>";

// A target time closer than this many milliseconds (or past) calls the
// script at once; later ones wait on a timer.
inline constexpr std::int64_t kTargetTimeImmediateMs = 33;

struct TargetTimeDecision {
  bool immediate = false;
  float lateness = 0.0f;         // seconds late, immediate calls only
  std::uint64_t intervalMs = 0;  // timer interval, delayed calls only
};
// Target = seconds x 1000 + milliseconds, both from the server's clock.
TargetTimeDecision DecideTargetTime(std::uint32_t seconds, std::uint32_t milliseconds, std::uint64_t nowMs);

// Who handles an end-of-event answer: the running-event reasons (0, 1, 4,
// 5) for event kinds 0-5, the queued-event reasons (2, 3) for the codes
// 50-55; every other combination reaches nobody.
enum class EndReasonHandler : std::uint8_t {
  kNone,
  kEventEnded,
  kEventCancelled,
  kPendingEventAccepted,
  kPendingEventRefused,
  kEventCancelRequested,
  kEventAborted,
};
EndReasonHandler HandlerOfEndReason(std::uint8_t endReason, std::uint8_t eventKind);

// The client index serial of a sub-stat status actor (status id not 0).
std::uint32_t StatusActorSerial(std::uint16_t statusId);

}  // namespace Application::Lua::Script::Client::Receiver
