#include "tools/Sheet/MapSheets.h"

namespace Tools::Sheet {

namespace {

MapSheetFiles BuildRows(const std::string& name, const std::vector<std::string>& types,
                        const std::vector<std::string>& rows, std::uint32_t firstId,
                        const std::string& base) {
  MapSheetFiles files;
  files.block = BuildBlock(rows);
  files.enable = BuildEnable({{firstId, static_cast<std::uint32_t>(rows.size())}});
  SheetDefinition& sheet = files.definition;
  sheet.name = name;
  sheet.types = types;
  for (std::size_t column = 0; column < types.size(); ++column)
    sheet.indexes.push_back(std::to_string(column));
  sheet.columnCount = std::to_string(types.size());
  sheet.columnMax = std::to_string(types.size());
  sheet.cache = "0";
  sheet.blocks.push_back(BlockDefinition{"/" + base + ".dat", std::to_string(firstId),
                                         std::to_string(rows.size()), "/" + base + ".off",
                                         "/" + base + ".enable"});
  return files;
}

}  // namespace

const std::vector<std::string>& MapDataColumnTypes() {
  static const std::vector<std::string> types(12, "s32");
  return types;
}

const std::vector<std::string>& MapPieceColumnTypes() {
  static const std::vector<std::string> types(6, "s32");
  return types;
}

const std::vector<std::string>& LayoutScaleColumnTypes() {
  static const std::vector<std::string> types{"s32", "u8"};
  return types;
}

const std::vector<std::string>& MapMarkerColumnTypes() {
  static const std::vector<std::string> types{"s32", "s32", "s32", "float", "float", "float", "str"};
  return types;
}

MapSheetFiles BuildMapDataSheet(const std::vector<MapDataRow>& rows, std::uint32_t firstId,
                                const std::string& base) {
  std::vector<std::string> encoded;
  for (const MapDataRow& row : rows) {
    encoded.push_back(EncodeRow(
        MapDataColumnTypes(),
        {SheetValue::Int(row.region), SheetValue::Int(row.layout), SheetValue::Int(row.floor),
         SheetValue::Int(row.negatedOriginX), SheetValue::Int(row.negatedOriginY),
         SheetValue::Int(row.pixelsPerUnit), SheetValue::Int(row.firstPieceRow),
         SheetValue::Int(row.markerGroup), SheetValue::Int(row.rect[0]), SheetValue::Int(row.rect[1]),
         SheetValue::Int(row.rect[2]), SheetValue::Int(row.rect[3])}));
  }
  return BuildRows("2Dmap_data", MapDataColumnTypes(), encoded, firstId, base);
}

MapSheetFiles BuildMapPieceSheet(const std::vector<MapPieceRow>& rows, std::uint32_t firstId,
                                 const std::string& base) {
  std::vector<std::string> encoded;
  for (const MapPieceRow& row : rows) {
    encoded.push_back(EncodeRow(
        MapPieceColumnTypes(),
        {SheetValue::Int(row.imageGroup), SheetValue::Int(row.displayId), SheetValue::Int(row.rect[0]),
         SheetValue::Int(row.rect[1]), SheetValue::Int(row.rect[2]), SheetValue::Int(row.rect[3])}));
  }
  return BuildRows("2Dmap_piece", MapPieceColumnTypes(), encoded, firstId, base);
}

MapSheetFiles BuildLayoutScaleSheet(const std::vector<LayoutScaleRow>& rows, std::uint32_t firstId,
                                    const std::string& base) {
  std::vector<std::string> encoded;
  for (const LayoutScaleRow& row : rows) {
    encoded.push_back(EncodeRow(LayoutScaleColumnTypes(),
                                {SheetValue::Int(row.layout), SheetValue::Int(row.pixelsPerUnit)}));
  }
  return BuildRows("_layout", LayoutScaleColumnTypes(), encoded, firstId, base);
}

MapSheetFiles BuildMapMarkerSheet(const std::vector<MapMarkerRow>& rows, std::uint32_t firstId,
                                  const std::string& base) {
  std::vector<std::string> encoded;
  for (const MapMarkerRow& row : rows) {
    encoded.push_back(EncodeRow(MapMarkerColumnTypes(),
                                {SheetValue::Int(row.region), SheetValue::Int(row.layout),
                                 SheetValue::Int(row.floor), SheetValue::Real(row.x), SheetValue::Real(row.y),
                                 SheetValue::Real(row.z), SheetValue::Bytes(row.name)}));
  }
  return BuildRows("map_marker_data", MapMarkerColumnTypes(), encoded, firstId, base);
}

}  // namespace Tools::Sheet
