#include "tools/Sheet/ActorClassGraphic.h"

#include <vector>

namespace Tools::Sheet {

namespace {

constexpr char kColumnType[] = "u32";
// Rows kept in the sheet's cache.
constexpr char kCacheRows[] = "16";

}  // namespace

SheetDefinition ActorClassGraphicSheet(const std::string& data, std::uint32_t first, std::uint32_t count,
                                       const std::string& offsets, const std::string& enable) {
  SheetDefinition sheet;
  sheet.name = kActorClassGraphicName;
  for (std::size_t column = 0; column < kActorClassGraphicColumns; ++column) {
    sheet.types.emplace_back(kColumnType);
    sheet.indexes.push_back(std::to_string(column));
  }
  sheet.columnCount = std::to_string(kActorClassGraphicColumns);
  sheet.columnMax = std::to_string(kActorClassGraphicColumns);
  sheet.cache = kCacheRows;
  sheet.blocks.push_back({data, std::to_string(first), std::to_string(count), offsets, enable});
  return sheet;
}

std::string EncodeActorClassGraphicRow(const ActorClassGraphicRow& row) {
  std::vector<SheetValue> values;
  values.reserve(row.size());
  for (const std::uint32_t value : row) values.push_back(SheetValue::Int(value));
  return EncodeRow(std::vector<std::string>(kActorClassGraphicColumns, kColumnType), values);
}

}  // namespace Tools::Sheet
