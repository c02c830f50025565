#pragma once

#include "Component/source/Tovi/ValueTypes.h"

namespace Tovi::Media {

// What a hit test asks of each visual; the kinds of test derive from it.
class HitTestParameters {
 public:
  HitTestParameters() = default;
  virtual ~HitTestParameters() = default;
  HitTestParameters(const HitTestParameters&) = default;
  HitTestParameters& operator=(const HitTestParameters&) = default;
};

// A point test: the point in the local coordinates of the visual asked.
class PointHitTestParameters : public HitTestParameters {
 public:
  PointHitTestParameters() = default;
  explicit PointHitTestParameters(const Point& at) : point(at) {}

  Point point;
};

}  // namespace Tovi::Media
