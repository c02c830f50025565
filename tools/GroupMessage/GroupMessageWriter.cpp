#include "tools/GroupMessage/GroupMessageWriter.h"

#include <algorithm>

namespace Tools::GroupMessage {

namespace {

constexpr std::size_t kHeaderSize = 120;
constexpr std::size_t kRecordsOffset = 16;
constexpr std::size_t kNamedRecord = 48;
constexpr std::size_t kShortRecord = 12;

template <typename T>
void Put(Bytes& out, std::size_t at, T value) {
  if (out.size() < at + sizeof(T)) out.resize(at + sizeof(T));
  for (std::size_t i = 0; i < sizeof(T); ++i) out[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

void PutText(Bytes& out, std::size_t at, const std::string& text, std::size_t field) {
  if (out.size() < at + field) out.resize(at + field);
  std::copy_n(text.begin(), std::min(text.size(), field), out.begin() + static_cast<std::ptrdiff_t>(at));
}

void PutReference(Bytes& out, std::size_t at, const Reference& reference) {
  Put(out, at, reference.type);
  Put(out, at + 8, reference.firstPartner);
  Put(out, at + 16, reference.secondPartner);
  Put(out, at + 24, reference.group);
}

void PutKey(Bytes& out, std::uint32_t listKind, std::uint64_t listId) {
  Put(out, 0, listKind);
  Put(out, 8, listId);
}

std::size_t RecordSlots(std::size_t count) {
  std::size_t slots = 8;
  while (slots < count && slots < 64) slots *= 2;
  return slots;
}

std::uint16_t OpcodeFor(std::uint16_t first, std::size_t count) {
  std::uint16_t opcode = first;
  for (std::size_t slots = 8; slots < count && slots < 64; slots *= 2) ++opcode;
  return opcode;
}

}  // namespace

Bytes GroupHeader(const Header& header) {
  Bytes out(kHeaderSize, 0);
  PutKey(out, header.listKind, header.listId);
  PutReference(out, 16, header.reference);
  Put(out, 48, header.kind);
  Put(out, 56, header.property);
  Put(out, 64, header.nameId);
  PutText(out, 68, header.name, 31);
  for (std::size_t i = 0; i < 4; ++i) Put(out, 100 + 4 * i, header.keys[i]);
  Put(out, 116, header.memberCount);
  return out;
}

Bytes MemberListBegin(std::uint32_t listKind, std::uint64_t listId, std::int16_t count) {
  Bytes out(32, 0);
  PutKey(out, listKind, listId);
  Put(out, 24, static_cast<std::uint16_t>(count));
  return out;
}

Bytes MemberListEnd(std::uint32_t listKind, std::uint64_t listId) {
  Bytes out(16, 0);
  PutKey(out, listKind, listId);
  return out;
}

std::uint16_t NamedMembersOpcode(std::size_t count) {
  return OpcodeFor(383, count);
}

std::uint16_t ShortMembersOpcode(std::size_t count) {
  return OpcodeFor(387, count);
}

Bytes NamedMembers(std::uint32_t listKind, std::uint64_t listId, const std::vector<Member>& members,
                   int countByte) {
  const std::size_t slots = RecordSlots(members.size());
  Bytes out(kRecordsOffset + slots * kNamedRecord + (slots == 8 ? 8 : 0), 0);
  PutKey(out, listKind, listId);
  for (std::size_t i = 0; i < std::min(slots, members.size()); ++i) {
    const std::size_t at = kRecordsOffset + i * kNamedRecord;
    const Member& m = members[i];
    Put(out, at, m.index);
    Put(out, at + 4, m.nameId);
    Put(out, at + 8, m.value);
    out[at + 12] = m.extra;
    out[at + 13] = m.online;
    PutText(out, at + 14, m.name, 33);
  }
  if (slots == 8)
    out[400] = static_cast<std::uint8_t>(countByte >= 0 ? countByte : static_cast<int>(members.size()));
  return out;
}

Bytes ShortMembers(std::uint32_t listKind, std::uint64_t listId, const std::vector<Member>& members,
                   int countByte) {
  const std::size_t slots = RecordSlots(members.size());
  Bytes out(kRecordsOffset + slots * kShortRecord + (slots == 8 ? 8 : 0), 0);
  PutKey(out, listKind, listId);
  for (std::size_t i = 0; i < std::min(slots, members.size()); ++i) {
    const std::size_t at = kRecordsOffset + i * kShortRecord;
    Put(out, at, members[i].index);
    Put(out, at + 4, members[i].value);
    out[at + 8] = members[i].online;
  }
  if (slots == 8)
    out[112] = static_cast<std::uint8_t>(countByte >= 0 ? countByte : static_cast<int>(members.size()));
  return out;
}

Bytes GroupProperty(std::uint64_t group, std::uint64_t property, std::uint32_t nameId,
                    const std::string& name, bool terminate) {
  Bytes out(28, 0);
  Put(out, 0, group);
  Put(out, 16, property);
  Put(out, 24, nameId);
  out.insert(out.end(), name.begin(), name.end());
  if (terminate) out.push_back(0);
  return out;
}

Bytes MemberInformation(std::uint64_t group, std::uint32_t member, std::uint32_t nameId, std::uint32_t value,
                        std::uint8_t extra, const std::string& name, bool terminate) {
  Bytes out(22, 0);
  Put(out, 0, group);
  Put(out, 8, member);
  Put(out, 12, nameId);
  Put(out, 16, value);
  out[20] = extra;
  out.insert(out.end(), name.begin(), name.end());
  if (terminate) out.push_back(0);
  return out;
}

Bytes GroupBreakup(const Reference& reference) {
  Bytes out(32, 0);
  PutReference(out, 0, reference);
  return out;
}

Bytes WorkData(std::uint64_t group, const Bytes& stream, int lengthByte) {
  Bytes out(9, 0);
  Put(out, 0, group);
  const std::size_t length = std::min<std::size_t>(stream.size(), 255);
  out[8] = static_cast<std::uint8_t>(lengthByte >= 0 ? lengthByte : static_cast<int>(length));
  out.insert(out.end(), stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(length));
  return out;
}

Bytes RequestWire(const std::string& scope, const std::string& name, bool indices, std::uint16_t first,
                  std::uint16_t second) {
  Bytes out;
  if (indices) {
    out.push_back(0x09);
    Put(out, 1, first);
    Put(out, 3, second);
  }
  out.insert(out.end(), scope.begin(), scope.end());
  out.push_back('/');
  out.insert(out.end(), name.begin(), name.end());
  return out;
}

WorkStream& WorkStream::Value(std::uint32_t key, const Bytes& value) {
  const std::size_t size = std::min<std::size_t>(value.size(), 0x5F);
  bytes_.push_back(static_cast<std::uint8_t>(size));
  Put(bytes_, bytes_.size(), key);
  bytes_.insert(bytes_.end(), value.begin(), value.begin() + static_cast<std::ptrdiff_t>(size));
  return *this;
}

WorkStream& WorkStream::Notice(const std::string& scope, const std::string& name) {
  const Bytes wire = RequestWire(scope, name);
  bytes_.push_back(static_cast<std::uint8_t>(0x82 + wire.size()));
  bytes_.insert(bytes_.end(), wire.begin(), wire.end());
  return *this;
}

WorkStream& WorkStream::Notice(const std::string& scope, const std::string& name, std::uint16_t first,
                               std::uint16_t second) {
  const Bytes wire = RequestWire(scope, name, true, first, second);
  bytes_.push_back(static_cast<std::uint8_t>(0x82 + wire.size()));
  bytes_.insert(bytes_.end(), wire.begin(), wire.end());
  return *this;
}

WorkStream& WorkStream::Echo(const std::string& scope, const std::string& name) {
  const Bytes wire = RequestWire(scope, name);
  bytes_.push_back(static_cast<std::uint8_t>(0x60 + wire.size()));
  bytes_.insert(bytes_.end(), wire.begin(), wire.end());
  return *this;
}

WorkStream& WorkStream::Raw(const Bytes& bytes) {
  bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
  return *this;
}

}  // namespace Tools::GroupMessage
