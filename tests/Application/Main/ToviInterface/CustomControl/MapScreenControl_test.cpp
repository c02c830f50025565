// The map screen over written sheets: the map loads, the tiles of the view
// with their image ids, the recorded draw list against one derived here,
// panning across tile borders, zoom, the pad's dead zone, markers placed by
// margin and maps the screen refuses.

#include "Application/Main/ToviInterface/CustomControl/MapScreenControl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <set>
#include <string>

#include "Component/source/Tovi/Controls/ContentControl.h"
#include "Component/source/Tovi/Markup/XamlControlContainer.h"
#include "Component/source/Tovi/ThreadContext.h"
#include "Component/source/Tovi/XmlData/XmlNodes.h"
#include "MemorySheets.h"

namespace Application::Main::ToviInterface::CustomControl::map_screen_control_test {

using test_support::MemorySheet;
using test_support::MemorySheets;
using Yorb::Misc::Utf8String;
using Tile = std::tuple<std::int32_t, float, float>;  // image id, x, y

constexpr float kWidth = 640.0F;
constexpr float kHeight = 480.0F;
constexpr std::int32_t kPpu = 2;

}  // namespace Application::Main::ToviInterface::CustomControl::map_screen_control_test

namespace Application::Main::ToviInterface::CustomControl {
// Readable failures of draw-list comparisons.
inline void PrintTo(const MapDrawCommand& c, std::ostream* out) {
  *out << "{kind " << static_cast<int>(c.kind) << " x " << c.x << " y " << c.y << " scale " << c.scale
       << " image " << c.imageId << " dest " << c.destination.x << "," << c.destination.y << ","
       << c.destination.width << "," << c.destination.height << " text '" << c.text << "'}";
}
}  // namespace Application::Main::ToviInterface::CustomControl

namespace Application::Main::ToviInterface::CustomControl::map_screen_control_test {

class MapScreenControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::Tovi::InstallThreadContext();
    context_.sheets = &sheets_;
    // One map: region 5, layout 2, floor 1, 2 pixels a unit, two pieces of
    // 1024 x 1024 pixels side by side (image groups 3 and 4).
    MemorySheet& data = sheets_.Add(kMapDataSheet);
    data.AddInts(1, {9, 9, 0, 0, 0, 1, 5, -1, 0, 0, 256, 256});
    data.AddInts(2, {5, 2, 1, 0, 0, kPpu, 10, -1, 0, 0, 2048, 1024});
    data.AddInts(3, {6, 1, 0, 0, 0, 0, 30, -1, 0, 0, 512, 512});
    MemorySheet& pieces = sheets_.Add(kMapPieceSheet);
    pieces.AddInts(10, {3, -1, 0, 0, 1024, 1024});
    pieces.AddInts(11, {4, -1, 1024, 0, 1024, 1024});
    pieces.AddInts(12, {5, 8, 0, 0, 256, 256});
    pieces.AddInts(30, {1, -1, 0, 0, 512, 512});
    sheets_.Add(kLayoutSheet);
  }
  void TearDown() override { ::Tovi::Markup::XamlControlContainer::FlushReleaseQueue(); }

  // Asks for (region, layout, floor) and ticks until the map is applied.
  void Load(MapScreenControl& control, std::int32_t region, std::int32_t layout, std::int32_t floor) {
    control.SetRenderSize(Tovi::Size{kWidth, kHeight});
    control.SetInt(MapScreenControl::kIsDisplayGrid, 0);
    control.SetInt(MapScreenControl::kRegion, region);
    control.SetInt(MapScreenControl::kLayout, layout);
    control.SetInt(MapScreenControl::kRect, floor);
    control.SetInt(MapScreenControl::kReady, 1);
    for (int tick = 0; tick < 10 && !control.IsLoaded(); ++tick) {
      control.OnTick(0);
      control.StepLoader();
    }
  }

  // The tiles a plain loop finds for a view centre in map pixels: every
  // whole tile of each piece that overlaps the view and its 1-pixel margin.
  static std::set<Tile> ExpectedTiles(float cx, float cy, float zoom) {
    const float vw = kWidth / zoom;
    const float vh = kHeight / zoom;
    const float left = cx - vw / 2.0F;
    const float top = cy - vh / 2.0F;
    std::set<Tile> tiles;
    const struct {
      std::int32_t group;
      float x;
    } pieces[] = {{3, 0.0F}, {4, 1024.0F}};
    for (const auto& piece : pieces) {
      for (std::int32_t r = 0; r < 4; ++r) {
        for (std::int32_t c = 0; c < 4; ++c) {
          const float x = piece.x + 256.0F * static_cast<float>(c);
          const float y = 256.0F * static_cast<float>(r);
          const bool overlaps =
              x < left + vw + 1.0F && x + 256.0F > left && y < top + vh + 1.0F && y + 256.0F > top;
          if (overlaps) tiles.insert({piece.group * 65536 + r * 4 + c, x, y});
        }
      }
    }
    return tiles;
  }

  static std::set<Tile> ActualTiles(const MapScreenControl& control) {
    std::set<Tile> tiles;
    for (const auto& piece : control.GetPieces()) {
      for (const auto& [key, tile] : piece->GetTiles()) {
        tiles.insert({tile->GetImageId(), tile->GetRect().x, tile->GetRect().y});
      }
    }
    return tiles;
  }

  MemorySheets sheets_;
  CustomControlContext context_;
};

