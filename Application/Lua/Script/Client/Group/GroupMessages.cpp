#include "Application/Lua/Script/Client/Group/GroupMessages.h"

#include <algorithm>
#include <cstring>

namespace Application::Lua::Script::Client::Group {

namespace {

template <typename T>
T Read(std::span<const std::uint8_t> bytes, std::size_t at) {
  T value = 0;
  for (std::size_t i = 0; i < sizeof(T); ++i) {
    value = static_cast<T>(value | (static_cast<T>(bytes[at + i]) << (8 * i)));
  }
  return value;
}

// A text of at most `field` bytes from `at`, ending at a zero byte or the
// payload's end.
Yorb::Misc::Utf8String Text(std::span<const std::uint8_t> bytes, std::size_t at, std::size_t field) {
  if (at >= bytes.size()) return {};
  const std::size_t room = std::min(field, bytes.size() - at);
  const auto* begin = bytes.data() + at;
  const auto* end = std::find(begin, begin + room, std::uint8_t{0});
  return Yorb::Misc::Utf8String(reinterpret_cast<const char*>(begin), static_cast<int>(end - begin));
}

ListKey Key(std::span<const std::uint8_t> bytes) {
  return ListKey{static_cast<std::int32_t>(Read<std::uint32_t>(bytes, 0)), Read<std::uint64_t>(bytes, 8)};
}

GroupReference Reference(std::span<const std::uint8_t> bytes, std::size_t at) {
  GroupReference reference;
  reference.type = Read<std::uint32_t>(bytes, at);
  reference.firstPartner = Read<std::uint64_t>(bytes, at + 8);
  reference.secondPartner = Read<std::uint64_t>(bytes, at + 16);
  reference.group = Read<std::uint64_t>(bytes, at + 24);
  return reference;
}

bool IsNamed(std::uint16_t opcode) {
  return opcode >= kNamedMembers8 && opcode <= kNamedMembers64;
}

bool IsShort(std::uint16_t opcode) {
  return opcode >= kShortMembers8 && opcode <= kShortMembers64;
}

}  // namespace

std::size_t FixedRecordCount(std::uint16_t opcode) {
  const int step = IsNamed(opcode) ? opcode - kNamedMembers8 : opcode - kShortMembers8;
  return std::size_t{8} << step;
}

std::optional<GroupHeaderMessage> ReadGroupHeader(std::span<const std::uint8_t> payload) {
  if (payload.size() < kGroupHeaderSize) return std::nullopt;
  GroupHeaderMessage message;
  message.key = Key(payload);
  message.reference = Reference(payload, 16);
  message.kind = Read<std::uint32_t>(payload, 48);
  message.property = Read<std::uint64_t>(payload, 56);
  message.name = ReceivedName(static_cast<std::int32_t>(Read<std::uint32_t>(payload, 64)),
                              Text(payload, 68, kHeaderNameField), 0);
  for (std::size_t i = 0; i < 4; ++i) message.keys[i] = Read<std::uint32_t>(payload, 100 + 4 * i);
  message.memberCount = Read<std::uint16_t>(payload, 116);
  return message;
}

std::optional<std::pair<ListKey, std::int16_t>> ReadListBegin(std::span<const std::uint8_t> payload) {
  if (payload.size() < kListBeginSize) return std::nullopt;
  return std::make_pair(Key(payload), static_cast<std::int16_t>(Read<std::uint16_t>(payload, 24)));
}

std::optional<ListKey> ReadListEnd(std::span<const std::uint8_t> payload) {
  if (payload.size() < kListEndSize) return std::nullopt;
  return Key(payload);
}

std::optional<MemberRecordsMessage> ReadNamedMembers(std::uint16_t opcode,
                                                     std::span<const std::uint8_t> payload) {
  if (!IsNamed(opcode)) return std::nullopt;
  std::size_t count = FixedRecordCount(opcode);
  const std::size_t records = kRecordsOffset + count * kNamedRecordSize;
  if (opcode == kNamedMembers8) {
    if (payload.size() < kNamedCountOffset + 1) return std::nullopt;
    const auto byte = static_cast<std::int8_t>(payload[kNamedCountOffset]);
    if (byte < 0 || byte > kMaxSmallCount) return std::nullopt;
    count = static_cast<std::size_t>(byte);
  } else if (payload.size() < records) {
    return std::nullopt;
  }
  MemberRecordsMessage message;
  message.key = Key(payload);
  message.records.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t at = kRecordsOffset + i * kNamedRecordSize;
    MemberRecord record;
    record.index = Read<std::uint32_t>(payload, at);
    record.value = Read<std::uint32_t>(payload, at + 8);
    record.online = payload[at + 13] == 1 ? 1 : 0;
    record.name = ReceivedName(static_cast<std::int32_t>(Read<std::uint32_t>(payload, at + 4)),
                               Text(payload, at + 14, kRecordNameField), payload[at + 12]);
    message.records.push_back(std::move(record));
  }
  return message;
}

