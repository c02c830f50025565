#include "src/Dramo/Collision/GjkSolver.h"

#include <algorithm>
#include <cmath>

#include "src/Dramo/Collision/VectorOps.h"

namespace YORB::Ulka::Engine::Dramo::Collision::Convex {
namespace {

constexpr float kToleranceScale = 0.01f;
constexpr float kMinimumTolerance = 0.00001f;
constexpr float kDeterminantEpsilon = 0.001f;
constexpr float kDegenerateSq = 1e-6f;
constexpr int kStallLimit = 100;
// Guard against a loop that neither converges nor repeats a point (float
// round-off); a sound GJK run ends long before.
constexpr int kIterationLimit = 256;
constexpr unsigned kFullSimplex = 15u;

// Largest absolute entry of column c of the rotation rows.
float LargestInColumn(const GjkTransform& t, int c) {
  float best = 0.0f;
  for (int r = 0; r < 3; ++r) {
    const float* row = &t.row[r].x;
    best = std::max(best, std::fabs(row[c]));
  }
  return best;
}

float ObjectExtent(const GjkTransform& t, float bound) {
  float best = 0.0f;
  for (int c = 0; c < 3; ++c) {
    const float* translation = &t.row[3].x;
    best = std::max({best, bound * LargestInColumn(t, c), std::fabs(translation[c])});
  }
  return best;
}

float ClampTolerance(float extent) {
  return std::max(kToleranceScale * extent, kMinimumTolerance);
}

// B's transform relative to A: rows of B's axes and translation in A's frame.
GjkTransform Relative(const GjkTransform& a, const GjkTransform& b) {
  GjkTransform r;
  for (int i = 0; i < 3; ++i) r.row[i] = a.ToLocalDirection(b.row[i]);
  r.row[3] = a.ToLocalPoint(b.row[3]);
  return r;
}

}  // namespace

void GjkSolver::Reset() {
  bits_ = 0;
  allBits_ = 0;
  last_ = 0;
  lastBit_ = 0;
}

bool GjkSolver::NextSlot() {
  for (unsigned i = 0, bit = 1; i < 4; ++i, bit <<= 1) {
    if ((bits_ & bit) == 0) {
      last_ = i;
      lastBit_ = bit;
      return true;
    }
  }
  return false;
}

Vector GjkSolver::SupportDifference(const GjkObject& a, const GjkObject& b, const Vector& v, Vector& pa,
                                    Vector& pb) const {
  pa = a.Support(Scale(Direction(v), -1.0f));
  const Vector vInB = b.Transform().ToLocalDirection(a.Transform().ToWorldDirection(v));
  pb = b.Support(vInB);
  const Vector pbInA = a.Transform().ToLocalPoint(b.Transform().ToWorldPoint(pb));
  return Direction(Sub(pa, pbInA));
}

bool GjkSolver::Degenerate(const Vector& w) const {
  for (unsigned i = 0, bit = 1; i < 4; ++i, bit <<= 1) {
    if ((bits_ & bit) && LengthSq3(Sub(y_[i], w)) <= kDegenerateSq) return true;
  }
  return false;
}

void GjkSolver::UpdateDeterminants() {
  const unsigned n = last_;
  for (unsigned i = 0, bit = 1; i < 4; ++i, bit <<= 1) {
    if (bits_ & bit) dot_[i][n] = dot_[n][i] = Dot3(y_[i], y_[n]);
  }
  dot_[n][n] = Dot3(y_[n], y_[n]);
  det_[lastBit_][n] = 1.0f;
  for (unsigned j = 0, sj = 1; j < 4; ++j, sj <<= 1) {
    if ((bits_ & sj) == 0) continue;
    const unsigned s2 = sj | lastBit_;
    det_[s2][j] = dot_[n][n] - dot_[n][j];
    det_[s2][n] = dot_[j][j] - dot_[j][n];
    for (unsigned k = 0, sk = 1; k < j; ++k, sk <<= 1) {
      if ((bits_ & sk) == 0) continue;
      const unsigned s3 = sk | s2;
      det_[s3][k] = det_[s2][j] * (dot_[j][j] - dot_[j][k]) + det_[s2][n] * (dot_[n][j] - dot_[n][k]);
      det_[s3][j] = det_[sk | lastBit_][k] * (dot_[k][k] - dot_[k][j]) +
                    det_[sk | lastBit_][n] * (dot_[n][k] - dot_[n][j]);
      det_[s3][n] =
          det_[sk | sj][k] * (dot_[k][k] - dot_[k][n]) + det_[sk | sj][j] * (dot_[j][k] - dot_[j][n]);
    }
  }
  if (allBits_ == kFullSimplex) {
    det_[15][0] = det_[14][1] * (dot_[1][1] - dot_[1][0]) + det_[14][2] * (dot_[2][1] - dot_[2][0]) +
                  det_[14][3] * (dot_[3][1] - dot_[3][0]);
    det_[15][1] = det_[13][0] * (dot_[0][0] - dot_[0][1]) + det_[13][2] * (dot_[2][0] - dot_[2][1]) +
                  det_[13][3] * (dot_[3][0] - dot_[3][1]);
    det_[15][2] = det_[11][0] * (dot_[0][0] - dot_[0][2]) + det_[11][1] * (dot_[1][0] - dot_[1][2]) +
                  det_[11][3] * (dot_[3][0] - dot_[3][2]);
    det_[15][3] = det_[7][0] * (dot_[0][0] - dot_[0][3]) + det_[7][1] * (dot_[1][0] - dot_[1][3]) +
                  det_[7][2] * (dot_[2][0] - dot_[2][3]);
  }
}

bool GjkSolver::Valid(unsigned subset) const {
  for (unsigned i = 0, bit = 1; i < 4; ++i, bit <<= 1) {
    if ((allBits_ & bit) == 0) continue;
    if (subset & bit) {
      if (!(det_[subset][i] > kDeterminantEpsilon)) return false;
    } else if (det_[subset | bit][i] > kDeterminantEpsilon) {
      return false;
    }
  }
  return true;
}

Vector GjkSolver::Nearest(unsigned subset) const {
  float sum = 0.0f;
  Vector v = Make(0, 0, 0);
  for (unsigned i = 0, bit = 1; i < 4; ++i, bit <<= 1) {
    if (subset & bit) {
      sum += det_[subset][i];
      v = Add(v, Scale(y_[i], det_[subset][i]));
    }
  }
  if (sum == 0.0f || !std::isfinite(sum)) return Make(0, 0, 0);
  return Direction(Scale(v, 1.0f / sum));
}

bool GjkSolver::Closest(Vector& v) {
  UpdateDeterminants();
  for (unsigned s = bits_; s != 0; --s) {
    if ((s & bits_) == s && Valid(s | lastBit_)) {
      bits_ = s | lastBit_;
      v = Nearest(bits_);
      return true;
    }
  }
  if (Valid(lastBit_)) {
    bits_ = lastBit_;
    v = y_[last_];
    return true;
  }
  return false;
}

bool GjkSolver::Intersect(const GjkObject& a, const GjkObject& b) {
  const GjkTransform rel = Relative(a.Transform(), b.Transform());
  const float tol = ClampTolerance(std::max(ObjectExtent(rel, b.GetBound()), a.GetBound()));
  Reset();
  Vector v = a.Transform().ToLocalDirection(Sub(a.Transform().row[3], b.Transform().row[3]));
  Vector pa;
  Vector pb;
  for (int iteration = 0; iteration < kIterationLimit; ++iteration) {
    if (!NextSlot()) return true;
    const Vector w = SupportDifference(a, b, v, pa, pb);
    if (Dot3(v, w) > 0.0f || Degenerate(w)) return false;
    y_[last_] = w;
    allBits_ = bits_ | lastBit_;
    if (!Closest(v)) return false;
    if (bits_ == kFullSimplex) return true;
    if (LengthSq3(v) < tol * tol) return true;
  }
  return false;
}

bool GjkSolver::Penetrate(const GjkObject& a, const GjkObject& b, Vector out[2]) {
  const float tol = ClampTolerance(
      std::max(ObjectExtent(a.Transform(), a.GetBound()), ObjectExtent(b.Transform(), b.GetBound())));
  Reset();
  Vector v = a.Transform().ToLocalDirection(Sub(a.Transform().row[3], b.Transform().row[3]));
  float smallest = 0.0f;
  int stalled = 0;
  for (int iteration = 0; iteration < kIterationLimit; ++iteration) {
    if (!NextSlot()) break;
    Vector pa;
    Vector pb;
    const Vector w = SupportDifference(a, b, v, pa, pb);
    if (Dot3(v, w) > 0.0f || Degenerate(w)) return false;
    const float wSq = LengthSq3(w);
    if (iteration == 0 || wSq < smallest) {
      smallest = wSq;
      stalled = 1;
    } else {
      ++stalled;
    }
    y_[last_] = w;
    supportA_[last_] = pa;
    supportB_[last_] = pb;
    allBits_ = bits_ | lastBit_;
    if (!Closest(v)) return false;
    if (stalled >= kStallLimit || bits_ == kFullSimplex || LengthSq3(v) <= tol * tol) break;
    if (iteration + 1 == kIterationLimit) return false;
  }
  float sum = 0.0f;
  Vector onA = Make(0, 0, 0);
  Vector onB = Make(0, 0, 0);
  for (unsigned i = 0, bit = 1; i < 4; ++i, bit <<= 1) {
    if (bits_ & bit) {
      sum += det_[bits_][i];
      onA = Add(onA, Scale(Direction(supportA_[i]), det_[bits_][i]));
      onB = Add(onB, Scale(Direction(supportB_[i]), det_[bits_][i]));
    }
  }
  if (sum != 0.0f && std::isfinite(sum)) {
    onA = Scale(onA, 1.0f / sum);
    onB = Scale(onB, 1.0f / sum);
  } else {
    onA = Make(0, 0, 0);
    onB = Make(0, 0, 0);
  }
  out[0] = a.Transform().ToWorldPoint(a.ProjectToSurface(Point(onA)));
  out[1] = b.Transform().ToWorldPoint(b.ProjectToSurface(Point(onB)));
  return true;
}

}  // namespace YORB::Ulka::Engine::Dramo::Collision::Convex
