#include "Application/Lua/Script/Client/Receiver/RoutedEventPayloads.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>

namespace Application::Lua::Script::Client::Receiver {
namespace {

// Reads little-endian values and texts at offsets the caller has checked
// against the payload's length.
class PayloadReader {
 public:
  explicit PayloadReader(PayloadBytes payload) : bytes_(payload) {}

  std::uint8_t U8(std::size_t at) const { return bytes_[at]; }
  std::uint16_t U16(std::size_t at) const {
    return static_cast<std::uint16_t>(bytes_[at] | (bytes_[at + 1] << 8));
  }
  std::uint32_t U32(std::size_t at) const {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) value |= static_cast<std::uint32_t>(bytes_[at + i]) << (8 * i);
    return value;
  }
  float F32(std::size_t at) const { return std::bit_cast<float>(U32(at)); }

  // The text from the offset to its terminator, bounded by `limit` bytes and
  // by the payload's end (a name without terminator ends with the payload),
  // written into the record's own string so that it is built once.
  void Text(Yorb::Misc::Utf8String& into, std::size_t at, std::size_t limit) const {
    if (at >= bytes_.size()) {
      into.Clear();
      return;
    }
    const std::size_t room = std::min(limit, bytes_.size() - at);
    const auto* start = bytes_.data() + at;
    into.AssignBytes(start, static_cast<std::uint32_t>(TerminatedLength(start, room)));
  }
  // A name that runs to the next zero or the payload's end.
  void Name(Yorb::Misc::Utf8String& into, std::size_t at) const { Text(into, at, bytes_.size()); }

  template <std::size_t N>
  std::array<std::uint8_t, N> Block(std::size_t at) const {
    std::array<std::uint8_t, N> out{};
    std::memcpy(out.data(), bytes_.data() + at, N);
    return out;
  }
  std::vector<std::uint8_t> Bytes(std::size_t at, std::size_t count) const {
    return {bytes_.begin() + static_cast<std::ptrdiff_t>(at),
            bytes_.begin() + static_cast<std::ptrdiff_t>(at + count)};
  }

 private:
  PayloadBytes bytes_;
};

// One log line for every dropped payload: a server that sends short
// payloads is a fault worth seeing, but not worth stopping the client.
bool LongEnough(std::uint32_t type, PayloadBytes payload, std::size_t need) {
  if (payload.size() >= need) return true;
  ReportShortPayload(type, payload.size(), need);
  return false;
}

// Offsets of the layouts.
constexpr std::size_t kConditionName = 2;
constexpr std::size_t kEmoteNumber = 2;
constexpr std::size_t kEmoteName = 4;
constexpr std::size_t kCircleFlags = 16;
constexpr std::size_t kCircleName = 19;
constexpr std::size_t kFanFlags = 24;
constexpr std::size_t kFanName = 27;
constexpr std::size_t kBoxFlags = 20;
constexpr std::size_t kBoxName = 23;
constexpr std::size_t kBoxKey = 56;
constexpr std::size_t kOrderName = 9;
constexpr std::size_t kKickBlock = 41;
constexpr std::size_t kStartFunction = 41;
constexpr std::size_t kStartBlock = 73;
constexpr std::size_t kDisplayAttribute = 36;
constexpr std::size_t kTargetTimeSize = 12;

// The three bytes (flags, priority, block kind) before a push payload's name.
template <typename Record>
void ReadPushHeader(const PayloadReader& in, std::size_t flagsAt, Record& out) {
  out.flags = PushFlags::FromByte(in.U8(flagsAt));
  out.priority = in.U8(flagsAt + 1);
  out.blockKind = in.U8(flagsAt + 2);
}

// Where a send-log type's parameter block lies.
struct LogLayout {
  SendLogPayload::Source source;
  std::size_t ownerAt;
  std::size_t rowAt;
  std::size_t categoryAt;
  std::size_t blockAt;
  std::size_t headerEnd;  // the end of the fields before any block
};

LogLayout LayoutOfLogFamily(std::uint32_t family) {
  switch (family) {
    case 0:
      return {SendLogPayload::Source::kIndividualIndex, 4, 8, 10, 12, 11};
    case 1:
      return {SendLogPayload::Source::kText, 0, 4, 6, 40, 40};
    case 2:
      return {SendLogPayload::Source::kNameId, 4, 8, 10, 12, 11};
    default:
      return {SendLogPayload::Source::kNone, 0, 4, 6, 8, 7};
  }
}

}  // namespace

