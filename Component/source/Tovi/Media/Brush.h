#pragma once

#include "Component/source/Tovi/ValueTypes.h"

namespace Tovi {
class DrawingContext;
}  // namespace Tovi

namespace Tovi::Media {

// How the host fills what elements draw; a solid-colour brush draws its
// colour. Brushes belong to the host: nothing in the toolkit deletes one.
class Brush {
 public:
  Brush() = default;
  Brush(const Brush&) = delete;
  Brush& operator=(const Brush&) = delete;
  virtual ~Brush() = default;

  // A line from `from` to `to`, `thickness` wide.
  virtual void DrawLine(DrawingContext& context, const Point& from, const Point& to, float thickness) = 0;
};

}  // namespace Tovi::Media