TEST_F(MapScreenControlTest, TheMapLoadsWithTheTilesOfTheViewAndTheirDrawList) {
  MapScreenControl control(context_);
  EXPECT_TRUE(control.RecordDrawing(Tovi::Size{kWidth, kHeight}).empty());
  Load(control, 5, 2, 1);
  ASSERT_TRUE(control.IsLoaded());
  EXPECT_EQ(control.GetPixelsPerUnit(), 2.0F);
  ASSERT_EQ(control.GetPieces().size(), 2U);  // the piece with display id 8 is not listed
  EXPECT_EQ(control.GetDisplayedMap(), (std::array<std::int32_t, 3>{5, 2, 1}));
  // Another map than the player's: the view starts at the map's centre.
  EXPECT_EQ(control.GetScrollX(), 512.0F);
  EXPECT_EQ(control.GetScrollY(), 256.0F);

  const MapDrawList list = control.RecordDrawing(Tovi::Size{kWidth, kHeight});
  const float cx = 1024.0F;
  const float cy = 512.0F;
  const std::set<Tile> expected = ExpectedTiles(cx, cy, 1.0F);
  EXPECT_EQ(ActualTiles(control), expected);
  EXPECT_EQ(expected.size(), 8U);

  MapDrawList golden;
  MapDrawCommand clip;
  clip.kind = MapDrawCommand::Kind::kPushClip;
  clip.rect = {0.0F, 0.0F, kWidth, kHeight};
  golden.push_back(clip);
  MapDrawCommand centre;
  centre.kind = MapDrawCommand::Kind::kPushTranslate;
  centre.x = kWidth / 2.0F;
  centre.y = kHeight / 2.0F;
  golden.push_back(centre);
  MapDrawCommand transform;
  transform.kind = MapDrawCommand::Kind::kPushMapTransform;
  transform.scale = 1.0F;
  transform.x = cx;
  transform.y = cy;
  golden.push_back(transform);
  // Pieces in list order, tiles by column, then row.
  std::vector<Tile> ordered(expected.begin(), expected.end());
  std::sort(ordered.begin(), ordered.end(), [](const Tile& a, const Tile& b) {
    const std::int32_t groupA = std::get<0>(a) / 65536;
    const std::int32_t groupB = std::get<0>(b) / 65536;
    return std::tuple(groupA, std::get<1>(a), std::get<2>(a)) <
           std::tuple(groupB, std::get<1>(b), std::get<2>(b));
  });
  for (const Tile& tile : ordered) {
    MapDrawCommand push;
    push.kind = MapDrawCommand::Kind::kPushTranslate;
    push.x = std::get<1>(tile);
    push.y = std::get<2>(tile);
    golden.push_back(push);
    MapDrawCommand image;
    image.kind = MapDrawCommand::Kind::kImage;
    image.imageId = std::get<0>(tile);
    image.destination = {0.0F, 0.0F, 256.0F, 256.0F};
    image.source = {0.0F, 0.0F, 256.0F, 256.0F};
    golden.push_back(image);
    golden.push_back(MapDrawCommand{});
  }
  for (int pop = 0; pop < 3; ++pop) golden.push_back(MapDrawCommand{});
  EXPECT_EQ(list, golden);
}

