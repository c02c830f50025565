#pragma once

// The "actorclass_graphic" sheet: the appearance of a cut scene's actors by
// actor class, one row an actor class, 47 unsigned 32-bit columns (0 to 46;
// the appearance uses columns 6 to 46).

#include <array>
#include <cstdint>
#include <string>

#include "tools/Sheet/SheetWriter.h"

namespace Tools::Sheet {

inline constexpr char kActorClassGraphicName[] = "actorclass_graphic";
inline constexpr std::size_t kActorClassGraphicColumns = 47;
using ActorClassGraphicRow = std::array<std::uint32_t, kActorClassGraphicColumns>;

// The sheet's definition with one block of `count` rows from `first`, in
// the data file `data` with its offsets and enable files.
SheetDefinition ActorClassGraphicSheet(const std::string& data, std::uint32_t first, std::uint32_t count,
                                       const std::string& offsets, const std::string& enable);
// The bytes of one row.
std::string EncodeActorClassGraphicRow(const ActorClassGraphicRow& row);

}  // namespace Tools::Sheet
