#pragma once

// The PEX encoder the build runs on the project's string tables (the format
// and its decoder are in yorb/StringTable/Pex.h).

#include <cstdint>
#include <vector>

namespace StringTable {

// A PEX resource of `data` (greedy longest matches).
std::vector<std::uint8_t> PackPex(const std::vector<std::uint8_t>& data);

}  // namespace StringTable
