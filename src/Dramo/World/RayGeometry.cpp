#include "src/Dramo/World/RayGeometry.h"

#include <algorithm>
#include <cmath>

namespace YORB::Ulka::Engine::Dramo::RigidDynamics::Detail {

using namespace Collision;

namespace {

constexpr float kLargest = 3.4028235e38f;
constexpr float kZeroDirectionSq = 1e-6f;
constexpr float kInsideEpsilon = 1e-6f;
constexpr float kSweepParallel = 1e-4f;

}  // namespace

bool RayIntersectsAABB(const Vector& o, const Vector& d, const Vector& min, const Vector& max) {
  if (o.x >= min.x && o.x <= max.x && o.y >= min.y && o.y <= max.y && o.z >= min.z && o.z <= max.z)
    return true;
  if (Dot4(d, d) < kZeroDirectionSq) return false;
  float tmin = 0.0f;
  float tmax = kLargest;
  const float origin[3] = {o.x, o.y, o.z};
  const float dir[3] = {d.x, d.y, d.z};
  const float lo[3] = {min.x, min.y, min.z};
  const float hi[3] = {max.x, max.y, max.z};
  for (int i = 0; i < 3; ++i) {
    // Only an axis the ray does not move along is parallel (see RayAabb).
    if (dir[i] == 0.0f) {
      if (origin[i] < lo[i] || origin[i] > hi[i]) return false;
      continue;
    }
    const float t1 = (lo[i] - origin[i]) / dir[i];
    const float t2 = (hi[i] - origin[i]) / dir[i];
    tmin = std::max(tmin, std::min(t1, t2));
    tmax = std::min(tmax, std::max(t1, t2));
    if (tmin > tmax) return false;
  }
  return tmax > tmin;
}

float IntersectSegmentTriangle(const Vector& a, const Vector& b, const Triangle& tri, float tolerance) {
  const Vector e1 = Direction(Sub(tri.v[1], tri.v[0]));
  const Vector e2 = Direction(Sub(tri.v[2], tri.v[0]));
  const Vector n = Cross(e1, e2);
  const Vector d = Direction(Sub(b, a));
  const Vector av = Direction(Sub(a, tri.v[0]));
  const Vector q = Cross(d, av);
  const float det = Dot3(n, d);
  float x[4] = {-Dot3(av, n), Dot3(q, e2), -Dot3(q, e1), Dot3(q, Sub(e2, e1))};
  if (det < 0.0f)
    for (float& value : x) value = -value;
  const float big = std::fabs(det);
  if (big == 0.0f) return -1.0f;
  for (float value : x)
    if (value < -tolerance || value > big + tolerance) return -1.0f;
  return (x[0] / big) * Length3(d);
}

float SegmentLength2(const Vector& a, const Vector& b) {
  return LengthSq3(Sub(b, a));
}

Vector TriangleNormal(const Triangle& tri) {
  const Vector e1 = Sub(tri.v[1], tri.v[0]);
  Vector n = Normalize3(Cross(e1, Sub(tri.v[2], tri.v[0])));
  n.w = e1.w;
  return n;
}

bool PointInTriangle(const Vector& p, const Triangle& tri) {
  const Vector a = Sub(tri.v[0], p);
  const Vector b = Sub(tri.v[1], p);
  const Vector c = Sub(tri.v[2], p);
  const float ab = Dot3(a, b), ac = Dot3(a, c), bc = Dot3(b, c);
  const float cc = Dot4(c, c), bb = Dot4(b, b);
  return ac * bc - cc * ab - kInsideEpsilon >= 0.0f && ab * bc - bb * ac - kInsideEpsilon >= 0.0f;
}

bool PointInTriangleProjected(const Vector& p, const Triangle& tri) {
  const Vector n = Cross(Sub(tri.v[1], tri.v[0]), Sub(tri.v[2], tri.v[0]));
  Vector q = p;
  const float nn = LengthSq3(n);
  if (nn > 0.0f) q = Sub(p, Scale(n, Dot3(Sub(p, tri.v[0]), n) / nn));
  return PointInTriangle(q, tri);
}

Vector ProjectPointOnPlane(const Vector& p, const Vector& plane) {
  return Sub(p, Direction(Scale(plane, Dot3(plane, p) + plane.w)));
}

Vector ClosestPointOnSphere(const Vector& p, const Vector& centre, float radius) {
  const Vector v = Direction(Sub(centre, p));
  const float d = Length3(v);
  if (d - radius > 0.0f) return Add(p, Scale(v, (d - radius) / d));
  return p;
}

Vector ClosestPointOnTriangle(const Vector& p, const Triangle& tri) {
  // The region method: vertex, edge or face region of p.
  const Vector& a = tri.v[0];
  const Vector& b = tri.v[1];
  const Vector& c = tri.v[2];
  const Vector ab = Sub(b, a), ac = Sub(c, a), ap = Sub(p, a);
  const float d1 = Dot3(ab, ap), d2 = Dot3(ac, ap);
  if (d1 <= 0.0f && d2 <= 0.0f) return Point(a);
  const Vector bp = Sub(p, b);
  const float d3 = Dot3(ab, bp), d4 = Dot3(ac, bp);
  if (d3 >= 0.0f && d4 <= d3) return Point(b);
  const float vc = d1 * d4 - d3 * d2;
  if (vc <= 0.0f && d1 >= 0.0f && d3 <= 0.0f) return Point(Add(a, Scale(ab, d1 / (d1 - d3))));
  const Vector cp = Sub(p, c);
  const float d5 = Dot3(ab, cp), d6 = Dot3(ac, cp);
  if (d6 >= 0.0f && d5 <= d6) return Point(c);
  const float vb = d5 * d2 - d1 * d6;
  if (vb <= 0.0f && d2 >= 0.0f && d6 <= 0.0f) return Point(Add(a, Scale(ac, d2 / (d2 - d6))));
  const float va = d3 * d6 - d5 * d4;
  if (va <= 0.0f && (d4 - d3) >= 0.0f && (d5 - d6) >= 0.0f)
    return Point(Add(b, Scale(Sub(c, b), (d4 - d3) / ((d4 - d3) + (d5 - d6)))));
  const float sum = va + vb + vc;
  if (!(sum != 0.0f)) return Point(a);
  const float denom = 1.0f / sum;
  return Point(Add(a, Add(Scale(ab, vb * denom), Scale(ac, vc * denom))));
}

Vector ClosestPointOnOBB(const Vector& p, const Matrix& world, const Vector& e) {
  Vector l = InverseTransformPoint(world, p);
  l.x = std::clamp(l.x, -e.x, e.x);
  l.y = std::clamp(l.y, -e.y, e.y);
  l.z = std::clamp(l.z, -e.z, e.z);
  return TransformPoint(world, l);
}

bool SweepSpherePlane(const Vector& plane, const Vector& c, float r, const Vector& v, float& t) {
  const float x = Dot3(plane, v);
  if (Length3(v) * kSweepParallel > std::fabs(x)) return false;
  t = (-plane.w - Dot3(plane, Sub(c, Scale(plane, r)))) / x;
  return true;
}

bool SweepSphereSphere(const Vector& c, float ra, const Vector& centre, float rb, const Vector& v, float& t) {
  const float length = Length3(v);
  if (!(length > 0.0f)) return false;
  const float hit = RaySphere(Ray{Point(c), Direction(v)}, RaySphereRecord{Point(centre), ra + rb});
  if (hit < 0.0f || hit > 1.0f) return false;
  t = hit;
  return true;
}

// The centre's ray against the triangle grown by r: its two faces moved
// out by r along the normal, and a capsule of radius r round each edge.
// (Taking the edge point nearest the motion as the contact, as the plane
// test's fallback did, answered touches up to about a radius too late for
// spheres that meet an edge or corner first.)
bool SweepSphereTriangle(const Triangle& tri, const Vector& c, float r, const Vector& v, float& fraction) {
  const float vlen = Length3(v);
  if (!(vlen > 0.0f)) return false;
  const Vector d = Scale(Direction(v), 1.0f / vlen);
  float best = kLargest;
  Vector n = TriangleNormal(tri);
  n.w = 0.0f;
  float side = Dot3(n, Sub(c, tri.v[0]));
  if (side < 0.0f) {
    n = Scale(n, -1.0f);
    side = -side;
  }
  const float nd = Dot3(n, d);
  if (side >= r && nd < -kSweepParallel) {
    const float t = (side - r) / -nd;
    if (PointInTriangleProjected(Point(Add(c, Scale(d, t))), tri)) best = t;
  }
  for (int i = 0; i < 3; ++i) {
    const float t = RayCapsule(Ray{Point(c), d}, RaySegmentRecord{tri.v[i], tri.v[(i + 1) % 3], r});
    if (t >= 0.0f && t < best) best = t;
  }
  if (!(best <= vlen)) return false;
  fraction = best / vlen;
  return true;
}

Matrix Multiply(const Matrix& a, const Matrix& b) {
  Matrix out{};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      float sum = 0.0f;
      for (int k = 0; k < 4; ++k) sum += a.m[i][k] * b.m[k][j];
      out.m[i][j] = sum;
    }
  return out;
}

