#pragma once

// Writes the instance record of a BG model (BGChip or BGParts) into a layout
// image: the draw-environment name, draw group and optional mode, the draw
// flags byte (flags 1 to 5, part placements, model flag), the shared-drawing
// group name, the part-placement table (32-byte entries with names) and the
// four material group names. Pointer slots hold image offsets (0 = none).

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/LayoutData/UnitTreeRecordWriter.h"

namespace Tools::LayoutData {

inline constexpr std::uint32_t kBgInstanceRecordSize = 44;
inline constexpr std::uint32_t kPartPlacementSize = 32;

struct PartPlacementDescription {
  float translation[3] = {0, 0, 0};
  float rotation[3] = {0, 0, 0};  // radians about x, y, z
  float scale[3] = {1, 1, 1};
  std::string name;
};

struct BgInstanceDescription {
  std::string drawEnvironment;
  std::uint8_t drawGroup = 0;
  std::uint8_t optionalMode = 0;
  // Bits 0-4 draw flags 1 to 5, bit 6 the model flag; bit 5 is set when placements are given.
  std::uint8_t drawFlags = 0;
  std::string shareName;
  std::vector<PartPlacementDescription> placements;
  std::array<std::string, 4> materialGroups;
  // Written as the placement count instead of the real one when not 0 (damaged files).
  std::uint32_t countOverride = 0;
};

// Appends the record (and what it points to); its offset.
std::uint32_t WriteBgInstanceRecord(LayoutImageBytes& image, const BgInstanceDescription& instance);

}  // namespace Tools::LayoutData
