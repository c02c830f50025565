// The map screen's sheet readers: the row match rule as a table, the load
// checker, and the map data loader over sheets in memory.

#include "Application/Main/ToviInterface/CustomControl/MapSheets.h"

#include <gtest/gtest.h>

#include "MemorySheets.h"

namespace Application::Main::ToviInterface::CustomControl::map_sheets_test {

using test_support::MemorySheet;
using test_support::MemorySheets;

TEST(MapRowMatchTest, RegionLayoutAndFloorRules) {
  struct MatchCase {
    const char* name;
    std::int32_t c0, c1, c2, region, layout, floor;
    bool matches;
  };
  const MatchCase cases[] = {
      {"exact", 3, 7, 1, 3, 7, 1, true},         {"other floor", 3, 7, 2, 3, 7, 1, false},
      {"any floor", 3, 7, 2, 3, 7, 255, true},   {"any layout", 3, 9, 2, 3, -1, 1, true},
      {"other region", 4, 7, 1, 3, 7, 1, false}, {"negative floor matches anything", 9, 9, -1, 3, 7, 1, true},
  };
  for (const MatchCase& c : cases) {
    EXPECT_EQ(MapRowMatches(c.c0, c.c1, c.c2, c.region, c.layout, c.floor), c.matches) << c.name;
  }
}

// Map rows: region, layout, floor, -origin x, -origin y, ppu, first piece,
// marker group, rect x, y, w, h.
void AddMap(MemorySheet& sheet, std::uint32_t id, std::vector<std::int32_t> cells) {
  sheet.AddInts(id, cells);
}

TEST(MapLoadCheckerTest, WaitsForTheSheetAndRowsThenFindsTheFirstMatch) {
  MemorySheets sheets;
  MapLoadChecker checker;
  checker.Step(sheets);  // inactive: nothing
  checker.Restart(5, -1, 255);
  checker.Step(sheets);
  EXPECT_TRUE(checker.IsActive());
  MemorySheet& data = sheets.Add(kMapDataSheet);
  AddMap(data, 1, {4, 1, 0, 0, 0, 2, 100, -1, 0, 0, 512, 512});
  AddMap(data, 2, {5, 2, 1, 0, 0, 2, 200, -1, 0, 0, 512, 512});
  AddMap(data, 3, {5, 3, 0, 0, 0, 2, 300, -1, 0, 0, 512, 512});
  data.late.insert(2);
  checker.Step(sheets);
  EXPECT_TRUE(checker.IsActive());
  EXPECT_EQ(checker.GetCurrentRow(), 2);
  checker.Step(sheets);
  EXPECT_FALSE(checker.IsActive());
  EXPECT_EQ(checker.GetFirstPieceRow(), 200);
  EXPECT_EQ(checker.GetFoundLayout(), 2);

  // No match: the old result stays.
  checker.Restart(8, -1, 255);
  checker.Step(sheets);
  EXPECT_FALSE(checker.IsActive());
  EXPECT_EQ(checker.GetFirstPieceRow(), 200);
}

TEST(MapDataLoaderTest, ReadsTheMapRowPiecesAndTheLayoutScale) {
  MemorySheets sheets;
  MemorySheet& data = sheets.Add(kMapDataSheet);
  AddMap(data, 1, {5, 2, 1, 100, 50, 4, 10, 7, 0, 0, 1024, 512});
  AddMap(data, 2, {6, 1, -1, 0, 0, 0, 20, -1, 0, 0, 256, 256});
  MemorySheet& pieces = sheets.Add(kMapPieceSheet);
  pieces.AddInts(10, {3, -1, 0, 0, 512, 512});
  pieces.AddInts(11, {4, 2, 512, 0, 512, 512});
  // Id 12 is missing: the next map's pieces (13) are not read.
  pieces.AddInts(13, {9, -1, 0, 0, 256, 256});
  pieces.AddInts(20, {1, -1, 0, 0, 256, 256});
  MemorySheet& layouts = sheets.Add(kLayoutSheet, {Component::Excel::kColumnU8, Component::Excel::kColumnU8});
  layouts.AddInts(1, {0, 0x1FF});

  SSDReader::Arguments arguments;
  arguments.region = 5;
  arguments.layout = 2;
  arguments.floor = 1;
  SSDReader loader(arguments, &sheets);
  for (int step = 0; step < 5 && !loader.IsFinished(); ++step) loader.Step(sheets);
  ASSERT_TRUE(loader.IsFinished());
  EXPECT_EQ(loader.GetPixelsPerUnit(), 4);
  EXPECT_EQ(loader.GetOriginX(), -100.0F);
  EXPECT_EQ(loader.GetOriginY(), -50.0F);
  EXPECT_EQ(loader.GetMarkerGroup(), 7);
  EXPECT_EQ(loader.GetAreaTexts()[1], "@5202/i1");
  ASSERT_EQ(loader.GetPieces().size(), 2U);
  EXPECT_EQ(loader.GetPieces()[1], (MapPieceRecord{4, 2, 512, 0, 512, 512}));

  // A negative floor takes the scale from "_layout" (as a byte).
  arguments.region = 6;
  arguments.layoutRow = 1;
  arguments.startRow = 2;
  SSDReader fixed(arguments, &sheets);
  for (int step = 0; step < 6 && !fixed.IsFinished(); ++step) fixed.Step(sheets);
  ASSERT_TRUE(fixed.IsFinished());
  EXPECT_EQ(fixed.GetFoundFloor(), -1);
  EXPECT_EQ(fixed.GetPixelsPerUnit(), 0xFF);

  // Row 2's negative floor matches any request that reaches it; past it the
  // ids run out: no map.
  arguments.region = 42;
  arguments.startRow = 1;
  SSDReader any(arguments, &sheets);
  any.Step(sheets);
  EXPECT_EQ(any.GetFoundRegion(), 6);
  arguments.startRow = 3;
  SSDReader none(arguments, &sheets);
  none.Step(sheets);
  EXPECT_TRUE(none.IsFinished());
  EXPECT_FALSE(none.HasMap());
}

}  // namespace Application::Main::ToviInterface::CustomControl::map_sheets_test
