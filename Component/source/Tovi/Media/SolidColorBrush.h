#pragma once

#include "Component/source/Tovi/Media/Brush.h"
#include "Component/source/Tovi/Media/Color.h"

namespace Tovi::Media {

// A brush of one colour: everything it draws goes to the drawing context in
// that colour, its components handed on unchanged (alpha, red, green,
// blue).
class SolidColorBrush final : public Brush {
 public:
  SolidColorBrush() = default;
  explicit SolidColorBrush(const Color& color) : color_(color) {}

  const Color& GetColor() const { return color_; }
  void SetColor(const Color& color) { color_ = color; }

  // The text in the colour, with no edge (all zeros).
  void DrawText(DrawingContext& context, const FormattedText& text, const Point& origin) override;
  void FillRectangle(DrawingContext& context, const RectTemplate<float>& rect) override;
  void DrawLine(DrawingContext& context, const Point& from, const Point& to, float thickness) override;

 private:
  Color color_{};
};

}  // namespace Tovi::Media
