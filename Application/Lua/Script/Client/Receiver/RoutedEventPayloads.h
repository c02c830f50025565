#pragma once

// The payloads of the routed events that carry server commands to script
// actors (302 to 379), read into records. The payloads are outside input:
// every reader checks the payload's length against its layout and bounds
// every text by its field or by the payload's end; a payload shorter than its
// layout is dropped (std::nullopt) with one log line. Integers are
// little-endian; packed parameter blocks are copied as bytes.

#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "yorb/Misc/Utf8String.h"

namespace Application::Lua::Script::Client::Receiver {

using PayloadBytes = std::span<const std::uint8_t>;

// Routed-event types of the server commands.
enum RoutedEventType : std::uint32_t {
  kSetTalkEventCondition = 302,
  kKickClientOrderEvent = 303,
  kStartServerOrderEventFunction = 304,
  kEndClientOrderEvent = 305,
  kEventConditionRecord = 306,
  kUserData = 307,
  kSetEventStatus = 310,
  kSyncMemory = 311,
  kSetTargetTime = 312,
  kSetDisplayName = 317,
  kChangeActorExtraStat = 325,
  kSendLogFirst = 343,
  kSendLogLast = 362,
  kSetNoticeEventCondition = 363,
  kSetEmoteEventCondition = 364,
  kSetPushEventConditionWithCircle = 367,
  kSetPushEventConditionWithFan = 368,
  kSetPushEventConditionWithTriggerBox = 373,
  kChangeActorSubStatStatus = 375,
  kChangeActorSubStatStatusAlso = 377,
  kChangeShadowActorFlag = 379,
};

// The records that hold texts have a constructor of their own: the readers
// build them in place, and a record whose constructor the compiler writes
// would be zeroed whole (its string's inline buffer included) before its
// members are made.

inline constexpr std::size_t kTextFieldSize = 32;
inline constexpr std::size_t kEventBlockSize = 64;
inline constexpr std::size_t kUserDataBlockSize = 192;
inline constexpr std::size_t kShortLogBlockSize = 8;

// 302, 306, 363: priority, block kind, name.
struct EventConditionPayload {
  EventConditionPayload() {}
  Yorb::Misc::Utf8String name;
  std::uint8_t priority = 0;
  std::uint8_t blockKind = 0;
};

// 310.
struct EventStatusPayload {
  EventStatusPayload() {}
  Yorb::Misc::Utf8String name;
  std::uint8_t kind = 0;
  std::uint8_t status = 0;
};

// 310 as a view of the payload: the name's bytes stay in the payload, which
// must outlive the view. A zone sends event statuses by the thousand and the
// NPC only compares the name, so this form copies nothing.
struct EventStatusView {
  std::string_view name;
  std::uint8_t kind = 0;
  std::uint8_t status = 0;
};

// 364.
struct EmoteConditionPayload {
  EmoteConditionPayload() {}
  Yorb::Misc::Utf8String name;
  std::uint8_t priority = 0;
  std::uint8_t blockKind = 0;
  std::uint16_t emoteNumber = 0;
};

// The flags byte of the push payloads: bits 0-1, bit 2, bit 3 and bit 4
// (fire when leaving).
struct PushFlags {
  std::uint8_t lowBits = 0;
  std::uint8_t bit2 = 0;
  std::uint8_t bit3 = 0;
  std::uint8_t fireOnLeave = 0;
  static PushFlags FromByte(std::uint8_t byte);
};

// 367 (floats A and B) and 368 (A, B, C, D).
struct PushAreaPayload {
  PushAreaPayload() {}
  Yorb::Misc::Utf8String name;
  std::uint8_t priority = 0;
  std::uint8_t blockKind = 0;
  std::uint32_t spare = 0;
  PushFlags flags;
  float a = 0.0f;
  float b = 0.0f;
  float c = 0.0f;
  float d = 0.0f;
};

// 373.
struct PushTriggerBoxPayload {
  PushTriggerBoxPayload() {}
  Yorb::Misc::Utf8String name;
  std::uint8_t priority = 0;
  std::uint8_t blockKind = 0;
  std::uint32_t spare = 0;
  float floatSpare = 0.0f;
  PushFlags flags;
  std::uint32_t mapObjectId = 0;
  std::uint16_t mapObjectSubId = 0;
  std::uint32_t triggerKey = 0;
};

// 303.
struct KickClientOrderPayload {
  KickClientOrderPayload() {}
  std::uint32_t owner = 0;
  std::uint32_t second = 0;
  std::uint8_t eventKind = 0;
  Yorb::Misc::Utf8String eventName;
  std::array<std::uint8_t, kEventBlockSize> block{};
};

// 304.
struct StartServerOrderPayload {
  StartServerOrderPayload() {}
  std::uint32_t player = 0;
  std::uint32_t target = 0;
  std::uint8_t eventKind = 0;
  Yorb::Misc::Utf8String eventName;
  Yorb::Misc::Utf8String functionName;
  std::array<std::uint8_t, kEventBlockSize> block{};
};

// 305.
struct EndClientOrderPayload {
  EndClientOrderPayload() {}
  std::uint32_t owner = 0;
  std::uint8_t endReason = 0;
  std::uint8_t eventKind = 0;
  Yorb::Misc::Utf8String eventName;
};

// 312: seconds, milliseconds and a packed pair (low 16 bits the first value,
// high 16 bits the signed second value).
struct TargetTimePayload {
  std::uint32_t seconds = 0;
  std::uint32_t milliseconds = 0;
  std::uint32_t packed = 0;
  std::uint16_t FirstValue() const { return static_cast<std::uint16_t>(packed & 0xFFFFu); }
  std::int16_t SecondValue() const { return static_cast<std::int16_t>(packed >> 16); }
};

// 317: the name id, the 32-byte text field (a text filling all 32 bytes
// keeps them all) and the attribute.
struct DisplayNamePayload {
  DisplayNamePayload() {}
  std::int32_t nameId = 0;
  Yorb::Misc::Utf8String text;
  std::uint8_t attribute = 0;
  // False for the payload that names nothing (id 0 or -1, attribute 0, no
  // text): such a payload changes nothing.
  bool CarriesName() const;
};

// 343 to 362.
struct SendLogPayload {
  SendLogPayload() {}
  enum class Source : std::uint8_t { kNone, kIndividualIndex, kNameId, kText };
  Source source = Source::kNone;
  std::uint32_t sourceValue = 0;  // index or name id
  Yorb::Misc::Utf8String sourceText;
  std::uint32_t textOwner = 0;
  std::uint16_t row = 0;
  std::uint8_t category = 0;
  std::vector<std::uint8_t> block;  // packed parameters, possibly empty
};

// The readers. Each answers std::nullopt (and logs once) for a payload that
// is shorter than its layout.
std::optional<EventConditionPayload> ReadEventCondition(std::uint32_t type, PayloadBytes payload);
std::optional<EventStatusPayload> ReadEventStatus(PayloadBytes payload);
// The same as a view of the payload (ViewEventStatus, below).
std::optional<EmoteConditionPayload> ReadEmoteCondition(PayloadBytes payload);
std::optional<PushAreaPayload> ReadPushCircle(PayloadBytes payload);
std::optional<PushAreaPayload> ReadPushFan(PayloadBytes payload);
std::optional<PushTriggerBoxPayload> ReadPushTriggerBox(PayloadBytes payload);
std::optional<KickClientOrderPayload> ReadKickClientOrder(PayloadBytes payload);
std::optional<StartServerOrderPayload> ReadStartServerOrder(PayloadBytes payload);
std::optional<EndClientOrderPayload> ReadEndClientOrder(PayloadBytes payload);
// The first 192 bytes.
std::optional<std::vector<std::uint8_t>> ReadUserData(PayloadBytes payload);
// The n bytes after the length byte n.
std::optional<std::vector<std::uint8_t>> ReadSyncMemory(PayloadBytes payload);
std::optional<TargetTimePayload> ReadTargetTime(PayloadBytes payload);
std::optional<DisplayNamePayload> ReadDisplayName(PayloadBytes payload);
// The routed-event type selects the layout; a type outside 343-362 is
// dropped too. The short blocks (344, 349, 354, 359) take at most 8 bytes
// whatever their length byte says.
std::optional<SendLogPayload> ReadSendLog(std::uint32_t type, PayloadBytes payload);

// Any routed event of the server-command range: true when its payload has
// a reader here and passes it (used by the fuzz target and the writer's
// round-trip tests).
bool IsReadableServerCommand(std::uint32_t type, PayloadBytes payload);

// The one log line of a payload shorter than its layout.
void ReportShortPayload(std::uint32_t type, std::size_t size, std::size_t need);

// The length of the text that starts at `text`: up to its first zero, or
// all `room` bytes where none is.
inline std::size_t TerminatedLength(const std::uint8_t* text, std::size_t room) {
  const void* zero = room != 0 ? std::memchr(text, 0, room) : nullptr;
  return zero != nullptr ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(zero) - text) : room;
}

inline constexpr std::size_t kEventStatusKindAt = 4;
inline constexpr std::size_t kEventStatusNameAt = 5;

// The event status as a view of the payload; std::nullopt where
// ReadEventStatus answers it. Inline: it is a length check and a `memchr`,
// and a call with its record returned through memory had cost about as much
// again.
inline std::optional<EventStatusView> ViewEventStatus(PayloadBytes payload) {
  if (payload.size() < kEventStatusNameAt) {
    ReportShortPayload(kSetEventStatus, payload.size(), kEventStatusNameAt);
    return std::nullopt;
  }
  // The name runs to the next zero or to the payload's end.
  const std::uint8_t* name = payload.data() + kEventStatusNameAt;
  const std::size_t length = TerminatedLength(name, payload.size() - kEventStatusNameAt);
  return EventStatusView{std::string_view(reinterpret_cast<const char*>(name), length),
                         payload[kEventStatusKindAt], payload[0]};
}

}  // namespace Application::Lua::Script::Client::Receiver