TEST_F(MapScreenControlTest, PanningAcrossATileBorderMakesAndDropsExactlyTheRightTiles) {
  MapScreenControl control(context_);
  Load(control, 5, 2, 1);
  ASSERT_TRUE(control.IsLoaded());
  control.RecordDrawing(Tovi::Size{kWidth, kHeight});
  // Full deflection: 100 / 100 / ppu = 0.5 units a tick, times 8 / zoom.
  control.SetMoveAxis(100, 0);
  std::set<Tile> before = ActualTiles(control);
  float scroll = control.GetScrollX();
  for (int tick = 0; tick < 40; ++tick) {
    control.OnTick(0);
    scroll += 4.0F;
    ASSERT_EQ(control.GetScrollX(), scroll);
    const float cx = scroll * kPpu;
    const std::set<Tile> now = ActualTiles(control);
    EXPECT_EQ(now, ExpectedTiles(cx, 512.0F, 1.0F)) << "tick " << tick;
    before = now;
  }
  // Past the right edge the view is held on the map.
  control.SetScrollPosition(5000.0F, 256.0F);
  control.UpdateView();
  EXPECT_EQ(control.GetScrollX(), 1024.0F - kWidth / kPpu / 2.0F);
}

TEST_F(MapScreenControlTest, ZoomAnimatesOverSixTicksAndThePadDeadZoneFollowsTheScale) {
  MapScreenControl control(context_);
  control.SetFloat(MapScreenControl::kScale, 2.0F);
  EXPECT_EQ(control.GetCurrentZoom(), 2.0F);  // no map yet: at once
  control.SetFloat(MapScreenControl::kScale, 1.0F);
  Load(control, 5, 2, 1);
  ASSERT_TRUE(control.IsLoaded());
  control.SetFloat(MapScreenControl::kScale, 1.5F);
  for (int tick = 0; tick < 5; ++tick) {
    control.OnTick(0);
    EXPECT_LT(control.GetCurrentZoom(), 1.5F) << tick;
  }
  control.OnTick(0);
  EXPECT_FLOAT_EQ(control.GetCurrentZoom(), 1.5F);

  // ppu 2: a deflection of 19 is 0.095 units (under 0.1), 21 is 0.105.
  control.SetMoveAxis(19, 0);
  EXPECT_EQ(control.GetMoveVector()[0], 0.0F);
  control.SetMoveAxis(21, 0);
  EXPECT_FLOAT_EQ(control.GetMoveVector()[0], 0.105F);
}

TEST_F(MapScreenControlTest, AMapWithoutAScaleIsRefusedAndShownPiecesFollowDisplayMaskId) {
  MapScreenControl refused(context_);
  Load(refused, 6, 1, 0);
  EXPECT_FALSE(refused.IsLoaded());
  EXPECT_EQ(refused.GetRefusedMapCount(), 1U);
  EXPECT_TRUE(refused.RecordDrawing(Tovi::Size{kWidth, kHeight}).empty());

  MapScreenControl shown(context_);
  shown.SetString(MapScreenControl::kDisplayMaskId, "8, 0x10,x,3");
  EXPECT_EQ(shown.GetShownPieces(), (std::vector<std::int32_t>{8, 16, 3}));
  EXPECT_EQ(shown.GetString(MapScreenControl::kDisplayMaskId), "8,16,3");
  Load(shown, 5, 2, 1);
  ASSERT_TRUE(shown.IsLoaded());
  EXPECT_EQ(shown.GetPieces().size(), 3U);
}

