#include "src/Dramo/World/ConvexSphereSweep.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "src/Dramo/World/RayGeometry.h"

namespace YORB::Ulka::Engine::Dramo::RigidDynamics::Detail {

using namespace Collision;

namespace {

// The flat face of a half ellipsoid lies this part of its y radius below
// the local origin (the centroid).
constexpr float kHalfEllipsoidCentroid = 0.375f;
// GJK stops when a new support point brings the squared distance down by
// less than this part of it, or after this many points.
constexpr double kGjkRelativeGain = 1e-9;
constexpr int kGjkIterations = 64;
// Squared distances below this part of the shape's squared size count as 0.
constexpr double kInsideRelative = 1e-12;
// The sphere touches when the gap is below this part of the scene's size.
constexpr float kTouchRelative = 1e-5f;
// Advances along the ray before a cast gives up (each one is safe, so a cast
// that has not touched by then is taken as a miss).
constexpr int kAdvanceSteps = 64;
constexpr double kApproachFloor = 1e-9;
// Subsets whose Gram determinant falls below this part of the product of
// their edge lengths are flat: a smaller subset answers for them.
constexpr double kFlatSubset = 1e-12;

// Double-precision three-vectors for the simplex (the shapes answer floats).
struct D3 {
  double x = 0.0, y = 0.0, z = 0.0;
};
D3 operator+(const D3& a, const D3& b) {
  return {a.x + b.x, a.y + b.y, a.z + b.z};
}
D3 operator-(const D3& a, const D3& b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z};
}
D3 operator*(const D3& a, double s) {
  return {a.x * s, a.y * s, a.z * s};
}
double Dot(const D3& a, const D3& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}
D3 ToD3(const Vector& v) {
  return {v.x, v.y, v.z};
}
Vector ToPoint(const D3& v) {
  return Vector{static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z), 1.0f};
}
Vector ToDirection(const D3& v) {
  return Vector{static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z), 0.0f};
}

// The simplex of p - shape: y = p - s for shape points s.
struct Simplex {
  D3 y[4];
  int count = 0;
};

// The point of the affine hull of the subset nearest the origin, when its
// weights are all positive (it then lies in the subset's hull).
bool NearestInSubset(const Simplex& simplex, unsigned subset, D3& out) {
  int index[4] = {};
  int k = 0;
  for (int i = 0; i < simplex.count; ++i)
    if ((subset >> i) & 1u) index[k++] = i;
  if (k == 0) {
    return false;  // an empty subset has no hull to be nearest in
  }
  const D3& y0 = simplex.y[index[0]];
  if (k == 1) {
    out = y0;
    return true;
  }
  // Minimise |y0 + sum a_i e_i|: G a = -E^T y0 with G the Gram matrix.
  const int n = k - 1;
  D3 e[3];
  double g[3][4];
  double scale = 1.0;
  for (int i = 0; i < n; ++i) {
    e[i] = simplex.y[index[i + 1]] - y0;
    scale *= Dot(e[i], e[i]);
  }
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) g[i][j] = Dot(e[i], e[j]);
    g[i][n] = -Dot(e[i], y0);
  }
  double det = 1.0;
  for (int c = 0; c < n; ++c) {
    int pivot = c;
    for (int r = c + 1; r < n; ++r)
      if (std::fabs(g[r][c]) > std::fabs(g[pivot][c])) pivot = r;
    if (pivot != c)
      for (int j = 0; j <= n; ++j) std::swap(g[c][j], g[pivot][j]);
    det *= g[c][c];
    if (g[c][c] == 0.0) return false;
    for (int r = c + 1; r < n; ++r) {
      const double f = g[r][c] / g[c][c];
      for (int j = c; j <= n; ++j) g[r][j] -= f * g[c][j];
    }
  }
  if (!(std::fabs(det) > kFlatSubset * scale)) return false;
  double a[3] = {};
  for (int r = n - 1; r >= 0; --r) {
    double s = g[r][n];
    for (int j = r + 1; j < n; ++j) s -= g[r][j] * a[j];
    a[r] = s / g[r][r];
  }
  double first = 1.0;
  out = y0;
  for (int i = 0; i < n; ++i) {
    if (!(a[i] > 0.0)) return false;
    first -= a[i];
    out = out + e[i] * a[i];
  }
  return first > 0.0;
}