void ReportShortPayload(std::uint32_t type, std::size_t size, std::size_t need) {
  std::fprintf(stderr, "script client: routed event %u dropped: %zu payload bytes, its layout needs %zu\n",
               type, size, need);
}

PushFlags PushFlags::FromByte(std::uint8_t byte) {
  PushFlags flags;
  flags.lowBits = byte & 0x03u;
  flags.bit2 = (byte >> 2) & 1u;
  flags.bit3 = (byte >> 3) & 1u;
  flags.fireOnLeave = (byte >> 4) & 1u;
  return flags;
}

bool DisplayNamePayload::CarriesName() const {
  return (nameId != 0 && nameId != -1) || attribute != 0 || !text.IsEmpty();
}

std::optional<EventConditionPayload> ReadEventCondition(std::uint32_t type, PayloadBytes payload) {
  std::optional<EventConditionPayload> result;
  if (!LongEnough(type, payload, kConditionName)) return result;
  const PayloadReader in(payload);
  EventConditionPayload& out = result.emplace();
  in.Name(out.name, kConditionName);
  out.priority = in.U8(0);
  out.blockKind = in.U8(1);
  return result;
}

std::optional<EventStatusPayload> ReadEventStatus(PayloadBytes payload) {
  std::optional<EventStatusPayload> result;
  const std::optional<EventStatusView> view = ViewEventStatus(payload);
  if (!view) return result;
  EventStatusPayload& out = result.emplace();
  out.name.AssignBytes(view->name.data(), static_cast<std::uint32_t>(view->name.size()));
  out.kind = view->kind;
  out.status = view->status;
  return result;
}

std::optional<EmoteConditionPayload> ReadEmoteCondition(PayloadBytes payload) {
  std::optional<EmoteConditionPayload> result;
  if (!LongEnough(kSetEmoteEventCondition, payload, kEmoteName)) return result;
  const PayloadReader in(payload);
  EmoteConditionPayload& out = result.emplace();
  in.Name(out.name, kEmoteName);
  out.priority = in.U8(0);
  out.blockKind = in.U8(1);
  out.emoteNumber = in.U16(kEmoteNumber);
  return result;
}

std::optional<PushAreaPayload> ReadPushCircle(PayloadBytes payload) {
  std::optional<PushAreaPayload> result;
  if (!LongEnough(kSetPushEventConditionWithCircle, payload, kCircleName)) return result;
  const PayloadReader in(payload);
  PushAreaPayload& out = result.emplace();
  out.a = in.F32(0);
  out.spare = in.U32(4);
  out.b = in.F32(8);
  ReadPushHeader(in, kCircleFlags, out);
  in.Name(out.name, kCircleName);
  return result;
}

std::optional<PushAreaPayload> ReadPushFan(PayloadBytes payload) {
  std::optional<PushAreaPayload> result;
  if (!LongEnough(kSetPushEventConditionWithFan, payload, kFanName)) return result;
  const PayloadReader in(payload);
  PushAreaPayload& out = result.emplace();
  out.a = in.F32(0);
  out.c = in.F32(4);
  out.d = in.F32(8);
  out.spare = in.U32(12);
  out.b = in.F32(16);
  ReadPushHeader(in, kFanFlags, out);
  in.Name(out.name, kFanName);
  return result;
}

