#pragma once

// Writes the group messages of the zone server (380 to 391, 395, 323, 378)
// and the work data stream inside 378, as the server lays them out:
// integers little-endian, names zero-terminated in their fields, member
// records at their fixed sizes. Counts and lengths can be set apart from
// the content so that tests can write what a faulty server would send.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Tools::GroupMessage {

using Bytes = std::vector<std::uint8_t>;

struct Reference {
  std::uint32_t type = 0;
  std::uint64_t firstPartner = 0;
  std::uint64_t secondPartner = 0;
  std::uint64_t group = 0;
};

struct Header {
  std::uint32_t listKind = 0;
  std::uint64_t listId = 0;
  Reference reference;
  std::uint32_t kind = 0;
  std::uint64_t property = 0;
  std::uint32_t nameId = 0;
  std::string name;
  std::array<std::uint32_t, 4> keys{};
  std::uint16_t memberCount = 0;
};

struct Member {
  std::uint32_t index = 0;
  std::uint32_t nameId = 0;
  std::uint32_t value = 0;
  std::uint8_t extra = 0;
  std::uint8_t online = 1;
  std::string name;
};

// 380 (120 bytes).
Bytes GroupHeader(const Header& header);
// 381.
Bytes MemberListBegin(std::uint32_t listKind, std::uint64_t listId, std::int16_t count);
// 382.
Bytes MemberListEnd(std::uint32_t listKind, std::uint64_t listId);
// 383-386: the smallest that holds the members (383 for up to 8); a
// countByte that is not negative overrides 383's count.
Bytes NamedMembers(std::uint32_t listKind, std::uint64_t listId, const std::vector<Member>& members,
                   int countByte = -1);
std::uint16_t NamedMembersOpcode(std::size_t count);
// 387-390, the same for short records (index, value, online).
Bytes ShortMembers(std::uint32_t listKind, std::uint64_t listId, const std::vector<Member>& members,
                   int countByte = -1);
std::uint16_t ShortMembersOpcode(std::size_t count);
// 391: the name runs to its terminator (or, without one, to the end).
Bytes GroupProperty(std::uint64_t group, std::uint64_t property, std::uint32_t nameId,
                    const std::string& name, bool terminate = true);
// 395.
Bytes MemberInformation(std::uint64_t group, std::uint32_t member, std::uint32_t nameId, std::uint32_t value,
                        std::uint8_t extra, const std::string& name, bool terminate = true);
// 323.
Bytes GroupBreakup(const Reference& reference);
// 378: group id, length byte (lengthByte overrides it when not negative),
// the stream.
Bytes WorkData(std::uint64_t group, const Bytes& stream, int lengthByte = -1);

// The work data stream, item by item.
class WorkStream {
 public:
  // Tag = value size (at most 0x5F), key, value.
  WorkStream& Value(std::uint32_t key, const Bytes& value);
  // A change notice (0x82 + length) naming scope/name, with indices when given.
  WorkStream& Notice(const std::string& scope, const std::string& name);
  WorkStream& Notice(const std::string& scope, const std::string& name, std::uint16_t first,
                     std::uint16_t second);
  // A request echo (0x60 + length).
  WorkStream& Echo(const std::string& scope, const std::string& name);
  WorkStream& Raw(const Bytes& bytes);
  const Bytes& Get() const { return bytes_; }

 private:
  Bytes bytes_;
};

// A request's wire form: 0x09 and the indices when given, then scope/name.
Bytes RequestWire(const std::string& scope, const std::string& name, bool indices = false,
                  std::uint16_t first = 0, std::uint16_t second = 0);

}  // namespace Tools::GroupMessage