// The point of the simplex's hull nearest the origin; the simplex keeps
// only the points that carry it.
D3 Reduce(Simplex& simplex) {
  unsigned best = 1;
  D3 nearest = simplex.y[0];
  double bestSq = Dot(nearest, nearest);
  int bestCount = 1;
  const unsigned all = (1u << simplex.count) - 1u;
  for (unsigned subset = 1; subset <= all; ++subset) {
    D3 point;
    if (!NearestInSubset(simplex, subset, point)) continue;
    const double sq = Dot(point, point);
    const int count = std::popcount(subset);
    if (sq < bestSq || (sq == bestSq && count < bestCount)) {
      best = subset;
      nearest = point;
      bestSq = sq;
      bestCount = count;
    }
  }
  Simplex kept;
  for (int i = 0; i < simplex.count; ++i)
    if ((best >> i) & 1u) kept.y[kept.count++] = simplex.y[i];
  simplex = kept;
  return nearest;
}

}  // namespace

SupportShape::SupportShape(Kind kind, const Matrix& world, const Vector& params)
    : kind_(kind), world_(world), params_(params) {
  size_ = std::max({std::fabs(params.x), std::fabs(params.y), std::fabs(params.z), 1e-6f});
}

SupportShape SupportShape::Cylinder(const Matrix& world, float radius, float height) {
  return SupportShape(Kind::kCylinder, world,
                      Vector{std::fabs(radius), std::fabs(height) * 0.5f, 0.0f, 0.0f});
}

SupportShape SupportShape::Ellipsoid(const Matrix& world, const Vector& radii) {
  return SupportShape(Kind::kEllipsoid, world,
                      Vector{std::fabs(radii.x), std::fabs(radii.y), std::fabs(radii.z), 0.0f});
}

SupportShape SupportShape::HalfEllipsoid(const Matrix& world, const Vector& radii) {
  return SupportShape(Kind::kHalfEllipsoid, world,
                      Vector{std::fabs(radii.x), std::fabs(radii.y), std::fabs(radii.z), 0.0f});
}

SupportShape SupportShape::Hull(const Matrix& world, const Vector* vertices, std::int32_t count) {
  SupportShape shape(Kind::kHull, world, Vector{});
  shape.vertices_ = vertices;
  shape.count_ = vertices != nullptr ? count : 0;
  for (std::int32_t i = 0; i < shape.count_; ++i) shape.size_ = std::max(shape.size_, Length3(vertices[i]));
  return shape;
}

Math::Vector SupportShape::LocalSupport(const Vector& d) const {
  const Vector& a = params_;
  switch (kind_) {
    case Kind::kCylinder: {
      const float y = d.y >= 0.0f ? a.y : -a.y;
      const float across = std::sqrt(d.x * d.x + d.z * d.z);
      if (!(across > 0.0f)) return Vector{0.0f, y, 0.0f, 1.0f};
      return Vector{a.x * d.x / across, y, a.x * d.z / across, 1.0f};
    }
    case Kind::kEllipsoid: {
      // The support of the radii's scaling of the unit ball: a^2 d / |a d|.
      const Vector ad = Mul(a, d);
      const float length = Length3(ad);
      if (!(length > 0.0f)) return Vector{0.0f, 0.0f, 0.0f, 1.0f};
      return Point(Scale(Mul(a, ad), 1.0f / length));
    }
    case Kind::kHalfEllipsoid: {
      // In the unit ball's space the half ball y >= 0: its dome, else the rim.
      Vector e = Mul(a, d);
      Vector m{0.0f, 0.0f, 0.0f, 0.0f};
      if (e.y < 0.0f) e.y = 0.0f;
      const float length = Length3(e);
      if (length > 0.0f) m = Scale(e, 1.0f / length);
      return Vector{a.x * m.x, a.y * m.y - kHalfEllipsoidCentroid * a.y, a.z * m.z, 1.0f};
    }
    case Kind::kHull:
    default: {
      if (count_ <= 0) return Vector{0.0f, 0.0f, 0.0f, 1.0f};
      std::int32_t best = 0;
      float bestDot = Dot3(vertices_[0], d);
      for (std::int32_t i = 1; i < count_; ++i) {
        const float dot = Dot3(vertices_[i], d);
        if (dot > bestDot) {
          bestDot = dot;
          best = i;
        }
      }
      return Point(vertices_[best]);
    }
  }
}