std::optional<PushTriggerBoxPayload> ReadPushTriggerBox(PayloadBytes payload) {
  std::optional<PushTriggerBoxPayload> result;
  if (!LongEnough(kSetPushEventConditionWithTriggerBox, payload, kBoxKey + 4)) return result;
  const PayloadReader in(payload);
  PushTriggerBoxPayload& out = result.emplace();
  out.mapObjectId = in.U32(0);
  out.mapObjectSubId = in.U16(4);
  out.spare = in.U32(8);
  out.floatSpare = in.F32(12);
  ReadPushHeader(in, kBoxFlags, out);
  // The name's room ends where the trigger key starts.
  in.Text(out.name, kBoxName, kBoxKey - kBoxName);
  out.triggerKey = in.U32(kBoxKey);
  return result;
}

std::optional<KickClientOrderPayload> ReadKickClientOrder(PayloadBytes payload) {
  std::optional<KickClientOrderPayload> result;
  if (!LongEnough(kKickClientOrderEvent, payload, kKickBlock + kEventBlockSize)) return result;
  const PayloadReader in(payload);
  KickClientOrderPayload& out = result.emplace();
  out.owner = in.U32(0);
  out.second = in.U32(4);
  out.eventKind = in.U8(8);
  in.Text(out.eventName, kOrderName, kTextFieldSize);
  out.block = in.Block<kEventBlockSize>(kKickBlock);
  return result;
}

std::optional<StartServerOrderPayload> ReadStartServerOrder(PayloadBytes payload) {
  std::optional<StartServerOrderPayload> result;
  if (!LongEnough(kStartServerOrderEventFunction, payload, kStartBlock + kEventBlockSize)) return result;
  const PayloadReader in(payload);
  StartServerOrderPayload& out = result.emplace();
  out.player = in.U32(0);
  out.target = in.U32(4);
  out.eventKind = in.U8(8);
  in.Text(out.eventName, kOrderName, kTextFieldSize);
  in.Text(out.functionName, kStartFunction, kTextFieldSize);
  out.block = in.Block<kEventBlockSize>(kStartBlock);
  return result;
}

std::optional<EndClientOrderPayload> ReadEndClientOrder(PayloadBytes payload) {
  std::optional<EndClientOrderPayload> result;
  if (!LongEnough(kEndClientOrderEvent, payload, kOrderName)) return result;
  const PayloadReader in(payload);
  EndClientOrderPayload& out = result.emplace();
  out.owner = in.U32(0);
  out.endReason = in.U8(4);
  out.eventKind = in.U8(8);
  in.Name(out.eventName, kOrderName);
  return result;
}

std::optional<std::vector<std::uint8_t>> ReadUserData(PayloadBytes payload) {
  if (!LongEnough(kUserData, payload, kUserDataBlockSize)) return std::nullopt;
  return PayloadReader(payload).Bytes(0, kUserDataBlockSize);
}

std::optional<std::vector<std::uint8_t>> ReadSyncMemory(PayloadBytes payload) {
  if (!LongEnough(kSyncMemory, payload, 1)) return std::nullopt;
  const std::size_t count = payload[0];
  if (!LongEnough(kSyncMemory, payload, 1 + count)) return std::nullopt;
  return PayloadReader(payload).Bytes(1, count);
}

std::optional<TargetTimePayload> ReadTargetTime(PayloadBytes payload) {
  if (!LongEnough(kSetTargetTime, payload, kTargetTimeSize)) return std::nullopt;
  const PayloadReader in(payload);
  return TargetTimePayload{in.U32(0), in.U32(4), in.U32(8)};
}

