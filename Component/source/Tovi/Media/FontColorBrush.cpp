#include "Component/source/Tovi/Media/FontColorBrush.h"

#include "Component/source/Tovi/DrawingContext.h"

namespace Tovi::Media {

void FontColorBrush::DrawText(DrawingContext& context, const FormattedText& text, const Point& origin) {
  context.DrawText(text, origin, Size{kTextExtent, kTextExtent}, ComponentsOf(color_), ComponentsOf(edge_));
}

void FontColorBrush::FillRectangle(DrawingContext& context, const RectTemplate<float>& rect) {
  if (!HasEdge()) {
    context.DrawRectangle(ComponentsOf(color_), rect);
    return;
  }
  context.DrawRectangle(ComponentsOf(edge_), rect);
  context.DrawRectangle(ComponentsOf(color_),
                        RectTemplate<float>{rect.x + kEdgeWidth, rect.y + kEdgeWidth,
                                            rect.width - 2.0f * kEdgeWidth, rect.height - 2.0f * kEdgeWidth});
}

void FontColorBrush::DrawLine(DrawingContext& context, const Point& from, const Point& to, float thickness) {
  if (!HasEdge() || thickness < kLeastEdgedLineThickness) {
    context.DrawLine(from, to, thickness, ComponentsOf(color_));
    return;
  }
  context.DrawLine(from, to, thickness, ComponentsOf(edge_));
  context.DrawLine(from, to, thickness - 2.0f * kEdgeWidth, ComponentsOf(color_));
}

}  // namespace Tovi::Media
