#pragma once

// The layout of the data sheet "key_config" and a writer of its files: the
// twelve columns of a row and the sheet's two row ranges (slot 0, slot 1).

#include <cstdint>
#include <string>
#include <vector>

#include "tools/Sheet/SheetWriter.h"

namespace Tools::Sheet {

// Column types of "key_config", by column: 0 group mark, 1 category, 2 kind,
// 3 key text, 4 modifiers, 5 is-up, 6 is-repeat, 7 handled-events-too, 8
// command name, 9 parameter kind, 10 parameter text, 11 show-anchor.
const std::vector<std::string>& KeyConfigColumnTypes();

// One row. "**" in the group mark means the group of the row above, in the
// key text the binding of the row above, in the modifiers none.
struct KeyConfigSheetRow {
  std::string group;
  std::int32_t category = 0;
  std::int32_t kind = 0;
  std::string key;
  std::string modifiers = "**";
  std::int32_t isUp = 0;
  std::uint8_t isRepeat = 0;
  std::uint8_t handledEventsToo = 0;
  std::string command;
  std::int32_t parameterKind = 0;
  std::string parameter;
  std::uint8_t showAnchor = 0;
};

std::string EncodeKeyConfigRow(const KeyConfigSheetRow& row);

// The files of a "key_config" sheet: one block of both slots' rows from
// `firstId` on (slot 1 right after slot 0), its offsets and the enable file
// with the two ranges, under "/<base>.dat", ".off" and ".enable" paths, and
// the sheet's definition (all rows cached). Written into a data root with
// the sheet list by the caller.
struct KeyConfigSheetFiles {
  SheetDefinition definition;
  BlockFiles block;
  std::string enable;
};
KeyConfigSheetFiles BuildKeyConfigSheet(const std::vector<KeyConfigSheetRow>& slot0,
                                        const std::vector<KeyConfigSheetRow>& slot1, std::uint32_t firstId,
                                        const std::string& base);

}  // namespace Tools::Sheet
