#pragma once

// The item data of the server's item messages, decoded from their
// little-endian payloads. Every reader checks the payload length against
// the layout it reads and refuses a short payload.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "Component/source/Lua/IndividualIndex.h"

namespace Application::Lua::Script::Client::Item {

using Component::Lua::GameEngine::IndividualIndex;
using Bytes = std::span<const std::uint8_t>;

inline constexpr std::size_t kPackageRecordSize = 7;
inline constexpr std::size_t kItemRecordFields = 44;
inline constexpr std::size_t kItemRecordStride = 48;
inline constexpr std::size_t kLinkRecordFields = 5;
inline constexpr std::size_t kLinkRecordStride = 6;
inline constexpr std::size_t kClearRecordSize = 2;
inline constexpr std::size_t kItemWorkDataSize = 64;
inline constexpr std::size_t kItemWorkPayload = 8 + kItemWorkDataSize;
// The most records of the variable-count forms.
inline constexpr int kMaxCountedRecords = 8;

inline constexpr std::uint8_t kDealingCode = 201;
inline constexpr std::uint8_t kAttachedCode = 202;
// Dealing kinds: the dealing refers to an item, or carries three numbers.
inline constexpr std::uint8_t kDealingOnItem = 1;
inline constexpr std::uint8_t kDealingWithNumbers = 2;

// The four state codes of an item with their values and the dealing
// details. Code 201 marks dealing, 202 attached, any other non-zero a lock.
// The server always sends four entries (zeros included); a client item has
// none. Kept in place: items are copied at every batch.
struct ItemStateRecord {
  static constexpr std::size_t kEntries = 4;
  std::array<std::uint8_t, kEntries> codes{};
  std::array<std::uint8_t, kEntries> values{};
  std::uint8_t count = 0;
  std::uint8_t dealingKind = 0;
  std::uint8_t dealingPackage = 0;
  std::uint32_t dealingSlot = 0;
  std::uint32_t dealingThird = 0;

  std::span<const std::uint8_t> Codes() const { return {codes.data(), count}; }
  std::span<const std::uint8_t> Values() const { return {values.data(), count}; }
  bool HasCode(std::uint8_t code) const;
  // The value of the first entry with the code, none without one.
  std::optional<std::uint8_t> ValueOf(std::uint8_t code) const;
  bool IsLocking() const;
  // Codes and values equal and, while dealing, the dealing details.
  bool operator==(const ItemStateRecord& other) const;
};

struct PackageRecord {
  IndividualIndex ownerIndex = 0;
  std::uint16_t capacity = 0;
  std::uint8_t packageId = 0;
};

struct ItemRecord {
  std::uint64_t uniqueId = 0;
  std::uint32_t stackCount = 0;
  std::uint32_t tradeValue = 0;
  std::uint32_t catalogId = 0;
  std::uint16_t slot = 0;
  std::uint8_t nameIndex = 0;
  ItemStateRecord state;
};

struct ItemLinkRecord {
  std::uint16_t slot = 0;
  std::uint16_t targetSlot = 0;
  std::uint8_t targetPackage = 0;
};

struct ItemWorkRecord {
  std::uint64_t uniqueId = 0;
  std::vector<std::uint8_t> data;
};

std::optional<PackageRecord> ReadPackageRecord(Bytes payload);
// One record at the payload's start (44 bytes needed).
std::optional<ItemRecord> ReadItemRecord(Bytes payload);
std::optional<ItemLinkRecord> ReadLinkRecord(Bytes payload);
// The id and the first 64 work bytes (72 bytes needed; what follows is not read).
std::optional<ItemWorkRecord> ReadItemWorkRecord(Bytes payload);

// Little-endian reads; the caller has checked the length.
std::uint16_t ReadU16(const std::uint8_t* at);
std::uint32_t ReadU32(const std::uint8_t* at);
std::uint64_t ReadU64(const std::uint8_t* at);

}  // namespace Application::Lua::Script::Client::Item