// A marker source: an element whose children are marker nodes.
class MarkerDocument {
 public:
  MarkerDocument() {
    root_ = new Tovi::Xml::XmlElement();
    root_->SetName(Utf8String("Markers"));
    document_.AppendChild(root_);
  }
  Tovi::Xml::XmlElement& Add(std::initializer_list<std::pair<const char*, const char*>> attributes) {
    auto* node = new Tovi::Xml::XmlElement();
    node->SetName(Utf8String("Marker"));
    for (const auto& [name, value] : attributes) node->SetAttribute(Utf8String(name), Utf8String(value));
    root_->AppendChild(node);
    return *node;
  }
  Tovi::Xml::XmlElement* Root() { return root_; }

 private:
  Tovi::Xml::XmlDocument document_;
  Tovi::Xml::XmlElement* root_;
};

TEST_F(MapScreenControlTest, MarkersArePlacedByMarginAndTheirElementsReused) {
  MapScreenControl control(context_);
  Load(control, 5, 2, 1);
  ASSERT_TRUE(control.IsLoaded());
  control.RecordDrawing(Tovi::Size{kWidth, kHeight});
  MarkerDocument types;
  control.SetDataSource(MapScreenControl::kTypeDataSource, types.Root());
  MarkerDocument markers;
  // View: scroll (512, 256), 2 pixels a unit: half extents 160 x 120 units.
  markers.Add({{"X", "522"}, {"Z", "246"}, {"Layout", "2"}});
  markers.Add({{"X", "672"}, {"Z", "256"}, {"Layout", "2"}});  // exactly on the right border
  markers.Add({{"X", "673"}, {"Z", "256"}, {"Layout", "2"}});  // beyond it
  control.SetDataSource(MapScreenControl::kSsdMarkerSource, markers.Root());
  control.OnTick(0);
  control.ArrangeMarkers(Tovi::Size{kWidth, kHeight});
  std::vector<MarkerEntry> entries;
  for (const auto& [key, slot] : control.GetSsdMarkers().GetSlots()) entries.push_back(slot.entry);
  ASSERT_EQ(entries.size(), 3U);
  EXPECT_EQ(entries[0].element->GetVisibility(), Tovi::Visibility::Visible);
  EXPECT_EQ(entries[0].element->GetMargin(), (Tovi::Thickness{340.0F, 220.0F, 300.0F, 260.0F}));
  EXPECT_EQ(entries[1].element->GetVisibility(), Tovi::Visibility::Visible);
  EXPECT_EQ(entries[1].element->GetMargin().left, kWidth);
  EXPECT_EQ(entries[2].element->GetVisibility(), Tovi::Visibility::Hidden);
  const std::size_t made = control.GetCreatedMarkerCount();

  // Two markers go, one comes: the new one takes a spare element.
  Tovi::Xml::XmlElement* root = markers.Root();
  delete root->RemoveChild(root->GetChildAt(2));
  delete root->RemoveChild(root->GetChildAt(1));
  control.SetDataSource(MapScreenControl::kSsdMarkerSource, root);
  control.OnTick(0);
  EXPECT_EQ(control.GetSsdMarkers().GetSpareKeys().size(), 2U);
  markers.Add({{"X", "500"}, {"Z", "250"}, {"Layout", "2"}});
  control.SetDataSource(MapScreenControl::kSsdMarkerSource, root);
  control.OnTick(0);
  EXPECT_EQ(control.GetCreatedMarkerCount(), made);
  EXPECT_EQ(control.GetSsdMarkers().GetSpareKeys().size(), 1U);
}

