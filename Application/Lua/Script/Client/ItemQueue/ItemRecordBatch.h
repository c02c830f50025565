#pragma once

// The records of one item, link or clear packet. Packets come in five
// capacities; the "up to 8" one carries eight slots and a signed count byte
// after them, of which only the first count slots are used.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "Application/Lua/Script/Client/ItemQueue/ItemCommands.h"

namespace Application::Lua::Script::Client::ItemQueue {

enum class BatchVariant : std::uint8_t { kSingle, kUpToEight, kSixteen, kThirtyTwo, kSixtyFour };

inline constexpr std::size_t kUpToEightSlots = 8;

// Records of a fixed variant (the up-to-8 variant's slot count).
std::size_t SlotCount(BatchVariant variant);
// The payload size a packet of the variant needs for records of that size
// (for the up-to-8 variant including its count byte).
std::size_t PayloadSize(BatchVariant variant, std::size_t recordSize);

// False refuses the packet: a payload shorter than the variant needs, or an
// up-to-8 count below 0 or above 8. A refused packet leaves `out` empty.
bool ReadItemBatch(BatchVariant variant, std::span<const std::uint8_t> payload, std::vector<ItemRecord>& out);
bool ReadLinkBatch(BatchVariant variant, std::span<const std::uint8_t> payload, std::vector<LinkRecord>& out);
// Clear records are little-endian 16-bit slot numbers.
bool ReadClearBatch(BatchVariant variant, std::span<const std::uint8_t> payload,
                    std::vector<ClearRecord>& out);

}  // namespace Application::Lua::Script::Client::ItemQueue