void TransformRayNormalized(const Matrix& m, const Vector& origin, const Vector& direction, Vector& outOrigin,
                            Vector& outDirection) {
  using namespace Collision;
  outOrigin =
      Add(Add(Add(Scale(Row(m, 0), origin.x), Scale(Row(m, 1), origin.y)), Scale(Row(m, 2), origin.z)),
          Row(m, 3));
  const Vector d =
      Add(Add(Scale(Row(m, 0), direction.x), Scale(Row(m, 1), direction.y)), Scale(Row(m, 2), direction.z));
  const float length = std::sqrt(Dot3(d, d));
  outDirection = length > 0.0f ? Vector{d.x / length, d.y / length, d.z / length, d.w} : Vector{0, 0, 0, d.w};
}

Matrix InverseScaledMatrix(const Matrix& world, const Vector& scale) {
  using namespace Collision;
  Matrix out{};
  const Vector position = Row(world, 3);
  const float s[3] = {scale.x, scale.y, scale.z};
  for (int j = 0; j < 3; ++j) {
    const Vector axis = Row(world, j);
    out.m[0][j] = axis.x / s[j];
    out.m[1][j] = axis.y / s[j];
    out.m[2][j] = axis.z / s[j];
    out.m[3][j] = -Dot3(position, axis) / s[j];
  }
  out.m[3][3] = 1.0f;
  return out;
}

}  // namespace YORB::Ulka::Engine::Dramo::RigidDynamics::Detail