TEST_F(MapScreenControlTest, APanWithAFixedSourcePlacesEveryMarkerAsThePlainArithmeticDoes) {
  MapScreenControl control(context_);
  Load(control, 5, 2, 1);
  ASSERT_TRUE(control.IsLoaded());
  const Tovi::Size size{kWidth, kHeight};
  control.RecordDrawing(size);
  MarkerDocument types;
  control.SetDataSource(MapScreenControl::kTypeDataSource, types.Root());
  MarkerDocument markers;
  // Spread over the map's width so panning brings them in and out of view.
  for (int i = 0; i < 12; ++i) {
    const std::string x = std::to_string(40 + i * 83);
    const std::string z = std::to_string(100 + (i * 37) % 300);
    markers.Add({{"X", x.c_str()}, {"Z", z.c_str()}, {"Layout", "2"}});
  }
  control.SetDataSource(MapScreenControl::kSsdMarkerSource, markers.Root());
  control.OnTick(0);
  const std::size_t made = control.GetCreatedMarkerCount();
  ASSERT_EQ(made, 24U);  // each node's marker and its old-style arrow
  for (const float scrollX : {320.0F, 330.0F, 330.0F, 500.0F, 700.0F, 690.0F, 160.0F}) {
    control.SetScrollPosition(scrollX, 256.0F);
    control.UpdatePendingMarkers();
    control.UpdateView();
    control.RecordDrawing(size);
    control.ArrangeMarkers(size);
    const MapViewState view = control.GetViewState(size);
    std::size_t index = 0;
    for (const auto& [key, slot] : control.GetSsdMarkers().GetSlots()) {
      // The node's own numbers, not the entry's copy of them.
      const float x = static_cast<float>(40 + index * 83);
      const float z = static_cast<float>(100 + (index * 37) % 300);
      const float t = (x - view.scrollX) * view.pixelsPerUnit;
      const float u = (z - view.scrollY) * view.pixelsPerUnit;
      const bool visible = std::fabs(t) <= kWidth / 2.0F && std::fabs(u) <= kHeight / 2.0F;
      ASSERT_EQ(slot.entry.element->GetVisibility(),
                visible ? Tovi::Visibility::Visible : Tovi::Visibility::Hidden)
          << "scroll " << scrollX << ", marker " << index;
      if (visible) {
        const float px = kWidth / 2.0F + t;
        const float py = kHeight / 2.0F + u;
        EXPECT_EQ(slot.entry.element->GetMargin(), (Tovi::Thickness{px, py, kWidth - px, kHeight - py}))
            << "scroll " << scrollX << ", marker " << index;
      }
      ++index;
    }
    EXPECT_EQ(index, 12U);
    EXPECT_EQ(control.GetCreatedMarkerCount(), made);
  }
  // The arrows read the same nodes: X and, for the old style, Y as depth.
  for (const auto& [key, slot] : control.GetOldSsdMarkers().GetSlots()) {
    EXPECT_TRUE(slot.entry.used);
    EXPECT_EQ(slot.entry.z, 0.0F);
  }
}

// Whether two margins hold the same numbers, a NaN matching a NaN.
bool SameMargin(const Tovi::Thickness& a, const Tovi::Thickness& b) {
  const auto same = [](float x, float y) { return x == y || (std::isnan(x) && std::isnan(y)); };
  return same(a.left, b.left) && same(a.top, b.top) && same(a.right, b.right) && same(a.bottom, b.bottom);
}

