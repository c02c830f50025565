#include "Component/source/Tovi/Media/SolidColorBrush.h"

#include "Component/source/Tovi/DrawingContext.h"

namespace Tovi::Media {

void SolidColorBrush::DrawText(DrawingContext& context, const FormattedText& text, const Point& origin) {
  context.DrawText(text, origin, Size{kTextExtent, kTextExtent}, ComponentsOf(color_),
                   DrawingContext::ColorComponents{});
}

void SolidColorBrush::FillRectangle(DrawingContext& context, const RectTemplate<float>& rect) {
  context.DrawRectangle(ComponentsOf(color_), rect);
}

void SolidColorBrush::DrawLine(DrawingContext& context, const Point& from, const Point& to, float thickness) {
  context.DrawLine(from, to, thickness, ComponentsOf(color_));
}

}  // namespace Tovi::Media
