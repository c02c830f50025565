#pragma once

// Shared pieces of the renderer frame tests: a drawable double that records
// what the collector asks of it, random scenes, and brute-force references
// for the frustum and occlusion tests written from first principles in
// double precision (they share no code with the renderer's culling).

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "src/Dw/Renderer/Drawables/DrawTagCollector.h"
#include "src/Dw/Renderer/Drawables/DrawableNode.h"
#include "src/Math/Matrix.h"
#include "src/Math/Vector.h"

namespace YORB::Ulka::Engine::Dw::Renderer::FrameTest {

using Math::Matrix;
using Math::Vector;

struct D3 {
  double x, y, z;
};

inline D3 operator-(D3 a, D3 b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline D3 operator+(D3 a, D3 b) {
  return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline D3 operator*(D3 a, double s) {
  return {a.x * s, a.y * s, a.z * s};
}
inline double Dot(D3 a, D3 b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}

// Gribb and Hartmann, "Fast Extraction of Viewing Frustum Planes from the
// World-View-Projection Matrix" (2001), for row vectors (clip = v M): with
// column i of M written col_i, left = col3 + col0, right = col3 - col0,
// bottom = col3 + col1, top = col3 - col1, near = col3 + col2 (the OpenGL
// depth range), far = col3 - col2. A point p is inside when a x + b y + c z
// + d >= 0 for all six.
inline std::array<std::array<double, 4>, 6> GribbHartmannPlanes(const Matrix& m) {
  auto col = [&](int i) { return std::array<double, 4>{m.m[0][i], m.m[1][i], m.m[2][i], m.m[3][i]}; };
  const auto c0 = col(0), c1 = col(1), c2 = col(2), c3 = col(3);
  auto combine = [](const std::array<double, 4>& a, const std::array<double, 4>& b, double s) {
    return std::array<double, 4>{a[0] + s * b[0], a[1] + s * b[1], a[2] + s * b[2], a[3] + s * b[3]};
  };
  return {combine(c3, c0, 1),  combine(c3, c0, -1), combine(c3, c1, 1),
          combine(c3, c1, -1), combine(c3, c2, 1),  combine(c3, c2, -1)};
}

struct Box {
  D3 min, max;
};

// The box is rejected when all of it lies on the outer side of one plane.
inline bool BoxInFrustum(const std::array<std::array<double, 4>, 6>& planes, const Box& b) {
  for (const auto& p : planes) {
    // The corner farthest along the plane's normal.
    const double x = p[0] >= 0 ? b.max.x : b.min.x;
    const double y = p[1] >= 0 ? b.max.y : b.min.y;
    const double z = p[2] >= 0 ? b.max.z : b.min.z;
    if (p[0] * x + p[1] * y + p[2] * z + p[3] < 0) return false;
  }
  return true;
}

inline std::array<D3, 8> Corners(const Box& b) {
  std::array<D3, 8> out;
  for (int i = 0; i < 8; ++i)
    out[i] = {(i & 1) ? b.max.x : b.min.x, (i & 2) ? b.max.y : b.min.y, (i & 4) ? b.max.z : b.min.z};
  return out;
}

// The box around the local box under a row-vector matrix.
inline Box WorldBox(const Vector& mn, const Vector& mx, const Matrix& m) {
  Box local{{mn.x, mn.y, mn.z}, {mx.x, mx.y, mx.z}};
  Box out{{1e300, 1e300, 1e300}, {-1e300, -1e300, -1e300}};
  for (const D3& c : Corners(local)) {
    const D3 w{c.x * m.m[0][0] + c.y * m.m[1][0] + c.z * m.m[2][0] + m.m[3][0],
               c.x * m.m[0][1] + c.y * m.m[1][1] + c.z * m.m[2][1] + m.m[3][1],
               c.x * m.m[0][2] + c.y * m.m[1][2] + c.z * m.m[2][2] + m.m[3][2]};
    out.min = {std::min(out.min.x, w.x), std::min(out.min.y, w.y), std::min(out.min.z, w.z)};
    out.max = {std::max(out.max.x, w.x), std::max(out.max.y, w.y), std::max(out.max.z, w.z)};
  }
  return out;
}

// Occluders as the oracle sees them: the unit quad (x, y in [-1, 1], z = 0)
// or the unit cube under an affine row-vector matrix.
struct OracleOccluder {
  bool box;
  Matrix matrix;
};

// Solves p = t + u a0 + v a1 + w a2 for (u, v, w).
inline D3 ToLocal(const Matrix& m, D3 p) {
  const D3 a0{m.m[0][0], m.m[0][1], m.m[0][2]}, a1{m.m[1][0], m.m[1][1], m.m[1][2]},
      a2{m.m[2][0], m.m[2][1], m.m[2][2]};
  const D3 r = p - D3{m.m[3][0], m.m[3][1], m.m[3][2]};
  auto cross = [](D3 a, D3 b) {
    return D3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  };
  const double det = Dot(a0, cross(a1, a2));
  return {Dot(r, cross(a1, a2)) / det, Dot(a0, cross(r, a2)) / det, Dot(a0, cross(a1, r)) / det};
}

// True when the segment from the eye to p meets the occluder (strictly
// between the eye and p for a quad; for a box, when the segment enters it).
inline bool SegmentBlocked(const OracleOccluder& o, D3 eye, D3 p) {
  const D3 e = ToLocal(o.matrix, eye), q = ToLocal(o.matrix, p);
  const D3 d = q - e;
  if (!o.box) {
    if (d.z == 0) return false;
    const double t = -e.z / d.z;
    if (!(t > 0 && t < 1)) return false;
    const D3 hit = e + d * t;
    return std::fabs(hit.x) <= 1 && std::fabs(hit.y) <= 1;
  }
  double t0 = 0, t1 = 1;
  const double ea[3] = {e.x, e.y, e.z}, da[3] = {d.x, d.y, d.z};
  for (int k = 0; k < 3; ++k) {
    if (da[k] == 0) {
      if (std::fabs(ea[k]) > 1) return false;
      continue;
    }
    double a = (-1 - ea[k]) / da[k], b = (1 - ea[k]) / da[k];
    if (a > b) std::swap(a, b);
    t0 = std::max(t0, a);
    t1 = std::min(t1, b);
    if (t0 > t1) return false;
  }
  return true;
}

inline bool BoxHiddenBy(const OracleOccluder& o, D3 eye, const Box& b) {
  for (const D3& c : Corners(b))
    if (!SegmentBlocked(o, eye, c)) return false;
  return true;
}

inline Box OccluderBox(const OracleOccluder& o) {
  return WorldBox(Vector{-1, -1, o.box ? -1.0f : 0.0f, 1}, Vector{1, 1, o.box ? 1.0f : 0.0f, 1}, o.matrix);
}

// The point a view-projection maps to clip (0, 0, -1, 1): where the culler
// places the eye. Solved by Gauss-Jordan elimination in double precision.
inline D3 CullerEye(const Matrix& m) {
  // p M = (0, 0, -1, 1) for homogeneous p: M^T p^T = target.
  double a[4][5];
  const double target[4] = {0, 0, -1, 1};
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) a[r][c] = m.m[c][r];
    a[r][4] = target[r];
  }
  for (int c = 0; c < 4; ++c) {
    int pivot = c;
    for (int r = c + 1; r < 4; ++r)
      if (std::fabs(a[r][c]) > std::fabs(a[pivot][c])) pivot = r;
    for (int k = 0; k < 5; ++k) std::swap(a[c][k], a[pivot][k]);
    for (int r = 0; r < 4; ++r) {
      if (r == c) continue;
      const double f = a[r][c] / a[c][c];
      for (int k = 0; k < 5; ++k) a[r][k] -= f * a[c][k];
    }
  }
  double p[4];
  for (int r = 0; r < 4; ++r) p[r] = a[r][4] / a[r][r];
  return {p[0] / p[3], p[1] / p[3], p[2] / p[3]};
}

// Visible = inside the frustum and hidden by no single occluder whose box
// meets the frustum.
inline bool OracleVisible(const Matrix& viewProjection, const std::vector<OracleOccluder>& occluders,
                          const Box& box) {
  const auto planes = GribbHartmannPlanes(viewProjection);
  if (!BoxInFrustum(planes, box)) return false;
  const D3 eye = CullerEye(viewProjection);
  for (const OracleOccluder& o : occluders)
    if (BoxInFrustum(planes, OccluderBox(o)) && BoxHiddenBy(o, eye, box)) return false;
  return true;
}

inline Matrix ViewProjection(const Vector& eye, const Vector& target, float fovY = 1.0f, float aspect = 1.5f,
                             float zNear = 0.5f, float zFar = 400.0f) {
  Matrix view, projection, out;
  view.SetLookAt(eye, target, Vector{0, 1, 0, 0});
  projection.SetPerspective(fovY, aspect, zNear, zFar);
  projection.Multiply(out, view);  // view first, then projection
  return out;
}

inline Matrix Placement(float x, float y, float z, float rotation = 0.0f, float scale = 1.0f) {
  Matrix r, s, out;
  r.SetRotationY(rotation);
  s.SetScaling(Vector{scale, scale, scale, 1});
  r.Multiply(out, s);  // scale, then rotate
  out.m[3][0] = x;
  out.m[3][1] = y;
  out.m[3][2] = z;
  return out;
}

// A drawable that records each collection and files the tags it is given.
class TestDrawable : public DrawableNode {
 public:
  explicit TestDrawable(int id) : id_(id) {}

  void CollectDrawTags(DrawTagCollector& collector) override {
    Collected().push_back(this);
    for (DrawTag* tag : tags_) collector.Add(tag);
  }
  void DrawDepth(DrawContext&) override { DepthDrawn().push_back(this); }

  void AddTag(DrawTag* tag) { tags_.push_back(tag); }
  int GetId() const { return id_; }

  // Places the drawable and keeps its world centre current, as the model
  // object does after moving it.
  void Place(const Matrix& m) {
    SetMatrix(m);
    UpdateWorldCentre();
  }

  static std::vector<TestDrawable*>& Collected() {
    static std::vector<TestDrawable*> list;
    return list;
  }
  static std::vector<TestDrawable*>& DepthDrawn() {
    static std::vector<TestDrawable*> list;
    return list;
  }

 private:
  int id_;
  std::vector<DrawTag*> tags_;
};

}  // namespace YORB::Ulka::Engine::Dw::Renderer::FrameTest
