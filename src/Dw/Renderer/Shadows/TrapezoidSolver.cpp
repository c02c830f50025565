#include "src/Dw/Renderer/Shadows/TrapezoidSolver.h"

#include <cmath>
#include <initializer_list>

#include "src/Math/Aabb.h"

namespace YORB::Ulka::Engine::Dw::Renderer {

namespace {

using Math::Matrix;
using Math::Vector;

struct P2 {
  double x, y;
};

P2 operator-(P2 a, P2 b) {
  return {a.x - b.x, a.y - b.y};
}
P2 operator+(P2 a, P2 b) {
  return {a.x + b.x, a.y + b.y};
}
P2 operator*(P2 a, double s) {
  return {a.x * s, a.y * s};
}
double Dot(P2 a, P2 b) {
  return a.x * b.x + a.y * b.y;
}
double Length(P2 a) {
  return std::sqrt(Dot(a, a));
}

bool Finite(const Matrix& m) {
  for (const auto& row : m.m)
    for (float v : row)
      if (!std::isfinite(v)) return false;
  return true;
}

// Intersection of the lines a0-a1 and b0-b1 in x and y; false when parallel.
bool Intersect(P2 a0, P2 a1, P2 b0, P2 b1, P2& out) {
  const P2 da = a1 - a0, db = b1 - b0;
  const double det = da.x * db.y - da.y * db.x;
  if (det == 0.0 || !std::isfinite(det)) return false;
  const P2 r = b0 - a0;
  const double s = (r.x * db.y - r.y * db.x) / det;
  out = a0 + da * s;
  return std::isfinite(out.x) && std::isfinite(out.y);
}

Vector Homogeneous(P2 p) {
  return Vector{static_cast<float>(p.x), static_cast<float>(p.y), 0.0f, 1.0f};
}

// Row-vector matrices of the normalising steps.
Matrix Translation(double x, double y) {
  Matrix m;
  m.SetIdentity();
  m.m[3][0] = static_cast<float>(x);
  m.m[3][1] = static_cast<float>(y);
  return m;
}

Matrix Then(const Matrix& first, const Matrix& second) {
  Matrix out;
  second.Multiply(out, first);  // first * second
  return out;
}

Vector Apply(const Matrix& m, const Vector& p) {
  Vector out;
  return m.Transform(out, p);
}

}  // namespace

bool TrapezoidSolver::Normalize(const Vector corners[4], Matrix& out) {
  const Vector& t0 = corners[kBaseLeft];
  const Vector& t1 = corners[kBaseRight];
  const Vector& t2 = corners[kTopRight];
  const Vector& t3 = corners[kTopLeft];
  // T1: the centre of the top edge to the origin.
  Matrix n = Translation(-(t2.x + t3.x) * 0.5, -(t2.y + t3.y) * 0.5);
  // R: the top edge onto the x axis.
  const P2 edge{static_cast<double>(t2.x) - t3.x, static_cast<double>(t2.y) - t3.y};
  const double edgeLength = Length(edge);
  if (!(edgeLength > 0.0)) return false;
  const P2 u = edge * (1.0 / edgeLength);
  Matrix r;
  r.SetRows(Vector{static_cast<float>(u.x), static_cast<float>(u.y), 0, 0},
            Vector{static_cast<float>(u.y), static_cast<float>(-u.x), 0, 0}, Vector{0, 0, 1, 0},
            Vector{0, 0, 0, 1});
  n = Then(n, r);
  // T2: the intersection of the side lines to the origin.
  P2 apex;
  if (!Intersect({t0.x, t0.y}, {t3.x, t3.y}, {t1.x, t1.y}, {t2.x, t2.y}, apex)) return false;
  const Vector apexNow = Apply(n, Homogeneous(apex));
  n = Then(n, Translation(-apexNow.x, -apexNow.y));
  // H: shear so that the top edge's centre lies on the y axis.
  const Vector topCentre = Apply(n, Vector{(t2.x + t3.x) * 0.5f, (t2.y + t3.y) * 0.5f, 0.0f, 1.0f});
  if (topCentre.y == 0.0f) return false;
  Matrix h;
  h.SetIdentity();
  h.m[1][0] = -topCentre.x / topCentre.y;
  n = Then(n, h);
  // S1: the side lines at 45 degrees, the top edge at y = 1.
  const Vector topRight = Apply(n, Vector{t2.x, t2.y, 0.0f, 1.0f});
  if (topRight.x == 0.0f || topRight.y == 0.0f) return false;
  Matrix s1;
  s1.SetScaling(Vector{1.0f / topRight.x, 1.0f / topRight.y, 1.0f, 1.0f});
  n = Then(n, s1);
  // N: the perspective step (x, y, z, w) -> (x, y + w, z, y).
  Matrix perspective;
  perspective.SetRows(Vector{1, 0, 0, 0}, Vector{0, 1, 0, 1}, Vector{0, 0, 1, 0}, Vector{0, 1, 0, 0});
  n = Then(n, perspective);
  // T3: centre the y range between the base-left and top-right corners.
  const Vector a = Apply(n, Vector{t0.x, t0.y, 0.0f, 1.0f});
  const Vector b = Apply(n, Vector{t2.x, t2.y, 0.0f, 1.0f});
  if (a.w == 0.0f || b.w == 0.0f) return false;
  Matrix t3m;
  t3m.SetIdentity();
  t3m.m[3][1] = -(a.y / a.w + b.y / b.w) * 0.5f;
  n = Then(n, t3m);
  // S2: the base edge to y = -1 (and so the top edge to y = 1).
  const Vector base = Apply(n, Vector{t0.x, t0.y, 0.0f, 1.0f});
  if (base.y == 0.0f) return false;
  Matrix s2;
  s2.SetScaling(Vector{1.0f, -base.w / base.y, 1.0f, 1.0f});
  n = Then(n, s2);
  if (!Finite(n)) return false;
  out.Assign(n);
  return true;
}

bool TrapezoidSolver::Solve(const Input& input, Matrix& out) {
  const Matrix& projection = *input.splitProjection;
  // The section: camera-space z of the split's near and far planes, pulled in
  // to the casters.
  double zNear = projection.m[3][2] / (1.0 - projection.m[2][2]);
  double zFar = projection.m[3][2] / (-projection.m[2][2] - 1.0);
  Math::AABB box;
  Math::TransformAABB(input.casterMin, input.casterMax, box, *input.cameraView);
  if (box.max.z < zNear) zNear = box.max.z;
  zFar = box.min.z;
  if (input.farBound != 0.0f && -static_cast<double>(input.farBound) > zFar) zFar = -input.farBound;
  if (!(zFar < zNear) || !(zNear < 0.0) || !std::isfinite(zFar)) return false;

  // The eight camera-space corners, near face first, each face (+x, -y),
  // (-x, -y), (-x, +y), (+x, +y): clip points through the inverse
  // projection with w replaced by 1.
  Matrix inverseProjection;
  projection.Inverse(inverseProjection);
  Vector corners[8];
  for (int face = 0; face < 2; ++face) {
    const float w = static_cast<float>(face == 0 ? -zNear : -zFar);
    const Vector clip[4] = {{w, -w, w, w}, {-w, -w, w, w}, {-w, w, w, w}, {w, w, w, w}};
    for (int i = 0; i < 4; ++i) {
      inverseProjection.Transform(corners[face * 4 + i], clip[i]);
      corners[face * 4 + i].w = 1.0f;
    }
  }
  // Pull the sides in to the caster box.
  const float left = box.min.x - corners[1].x;
  if (left > 0.0f)
    for (int i : {1, 2, 5, 6}) corners[i].x += left;
  const float right = corners[0].x - box.max.x;
  if (right > 0.0f)
    for (int i : {0, 3, 4, 7}) corners[i].x -= right;
  const float bottom = box.min.y - corners[0].y;
  if (bottom > 0.0f)
    for (int i : {0, 1, 4, 5}) corners[i].y += bottom;
  const float top = corners[2].y - box.max.y;
  if (top > 0.0f)
    for (int i : {2, 3, 6, 7}) corners[i].y -= top;

  // Everything into light clip space.
  Matrix inverseView, toLight;
  input.cameraView->Inverse(inverseView);
  input.lightTransform->Multiply(toLight, inverseView);  // inverse view, then light
  P2 points[8];
  for (int i = 0; i < 8; ++i) {
    Vector p;
    toLight.TransformPoint(p, corners[i]);
    points[i] = {p.x, p.y};
  }
  Vector eye, farCentre;
  toLight.TransformPoint(eye, Vector{0, 0, 0, 1});
  toLight.TransformPoint(farCentre, Vector{0, 0, static_cast<float>(zFar), 1});
  const P2 origin{eye.x, eye.y};
  const P2 axis = P2{farCentre.x, farCentre.y} - origin;
  const double axisLength = Length(axis);
  if (!(axisLength > 0.0) || !std::isfinite(axisLength)) return false;
  const P2 dir = axis * (1.0 / axisLength);
  const P2 perp{-dir.y, dir.x};

  // Top and base lines: perpendicular to the centre line through the nearest
  // and the farthest corner along it; t and b are their feet on the line.
  double nearest = 0.0, farthest = 0.0;
  for (int i = 0; i < 8; ++i) {
    const double d = Dot(points[i] - origin, dir);
    if (i == 0 || d < nearest) nearest = d;
    if (i == 0 || d > farthest) farthest = d;
  }
  const P2 t = origin + dir * nearest;
  const P2 b = origin + dir * farthest;
  const double lambda = farthest - nearest;
  if (!(lambda > 0.0)) return false;

  // Focus point on the camera axis, kept inside the section.
  double f = -static_cast<double>(input.focusDistance);
  if (f > zNear) f = zNear + 0.1 * (zFar - zNear);
  if (zFar > f) f = zNear + 0.9 * (zFar - zNear);
  Vector focus;
  toLight.TransformPoint(focus, Vector{0, 0, static_cast<float>(f), 1});
  double delta = Length(P2{focus.x, focus.y} - t);
  if (delta / lambda >= kFocusLimit) delta = kFocusLimit * lambda;
  const double xi = kFocusLine;
  const double eta = (lambda * delta + lambda * delta * xi) / (lambda - 2.0 * delta - lambda * xi);
  if (!std::isfinite(eta)) return false;
  const P2 apex = t - dir * std::fabs(eta);

  // Side lines from the apex through the corners of widest angle on each side.
  double leftCos = 1.0, rightCos = 1.0;
  int leftCorner = -1, rightCorner = -1;
  for (int i = 0; i < 8; ++i) {
    const P2 v = points[i] - apex;
    const double x = Dot(v, perp), along = Dot(v, dir);
    const double length = std::sqrt(x * x + along * along);
    if (!(length > 0.0)) continue;
    const double c = along / length;
    if (x < 0.0) {
      if (c <= leftCos) leftCos = c, leftCorner = i;
    } else if (c <= rightCos) {
      rightCos = c, rightCorner = i;
    }
  }
  if (leftCorner < 0 || rightCorner < 0) return false;
  const P2 topEnd = t + perp, baseEnd = b + perp;
  P2 baseLeft, topLeft, baseRight, topRight;
  if (!Intersect(apex, points[leftCorner], t, topEnd, topLeft) ||
      !Intersect(apex, points[leftCorner], b, baseEnd, baseLeft) ||
      !Intersect(apex, points[rightCorner], t, topEnd, topRight) ||
      !Intersect(apex, points[rightCorner], b, baseEnd, baseRight))
    return false;

  Vector trapezoid[4];
  trapezoid[kBaseLeft] = Homogeneous(baseLeft);
  trapezoid[kBaseRight] = Homogeneous(baseRight);
  trapezoid[kTopRight] = Homogeneous(topRight);
  trapezoid[kTopLeft] = Homogeneous(topLeft);
  Matrix n;
  if (!Normalize(trapezoid, n)) return false;
  for (int i = 0; i < 4; ++i) corners_[i] = trapezoid[i];
  focus_ = Vector{focus.x, focus.y, 0.0f, 1.0f};
  out.Assign(n);
  return true;
}

}  // namespace YORB::Ulka::Engine::Dw::Renderer
