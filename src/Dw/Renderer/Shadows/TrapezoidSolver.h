#pragma once

// The trapezoid-normalising transform of trapezoidal shadow maps (Martin and
// Tan, "Anti-aliasing and Continuity with Trapezoidal Shadow Maps", 2004) for
// one split: the camera section is taken into light clip space, bounded by a
// trapezoid whose apex lies on the centre line so that the focus point maps
// onto the 80 % line, and the trapezoid is mapped onto the square [-1, 1]^2.

#include "src/Math/Matrix.h"
#include "src/Math/Vector.h"

namespace YORB::Ulka::Engine::Dw::Renderer {

class TrapezoidSolver {
 public:
  // Where the focus point lands on the map's y axis (top edge 1, base edge -1).
  static constexpr double kFocusLine = -0.6;
  // The focus never lies beyond this fraction of the centre line.
  static constexpr double kFocusLimit = 0.98;

  struct Input {
    const Math::Matrix* cameraView;
    // The camera's projection with the split's depth range (-1..1 depth).
    const Math::Matrix* splitProjection;
    // World to light clip space (light view followed by the cropped projection).
    const Math::Matrix* lightTransform;
    Math::Vector casterMin;
    Math::Vector casterMax;
    float farBound;  // 0: none
    float focusDistance;
  };

  // The trapezoid's corners in light clip space (z 0, w 1).
  enum Corner { kBaseLeft = 0, kBaseRight = 1, kTopRight = 2, kTopLeft = 3 };

  // out = N; false (out untouched) when the construction has no solution:
  // an empty section, a centre line of no length, parallel lines or a
  // trapezoid that is not one.
  bool Solve(const Input& input, Math::Matrix& out);

  // The mapping of four trapezoid corners onto the square: top edge to y = 1,
  // base edge to y = -1, side lines to x = -1 and x = 1. False when the
  // corners do not form a trapezoid with a finite mapping.
  static bool Normalize(const Math::Vector corners[4], Math::Matrix& out);

  // Results of the last successful Solve, in light clip space.
  const Math::Vector* GetCorners() const { return corners_; }
  const Math::Vector& GetFocus() const { return focus_; }

 private:
  Math::Vector corners_[4] = {};
  Math::Vector focus_ = {};
};

}  // namespace YORB::Ulka::Engine::Dw::Renderer