Math::Vector SupportShape::Support(const Vector& d) const {
  return TransformPoint(world_, LocalSupport(InverseTransformDirection(world_, d)));
}

Math::Vector SupportShape::Inside() const {
  if (kind_ != Kind::kHull || count_ <= 0) return TransformPoint(world_, Vector{0.0f, 0.0f, 0.0f, 1.0f});
  Vector sum{0.0f, 0.0f, 0.0f, 0.0f};
  for (std::int32_t i = 0; i < count_; ++i) sum = Add(sum, Direction(vertices_[i]));
  return TransformPoint(world_, Point(Scale(sum, 1.0f / static_cast<float>(count_))));
}

ConvexClosest ClosestPointOnConvex(const SupportShape& shape, const Math::Vector& p) {
  const D3 origin = ToD3(p);
  const double insideSq = kInsideRelative * static_cast<double>(shape.Size()) * shape.Size();
  D3 towards = origin - ToD3(shape.Inside());
  if (Dot(towards, towards) <= insideSq) towards = D3{1.0, 0.0, 0.0};
  Simplex simplex;
  simplex.y[0] = origin - ToD3(shape.Support(ToDirection(towards)));
  simplex.count = 1;
  D3 v = simplex.y[0];
  for (int iteration = 0; iteration < kGjkIterations; ++iteration) {
    const double vv = Dot(v, v);
    if (vv <= insideSq) return ConvexClosest{Point(p), 0.0f};
    // The shape's point farthest along v is its point nearest p along v.
    const D3 w = origin - ToD3(shape.Support(ToDirection(v)));
    if (vv - Dot(v, w) <= kGjkRelativeGain * vv) break;
    bool known = false;
    for (int i = 0; i < simplex.count; ++i) {
      const D3 gap = simplex.y[i] - w;
      known = known || Dot(gap, gap) <= insideSq;
    }
    if (known) break;
    simplex.y[simplex.count++] = w;
    v = Reduce(simplex);
    if (simplex.count == 4) return ConvexClosest{Point(p), 0.0f};
  }
  return ConvexClosest{ToPoint(origin - v), static_cast<float>(std::sqrt(Dot(v, v)))};
}

bool SweepSphereConvex(const SupportShape& shape, const Math::Vector& origin, const Math::Vector& direction,
                       float r, float travel, ConvexSweepHit& hit) {
  if (shape.IsEmpty()) return false;
  const float touch = kTouchRelative * std::max({1.0f, shape.Size(), r});
  ConvexClosest closest = ClosestPointOnConvex(shape, origin);
  if (closest.distance < r) {
    hit.started = true;
    hit.along = 0.0f;
    hit.startDistance = closest.distance;
    hit.contact = closest.point;
    hit.normal = closest.distance > touch ? Normalize3(Sub(origin, closest.point))
                                          : Vector{-direction.x, -direction.y, -direction.z, 0.0f};
    return true;
  }
  // The distance to a convex shape is convex along the ray, so stepping by
  // the gap over the speed of approach never passes the first touch.
  float along = 0.0f;
  for (int step = 0; step < kAdvanceSteps; ++step) {
    const Vector centre = Point(Add(origin, Scale(direction, along)));
    if (!(closest.distance > 0.0f)) return false;
    const Vector normal = Direction(Scale(Sub(centre, closest.point), 1.0f / closest.distance));
    const float gap = closest.distance - r;
    if (gap <= touch) {
      hit.started = false;
      hit.along = along;
      hit.contact = closest.point;
      hit.normal = normal;
      return true;
    }
    const double approach = -static_cast<double>(Dot3(direction, normal));
    if (approach <= kApproachFloor) return false;
    along += static_cast<float>(gap / approach);
    if (!(along <= travel)) return false;
    closest = ClosestPointOnConvex(shape, Point(Add(origin, Scale(direction, along))));
  }
  return false;
}

}  // namespace YORB::Ulka::Engine::Dramo::RigidDynamics::Detail
