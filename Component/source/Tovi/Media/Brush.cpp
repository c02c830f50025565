#include "Component/source/Tovi/Media/Brush.h"

namespace Tovi::Media {

void Brush::DrawText(DrawingContext& context, const FormattedText& text, const Point& origin) {
  static_cast<void>(context);
  static_cast<void>(text);
  static_cast<void>(origin);
}

void Brush::FillRectangle(DrawingContext& context, const RectTemplate<float>& rect) {
  static_cast<void>(context);
  static_cast<void>(rect);
}

void Brush::DrawLine(DrawingContext& context, const Point& from, const Point& to, float thickness) {
  static_cast<void>(context);
  static_cast<void>(from);
  static_cast<void>(to);
  static_cast<void>(thickness);
}

}  // namespace Tovi::Media