std::optional<MemberRecordsMessage> ReadShortMembers(std::uint16_t opcode,
                                                     std::span<const std::uint8_t> payload) {
  if (!IsShort(opcode)) return std::nullopt;
  std::size_t count = FixedRecordCount(opcode);
  const std::size_t records = kRecordsOffset + count * kShortRecordSize;
  if (opcode == kShortMembers8) {
    if (payload.size() < kShortCountOffset + 1) return std::nullopt;
    const auto byte = static_cast<std::int8_t>(payload[kShortCountOffset]);
    if (byte < 0 || byte > kMaxSmallCount) return std::nullopt;
    count = static_cast<std::size_t>(byte);
  } else if (payload.size() < records) {
    return std::nullopt;
  }
  MemberRecordsMessage message;
  message.key = Key(payload);
  message.records.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t at = kRecordsOffset + i * kShortRecordSize;
    MemberRecord record;
    record.index = Read<std::uint32_t>(payload, at);
    record.value = Read<std::uint32_t>(payload, at + 4);
    record.online = payload[at + 8] == 1 ? 1 : 0;
    message.records.push_back(std::move(record));
  }
  return message;
}

std::optional<PropertyMessage> ReadProperty(std::span<const std::uint8_t> payload) {
  if (payload.size() < kPropertyNameOffset) return std::nullopt;
  PropertyMessage message;
  message.group = Read<std::uint64_t>(payload, 0);
  message.property = Read<std::uint64_t>(payload, 16);
  message.name = ReceivedName(static_cast<std::int32_t>(Read<std::uint32_t>(payload, 24)),
                              Text(payload, kPropertyNameOffset, payload.size()), 0);
  return message;
}

std::optional<MemberInfoMessage> ReadMemberInfo(std::span<const std::uint8_t> payload) {
  if (payload.size() < kMemberInfoNameOffset) return std::nullopt;
  MemberInfoMessage message;
  message.group = Read<std::uint64_t>(payload, 0);
  message.member = Read<std::uint32_t>(payload, 8);
  message.value = Read<std::uint32_t>(payload, 16);
  message.name = ReceivedName(static_cast<std::int32_t>(Read<std::uint32_t>(payload, 12)),
                              Text(payload, kMemberInfoNameOffset, payload.size()), payload[20]);
  return message;
}

std::optional<GroupReference> ReadBreakup(std::span<const std::uint8_t> payload) {
  if (payload.size() < kReferenceSize) return std::nullopt;
  return Reference(payload, 0);
}

std::optional<WorkDataMessage> ReadWorkData(std::span<const std::uint8_t> payload) {
  if (payload.size() < kWorkDataOffset) return std::nullopt;
  WorkDataMessage message;
  message.group = Read<std::uint64_t>(payload, 0);
  const std::size_t length = std::min<std::size_t>(payload[8], payload.size() - kWorkDataOffset);
  message.data = payload.subspan(kWorkDataOffset, length);
  return message;
}

}  // namespace Application::Lua::Script::Client::Group
