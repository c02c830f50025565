#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "Application/Lua/Script/Client/Group/GroupTypes.h"

namespace Application::Lua::Script::Client::Group {

// Zone opcodes of the group messages.
enum GroupOpcode : std::uint16_t {
  kGroupBreakup = 323,
  kGroupWorkData = 378,
  kGroupHeader = 380,
  kMemberListBegin = 381,
  kMemberListEnd = 382,
  kNamedMembers8 = 383,
  kNamedMembers64 = 386,
  kShortMembers8 = 387,
  kShortMembers64 = 390,
  kGroupProperty = 391,
  kMemberInformation = 395,
};

inline constexpr std::size_t kGroupHeaderSize = 120;
inline constexpr std::size_t kListBeginSize = 26;
inline constexpr std::size_t kListEndSize = 16;
inline constexpr std::size_t kReferenceSize = 32;
inline constexpr std::size_t kRecordsOffset = 16;
inline constexpr std::size_t kNamedRecordSize = 48;
inline constexpr std::size_t kShortRecordSize = 12;
inline constexpr std::size_t kNamedCountOffset = 400;
inline constexpr std::size_t kShortCountOffset = 112;
inline constexpr std::size_t kHeaderNameField = 32;
inline constexpr std::size_t kRecordNameField = 34;
inline constexpr std::size_t kPropertyNameOffset = 28;
inline constexpr std::size_t kMemberInfoNameOffset = 22;
inline constexpr std::size_t kWorkDataOffset = 9;
inline constexpr std::uint8_t kMaxSmallCount = 8;

// List kind, then list id.
struct ListKey {
  std::int32_t kind = 0;
  std::uint64_t id = 0;
  auto operator<=>(const ListKey&) const = default;
};

struct GroupReference {
  std::uint32_t type = 0;
  std::uint64_t firstPartner = 0;
  std::uint64_t secondPartner = 0;
  GroupId group = 0;
  bool IsJoin() const {
    return type == 0 || firstPartner == group || (firstPartner == 0 && secondPartner == 0);
  }
  GroupId Partner() const { return IsJoin() ? secondPartner : firstPartner; }
};

struct GroupHeaderMessage {
  ListKey key;
  GroupReference reference;
  std::uint32_t kind = 0;
  std::uint64_t property = 0;
  DisplayNameRecord name;
  std::array<std::uint32_t, 4> keys{};
  std::uint16_t memberCount = 0;
};

struct MemberRecord {
  IndividualIndex index = 0;
  DisplayNameRecord name;
  std::uint32_t value = 0;
  std::uint8_t online = 0;
};

struct MemberRecordsMessage {
  ListKey key;
  std::vector<MemberRecord> records;
};

// The member records of one 383-390 message, checked once and read in place
// record by record (no copies of the records or their names).
class MemberRecordsView {
 public:
  MemberRecordsView(ListKey key, std::span<const std::uint8_t> payload, std::size_t count, bool named)
      : key_(key), payload_(payload), count_(count), named_(named) {}

  const ListKey& Key() const { return key_; }
  std::size_t Count() const { return count_; }
  bool IsNamed() const { return named_; }
  IndividualIndex IndexAt(std::size_t n) const;
  std::uint32_t ValueAt(std::size_t n) const;
  std::uint8_t OnlineAt(std::size_t n) const;
  // The record's name into `out` (its buffer kept): short records carry the
  // empty text name.
  void NameAt(std::size_t n, DisplayNameRecord& out) const;
  MemberRecord RecordAt(std::size_t n) const;

 private:
  std::size_t At(std::size_t n) const;

  ListKey key_;
  std::span<const std::uint8_t> payload_;
  std::size_t count_;
  bool named_;
};

// A member record's name, read from its message only when a member slot
// keeps it (most members are present and keep none), or a name already read.
class MemberName {
 public:
  // Read into `room` on first use.
  MemberName(const MemberRecordsView& records, std::size_t n, DisplayNameRecord& room)
      : records_(&records), n_(n), room_(&room), name_(&room) {}
  explicit MemberName(const DisplayNameRecord& name) : name_(&name) {}

  const DisplayNameRecord& Get() const {
    if (records_ != nullptr) {
      records_->NameAt(n_, *room_);
      records_ = nullptr;
    }
    return *name_;
  }

 private:
  mutable const MemberRecordsView* records_ = nullptr;
  std::size_t n_ = 0;
  DisplayNameRecord* room_ = nullptr;
  const DisplayNameRecord* name_;
};

struct PropertyMessage {
  GroupId group = 0;
  std::uint64_t property = 0;
  DisplayNameRecord name;
};

struct MemberInfoMessage {
  GroupId group = 0;
  IndividualIndex member = 0;
  std::uint32_t value = 0;
  DisplayNameRecord name;
};

struct WorkDataMessage {
  GroupId group = 0;
  std::span<const std::uint8_t> data;
};

// Each reader checks the payload against its layout and answers nothing for
// one that does not fit (too short, a count outside 0 to 8); texts end at
// their field's or the payload's end.
std::optional<GroupHeaderMessage> ReadGroupHeader(std::span<const std::uint8_t> payload);
std::optional<std::pair<ListKey, std::int16_t>> ReadListBegin(std::span<const std::uint8_t> payload);
std::optional<ListKey> ReadListEnd(std::span<const std::uint8_t> payload);
// 383-390 read in place; nothing for another opcode or a payload that does
// not fit.
std::optional<MemberRecordsView> ViewMemberRecords(std::uint16_t opcode,
                                                   std::span<const std::uint8_t> payload);
std::optional<MemberRecordsMessage> ReadNamedMembers(std::uint16_t opcode,
                                                     std::span<const std::uint8_t> payload);
std::optional<MemberRecordsMessage> ReadShortMembers(std::uint16_t opcode,
                                                     std::span<const std::uint8_t> payload);
std::optional<PropertyMessage> ReadProperty(std::span<const std::uint8_t> payload);
std::optional<MemberInfoMessage> ReadMemberInfo(std::span<const std::uint8_t> payload);
std::optional<GroupReference> ReadBreakup(std::span<const std::uint8_t> payload);
// The data is clamped to the payload (the length byte may say more).
std::optional<WorkDataMessage> ReadWorkData(std::span<const std::uint8_t> payload);

// The record counts of 383-386 and 387-390 (the first of each by its count byte).
std::size_t FixedRecordCount(std::uint16_t opcode);

}  // namespace Application::Lua::Script::Client::Group
