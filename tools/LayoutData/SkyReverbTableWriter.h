#pragma once

// Writer of a sky layout's draw-environment reverb table: 12-byte entries
// {u32 offset of the name text, f32 level, u8 zone bit, 3 zero bytes}
// followed by the zero-terminated names. Offsets count from the start of
// the image the table is appended to.

#include <cstdint>
#include <string>
#include <vector>

namespace Tools::LayoutData {

struct SkyReverbEntry {
  std::string drawEnvironment;
  float level = 0.0f;
  std::uint8_t zoneBit = 0;
};

// Appends the table and its names to `image`; answers the table's offset.
std::uint32_t AppendSkyReverbTable(std::vector<std::uint8_t>& image,
                                   const std::vector<SkyReverbEntry>& entries);

}  // namespace Tools::LayoutData
