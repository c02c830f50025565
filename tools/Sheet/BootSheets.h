#pragma once

// The layouts of the four character-creation sheets of the boot menus and a
// writer of their files. Column 0 holds the row's key (also its id); the
// cells follow:
//   "boot_charaParts": 23 texts, each a comma list of numbers or "a/b" items;
//   "boot_charaTemp": 8 numbers (cells 0, 2, 4, 6 the look-row keys);
//   "boot_charaLook": 41 numbers (body, size, hair ... voice, 22 equipment);
//   "boot_skillequip": 22 numbers (the equipment of one class and sex).

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tools/Sheet/SheetWriter.h"

namespace Tools::Sheet {

enum class BootSheet { kParts, kTemplates, kLooks, kEquipment };

const char* BootSheetName(BootSheet sheet);
// The column types, key column first.
const std::vector<std::string>& BootSheetColumnTypes(BootSheet sheet);

struct BootSheetFiles {
  SheetDefinition definition;
  BlockFiles block;
  std::string enable;
};
// Rows by key (the key is the row id); the cells are written in the types'
// order after the key: texts for the parts sheet, numbers for the others
// (missing cells are empty or 0). Ids between the keys are empty rows,
// disabled by the enable file.
BootSheetFiles BuildBootSheet(BootSheet sheet, const std::map<std::int32_t, std::vector<std::string>>& rows,
                              const std::string& base);

}  // namespace Tools::Sheet