TEST_F(MapScreenControlTest, PansAndZoomsPlaceEveryMarkerAsPlacingEachEntryOnItsOwnDoes) {
  MapScreenControl control(context_);
  Load(control, 5, 2, 1);
  ASSERT_TRUE(control.IsLoaded());
  const Tovi::Size size{kWidth, kHeight};
  control.RecordDrawing(size);
  MarkerDocument types;
  control.SetDataSource(MapScreenControl::kTypeDataSource, types.Root());
  MarkerDocument markers;
  // Equal positions, the borders of the first view (half extents 160 x 120
  // units around (512, 256)), far away on both sides and no number at all.
  const char* const xs[] = {"40",  "40",    "200", "352", "351.9", "512", "672",  "672.1",
                            "673", "-5000", "9e9", "nan", "350",   "800", "1023", "0"};
  int row = 0;
  for (const char* x : xs) {
    const std::string z = std::to_string(136 + (row * 53) % 260);
    markers.Add({{"X", x}, {"Z", z.c_str()}, {"Layout", "2"}});
    ++row;
  }
  control.SetDataSource(MapScreenControl::kSsdMarkerSource, markers.Root());
  control.OnTick(0);
  // A change made to a marker's element from outside between two frames;
  // the next placement must set the element right again.
  // A data pass over the same nodes keeps every entry its element.
  enum class Outside {
    kNone,
    kShowHidden,
    kShowHiddenByText,
    kHideShown,
    kMoveShown,
    kPass,
    kPassAndShowHidden
  };
  const struct {
    float scrollX;
    float scrollY;
    float zoom;
    Outside outside;
  } steps[] = {
      {512, 256, 1, Outside::kNone},
      {512, 256, 1, Outside::kShowHidden},
      {520, 250, 1, Outside::kMoveShown},
      {600, 256, 2, Outside::kHideShown},
      {600, 256, 2, Outside::kNone},
      {300, 200, 0.5F, Outside::kShowHidden},
      {300, 200, 0.25F, Outside::kShowHiddenByText},
      {800, 300, 4, Outside::kMoveShown},
      {160, 256, 1, Outside::kHideShown},
      {512, 256, 1, Outside::kShowHiddenByText},
      {512, 256, 1, Outside::kNone},
      {530, 256, 1, Outside::kPass},
      {540, 256, 1, Outside::kNone},
      {550, 256, 1, Outside::kPassAndShowHidden},
      {550, 256, 1, Outside::kNone},
  };
  int number = 0;
  for (const auto& step : steps) {
    control.SetCurrentZoom(step.zoom);
    control.SetScrollPosition(step.scrollX, step.scrollY);
    control.UpdatePendingMarkers();
    control.UpdateView();
    control.RecordDrawing(size);
    control.ArrangeMarkers(size);
    const MapViewState view = control.GetViewState(size);
    Tovi::FrameworkElement* hidden = nullptr;
    Tovi::FrameworkElement* shown = nullptr;
    std::size_t index = 0;
    for (const auto& [key, slot] : control.GetSsdMarkers().GetSlots()) {
      const MarkerEntry& entry = slot.entry;
      const MarkerPlacement expected = PlaceMarker(view, entry.x, entry.z, false, 0.0F, entry.height);
      ASSERT_EQ(entry.element->GetVisibility(),
                expected.visible ? Tovi::Visibility::Visible : Tovi::Visibility::Hidden)
          << "step " << number << ", marker " << index;
      if (expected.visible) {
        const Tovi::Thickness margin{expected.margin[0], expected.margin[1], expected.margin[2],
                                     expected.margin[3]};
        EXPECT_TRUE(SameMargin(entry.element->GetMargin(), margin))
            << "step " << number << ", marker " << index;
        shown = entry.element;
      } else if (hidden == nullptr) {
        hidden = entry.element;
      }
      ++index;
    }
    EXPECT_EQ(index, std::size(xs));
    switch (step.outside) {
      case Outside::kNone:
        break;
      case Outside::kShowHidden:
        ASSERT_NE(hidden, nullptr);
        hidden->SetVisibility(Tovi::Visibility::Visible);
        break;
      case Outside::kPass:
        control.SetDataSource(MapScreenControl::kSsdMarkerSource, markers.Root());
        break;
      case Outside::kPassAndShowHidden:
        control.SetDataSource(MapScreenControl::kSsdMarkerSource, markers.Root());
        ASSERT_NE(hidden, nullptr);
        hidden->SetVisibility(Tovi::Visibility::Visible);
        break;
      case Outside::kShowHiddenByText:
        ASSERT_NE(hidden, nullptr);
        hidden->SetValueFromString("Visibility", Utf8String("Visible"), Tovi::Local);
        break;
      case Outside::kHideShown:
        ASSERT_NE(shown, nullptr);
        shown->SetVisibility(Tovi::Visibility::Hidden);
        break;
      case Outside::kMoveShown:
        ASSERT_NE(shown, nullptr);
        shown->SetMargin(Tovi::Thickness{1.0F, 2.0F, 3.0F, 4.0F});
        break;
    }
    ++number;
  }
}

