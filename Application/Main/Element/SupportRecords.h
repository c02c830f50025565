#pragma once

// The party-matching requests and answers the support module exchanges
// with the zone server, as plain records. The wire forms are little-endian
// and written or read field by field (SupportWire.h), never by copying a
// record's memory.

#include <array>
#include <cstdint>

namespace Application::Main::Element {

// Zone opcodes of the six requests; each answer comes back under its
// request's opcode.
enum SupportOpcode : std::uint16_t {
  kSupportRegister = 451,
  kSupportWithdraw = 452,
  kSupportStatus = 453,
  kSupportRespond = 454,
  kSupportSearch = 455,
  kSupportDetail = 456,
};

struct SupportSkillLine {
  std::int32_t skill = 0;
  std::int32_t skillValue = 0;
  std::uint8_t rankFrom = 0;
  std::uint8_t rankTo = 0;
  std::uint8_t people = 0;
};

struct SupportRegisterRecord {
  std::int32_t purpose = 0;
  std::int32_t place = 0;
  std::int32_t glName = 0;
  std::array<SupportSkillLine, 4> skills{};
  // NUL-padded.
  std::array<char, 384> comment{};
};

struct SupportSearchRecord {
  std::int32_t purpose = 0;
  std::int32_t place = 0;
  std::int32_t lowerRank = 0;
  std::int32_t upperRank = 0;
  std::uint8_t thirdRank = 0;
  // NUL-padded.
  std::array<char, 32> personName{};
};

struct SupportStatusAnswer {
  std::uint32_t entryLow = 0;
  std::uint32_t entryHigh = 0;
  std::int32_t world = 0;
  std::int32_t area = 0;
  std::int32_t entryValue = 0;
  std::uint8_t entryFlag = 0;
};

struct SupportResult {
  std::uint32_t entryLow = 0;
  std::uint32_t entryHigh = 0;
  std::int32_t entryValue = 0;
  std::int32_t purpose = 0;
  std::int32_t place = 0;
  std::int32_t social = 0;
  std::int32_t skill = 0;
  std::uint8_t demand = 0;
  std::uint8_t current = 0;
  std::array<char, 32> name{};
};

struct SupportDetailEntry {
  std::int32_t first = 0;
  std::int32_t second = 0;
  std::array<std::uint8_t, 4> bytes{};
};

// The record of a detail answer.
struct SupportDetail {
  std::array<std::int32_t, 4> values{};
  std::array<SupportDetailEntry, 4> entries{};
  std::array<std::uint8_t, 384> block{};
  std::array<std::uint64_t, 4> longs{};
};

}  // namespace Application::Main::Element