std::optional<DisplayNamePayload> ReadDisplayName(PayloadBytes payload) {
  std::optional<DisplayNamePayload> result;
  if (!LongEnough(kSetDisplayName, payload, kDisplayAttribute + 1)) return result;
  const PayloadReader in(payload);
  DisplayNamePayload& out = result.emplace();
  out.nameId = static_cast<std::int32_t>(in.U32(0));
  in.Text(out.text, 4, kTextFieldSize);
  out.attribute = in.U8(kDisplayAttribute);
  return result;
}

std::optional<SendLogPayload> ReadSendLog(std::uint32_t type, PayloadBytes payload) {
  std::optional<SendLogPayload> result;
  if (type < kSendLogFirst || type > kSendLogLast) {
    std::fprintf(stderr, "script client: routed event %u is no send-log event; dropped\n", type);
    return result;
  }
  const std::uint32_t family = (type - kSendLogFirst) / 5;
  const std::uint32_t variant = (type - kSendLogFirst) % 5;
  const LogLayout layout = LayoutOfLogFamily(family);
  // Variant 0 has no block, 1 up to 8 bytes and a length byte after them,
  // 2-4 blocks of 16, 32 and 64 bytes.
  static constexpr std::size_t kBlockSizes[] = {0, kShortLogBlockSize + 1, 16, 32, 64};
  const std::size_t fixed = variant == 0 ? layout.headerEnd : layout.blockAt;
  if (!LongEnough(type, payload, fixed + kBlockSizes[variant])) return result;
  const PayloadReader in(payload);
  SendLogPayload& out = result.emplace();
  out.source = layout.source;
  out.textOwner = in.U32(layout.ownerAt);
  out.row = in.U16(layout.rowAt);
  out.category = in.U8(layout.categoryAt);
  switch (layout.source) {
    case SendLogPayload::Source::kIndividualIndex:
    case SendLogPayload::Source::kNameId:
      out.sourceValue = in.U32(0);
      break;
    case SendLogPayload::Source::kText:
      in.Text(out.sourceText, 8, kTextFieldSize);
      break;
    case SendLogPayload::Source::kNone:
      break;
  }
  if (variant == 1) {
    // The length byte says how many of the 8 bytes count; more than 8 is
    // clamped to the field.
    const std::size_t count =
        std::min<std::size_t>(in.U8(layout.blockAt + kShortLogBlockSize), kShortLogBlockSize);
    out.block = in.Bytes(layout.blockAt, count);
  } else if (variant > 1) {
    out.block = in.Bytes(layout.blockAt, kBlockSizes[variant]);
  }
  return result;
}

bool IsReadableServerCommand(std::uint32_t type, PayloadBytes payload) {
  switch (type) {
    case kSetTalkEventCondition:
    case kEventConditionRecord:
    case kSetNoticeEventCondition:
      return ReadEventCondition(type, payload).has_value();
    case kSetEventStatus:
      return ViewEventStatus(payload).has_value();
    case kSetEmoteEventCondition:
      return ReadEmoteCondition(payload).has_value();
    case kSetPushEventConditionWithCircle:
      return ReadPushCircle(payload).has_value();
    case kSetPushEventConditionWithFan:
      return ReadPushFan(payload).has_value();
    case kSetPushEventConditionWithTriggerBox:
      return ReadPushTriggerBox(payload).has_value();
    case kKickClientOrderEvent:
      return ReadKickClientOrder(payload).has_value();
    case kStartServerOrderEventFunction:
      return ReadStartServerOrder(payload).has_value();
    case kEndClientOrderEvent:
      return ReadEndClientOrder(payload).has_value();
    case kUserData:
      return ReadUserData(payload).has_value();
    case kSyncMemory:
      return ReadSyncMemory(payload).has_value();
    case kSetTargetTime:
      return ReadTargetTime(payload).has_value();
    case kSetDisplayName:
      return ReadDisplayName(payload).has_value();
    default:
      if (type >= kSendLogFirst && type <= kSendLogLast) return ReadSendLog(type, payload).has_value();
      return false;
  }
}

}  // namespace Application::Lua::Script::Client::Receiver
