// Tiles, placement, fading, arrows and clamping of the map screen.

#include "Application/Main/ToviInterface/CustomControl/MapGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <set>

#include "Application/Main/ToviInterface/CustomControl/MapTiles.h"

namespace Application::Main::ToviInterface::CustomControl::map_geometry_test {

std::set<std::pair<std::int32_t, std::int32_t>> Keys(const MapPiece& piece) {
  std::set<std::pair<std::int32_t, std::int32_t>> keys;
  for (const auto& [key, tile] : piece.GetTiles()) keys.insert(key);
  return keys;
}

TEST(MapTilesTest, TilesFollowTheViewWithImageIdsFromTheGroup) {
  // 4 x 3 tiles; a 300-pixel remainder column is never drawn.
  MapPiece piece(-1, 2, {0.0F, 0.0F, 4 * 256.0F + 44.0F, 3 * 256.0F}, 10.0F, 0.0F);
  EXPECT_EQ(piece.GetColumns(), 4);
  EXPECT_EQ(piece.GetRows(), 3);
  // A 300 x 200 view centred at (160, 110) of the piece (x moved by origin 10).
  piece.UpdateTiles(170.0F, 110.0F, 300.0F, 200.0F);
  EXPECT_EQ(Keys(piece), (std::set<std::pair<std::int32_t, std::int32_t>>{{0, 0}, {1, 0}}));
  const TileElement& tile = *piece.GetTiles().at({1, 0});
  EXPECT_EQ(tile.GetImageId(), 2 * 65536 + 0 * 4 + 1);
  EXPECT_EQ(tile.GetRect(), (Tovi::RectTemplate<float>{266.0F, 0.0F, 256.0F, 256.0F}));

  // Less than a tile: nothing new.
  piece.UpdateTiles(190.0F, 120.0F, 300.0F, 200.0F);
  EXPECT_EQ(Keys(piece).size(), 2U);
  // Across the row border: the row below joins.
  piece.UpdateTiles(190.0F, 200.0F, 300.0F, 200.0F);
  EXPECT_EQ(Keys(piece), (std::set<std::pair<std::int32_t, std::int32_t>>{{0, 0}, {1, 0}, {0, 1}, {1, 1}}));
  EXPECT_EQ(piece.GetTiles().at({1, 1})->GetImageId(), 2 * 65536 + 1 * 4 + 1);
  // Far right: the left column goes, the next ones come.
  piece.UpdateTiles(700.0F, 200.0F, 300.0F, 200.0F);
  EXPECT_EQ(Keys(piece), (std::set<std::pair<std::int32_t, std::int32_t>>{{2, 0}, {3, 0}, {2, 1}, {3, 1}}));

  EXPECT_TRUE(MapPiece::IsAcceptable({0.0F, 0.0F, 256.0F * 256.0F, 256.0F}));
  EXPECT_FALSE(MapPiece::IsAcceptable({0.0F, 0.0F, 256.0F * 257.0F, 256.0F}));
}

TEST(MapGeometryTest, PlacementFadeAndArrows) {
  MapViewState view;
  view.width = 400.0F;
  view.height = 200.0F;
  view.pixelsPerUnit = 2.0F;
  view.zoom = 1.0F;
  // A marker exactly at the border shows; beyond it, hidden.
  EXPECT_TRUE(PlaceMarker(view, 100.0F, 0.0F, false, 0.0F, NAN).visible);
  EXPECT_FALSE(PlaceMarker(view, 100.5F, 0.0F, false, 0.0F, NAN).visible);
  const MarkerPlacement placed = PlaceMarker(view, 10.0F, 5.0F, false, 0.0F, NAN);
  EXPECT_FALSE(placed.setsOpacity);
  EXPECT_EQ(placed.margin[0], 220.0F);
  EXPECT_EQ(placed.margin[1], 110.0F);
  EXPECT_EQ(placed.margin[2], 180.0F);
  EXPECT_EQ(placed.margin[3], 90.0F);
  // With a mask: at 80 % of m the height fade is multiplied by 2/3.
  const MarkerPlacement edge = PlaceMarker(view, 40.0F, 0.0F, true, 0.0F, NAN);
  EXPECT_NEAR(edge.opacity, 2.0F / 3.0F, 1e-5F);
  EXPECT_NEAR(PlaceMarker(view, 50.0F, 0.0F, true, 0.0F, NAN).opacity, 0.0F, 1e-6F);
  EXPECT_NEAR(PlaceMarker(view, 0.0F, 0.0F, true, 10.0F, 22.0F).opacity, 1.0F / 3.0F, 1e-6F);

  EXPECT_EQ(HeightFade(0.0F, std::numeric_limits<float>::quiet_NaN()), 1.0F);
  EXPECT_EQ(HeightFade(0.0F, 4.0F), 1.0F);
  EXPECT_EQ(HeightFade(0.0F, -16.0F), 0.0F);

  EXPECT_FLOAT_EQ(ArrowAngle(5.0F, 0.0F), 90.0F);
  EXPECT_FLOAT_EQ(ArrowAngle(0.0F, 5.0F), 180.0F);
  EXPECT_FLOAT_EQ(ArrowAngle(0.0F, -5.0F), 360.0F);
}

TEST(MapGeometryTest, ClampKeepsTheViewOnTheMap) {
  MapViewState view;
  view.width = 1280.0F;
  view.height = 720.0F;
  view.pixelsPerUnit = 1.0F;
  view.mapRect = {0.0F, 0.0F, 4096.0F, 4096.0F};
  view.scrollX = 100.0F;
  view.scrollY = 5000.0F;
  EXPECT_TRUE(ClampScroll(view));
  EXPECT_EQ(view.scrollX, 640.0F);
  EXPECT_EQ(view.scrollY, 4096.0F - 360.0F);
  EXPECT_FALSE(ClampScroll(view));
  // A map narrower than the view sits on its left edge.
  view.mapRect = {0.0F, 0.0F, 800.0F, 4096.0F};
  view.scrollX = 400.0F;
  ClampScroll(view);
  EXPECT_EQ(view.scrollX, 640.0F);

  const RulerGrid grid = BuildRulerGrid(view);
  // 3 ruler parts, 13 vertical lines from x 0 and 7 horizontal ones from y
  // 24 (the top edge at 3376 units); a label more than lines per axis.
  EXPECT_EQ(grid.columnLabels.size(), 14U);
  EXPECT_EQ(grid.rowLabels.size(), 8U);
  EXPECT_EQ(grid.lines.size(), 3U + 13U + 7U);
  EXPECT_EQ(grid.lines[3 + 13].destination.y, 24.0F - 2.0F);
  EXPECT_EQ(grid.rowLabels.front().text, "33");
}

// Marker numbers read as strtod reads them, whichever path a text takes.
TEST(MapGeometryTest, MarkerNumbersMatchStrtod) {
  const char* const texts[] = {
      "0",
      "7919",
      "-300",
      "16383.5",
      "0.1",
      "1e5",
      "2.5E-3",
      "-.5",
      "5.",
      "1e400",
      "-1e400",
      "1e-400",
      "+12",
      " 12",
      "12 ",
      "0x10",
      "1e",
      "-",
      ".",
      "",
      "inf",
      "nan",
      "1-2",
      "3.4028236e38",
      "0.30000001192092896",
      "1.00000005960464477539",
      "123456789012345678901234567890",
      "1e+5",
      "--1",
      "-0",
      "000123",
      "123456789",
      "-999999999",
      "1234567890",
      "16777217",
      "-16777219",
  };
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    const float expected = static_cast<float>(std::strtod(text, nullptr));
    const float got = ParseMarkerNumber(text, static_cast<std::uint32_t>(std::strlen(text)));
    if (std::isnan(expected)) {
      EXPECT_TRUE(std::isnan(got));
    } else {
      EXPECT_EQ(std::memcmp(&expected, &got, sizeof(float)), 0) << expected << " " << got;
    }
  }
}

}  // namespace Application::Main::ToviInterface::CustomControl::map_geometry_test
