// Tiles, placement, fading, arrows and clamping of the map screen.

#include "Application/Main/ToviInterface/CustomControl/MapGeometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <set>
#include <tuple>
#include <vector>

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

// The tiles a piece holds after a walk of views, as the plain per-tile
// update gives them: drop every tile whose rectangle no longer overlaps the
// view (1 pixel larger), then make each tile of the covered columns and rows
// that is missing. (image id, x, y) by key.
using TileSet = std::map<std::pair<std::int32_t, std::int32_t>, std::tuple<std::int32_t, float, float>>;

void PlainTileUpdate(TileSet& tiles, const Tovi::RectTemplate<float>& piece, std::int32_t base,
                     std::int32_t columns, std::int32_t rows, float cx, float cy, float vw, float vh) {
  const Tovi::RectTemplate<float> view{cx - vw / 2.0F, cy - vh / 2.0F, vw + 1.0F, vh + 1.0F};
  for (auto tile = tiles.begin(); tile != tiles.end();) {
    const Tovi::RectTemplate<float> rect{std::get<1>(tile->second), std::get<2>(tile->second), 256.0F,
                                         256.0F};
    tile = RectsOverlap(rect, view) ? std::next(tile) : tiles.erase(tile);
  }
  const float ix = std::max(view.x, piece.x);
  const float iy = std::max(view.y, piece.y);
  const float iw = std::min(view.x + view.width, piece.x + piece.width) - ix;
  const float ih = std::min(view.y + view.height, piece.y + piece.height) - iy;
  if (!(iw > 0.0F) || !(ih > 0.0F)) return;
  const float dx = ix - piece.x;
  const float dy = iy - piece.y;
  const auto c0 = static_cast<std::int32_t>(dx / 256.0F);
  const auto r0 = static_cast<std::int32_t>(dy / 256.0F);
  const auto n = 1 + static_cast<std::int32_t>(std::floor((iw + std::fmod(dx, 256.0F)) / 256.0F));
  const auto m = 1 + static_cast<std::int32_t>(std::floor((ih + std::fmod(dy, 256.0F)) / 256.0F));
  for (std::int32_t r = r0; r < r0 + m && r < rows; ++r) {
    for (std::int32_t c = c0; c < c0 + n && c < columns; ++c) {
      tiles.try_emplace({c, r}, base + r * columns + c, piece.x + static_cast<float>(c) * 256.0F,
                        piece.y + static_cast<float>(r) * 256.0F);
    }
  }
}

TileSet Held(const MapPiece& piece) {
  TileSet tiles;
  for (const auto& [key, tile] : piece.GetTiles()) {
    tiles[key] = {tile->GetImageId(), tile->GetRect().x, tile->GetRect().y};
    EXPECT_EQ(tile->GetRect().width, 256.0F);
    EXPECT_EQ(tile->GetRect().height, 256.0F);
  }
  return tiles;
}

TEST(MapTilesTest, ViewWalksKeepExactlyTheTilesThePlainPerTileUpdateKeeps) {
  struct View {
    float cx;
    float cy;
    float vw;
    float vh;
  };
  // Views one after the other, each a step of the walk.
  const auto pan = [](float x0, float y0, float dx, float dy, int steps, float vw, float vh) {
    std::vector<View> views;
    for (int i = 0; i < steps; ++i) {
      views.push_back({x0 + dx * static_cast<float>(i), y0 + dy * static_cast<float>(i), vw, vh});
    }
    return views;
  };
  const struct {
    const char* name;
    Tovi::RectTemplate<float> piece;
    float originX;
    float originY;
    std::vector<View> views;
  } cases[] = {
      {"a tile a step to the right", {0, 0, 4096, 2048}, 0, 0, pan(640, 600, 256, 0, 14, 1280, 720)},
      {"fractional steps across borders",
       {0, 0, 4096, 2048},
       0,
       0,
       pan(300.5F, 200.25F, 37.3F, 19.1F, 40, 640, 480)},
      {"view edges on tile borders", {0, 0, 2048, 2048}, 0, 0, pan(383.5F, 255.5F, 128, 128, 9, 255, 255)},
      {"leaving the piece and coming back",
       {0, 0, 1024, 1024},
       0,
       0,
       {{500, 500, 300, 200}, {3000, 500, 300, 200}, {500, -900, 300, 200}, {900, 900, 300, 200}}},
      {"zooming out and in",
       {0, 0, 4096, 4096},
       0,
       0,
       {{2048, 2048, 640, 480}, {2048, 2048, 1280, 960}, {2048, 2048, 2560, 1920}, {2048, 2048, 320, 240}}},
      {"an offset piece with a remainder column",
       {8192, 512, 4 * 256 + 44, 3 * 256},
       10,
       -20,
       pan(8000, 400, 61, 47, 30, 300, 200)},
      {"a view larger than the piece", {0, 0, 512, 512}, 0, 0, pan(-100, -100, 150, 150, 6, 3000, 3000)},
      {"stepping back and forth",
       {0, 0, 4096, 4096},
       0,
       0,
       {{1000, 1000, 640, 480},
        {1256, 1000, 640, 480},
        {1000, 1000, 640, 480},
        {744, 1000, 640, 480},
        {1000, 1256, 640, 480},
        {1000, 1000, 640, 480}}},
  };
  for (const auto& c : cases) {
    MapPiece piece(-1, 7, c.piece, c.originX, c.originY);
    TileSet plain;
    int step = 0;
    for (const View& view : c.views) {
      piece.UpdateTiles(view.cx, view.cy, view.vw, view.vh);
      PlainTileUpdate(plain, piece.GetRect(), piece.GetImageBase(), piece.GetColumns(), piece.GetRows(),
                      view.cx, view.cy, view.vw, view.vh);
      EXPECT_EQ(Held(piece), plain) << c.name << ", step " << step;
      ++step;
    }
  }
}

