#include "Application/Lua/Script/Client/Receiver/ServerCommandRules.h"

#include <algorithm>

namespace Application::Lua::Script::Client::Receiver {
namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n';
}

// The byte length of the UTF-8 character that starts with this byte (a
// stray continuation byte counts as one).
std::size_t CharacterLength(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

constexpr std::uint32_t kStatusSerialBase = 200000;
constexpr std::uint32_t kStatusSerialHighBase = 217232;
constexpr std::uint16_t kStatusLowLimit = 32768;
constexpr std::uint8_t kQueuedKindFirst = 50;
constexpr std::uint8_t kQueuedKindLast = 55;
constexpr std::uint8_t kRunningKindLast = 5;

}  // namespace

std::vector<std::string> DebugCommandTokens(const Yorb::Misc::Utf8String& text) {
  const std::string all(text.GetBuffer(), text.GetByteLength());
  std::size_t at = 0;
  for (int skipped = 0; skipped < 2 && at < all.size(); ++skipped)
    at += CharacterLength(static_cast<unsigned char>(all[at]));
  while (at < all.size() && IsBlank(all[at])) ++at;
  std::vector<std::string> tokens;
  while (at < all.size()) {
    const std::size_t end = std::min(all.find(' ', at), all.size());
    if (end > at) tokens.push_back(all.substr(at, end - at));
    at = end + 1;
  }
  return tokens;
}

TargetTimeDecision DecideTargetTime(std::uint32_t seconds, std::uint32_t milliseconds, std::uint64_t nowMs) {
  const std::uint64_t target = static_cast<std::uint64_t>(seconds) * 1000u + milliseconds;
  const auto ahead = static_cast<std::int64_t>(target - nowMs);
  TargetTimeDecision decision;
  if (ahead < kTargetTimeImmediateMs) {
    decision.immediate = true;
    decision.lateness = ahead < 0 ? static_cast<float>(static_cast<double>(ahead) / -1000.0) : 0.0f;
  } else {
    decision.intervalMs = static_cast<std::uint64_t>(ahead);
  }
  return decision;
}

EndReasonHandler HandlerOfEndReason(std::uint8_t endReason, std::uint8_t eventKind) {
  if (eventKind <= kRunningKindLast) {
    switch (endReason) {
      case 0:
        return EndReasonHandler::kEventEnded;
      case 1:
        return EndReasonHandler::kEventCancelled;
      case 4:
        return EndReasonHandler::kEventCancelRequested;
      case 5:
        return EndReasonHandler::kEventAborted;
      default:
        return EndReasonHandler::kNone;
    }
  }
  if (eventKind >= kQueuedKindFirst && eventKind <= kQueuedKindLast) {
    if (endReason == 2) return EndReasonHandler::kPendingEventAccepted;
    if (endReason == 3) return EndReasonHandler::kPendingEventRefused;
  }
  return EndReasonHandler::kNone;
}

std::uint32_t StatusActorSerial(std::uint16_t statusId) {
  return statusId <= kStatusLowLimit ? kStatusSerialBase + statusId : kStatusSerialHighBase + statusId;
}

}  // namespace Application::Lua::Script::Client::Receiver
