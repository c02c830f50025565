#include "Application/Lua/Script/Client/ItemQueue/ItemRecordBatch.h"

#include <algorithm>

namespace Application::Lua::Script::Client::ItemQueue {

std::size_t SlotCount(BatchVariant variant) {
  switch (variant) {
    case BatchVariant::kSingle:
      return 1;
    case BatchVariant::kUpToEight:
      return kUpToEightSlots;
    case BatchVariant::kSixteen:
      return 16;
    case BatchVariant::kThirtyTwo:
      return 32;
    case BatchVariant::kSixtyFour:
      return 64;
  }
  return 0;
}

std::size_t PayloadSize(BatchVariant variant, std::size_t recordSize) {
  const std::size_t slots = SlotCount(variant) * recordSize;
  return variant == BatchVariant::kUpToEight ? slots + 1 : slots;
}

namespace {

// How many records the payload holds for the variant; false refuses it.
bool CountRecords(BatchVariant variant, std::span<const std::uint8_t> payload, std::size_t recordSize,
                  std::size_t& count) {
  if (payload.size() < PayloadSize(variant, recordSize)) return false;
  if (variant != BatchVariant::kUpToEight) {
    count = SlotCount(variant);
    return true;
  }
  // The count is signed on the wire; a negative or oversized one would read
  // past the eight slots.
  const auto signedCount = static_cast<std::int8_t>(payload[kUpToEightSlots * recordSize]);
  if (signedCount < 0 || static_cast<std::size_t>(signedCount) > kUpToEightSlots) return false;
  count = static_cast<std::size_t>(signedCount);
  return true;
}

template <class Record, class Decode>
bool ReadBatch(BatchVariant variant, std::span<const std::uint8_t> payload, std::size_t recordSize,
               std::vector<Record>& out, Decode decode) {
  out.clear();
  std::size_t count = 0;
  if (!CountRecords(variant, payload, recordSize, count)) return false;
  out.reserve(count);
  for (std::size_t i = 0; i < count; ++i) out.push_back(decode(payload.subspan(i * recordSize, recordSize)));
  return true;
}

}  // namespace

// Item and link records are kept as sent.
template <class Record>
Record CopyRecord(std::span<const std::uint8_t> bytes) {
  Record record;
  std::copy(bytes.begin(), bytes.end(), record.bytes.begin());
  return record;
}

bool ReadItemBatch(BatchVariant variant, std::span<const std::uint8_t> payload,
                   std::vector<ItemRecord>& out) {
  return ReadBatch(variant, payload, kItemRecordSize, out, CopyRecord<ItemRecord>);
}

bool ReadLinkBatch(BatchVariant variant, std::span<const std::uint8_t> payload,
                   std::vector<LinkRecord>& out) {
  return ReadBatch(variant, payload, kLinkRecordSize, out, CopyRecord<LinkRecord>);
}

bool ReadClearBatch(BatchVariant variant, std::span<const std::uint8_t> payload,
                    std::vector<ClearRecord>& out) {
  return ReadBatch(variant, payload, kClearRecordSize, out, [](std::span<const std::uint8_t> bytes) {
    return ClearRecord{static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8))};
  });
}

}  // namespace Application::Lua::Script::Client::ItemQueue
