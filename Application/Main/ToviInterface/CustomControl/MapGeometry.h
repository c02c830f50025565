#pragma once

// The map screen's arithmetic: clamping the view to the map, where a marker
// goes and how strongly it shows, the direction arrows' angle and the ruler
// grid. World units (x, z) map to map pixels by p = origin + (w - origin) *
// ppu and to control coordinates by (W / 2, H / 2) + (w - scroll) * zoom * ppu.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Component/source/Tovi/ValueTypes.h"

namespace Application::Main::ToviInterface::CustomControl {

// A marker attribute's number: strtod's double of the NUL-terminated text
// (`length` bytes before the NUL), cast to float. Plain decimal texts take a
// faster path with the same correctly rounded result.
float ParseMarkerNumber(const char* text, std::uint32_t length);

struct MapViewState {
  float zoom = 1.0F;
  float pixelsPerUnit = 1.0F;
  float originX = 0.0F;
  float originY = 0.0F;
  float scrollX = 0.0F;
  float scrollY = 0.0F;
  float width = 0.0F;
  float height = 0.0F;
  // In map pixels, relative to the origin.
  Tovi::RectTemplate<float> mapRect{};
};

// Moves the scroll position so the view stays on the map (a view wider than
// the map sits on its left or top edge); true when it moved.
bool ClampScroll(MapViewState& view);
// The view centre in map pixels (a fixed view: the map rectangle's centre).
Tovi::Point ViewCentre(const MapViewState& view, bool fixedView);

// Opacity by height difference: 1 without a height (NaN) or within 4 units,
// fading to 0 at 16.
float HeightFade(float referenceHeight, float height);

struct MarkerPlacement {
  bool visible = false;
  // Only with a mask: the opacity to set (height fade times the edge fade).
  bool setsOpacity = false;
  float opacity = 1.0F;
  float px = 0.0F;
  float py = 0.0F;
  // Left, top, right, bottom.
  float margin[4] = {0.0F, 0.0F, 0.0F, 0.0F};
};
// The view's numbers the test below needs, worked out once for a pass over
// many markers.
struct MarkerViewTest {
  explicit MarkerViewTest(const MapViewState& view)
      : scale(view.zoom * view.pixelsPerUnit),
        scrollX(view.scrollX),
        scrollY(view.scrollY),
        halfWidth(view.width / 2.0F),
        halfHeight(view.height / 2.0F) {}
  // Whether a marker at world (x, z) lies beyond half the view (a marker
  // exactly on the border shows).
  bool IsOutside(float x, float z) const {
    return std::fabs((x - scrollX) * scale) > halfWidth || std::fabs((z - scrollY) * scale) > halfHeight;
  }
  float scale;
  float scrollX;
  float scrollY;
  float halfWidth;
  float halfHeight;
};
// The same test over flat arrays: outside[i] is 1 where the marker at
// (x[i], z[i]) lies beyond half the view, else 0, by the same arithmetic as
// IsOutside; a pan tests every marker, several at a time.
void TestOutside(const MarkerViewTest& test, const float* x, const float* z, std::size_t count,
                 std::uint8_t* outside);
// Positions sorted by x: [first, last) are those within half the view's
// width (the x half of IsOutside is false), every other one lies beyond it.
// The x test only grows with x away from the scroll position, so two
// binary searches find the range. False (and nothing found) where that
// does not hold: a scale that is not a finite positive number, a scroll
// position or half-width that is not a finite number. No x may be a NaN.
bool FindWithinWidth(const MarkerViewTest& test, const float* sortedX, std::size_t count, std::size_t& first,
                     std::size_t& last);
// A marker at world (x, z): hidden beyond half the view (as above); with a mask the opacity fades by height
// and, past 70 % of the smaller half-extent, toward the edge.
MarkerPlacement PlaceMarker(const MapViewState& view, float x, float z, bool masked, float referenceHeight,
                            float height);

// The direction arrow's angle in degrees for a target at (dx, dz) from the
// player: east (dx > 0, dz = 0) is 90.
float ArrowAngle(float dx, float dz);

struct GridLine {
  Tovi::RectTemplate<float> destination;
  Tovi::RectTemplate<float> source;
};
struct GridLabel {
  std::string text;
  // The label's centre line: x for column labels, y for row labels.
  float centre = 0.0F;
};
struct RulerGrid {
  std::vector<GridLine> lines;
  std::vector<GridLabel> columnLabels;
  std::vector<GridLabel> rowLabels;
};
// Lines every 100 world units and one label more than lines per axis.
RulerGrid BuildRulerGrid(const MapViewState& view);

}  // namespace Application::Main::ToviInterface::CustomControl
