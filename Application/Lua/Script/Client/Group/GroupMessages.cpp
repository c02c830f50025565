#include "Application/Lua/Script/Client/Group/GroupMessages.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace Application::Lua::Script::Client::Group {

namespace {

// Little-endian on the wire; one load on a little-endian host.
template <typename T>
T Read(std::span<const std::uint8_t> bytes, std::size_t at) {
  if constexpr (std::endian::native == std::endian::little) {
    T value;
    std::memcpy(&value, bytes.data() + at, sizeof(T));
    return value;
  } else {
    T value = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i)
      value = static_cast<T>(value | (static_cast<T>(bytes[at + i]) << (8 * i)));
    return value;
  }
}

// A received name into `out` (its buffer kept): id 0 is a final text. The
// text has at most `field` bytes from `at` and ends at a zero byte or the
// payload's end.
void ReadName(std::span<const std::uint8_t> bytes, std::size_t at, std::size_t field, std::int32_t nameId,
              std::uint8_t extra, DisplayNameRecord& out) {
  out.nameId = nameId == 0 ? DisplayNameRecord::kTextName : nameId;
  out.resolved = nameId == 0;
  out.attribute = extra;
  if (at >= bytes.size() || bytes[at] == 0) {
    out.name.Clear();
    return;
  }
  const std::size_t room = std::min(field, bytes.size() - at);
  const auto* begin = bytes.data() + at;
  const auto* end = std::find(begin, begin + room, std::uint8_t{0});
  out.name.AssignBytes(begin, static_cast<std::uint32_t>(end - begin));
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

// The number of records a member message carries: the first of each
// family by its count byte (0 to 8), the others by their size; nothing for
// a payload that does not fit.
std::optional<std::size_t> RecordCount(std::uint16_t opcode, std::uint16_t first, std::size_t countOffset,
                                       std::size_t recordSize, std::span<const std::uint8_t> payload) {
  if (opcode == first) {
    if (payload.size() < countOffset + 1) return std::nullopt;
    const auto byte = static_cast<std::int8_t>(payload[countOffset]);
    if (byte < 0 || byte > kMaxSmallCount) return std::nullopt;
    return static_cast<std::size_t>(byte);
  }
  const std::size_t count = FixedRecordCount(opcode);
  if (payload.size() < kRecordsOffset + count * recordSize) return std::nullopt;
  return count;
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
  ReadName(payload, 68, kHeaderNameField, static_cast<std::int32_t>(Read<std::uint32_t>(payload, 64)), 0,
           message.name);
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

std::size_t MemberRecordsView::At(std::size_t n) const {
  return kRecordsOffset + n * (named_ ? kNamedRecordSize : kShortRecordSize);
}

IndividualIndex MemberRecordsView::IndexAt(std::size_t n) const {
  return Read<std::uint32_t>(payload_, At(n));
}

std::uint32_t MemberRecordsView::ValueAt(std::size_t n) const {
  return Read<std::uint32_t>(payload_, At(n) + (named_ ? 8 : 4));
}

std::uint8_t MemberRecordsView::OnlineAt(std::size_t n) const {
  return payload_[At(n) + (named_ ? 13 : 8)] == 1 ? 1 : 0;
}

void MemberRecordsView::NameAt(std::size_t n, DisplayNameRecord& out) const {
  if (!named_) {
    out.nameId = DisplayNameRecord::kTextName;
    out.resolved = true;
    out.attribute = 0;
    out.name.Clear();
    return;
  }
  const std::size_t at = At(n);
  ReadName(payload_, at + 14, kRecordNameField,
           static_cast<std::int32_t>(Read<std::uint32_t>(payload_, at + 4)), payload_[at + 12], out);
}

MemberRecord MemberRecordsView::RecordAt(std::size_t n) const {
  MemberRecord record;
  record.index = IndexAt(n);
  record.value = ValueAt(n);
  record.online = OnlineAt(n);
  NameAt(n, record.name);
  return record;
}

std::optional<MemberRecordsView> ViewMemberRecords(std::uint16_t opcode,
                                                   std::span<const std::uint8_t> payload) {
  std::optional<std::size_t> records;
  if (IsNamed(opcode)) {
    records = RecordCount(opcode, kNamedMembers8, kNamedCountOffset, kNamedRecordSize, payload);
  } else if (IsShort(opcode)) {
    records = RecordCount(opcode, kShortMembers8, kShortCountOffset, kShortRecordSize, payload);
  }
  if (!records) return std::nullopt;
  return MemberRecordsView(Key(payload), payload, *records, IsNamed(opcode));
}

namespace {

std::optional<MemberRecordsMessage> ReadMembers(std::optional<MemberRecordsView> view) {
  if (!view) return std::nullopt;
  MemberRecordsMessage message;
  message.key = view->Key();
  message.records.reserve(view->Count());
  for (std::size_t i = 0; i < view->Count(); ++i) message.records.push_back(view->RecordAt(i));
  return message;
}

}  // namespace

std::optional<MemberRecordsMessage> ReadNamedMembers(std::uint16_t opcode,
                                                     std::span<const std::uint8_t> payload) {
  if (!IsNamed(opcode)) return std::nullopt;
  return ReadMembers(ViewMemberRecords(opcode, payload));
}

std::optional<MemberRecordsMessage> ReadShortMembers(std::uint16_t opcode,
                                                     std::span<const std::uint8_t> payload) {
  if (!IsShort(opcode)) return std::nullopt;
  return ReadMembers(ViewMemberRecords(opcode, payload));
}

std::optional<PropertyMessage> ReadProperty(std::span<const std::uint8_t> payload) {
  if (payload.size() < kPropertyNameOffset) return std::nullopt;
  PropertyMessage message;
  message.group = Read<std::uint64_t>(payload, 0);
  message.property = Read<std::uint64_t>(payload, 16);
  ReadName(payload, kPropertyNameOffset, payload.size(),
           static_cast<std::int32_t>(Read<std::uint32_t>(payload, 24)), 0, message.name);
  return message;
}

std::optional<MemberInfoMessage> ReadMemberInfo(std::span<const std::uint8_t> payload) {
  if (payload.size() < kMemberInfoNameOffset) return std::nullopt;
  MemberInfoMessage message;
  message.group = Read<std::uint64_t>(payload, 0);
  message.member = Read<std::uint32_t>(payload, 8);
  message.value = Read<std::uint32_t>(payload, 16);
  ReadName(payload, kMemberInfoNameOffset, payload.size(),
           static_cast<std::int32_t>(Read<std::uint32_t>(payload, 12)), payload[20], message.name);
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
