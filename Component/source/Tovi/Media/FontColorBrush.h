#pragma once

#include "Component/source/Tovi/Media/Brush.h"
#include "Component/source/Tovi/Media/Color.h"

namespace Tovi::Media {

// A brush of a colour with an edge colour around it (a text's outline).
// An edge with alpha 0 is no edge: the brush then draws as a solid one.
class FontColorBrush final : public Brush {
 public:
  // Below this thickness a line has no room for an edge on both sides.
  static constexpr float kLeastEdgedLineThickness = 3.0f;
  // The edge's width on each side of a filled rectangle and a line.
  static constexpr float kEdgeWidth = 1.0f;

  FontColorBrush() = default;
  FontColorBrush(const Color& color, const Color& edge) : color_(color), edge_(edge) {}

  const Color& GetColor() const { return color_; }
  const Color& GetEdgeColor() const { return edge_; }
  void SetColor(const Color& color) { color_ = color; }
  void SetEdgeColor(const Color& edge) { edge_ = edge; }

  // The text in the colour with the edge colour.
  void DrawText(DrawingContext& context, const FormattedText& text, const Point& origin) override;
  // With an edge: the whole rectangle in the edge colour, then the colour
  // inside it, one edge width in on every side.
  void FillRectangle(DrawingContext& context, const RectTemplate<float>& rect) override;
  // With an edge and room for it: the full thickness in the edge colour,
  // then the colour two edge widths thinner.
  void DrawLine(DrawingContext& context, const Point& from, const Point& to, float thickness) override;

 private:
  bool HasEdge() const { return edge_.a != 0.0f; }

  Color color_{};
  Color edge_{};
};

}  // namespace Tovi::Media
