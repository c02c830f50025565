#pragma once

#include "Component/source/Tovi/Media/Brush.h"

namespace Tovi::Media {

// The line style elements draw lines with (the grid's lines): a brush it
// does not own and a thickness.
class Pen {
 public:
  Pen() = default;
  Pen(Brush* brush, float thickness) : brush_(brush), thickness_(thickness) {}
  virtual ~Pen() = default;

  Brush* GetBrush() const { return brush_; }
  void SetBrush(Brush* brush) { brush_ = brush; }
  float GetThickness() const { return thickness_; }
  void SetThickness(float thickness) { thickness_ = thickness; }

  // Draws nothing without a pen or without a brush.
  static void DrawLine(const Pen* pen, DrawingContext& context, const Point& from, const Point& to);

 private:
  Brush* brush_ = nullptr;
  float thickness_ = 0.0f;
};

}  // namespace Tovi::Media