TEST(MapGeometryTest, TheFlatViewTestAgreesWithTheTestOfOneMarker) {
  constexpr float kInf = std::numeric_limits<float>::infinity();
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  // Markers on and just past the borders, far away, at -0 and not numbers.
  const std::vector<std::pair<float, float>> markers = {
      {0, 0},         {640, 360},     {-640, -360},       {640.0001F, 0}, {0, 360.0001F}, {-640.0001F, 0},
      {0, -360.001F}, {-0.0F, -0.0F}, {kNaN, 0},          {0, kNaN},      {kInf, 0},      {0, -kInf},
      {1e30F, 1e30F}, {320, 180},     {639.99F, 359.99F}, {-300, 400},    {100, -361},    {5000, 5},
      {3.3F, -7.7F},  {641, 1},       {-641, -1},         {12, 13},       {-12, -13},     {1e-30F, 1e-30F}};
  const struct {
    const char* name;
    MapViewState view;
  } views[] = {
      {"centred, one pixel a unit", {1.0F, 1.0F, 0, 0, 0, 0, 1280, 720, {}}},
      {"scrolled and zoomed", {2.0F, 1.5F, 3, 4, 100.5F, -20.25F, 800, 600, {}}},
      {"zoom 0", {0.0F, 1.0F, 0, 0, 0, 0, 1280, 720, {}}},
      {"an empty view", {1.0F, 1.0F, 0, 0, 0, 0, 0, 0, {}}},
      {"a small zoom far away", {0.01F, 4.0F, 0, 0, 9000, -9000, 640, 480, {}}},
  };
  for (const auto& v : views) {
    const MarkerViewTest test(v.view);
    // Every count up to the whole list, so that every tail of a batch runs.
    for (std::size_t count = 0; count <= markers.size(); ++count) {
      std::vector<float> x;
      std::vector<float> z;
      for (std::size_t i = 0; i < count; ++i) {
        x.push_back(markers[i].first + v.view.scrollX);
        z.push_back(markers[i].second + v.view.scrollY);
      }
      std::vector<std::uint8_t> outside(count + 1, 7);
      TestOutside(test, x.data(), z.data(), count, outside.data());
      for (std::size_t i = 0; i < count; ++i) {
        EXPECT_EQ(outside[i], test.IsOutside(x[i], z[i]) ? 1 : 0) << v.name << ", marker " << i;
      }
      EXPECT_EQ(outside[count], 7) << v.name << ": written past the count";
    }
  }
}

TEST(MapGeometryTest, TheRangeWithinTheWidthHoldsExactlyTheMarkersTheTestKeepsInX) {
  constexpr float kInf = std::numeric_limits<float>::infinity();
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  // Around the scroll position: on and just past both borders, -0, far away.
  const std::vector<float> offsets = {-kInf,  -1e30F, -640.0001F, -640, -639.99F,  -300, -0.0F, 0,
                                      1e-30F, 12.5F,  639.99F,    640,  640.0001F, 641,  1e30F, kInf};
  const struct {
    const char* name;
    MapViewState view;
    bool usable;
  } views[] = {
      {"one pixel a unit", {1.0F, 1.0F, 0, 0, 0, 0, 1280, 720, {}}, true},
      {"scrolled and zoomed", {2.0F, 1.5F, 3, 4, 100.5F, -20.25F, 800, 600, {}}, true},
      {"a small zoom far away", {0.01F, 4.0F, 0, 0, 9000, -9000, 640, 480, {}}, true},
      {"an empty view", {1.0F, 1.0F, 0, 0, 7, 0, 0, 0, {}}, true},
      {"a negative width", {1.0F, 1.0F, 0, 0, 7, 0, -10, 10, {}}, true},
      {"zoom 0", {0.0F, 1.0F, 0, 0, 0, 0, 1280, 720, {}}, false},
      {"a negative zoom", {-1.0F, 1.0F, 0, 0, 0, 0, 1280, 720, {}}, false},
      {"an infinite scale", {kInf, 1.0F, 0, 0, 0, 0, 1280, 720, {}}, false},
      {"a scroll position past all numbers", {1.0F, 1.0F, 0, 0, kInf, 0, 1280, 720, {}}, false},
      {"a width that is no number", {1.0F, 1.0F, 0, 0, 0, 0, kNaN, 720, {}}, false},
  };
  for (const auto& v : views) {
    const MarkerViewTest test(v.view);
    std::vector<float> x;
    for (const float offset : offsets) x.push_back(offset + v.view.scrollX);
    std::sort(x.begin(), x.end());
    std::size_t first = 99;
    std::size_t last = 99;
    ASSERT_EQ(FindWithinWidth(test, x.data(), x.size(), first, last), v.usable) << v.name;
    if (!v.usable) continue;
    ASSERT_LE(first, last) << v.name;
    ASSERT_LE(last, x.size()) << v.name;
    for (std::size_t k = 0; k < x.size(); ++k) {
      // The z half of the test is false on the scroll row (for a view with a
      // height), so the whole test is the x half here.
      const bool beyond = std::fabs((x[k] - test.scrollX) * test.scale) > test.halfWidth;
      EXPECT_EQ(k >= first && k < last, !beyond) << v.name << ", x " << x[k];
    }
  }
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
