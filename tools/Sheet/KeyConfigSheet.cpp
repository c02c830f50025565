#include "tools/Sheet/KeyConfigSheet.h"

#include <utility>

namespace Tools::Sheet {

const std::vector<std::string>& KeyConfigColumnTypes() {
  static const std::vector<std::string> types{"str", "s32", "s32", "str", "str", "s32",
                                              "u8",  "u8",  "str", "s32", "str", "u8"};
  return types;
}

std::string EncodeKeyConfigRow(const KeyConfigSheetRow& row) {
  return EncodeRow(KeyConfigColumnTypes(),
                   {SheetValue::Bytes(row.group), SheetValue::Int(row.category), SheetValue::Int(row.kind),
                    SheetValue::Bytes(row.key), SheetValue::Bytes(row.modifiers), SheetValue::Int(row.isUp),
                    SheetValue::Int(row.isRepeat), SheetValue::Int(row.handledEventsToo),
                    SheetValue::Bytes(row.command), SheetValue::Int(row.parameterKind),
                    SheetValue::Bytes(row.parameter), SheetValue::Int(row.showAnchor)});
}

KeyConfigSheetFiles BuildKeyConfigSheet(const std::vector<KeyConfigSheetRow>& slot0,
                                        const std::vector<KeyConfigSheetRow>& slot1, std::uint32_t firstId,
                                        const std::string& base) {
  std::vector<std::string> rows;
  for (const auto* slot : {&slot0, &slot1}) {
    for (const KeyConfigSheetRow& row : *slot) {
      rows.push_back(EncodeKeyConfigRow(row));
    }
  }
  KeyConfigSheetFiles files;
  files.block = BuildBlock(rows);
  const auto count0 = static_cast<std::uint32_t>(slot0.size());
  const auto count1 = static_cast<std::uint32_t>(slot1.size());
  files.enable = BuildEnable({{firstId, count0}, {firstId + count0, count1}});

  SheetDefinition& sheet = files.definition;
  sheet.name = "key_config";
  sheet.types = KeyConfigColumnTypes();
  for (std::size_t column = 0; column < sheet.types.size(); ++column) {
    sheet.indexes.push_back(std::to_string(column));
  }
  sheet.columnCount = std::to_string(sheet.types.size());
  sheet.columnMax = std::to_string(sheet.types.size());
  // Every row cached: the configuration reads all of them in one tick.
  sheet.cache = "0";
  sheet.blocks.push_back(BlockDefinition{"/" + base + ".dat", std::to_string(firstId),
                                         std::to_string(rows.size()), "/" + base + ".off",
                                         "/" + base + ".enable"});
  return files;
}

}  // namespace Tools::Sheet
