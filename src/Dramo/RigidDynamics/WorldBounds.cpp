#include "src/Dramo/RigidDynamics/WorldBounds.h"

#include <cmath>
#include <initializer_list>

namespace YORB::Ulka::Engine::Dramo::RigidDynamics {
namespace {

constexpr float kUnboundedCoordinate = 3.4028235e38f;
constexpr float kPlaneExtent = 1e15f;
constexpr float kHemisphereBase = 0.625f;
constexpr float kHemisphereDome = 0.375f;
constexpr float kMarginToTolerance = 0.5f;

__m128 Point(const Vector& v) {
  return _mm_set_ps(1.0f, v.z, v.y, v.x);
}

void Widen(const Vector& e1, const Vector& e2, float r, Vector& min, Vector& max) {
  const __m128 radius = _mm_set_ps(0.0f, r, r, r);
  min.Put(_mm_sub_ps(_mm_min_ps(e1.Get(), e2.Get()), radius));
  max.Put(_mm_add_ps(_mm_max_ps(e1.Get(), e2.Get()), radius));
}

Vector Normalised4(const Vector& v) {
  const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z + v.w * v.w);
  if (length == 0.0f) return v;
  return Vector{v.x / length, v.y / length, v.z / length, v.w / length};
}

float Dot3(const Vector& a, const Vector& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}

Vector Normalised3(const Vector& v) {
  const float length = std::sqrt(Dot3(v, v));
  if (length == 0.0f) return v;
  return Vector{v.x / length, v.y / length, v.z / length, 0.0f};
}

}  // namespace

void QuaternionToMatrix(const Vector& q, const Vector& position, Matrix& out) {
  const float x = q.x, y = q.y, z = q.z, w = q.w;
  out.m[0][0] = 1 - 2 * y * y - 2 * z * z;
  out.m[0][1] = 2 * x * y + 2 * w * z;
  out.m[0][2] = 2 * x * z - 2 * w * y;
  out.m[0][3] = 0;
  out.m[1][0] = 2 * x * y - 2 * w * z;
  out.m[1][1] = 1 - 2 * x * x - 2 * z * z;
  out.m[1][2] = 2 * y * z + 2 * w * x;
  out.m[1][3] = 0;
  out.m[2][0] = 2 * x * z + 2 * w * y;
  out.m[2][1] = 2 * y * z - 2 * w * x;
  out.m[2][2] = 1 - 2 * x * x - 2 * y * y;
  out.m[2][3] = 0;
  out.m[3][0] = position.x;
  out.m[3][1] = position.y;
  out.m[3][2] = position.z;
  out.m[3][3] = 1;
}

void UpdateBodyMatrices(BodyState* states, std::int32_t count) {
  for (std::int32_t i = 0; i < count; ++i)
    QuaternionToMatrix(states[i].orientation, states[i].position, states[i].motion);
}

void TransformedBoxBounds(const Vector& lo, const Vector& hi, const Matrix& w, Vector& min, Vector& max) {
  // Per axis row: the smaller and larger of lo and hi times the row give the
  // extremes of the eight corners.
  __m128 mn = w.Row(3), mx = w.Row(3);
  const float los[3] = {lo.x, lo.y, lo.z}, his[3] = {hi.x, hi.y, hi.z};
  for (int axis = 0; axis < 3; ++axis) {
    const __m128 a = _mm_mul_ps(_mm_set1_ps(los[axis]), w.Row(axis));
    const __m128 b = _mm_mul_ps(_mm_set1_ps(his[axis]), w.Row(axis));
    mn = _mm_add_ps(mn, _mm_min_ps(a, b));
    mx = _mm_add_ps(mx, _mm_max_ps(a, b));
  }
  min.Put(mn);
  max.Put(mx);
}

