#pragma once

// The layouts of the map screen's data sheets and a writer of their files:
// "2Dmap_data" (one row per map), "2Dmap_piece" (the pieces of the maps'
// pictures), "_layout" (a layout's scale for maps of a fixed view) and
// "map_marker_data" (markers shown on the maps, read through a data-sheet
// reader).

#include <cstdint>
#include <string>
#include <vector>

#include "tools/Sheet/SheetWriter.h"

namespace Tools::Sheet {

// "2Dmap_data": region, layout, floor, origin x and y (negated), pixels per
// unit, first "2Dmap_piece" row, marker group, map rectangle x, y, width,
// height.
struct MapDataRow {
  std::int32_t region = 0;
  std::int32_t layout = 0;
  std::int32_t floor = 0;
  std::int32_t negatedOriginX = 0;
  std::int32_t negatedOriginY = 0;
  std::int32_t pixelsPerUnit = 1;
  std::int32_t firstPieceRow = 1;
  std::int32_t markerGroup = -1;
  std::int32_t rect[4] = {0, 0, 0, 0};
};

// "2Dmap_piece": image group, display id (-1 always shown), rectangle.
struct MapPieceRow {
  std::int32_t imageGroup = 0;
  std::int32_t displayId = -1;
  std::int32_t rect[4] = {0, 0, 0, 0};
};

// "_layout": an id column and the scale as an unsigned byte (column 1).
struct LayoutScaleRow {
  std::int32_t layout = 0;
  std::uint8_t pixelsPerUnit = 1;
};

// "map_marker_data": region, layout, floor, X, Y, Z and a name.
struct MapMarkerRow {
  std::int32_t region = 0;
  std::int32_t layout = 0;
  std::int32_t floor = 0;
  float x = 0.0F;
  float y = 0.0F;
  float z = 0.0F;
  std::string name;
};

const std::vector<std::string>& MapDataColumnTypes();
const std::vector<std::string>& MapPieceColumnTypes();
const std::vector<std::string>& LayoutScaleColumnTypes();
const std::vector<std::string>& MapMarkerColumnTypes();

// One sheet's files: a block of rows from `firstId` on (ids without a gap),
// its offsets and enable file under "/<base>.dat", ".off" and ".enable",
// and the definition (all rows cached). Written into a data root with the
// sheet list by the caller.
struct MapSheetFiles {
  SheetDefinition definition;
  BlockFiles block;
  std::string enable;
};
MapSheetFiles BuildMapDataSheet(const std::vector<MapDataRow>& rows, std::uint32_t firstId,
                                const std::string& base);
MapSheetFiles BuildMapPieceSheet(const std::vector<MapPieceRow>& rows, std::uint32_t firstId,
                                 const std::string& base);
MapSheetFiles BuildLayoutScaleSheet(const std::vector<LayoutScaleRow>& rows, std::uint32_t firstId,
                                    const std::string& base);
MapSheetFiles BuildMapMarkerSheet(const std::vector<MapMarkerRow>& rows, std::uint32_t firstId,
                                  const std::string& base);

}  // namespace Tools::Sheet
