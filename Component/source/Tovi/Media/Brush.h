#pragma once

#include <array>

#include "Component/source/Tovi/Media/Color.h"
#include "Component/source/Tovi/ValueTypes.h"

namespace Tovi {
class DrawingContext;
}  // namespace Tovi

namespace Tovi::Media {

class FormattedText;

// How what elements draw is filled. The base draws nothing, so a pen or a
// control handed a plain brush stays quiet; `SolidColorBrush` draws one
// colour. Whoever makes a brush keeps it: pens and controls only borrow it.
class Brush {
 public:
  Brush() = default;
  Brush(const Brush&) = delete;
  Brush& operator=(const Brush&) = delete;
  virtual ~Brush() = default;

  // The extent a brush hands the context with a text: wide and tall
  // enough that the text is never cut.
  static constexpr float kTextExtent = 10000.0f;

  // A run of text with its top left at `origin`.
  virtual void DrawText(DrawingContext& context, const FormattedText& text, const Point& origin);
  // The rectangle (x, y, width, height) filled.
  virtual void FillRectangle(DrawingContext& context, const RectTemplate<float>& rect);
  // A line from `from` to `to`, `thickness` wide.
  virtual void DrawLine(DrawingContext& context, const Point& from, const Point& to, float thickness);

 protected:
  // A colour as the drawing context takes it: the components in the
  // colour's own order (alpha, red, green, blue).
  static std::array<float, 4> ComponentsOf(const Color& color) {
    return {color.a, color.r, color.g, color.b};
  }
};

}  // namespace Tovi::Media
