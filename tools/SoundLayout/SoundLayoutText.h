#pragma once

// Writer of the sound layout text: "[StartOfSoundLayout]", the layout's
// version, then per page its "PageID" section with one block of "key = value"
// lines per object (the base keys of the 32-byte header, then the kind's own
// keys, up to "[EndOfSoundObject]"), sound objects before obstructions.

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "tools/SoundLayout/SoundLayoutRecords.h"

namespace Tools::SoundLayout {

// The kinds the text writer takes (the sounds a map places for ambience and
// the box that muffles them).
using TextRecord = std::variant<AmbientRecord, PointRecord, LineRecord, BoxRecord>;

struct TextObject {
  std::int32_t id = 0;
  TextRecord record;
};

struct TextPage {
  std::int32_t id = 1;
  std::vector<TextObject> objects;
};

// The layout text of the pages, in order.
std::string WriteLayoutText(const std::vector<TextPage>& pages);

// The LocalID that makes BankID a sound id (bank number x 1000 + the sound's
// id in the bank), found among the banks the driver holds.
inline constexpr std::uint16_t kSoundById = 0xFFFF;

}  // namespace Tools::SoundLayout
