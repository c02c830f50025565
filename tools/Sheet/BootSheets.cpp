#include "tools/Sheet/BootSheets.h"

#include <cstdlib>

namespace Tools::Sheet {

namespace {

std::vector<std::string> TypesOf(const char* cellType, std::size_t cells) {
  std::vector<std::string> types{"s32"};
  types.insert(types.end(), cells, cellType);
  return types;
}

}  // namespace

const char* BootSheetName(BootSheet sheet) {
  switch (sheet) {
    case BootSheet::kParts:
      return "boot_charaParts";
    case BootSheet::kTemplates:
      return "boot_charaTemp";
    case BootSheet::kLooks:
      return "boot_charaLook";
    case BootSheet::kEquipment:
      return "boot_skillequip";
  }
  return "";
}

const std::vector<std::string>& BootSheetColumnTypes(BootSheet sheet) {
  static const std::vector<std::string> parts = TypesOf("str", 23);
  static const std::vector<std::string> templates = TypesOf("s32", 8);
  static const std::vector<std::string> looks = TypesOf("s32", 41);
  static const std::vector<std::string> equipment = TypesOf("s32", 22);
  switch (sheet) {
    case BootSheet::kParts:
      return parts;
    case BootSheet::kTemplates:
      return templates;
    case BootSheet::kLooks:
      return looks;
    case BootSheet::kEquipment:
      break;
  }
  return equipment;
}

BootSheetFiles BuildBootSheet(BootSheet sheet, const std::map<std::int32_t, std::vector<std::string>>& rows,
                              const std::string& base) {
  BootSheetFiles files;
  const std::vector<std::string>& types = BootSheetColumnTypes(sheet);
  std::vector<std::string> encoded;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> ranges;
  const std::int32_t first = rows.empty() ? 0 : rows.begin()->first;
  std::int32_t next = first;
  for (const auto& [key, cells] : rows) {
    for (; next < key; ++next) encoded.emplace_back();
    std::vector<SheetValue> values{SheetValue::Int(key)};
    for (std::size_t c = 1; c < types.size(); ++c) {
      const std::string cell = c - 1 < cells.size() ? cells[c - 1] : std::string();
      values.push_back(types[c] == "str" ? SheetValue::Bytes(cell)
                                         : SheetValue::Int(std::atoll(cell.c_str())));
    }
    encoded.push_back(EncodeRow(types, values));
    if (!ranges.empty() && ranges.back().first + ranges.back().second == static_cast<std::uint32_t>(key))
      ++ranges.back().second;
    else
      ranges.emplace_back(static_cast<std::uint32_t>(key), 1u);
    next = key + 1;
  }
  files.block = BuildBlock(encoded);
  files.enable = BuildEnable(ranges);
  SheetDefinition& definition = files.definition;
  definition.name = BootSheetName(sheet);
  definition.types = types;
  for (std::size_t column = 0; column < types.size(); ++column)
    definition.indexes.push_back(std::to_string(column));
  definition.columnCount = std::to_string(types.size());
  definition.columnMax = std::to_string(types.size());
  definition.cache = "0";
  definition.blocks.push_back(BlockDefinition{"/" + base + ".dat", std::to_string(first),
                                              std::to_string(encoded.size()), "/" + base + ".off",
                                              "/" + base + ".enable"});
  return files;
}

}  // namespace Tools::Sheet
