#include "Application/Scene/Command/Window/WindowStacks.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Application::Scene::Command::Window {

namespace {

std::int32_t TruncateToInt(float value) {
  // Out-of-range and NaN values (a degenerate matrix) saturate instead of
  // being undefined.
  if (!(value == value)) return 0;
  constexpr float kLimit = 2147483520.0f;
  if (value >= kLimit) return std::numeric_limits<std::int32_t>::max();
  if (value <= -kLimit) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(value);
}

std::int32_t ClampedDifference(std::int64_t a, std::int64_t b) {
  const std::int64_t d = a - b;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(d, std::numeric_limits<std::int32_t>::min(),
                                                            std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

IntRect TransformedBounds(const Matrix4& matrix, float x, float y, float width, float height) {
  const float corners[4][2] = {{x, y}, {x + width, y}, {x, y + height}, {x + width, y + height}};
  float minX = 0, minY = 0, maxX = 0, maxY = 0;
  for (int i = 0; i < 4; ++i) {
    float p[4];
    matrix.TransformPoint(corners[i][0], corners[i][1], 0.0f, p);
    if (i == 0) {
      minX = maxX = p[0];
      minY = maxY = p[1];
    } else {
      minX = std::min(minX, p[0]);
      maxX = std::max(maxX, p[0]);
      minY = std::min(minY, p[1]);
      maxY = std::max(maxY, p[1]);
    }
  }
  return IntRect{TruncateToInt(minX), TruncateToInt(minY), TruncateToInt(maxX - minX),
                 TruncateToInt(maxY - minY)};
}

IntRect IntersectRects(const IntRect& a, const IntRect& b) {
  const std::int64_t x = std::max(a.x, b.x);
  const std::int64_t y = std::max(a.y, b.y);
  const std::int64_t right = std::min(std::int64_t{a.x} + a.width, std::int64_t{b.x} + b.width);
  const std::int64_t bottom = std::min(std::int64_t{a.y} + a.height, std::int64_t{b.y} + b.height);
  IntRect r{static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), ClampedDifference(right, x),
            ClampedDifference(bottom, y)};
  if (r.width < 0) {
    r.x = 0;
    r.width = 0;
  }
  if (r.height < 0) {
    r.y = 0;
    r.height = 0;
  }
  return r;
}

void ClipStack::Intersect(const ClipBounds& bounds) {
  if (!bounds.valid) return;
  ClipBounds& top = MutableTop();
  if (bounds.unbounded) {
    top = ScreenClip(GetScreen(), true);
    return;
  }
  top.rect = IntersectRects(top.rect, bounds.rect);
}

}  // namespace Application::Scene::Command::Window
