#include "tools/ItemPacket/ItemPacketWriter.h"

#include <algorithm>

namespace Tools::ItemPacket {

std::size_t Slots(Variant variant) {
  switch (variant) {
    case Variant::kSingle:
      return 1;
    case Variant::kUpToEight:
      return 8;
    case Variant::kSixteen:
      return 16;
    case Variant::kThirtyTwo:
      return 32;
    case Variant::kSixtyFour:
      return 64;
  }
  return 0;
}

namespace {

Bytes WriteSlots(std::size_t slots, std::size_t recordSize, const std::vector<Bytes>& records) {
  Bytes out(slots * recordSize, 0);
  for (std::size_t i = 0; i < std::min(slots, records.size()); ++i) {
    const Bytes& record = records[i];
    std::copy_n(record.begin(), std::min(record.size(), recordSize),
                out.begin() + static_cast<long>(i * recordSize));
  }
  return out;
}

}  // namespace

Bytes WritePayload(Variant variant, std::size_t recordSize, const std::vector<Bytes>& records) {
  if (variant == Variant::kUpToEight) {
    const auto count = static_cast<std::int8_t>(std::min<std::size_t>(records.size(), 8));
    return WritePayloadWithCount(recordSize, records, count);
  }
  return WriteSlots(Slots(variant), recordSize, records);
}

Bytes WritePayloadWithCount(std::size_t recordSize, const std::vector<Bytes>& records, std::int8_t count) {
  Bytes out = WriteSlots(8, recordSize, records);
  out.push_back(static_cast<std::uint8_t>(count));
  return out;
}

Bytes SampleRecord(std::size_t recordSize, std::uint8_t seed) {
  Bytes out(recordSize);
  for (std::size_t i = 0; i < recordSize; ++i) out[i] = static_cast<std::uint8_t>(seed + i);
  return out;
}

Bytes ClearRecord(std::uint16_t slot) {
  return {static_cast<std::uint8_t>(slot & 0xFF), static_cast<std::uint8_t>(slot >> 8)};
}

}  // namespace Tools::ItemPacket