void ShapeWorldBounds(const ShapeRecord& record, const Matrix& w, Vector& min, Vector& max) {
  const Vector& p = record.params;
  const Vector centre{w.m[3][0], w.m[3][1], w.m[3][2], w.m[3][3]};
  const Vector up{w.m[1][0], w.m[1][1], w.m[1][2], w.m[1][3]};
  switch (record.kind) {
    case kShapeBox:
    case kShapeEllipse:
      TransformedBoxBounds(Vector{-p.x, -p.y, -p.z, -p.w}, p, w, min, max);
      return;
    case kShapeSphere:
      Widen(centre, centre, p.x, min, max);
      return;
    case kShapePlane: {
      const Vector n = Normalised4(p);
      Vector a = n.x == 0.0f ? Vector{1, 0, 0, 0} : Vector{0, 1, 0, 0};
      if (Dot3(n, a) != 0.0f) a = Vector{0, 0, 1, 0};
      const float an = Dot3(a, n);
      const Vector t = Normalised3(Vector{a.x - an * n.x, a.y - an * n.y, a.z - an * n.z, 0});
      const Vector b =
          Normalised3(Vector{n.y * t.z - n.z * t.y, n.z * t.x - n.x * t.z, n.x * t.y - n.y * t.x, 0});
      __m128 mn = _mm_set1_ps(kUnboundedCoordinate), mx = _mm_set1_ps(-kUnboundedCoordinate);
      for (float s : {-kPlaneExtent, kPlaneExtent}) {
        for (float u : {-kPlaneExtent, kPlaneExtent}) {
          const Vector q{s * t.x + u * b.x, s * t.y + u * b.y, s * t.z + u * b.z, 1};
          const __m128 world = w.Apply(Point(q));
          mn = _mm_min_ps(mn, world);
          mx = _mm_max_ps(mx, world);
        }
      }
      min.Put(mn);
      max.Put(mx);
      return;
    }
    case kShapeCapsule:
    case kShapeCylinder: {
      const float h = p.y / 2;
      const Vector e1{h * up.x + centre.x, h * up.y + centre.y, h * up.z + centre.z, h * up.w + centre.w};
      const Vector e2{-h * up.x + centre.x, -h * up.y + centre.y, -h * up.z + centre.z, -h * up.w + centre.w};
      Widen(e1, e2, p.x, min, max);
      return;
    }
    case kShapeHemiSphere:
      TransformedBoxBounds(Vector{-p.x, -kHemisphereBase * p.y, -p.z, 0},
                           Vector{p.x, kHemisphereDome * p.y, p.z, 0}, w, min, max);
      return;
    case kShapeConvex:
      TransformedBoxBounds(p, record.params2, w, min, max);
      return;
    case kShapeTriangleMesh: {
      if (record.scaled & 1) {
        Matrix scaled = w;
        const float s[3] = {record.scale.x, record.scale.y, record.scale.z};
        for (int r = 0; r < 3; ++r) {
          for (int c = 0; c < 4; ++c) scaled.m[r][c] *= s[r];
        }
        TransformedBoxBounds(p, record.params2, scaled, min, max);
      } else {
        TransformedBoxBounds(p, record.params2, w, min, max);
      }
      return;
    }
    default:
      min = Vector{kUnboundedCoordinate, kUnboundedCoordinate, kUnboundedCoordinate, 1};
      max = Vector{-kUnboundedCoordinate, -kUnboundedCoordinate, -kUnboundedCoordinate, -1};
      return;
  }
}

void UpdateShapeWorldStates(const ShapeRecord* records, ShapeWorldState* states, std::int32_t count,
                            const BodyState* bodies) {
  for (std::int32_t i = 0; i < count; ++i) {
    const ShapeRecord& record = records[i];
    if (record.shape == nullptr) continue;
    const BodyState& body = bodies[record.bodyIndex];
    ShapeWorldState& state = states[i];
    state.sleeping = body.restCounter > kSleepingRestCount ? 1 : 0;
    state.bodyFlags = body.flags;
    state.tolerance = body.margin * kMarginToTolerance;
    if (state.sleeping) continue;
    state.worldMatrix.Assign(record.localMatrix);
    // localMatrix times the body's world matrix.
    for (int r = 0; r < 4; ++r) state.worldMatrix.PutRow(r, body.motion.Apply(record.localMatrix.Row(r)));
    ShapeWorldBounds(record, state.worldMatrix, state.boundsMin, state.boundsMax);
  }
}

}  // namespace YORB::Ulka::Engine::Dramo::RigidDynamics
