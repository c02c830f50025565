#pragma once

#include "Component/source/Tovi/ValueTypes.h"

namespace Tovi::Media {

class Visual;

// What a point hit test found: the visual hit (null until one reports a
// hit) and the point in that visual's coordinates. The caller makes it
// empty; the first hit ends the search.
class PointHitTestResult {
 public:
  PointHitTestResult() = default;
  virtual ~PointHitTestResult() = default;
  PointHitTestResult(const PointHitTestResult&) = default;
  PointHitTestResult& operator=(const PointHitTestResult&) = default;

  Visual* visualHit = nullptr;
  Point point;
};

}  // namespace Tovi::Media
