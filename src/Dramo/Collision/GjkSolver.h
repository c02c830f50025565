#pragma once

#include "src/Dramo/Base/Allocatable.h"
#include "src/Dramo/Collision/GjkObject.h"

namespace YORB::Ulka::Engine::Dramo::Collision::Convex {

// One GJK query: the simplex of the Minkowski difference A - B (in A's frame)
// with Johnson's sub-algorithm over cached dot products and determinants.
class GjkSolver : public Base::Memory::Allocatable {
 public:
  // Whether the two transformed objects overlap.
  bool Intersect(const GjkObject& a, const GjkObject& b);
  // True only when they overlap; then out[0] is a point on A's surface and
  // out[1] one on B's (world).
  bool Penetrate(const GjkObject& a, const GjkObject& b, Vector out[2]);

 private:
  void Reset();
  bool NextSlot();
  Vector SupportDifference(const GjkObject& a, const GjkObject& b, const Vector& v, Vector& pa,
                           Vector& pb) const;
  bool Degenerate(const Vector& w) const;
  void UpdateDeterminants();
  bool Valid(unsigned subset) const;
  Vector Nearest(unsigned subset) const;
  bool Closest(Vector& v);

  Vector supportA_[4] = {};
  Vector supportB_[4] = {};
  Vector y_[4] = {};
  unsigned bits_ = 0;
  unsigned last_ = 0;
  unsigned lastBit_ = 0;
  unsigned allBits_ = 0;
  float det_[16][4] = {};
  float dot_[4][4] = {};
};

}  // namespace YORB::Ulka::Engine::Dramo::Collision::Convex
