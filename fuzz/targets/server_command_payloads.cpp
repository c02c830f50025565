// Server-command payloads of any size and kind: the first two bytes pick
// the routed-event type (little-endian, folded into 302-379), the rest is
// the payload, read by every reader of the script client's receivers.

#include <cstdint>
#include <span>
#include <vector>

#include "Application/Lua/Script/Client/Receiver/RoutedEventPayloads.h"
#include "Application/Lua/Script/Client/Receiver/ServerCommandRules.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace R = Application::Lua::Script::Client::Receiver;
  if (size < 2 || size > 1u << 16) return 0;
  const std::uint32_t type = 302 + (static_cast<std::uint32_t>(data[0] | (data[1] << 8)) % 78);
  // The payload lives in a buffer of exactly its size, so that a read past
  // it is caught.
  const std::vector<std::uint8_t> payload(data + 2, data + size);
  const std::span<const std::uint8_t> bytes(payload);
  R::IsReadableServerCommand(type, bytes);
  if (type >= R::kSendLogFirst && type <= R::kSendLogLast) R::ReadSendLog(type, bytes);
  R::ReadEventCondition(type, bytes);
  if (auto time = R::ReadTargetTime(bytes)) R::DecideTargetTime(time->seconds, time->milliseconds, 0);
  if (auto end = R::ReadEndClientOrder(bytes)) R::HandlerOfEndReason(end->endReason, end->eventKind);
  R::DebugCommandTokens(Yorb::Misc::Utf8String(reinterpret_cast<const char*>(payload.data()),
                                               static_cast<int>(payload.size())));
  return 0;
}
