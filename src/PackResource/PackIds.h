#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace YORB::Ulka::Tools::TargetViewer::PackResource {

// A resource's 16-byte id: the text when shorter than 16 characters,
// otherwise its last 15; zero-padded.
using PackId = std::array<std::uint8_t, 16>;

PackId MakePackId(std::string_view text);
// Sum of the name's bytes taken as signed 8-bit values.
std::int32_t NameChecksum(std::string_view name);
// The first four characters packed with the last of them in the lowest byte.
std::uint32_t MakeTypeCode(std::string_view type);

}  // namespace YORB::Ulka::Tools::TargetViewer::PackResource
