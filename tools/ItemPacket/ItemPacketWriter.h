#pragma once

// Payloads of the item, link and clear packets in their five capacities:
// single, up to 8 (eight slots, then a signed count byte), 16, 32 and 64
// records. Item records are 48 bytes, link records 6, clear records a
// little-endian 16-bit slot. Unused slots are zero.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Tools::ItemPacket {

enum class Variant : std::uint8_t { kSingle, kUpToEight, kSixteen, kThirtyTwo, kSixtyFour };

inline constexpr std::size_t kItemSize = 48;
inline constexpr std::size_t kLinkSize = 6;
inline constexpr std::size_t kClearSize = 2;

using Bytes = std::vector<std::uint8_t>;

std::size_t Slots(Variant variant);

// `records` holds whole records of `recordSize` bytes; a fixed variant takes
// as many as it has slots (missing ones zero), the up-to-8 variant writes
// `count` (the number of records given unless set) into its count byte.
Bytes WritePayload(Variant variant, std::size_t recordSize, const std::vector<Bytes>& records);
Bytes WritePayloadWithCount(std::size_t recordSize, const std::vector<Bytes>& records, std::int8_t count);

// A sample record whose bytes all carry `seed` plus their position.
Bytes SampleRecord(std::size_t recordSize, std::uint8_t seed);
Bytes ClearRecord(std::uint16_t slot);

}  // namespace Tools::ItemPacket