TEST_F(MapScreenControlTest, ARecordingOverTheLastListGivesTheListAFreshRecordingGives) {
  MapScreenControl control(context_);
  control.OnInitialized();
  Load(control, 5, 2, 1);
  ASSERT_TRUE(control.IsLoaded());
  const Tovi::Size size{kWidth, kHeight};
  MarkerDocument types;
  control.SetDataSource(MapScreenControl::kTypeDataSource, types.Root());
  MarkerDocument markers;
  // Two markers with an area (a radius), one without.
  markers.Add({{"X", "520"}, {"Z", "250"}, {"Layout", "2"}, {"Radius", "6"}});
  markers.Add({{"X", "400"}, {"Z", "300"}, {"Layout", "2"}, {"Radius", "12"}});
  markers.Add({{"X", "610"}, {"Z", "200"}, {"Layout", "2"}});
  control.SetDataSource(MapScreenControl::kSsdMarkerSource, markers.Root());
  control.OnTick(0);
  // Each step changes what is drawn: the view (and so the tiles), the grid,
  // the mask and the area images, so commands change kind, count and values.
  const struct {
    const char* name;
    float scrollX;
    float scrollY;
    float zoom;
    std::int32_t grid;
    std::int32_t mask;
    std::int32_t area;
  } steps[] = {
      {"grid", 512, 256, 1, 1, -1, -1},
      {"no grid, panned", 600, 256, 1, 0, -1, -1},
      {"zoomed out: more tiles", 600, 256, 0.5F, 0, -1, -1},
      {"masked", 600, 256, 0.5F, 0, 77, -1},
      {"masked with the grid, panned", 300, 200, 1, 1, 77, -1},
      {"zoomed in: fewer tiles, no mask", 300, 200, 2, 0, -1, -1},
      {"area images", 512, 256, 1, 0, -1, 88},
      {"area images, masked, with the grid", 480, 260, 1.5F, 1, 77, 88},
      {"grid again, no areas", 512, 256, 1, 1, -1, -1},
  };
  control.RecordDrawing(size);
  for (const auto& step : steps) {
    control.SetInt(MapScreenControl::kIsDisplayGrid, step.grid);
    control.SetInt(MapScreenControl::kMaskImageId, step.mask);
    control.SetInt(MapScreenControl::kGlAreaImageId, step.area);
    control.SetCurrentZoom(step.zoom);
    control.SetScrollPosition(step.scrollX, step.scrollY);
    control.UpdatePendingMarkers();
    control.UpdateView();
    const MapDrawList over = control.RecordDrawing(size);
    control.ReleaseDrawList();
    const MapDrawList fresh = control.RecordDrawing(size);
    EXPECT_EQ(over, fresh) << step.name;
    ASSERT_EQ(over.size(), fresh.size()) << step.name;
    for (std::size_t i = 0; i < over.size(); ++i) {
      EXPECT_EQ(over[i].image, fresh[i].image) << step.name << ", command " << i;
      EXPECT_EQ(over[i].mask, fresh[i].mask) << step.name << ", command " << i;
    }
    const bool anyText = std::any_of(fresh.begin(), fresh.end(), [](const MapDrawCommand& c) {
      return c.kind == MapDrawCommand::Kind::kText;
    });
    const bool anyMasked = std::any_of(fresh.begin(), fresh.end(), [](const MapDrawCommand& c) {
      return c.kind == MapDrawCommand::Kind::kMaskedImage;
    });
    const bool anyArea =
        std::any_of(fresh.begin(), fresh.end(), [](const MapDrawCommand& c) { return c.imageId == 88; });
    EXPECT_EQ(anyText, step.grid != 0) << step.name;
    EXPECT_EQ(anyMasked, step.mask != -1) << step.name;
    EXPECT_EQ(anyArea, step.area != -1) << step.name;
  }
}

