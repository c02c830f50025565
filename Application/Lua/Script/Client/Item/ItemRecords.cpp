#include "Application/Lua/Script/Client/Item/ItemRecords.h"

#include <algorithm>

namespace Application::Lua::Script::Client::Item {
namespace {

constexpr std::size_t kStateCodes = ItemStateRecord::kEntries;

}  // namespace

std::uint16_t ReadU16(const std::uint8_t* at) {
  return static_cast<std::uint16_t>(at[0] | (at[1] << 8));
}

std::uint32_t ReadU32(const std::uint8_t* at) {
  return static_cast<std::uint32_t>(at[0]) | (static_cast<std::uint32_t>(at[1]) << 8) |
         (static_cast<std::uint32_t>(at[2]) << 16) | (static_cast<std::uint32_t>(at[3]) << 24);
}

std::uint64_t ReadU64(const std::uint8_t* at) {
  return static_cast<std::uint64_t>(ReadU32(at)) | (static_cast<std::uint64_t>(ReadU32(at + 4)) << 32);
}

bool ItemStateRecord::HasCode(std::uint8_t code) const {
  const std::span<const std::uint8_t> all = Codes();
  return std::find(all.begin(), all.end(), code) != all.end();
}

std::optional<std::uint8_t> ItemStateRecord::ValueOf(std::uint8_t code) const {
  for (std::size_t i = 0; i < count; ++i)
    if (codes[i] == code) return values[i];
  return std::nullopt;
}

bool ItemStateRecord::IsLocking() const {
  const std::span<const std::uint8_t> all = Codes();
  return std::any_of(all.begin(), all.end(), [](std::uint8_t code) {
    return code != 0 && code != kDealingCode && code != kAttachedCode;
  });
}

bool ItemStateRecord::operator==(const ItemStateRecord& other) const {
  const auto same = [](std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
  };
  if (!same(Codes(), other.Codes()) || !same(Values(), other.Values())) return false;
  if (!HasCode(kDealingCode)) return true;
  if (dealingKind != other.dealingKind || dealingSlot != other.dealingSlot) return false;
  if (dealingKind == kDealingWithNumbers)
    return dealingPackage == other.dealingPackage && dealingThird == other.dealingThird;
  return true;
}

std::optional<PackageRecord> ReadPackageRecord(Bytes payload) {
  if (payload.size() < kPackageRecordSize) return std::nullopt;
  PackageRecord record;
  record.ownerIndex = ReadU32(payload.data());
  record.capacity = ReadU16(payload.data() + 4);
  record.packageId = payload[6];
  return record;
}

std::optional<ItemRecord> ReadItemRecord(Bytes payload) {
  if (payload.size() < kItemRecordFields) return std::nullopt;
  const std::uint8_t* at = payload.data();
  ItemRecord record;
  record.uniqueId = ReadU64(at);
  record.stackCount = ReadU32(at + 8);
  record.catalogId = ReadU32(at + 12);
  record.slot = ReadU16(at + 16);
  record.nameIndex = at[18];
  record.state.dealingKind = at[19];
  record.state.dealingPackage = at[20];
  record.state.dealingSlot = ReadU32(at + 24);
  record.state.dealingThird = ReadU32(at + 28);
  record.tradeValue = ReadU32(at + 32);
  std::copy_n(at + 36, kStateCodes, record.state.codes.begin());
  std::copy_n(at + 40, kStateCodes, record.state.values.begin());
  record.state.count = kStateCodes;
  return record;
}

std::optional<ItemLinkRecord> ReadLinkRecord(Bytes payload) {
  if (payload.size() < kLinkRecordFields) return std::nullopt;
  return ItemLinkRecord{ReadU16(payload.data()), ReadU16(payload.data() + 2), payload[4]};
}

std::optional<ItemWorkRecord> ReadItemWorkRecord(Bytes payload) {
  if (payload.size() < kItemWorkPayload) return std::nullopt;
  ItemWorkRecord record;
  record.uniqueId = ReadU64(payload.data());
  record.data.assign(payload.begin() + 8, payload.begin() + kItemWorkPayload);
  return record;
}

}  // namespace Application::Lua::Script::Client::Item
