#include "Application/Main/ToviInterface/CustomControl/MapGeometry.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace Application::Main::ToviInterface::CustomControl {

// A text of only digits, a point, exponents and signs, that from_chars
// takes whole, is one strtod would read the same way to the same correctly
// rounded double, without strtod's locale and arbitrary-precision path.
// Anything else (spaces, hex, words, trailing bytes, a leading "+", out of
// range) goes to strtod itself.
float ParseMarkerNumber(const char* text, std::uint32_t length) {
  const char* last = text + length;
  // Whole numbers of up to nine digits (most positions) are exact in a
  // double, as strtod gives them; "-0" keeps its sign.
  const bool negative = length != 0 && *text == '-';
  const char* digits = negative ? text + 1 : text;
  if (digits != last && last - digits <= 9 &&
      std::all_of(digits, last, [](char c) { return c >= '0' && c <= '9'; })) {
    std::int32_t whole = 0;
    for (const char* c = digits; c != last; ++c) whole = whole * 10 + (*c - '0');
    const double value = static_cast<double>(whole);
    return static_cast<float>(negative ? -value : value);
  }
  const bool plain =
      length != 0 && *text != '+' && std::all_of(text, last, [](char c) {
        return (c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '-' || c == '+';
      });
  if (plain) {
    double parsed = 0.0;
    const std::from_chars_result result = std::from_chars(text, last, parsed);
    if (result.ec == std::errc() && result.ptr == last) return static_cast<float>(parsed);
  }
  return static_cast<float>(std::strtod(text, nullptr));
}

namespace {

constexpr float kFadeNear = 4.0F;
constexpr float kFadeFar = 16.0F;
constexpr float kEdgeFadeStart = 0.7F;
constexpr float kEdgeFadeWidth = 0.3F;
constexpr float kGridUnits = 100.0F;
constexpr float kLineThickness = 4.0F;
constexpr float kRulerWidth = 26.0F;

// The distance from `start` up to the next multiple of 100 (0 when on one).
float FirstLineDistance(float start) {
  const float r = std::fmod(start, kGridUnits);
  if (r > 0.0F) return kGridUnits - r;
  if (r < 0.0F) return -r;
  return 0.0F;
}

}  // namespace

void TestOutside(const MarkerViewTest& test, const float* __restrict x, const float* __restrict z,
                 std::size_t count, std::uint8_t* __restrict outside) {
  const float scale = test.scale;
  const float scrollX = test.scrollX;
  const float scrollY = test.scrollY;
  const float halfWidth = test.halfWidth;
  const float halfHeight = test.halfHeight;
  // Bitwise or rather than ||, so that no branch stops the vectorising.
  for (std::size_t i = 0; i < count; ++i) {
    const bool beyondX = std::fabs((x[i] - scrollX) * scale) > halfWidth;
    const bool beyondZ = std::fabs((z[i] - scrollY) * scale) > halfHeight;
    outside[i] = static_cast<std::uint8_t>(beyondX | beyondZ);
  }
}

bool FindWithinWidth(const MarkerViewTest& test, const float* sortedX, std::size_t count, std::size_t& first,
                     std::size_t& last) {
  first = 0;
  last = 0;
  if (!(test.scale > 0.0F) || !std::isfinite(test.scale) || !std::isfinite(test.scrollX) ||
      !std::isfinite(test.halfWidth)) {
    return false;
  }
  // The same arithmetic as IsOutside: (x - scroll) * scale, then its size
  // against the half-width; rounding keeps both steps monotonic.
  const float* end = sortedX + count;
  const float* from = std::partition_point(
      sortedX, end, [&test](float x) { return (x - test.scrollX) * test.scale < -test.halfWidth; });
  const float* to = std::partition_point(
      from, end, [&test](float x) { return !((x - test.scrollX) * test.scale > test.halfWidth); });
  first = static_cast<std::size_t>(from - sortedX);
  last = static_cast<std::size_t>(to - sortedX);
  return true;
}

bool ClampScroll(MapViewState& view) {
  const float ppu = view.pixelsPerUnit;
  const float rx = view.scrollX - view.originX;
  const float ry = view.scrollY - view.originY;
  const float hw = view.width / view.zoom / ppu / 2.0F;
  const float hh = view.height / view.zoom / ppu / 2.0F;
  const float left = view.mapRect.x / ppu;
  const float right = (view.mapRect.x + view.mapRect.width) / ppu;
  const float top = view.mapRect.y / ppu;
  const float bottom = (view.mapRect.y + view.mapRect.height) / ppu;
  bool changed = false;
  if (left > rx - hw) {
    view.scrollX = left + hw + view.originX;
    changed = true;
  } else if (right < rx + hw) {
    view.scrollX = right - hw + view.originX;
    changed = true;
  }
  if (top > ry - hh) {
    view.scrollY = top + hh + view.originY;
    changed = true;
  } else if (bottom < ry + hh) {
    view.scrollY = bottom - hh + view.originY;
    changed = true;
  }
  return changed;
}

Tovi::Point ViewCentre(const MapViewState& view, bool fixedView) {
  if (fixedView) {
    return {view.mapRect.x + view.mapRect.width / 2.0F + view.originX,
            view.mapRect.y + view.mapRect.height / 2.0F + view.originY};
  }
  return {(view.scrollX - view.originX) * view.pixelsPerUnit + view.originX,
          (view.scrollY - view.originY) * view.pixelsPerUnit + view.originY};
}

float HeightFade(float referenceHeight, float height) {
  if (std::isnan(height)) {
    return 1.0F;
  }
  const float d = std::fabs(height - referenceHeight);
  if (d <= kFadeNear) return 1.0F;
  if (d < kFadeFar) return (kFadeFar - d) / (kFadeFar - kFadeNear);
  return 0.0F;
}

MarkerPlacement PlaceMarker(const MapViewState& view, float x, float z, bool masked, float referenceHeight,
                            float height) {
  MarkerPlacement placement;
  const float scale = view.zoom * view.pixelsPerUnit;
  const float t = (x - view.scrollX) * scale;
  const float u = (z - view.scrollY) * scale;
  if (MarkerViewTest(view).IsOutside(x, z)) return placement;
  if (masked) {
    placement.setsOpacity = true;
    float a = HeightFade(referenceHeight, height);
    const float d = std::sqrt(t * t + u * u);
    const float m = std::min(view.width / 2.0F, view.height / 2.0F);
    if (d > kEdgeFadeStart * m) {
      a = a * (m - d) / (kEdgeFadeWidth * m);
    }
    placement.opacity = a;
  }
  placement.visible = true;
  placement.px = view.width / 2.0F + t;
  placement.py = view.height / 2.0F + u;
  placement.margin[0] = placement.px;
  placement.margin[1] = placement.py;
  placement.margin[2] = view.width - placement.px;
  placement.margin[3] = view.height - placement.py;
  return placement;
}

float ArrowAngle(float dx, float dz) {
  float degrees = static_cast<float>(std::atan2(static_cast<double>(dz), static_cast<double>(dx)) * 180.0 /
                                     std::numbers::pi);
  if (degrees < 0.0F) degrees += 360.0F;
  return degrees + 90.0F;
}

RulerGrid BuildRulerGrid(const MapViewState& view) {
  RulerGrid grid;
  const float w = view.width;
  const float h = view.height;
  const float s = view.zoom * view.pixelsPerUnit;
  grid.lines.push_back({{0.0F, 0.0F, kRulerWidth, kRulerWidth}, {32.0F, 0.0F, 52.0F, 52.0F}});
  grid.lines.push_back({{kRulerWidth, 0.0F, w - kRulerWidth, kRulerWidth}, {84.0F, 0.0F, 4.0F, 52.0F}});
  grid.lines.push_back({{0.0F, kRulerWidth, kRulerWidth, h - kRulerWidth}, {32.0F, 52.0F, 52.0F, 4.0F}});
  if (!(s > 0.0F)) {
    return grid;
  }
  const float spacing = s * kGridUnits;
  const float ox = view.scrollX - view.originX - (w / 2.0F) / s;
  const float oy = view.scrollY - view.originY - (h / 2.0F) / s;
  const float dx = FirstLineDistance(ox);
  const float dy = FirstLineDistance(oy);
  const float x0 = dx * s;
  const float y0 = dy * s;
  const auto count = static_cast<std::int32_t>((w - x0) / spacing) + 1;
  const auto rows = static_cast<std::int32_t>((h - y0) / spacing) + 1;
  for (std::int32_t k = 0; k < count; ++k) {
    grid.lines.push_back(
        {{x0 + static_cast<float>(k) * spacing - kLineThickness / 2.0F, 0.0F, kLineThickness, h},
         {0.0F, 0.0F, 8.0F, 8.0F}});
  }
  for (std::int32_t k = 0; k < rows; ++k) {
    grid.lines.push_back(
        {{0.0F, y0 + static_cast<float>(k) * spacing - kLineThickness / 2.0F, w, kLineThickness},
         {8.0F, 0.0F, 8.0F, 8.0F}});
  }
  const auto firstColumn = static_cast<std::int32_t>((dx + ox) / kGridUnits);
  for (std::int32_t i = -1; i < count; ++i) {
    grid.columnLabels.push_back(
        {std::to_string(firstColumn + i), x0 + static_cast<float>(i) * spacing + spacing / 2.0F});
  }
  const auto firstRow = static_cast<std::int32_t>((dy + oy) / kGridUnits);
  for (std::int32_t i = -1; i < rows; ++i) {
    grid.rowLabels.push_back(
        {std::to_string(firstRow + i), y0 + static_cast<float>(i) * spacing + spacing / 2.0F});
  }
  return grid;
}

}  // namespace Application::Main::ToviInterface::CustomControl