TEST_F(MapScreenControlTest, MarkerTemplatesAreResourceKeysNeverMarkup) {
  MapScreenControl control(context_);
  Load(control, 5, 2, 1);
  ASSERT_TRUE(control.IsLoaded());
  MarkerDocument types;
  control.SetDataSource(MapScreenControl::kTypeDataSource, types.Root());
  MarkerDocument markers;
  markers.Add({{"X", "500"}, {"Z", "250"}, {"Layout", "2"}});
  control.SetString(MapScreenControl::kSsdMarkerDefaultTemplate, "Pin/><Window Name=\"Injected\"");
  control.SetDataSource(MapScreenControl::kSsdMarkerSource, markers.Root());
  control.OnTick(0);
  EXPECT_EQ(control.GetCreatedMarkerCount(), 1U);  // the old-style marker only
  EXPECT_TRUE(control.GetSsdMarkers().IsEmpty());
  control.SetString(MapScreenControl::kSsdMarkerDefaultTemplate, "Quest.Pin_1");
  control.SetDataSource(MapScreenControl::kSsdMarkerSource, markers.Root());
  control.OnTick(0);
  ASSERT_EQ(control.GetSsdMarkers().GetSlots().size(), 1U);
  EXPECT_NE(dynamic_cast<Tovi::Controls::ContentControl*>(
                control.GetSsdMarkers().GetSlots().begin()->second.entry.element),
            nullptr);
}

TEST_F(MapScreenControlTest, AQuestIndexPastTheNodesChoosesNoMap) {
  MapScreenControl control(context_);
  MarkerDocument markers;
  markers.Add({{"Region", "5"}, {"Layout", "2"}, {"Floor", "1"}, {"X", "100"}, {"Z", "50"}});
  control.SetDataSource(MapScreenControl::kSsdMarkerSource, markers.Root());
  control.SetInt(MapScreenControl::kQuestMapIndex, 3);
  control.OnTick(0);
  EXPECT_EQ(control.GetInt(MapScreenControl::kRegion), -1);
  control.SetInt(MapScreenControl::kQuestMapIndex, 0);
  control.SetInt(MapScreenControl::kReady, 1);
  control.SetRenderSize(Tovi::Size{kWidth, kHeight});
  control.SetInt(MapScreenControl::kIsDisplayGrid, 0);
  for (int tick = 0; tick < 10 && !control.IsLoaded(); ++tick) {
    control.OnTick(0);
    control.StepLoader();
  }
  EXPECT_EQ(control.GetInt(MapScreenControl::kRegion), 5);
  ASSERT_TRUE(control.IsLoaded());
  // The view starts at the quest node's centre, then is held on the map.
  EXPECT_EQ(control.GetScrollX(), 100.0F);
  EXPECT_EQ(control.GetScrollY(), 50.0F);
  control.RecordDrawing(Tovi::Size{kWidth, kHeight});
  EXPECT_EQ(control.GetScrollX(), kWidth / kPpu / 2.0F);
  EXPECT_EQ(control.GetScrollY(), kHeight / kPpu / 2.0F);
}

}  // namespace Application::Main::ToviInterface::CustomControl::map_screen_control_test
