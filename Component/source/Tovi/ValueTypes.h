#pragma once

#include <cstdint>

namespace Tovi {

// Small value types of the toolkit. Plain values: they carry no virtual
// table (nothing deletes them through a base).

struct Size {
  float width = 0.0f;
  float height = 0.0f;
  bool operator==(const Size&) const = default;
};

struct Point {
  float x = 0.0f;
  float y = 0.0f;
  bool operator==(const Point&) const = default;
};

// A rectangle over its component type; the toolkit's properties use float.
// Equality compares x, y, width and height in that order.
template <class T>
struct RectTemplate {
  T x{};
  T y{};
  T width{};
  T height{};
  bool operator==(const RectTemplate&) const = default;
};

// A rectangle with no area.
inline bool IsEmptyRect(const RectTemplate<float>& rect) {
  return rect.width <= 0.0f || rect.height <= 0.0f;
}

// The part two rectangles share; the empty rectangle (0, 0, 0, 0) when they
// share no area.
inline RectTemplate<float> IntersectRects(const RectTemplate<float>& a, const RectTemplate<float>& b) {
  const float left = a.x > b.x ? a.x : b.x;
  const float top = a.y > b.y ? a.y : b.y;
  const float right = a.x + a.width < b.x + b.width ? a.x + a.width : b.x + b.width;
  const float bottom = a.y + a.height < b.y + b.height ? a.y + a.height : b.y + b.height;
  if (right <= left || bottom <= top) {
    return RectTemplate<float>{};
  }
  return RectTemplate<float>{left, top, right - left, bottom - top};
}

struct Thickness {
  float left = 0.0f;
  float top = 0.0f;
  float right = 0.0f;
  float bottom = 0.0f;
  bool operator==(const Thickness&) const = default;
};

// Four floats; equality looks at x, y and z only.
struct Vector {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 1.0f;

  constexpr Vector() = default;
  constexpr Vector(float x_, float y_) : x(x_), y(y_) {}
  constexpr Vector(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
  constexpr Vector(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  constexpr explicit Vector(float s) : x(s), y(s), z(s), w(s) {}
  constexpr bool operator==(const Vector& other) const {
    return x == other.x && y == other.y && z == other.z;
  }
};

enum class GridUnit : std::uint8_t { kAuto = 0, kPixel = 1, kStar = 2 };

struct GridLength {
  GridUnit unit = GridUnit::kPixel;
  float value = 0.0f;
  bool operator==(const GridLength&) const = default;
};

// A span of time in whole milliseconds.
class TimeSpan {
 public:
  static constexpr std::int64_t kMillisecondsPerSecond = 1000;
  static constexpr std::int64_t kMillisecondsPerMinute = 60 * kMillisecondsPerSecond;
  static constexpr std::int64_t kMillisecondsPerHour = 60 * kMillisecondsPerMinute;
  static constexpr std::int64_t kMillisecondsPerDay = 24 * kMillisecondsPerHour;

  constexpr TimeSpan() = default;
  constexpr explicit TimeSpan(std::int64_t milliseconds) : milliseconds_(milliseconds) {}
  constexpr std::int64_t GetMilliseconds() const { return milliseconds_; }
  bool operator==(const TimeSpan&) const = default;

 private:
  std::int64_t milliseconds_ = 0;
};

struct RepeatBehavior {
  std::int32_t count = 1;
  bool hasCount = true;
  bool forever = false;
  bool operator==(const RepeatBehavior&) const = default;
};

// FontStyle flag bits (the edge bit has no text).
inline constexpr std::uint32_t kFontStyleItalic = 1;
inline constexpr std::uint32_t kFontStyleOblique = 2;
inline constexpr std::uint32_t kFontStyleEdge = 4;
inline constexpr std::uint32_t kFontStyleFixedPitch = 8;

}  // namespace Tovi
