#include "src/Dramo/World/PairContactDetector.h"

#include <algorithm>
#include <cmath>

#include "src/Dramo/Collision/ConvexProxy.h"
#include "src/Dramo/Collision/GjkObject.h"
#include "src/Dramo/Collision/GjkSolver.h"
#include "src/Dramo/Collision/HullWrappers.h"
#include "src/Dramo/RigidDynamics/MeshHolder.h"
#include "src/Dramo/RigidDynamics/Overlap.h"
#include "src/Dramo/RigidDynamics/Shape.h"
#include "src/Dramo/World/ConvexBufferedProxy.h"
#include "src/Dramo/World/MeshCachedDetector.h"
#include "src/Dramo/World/RayGeometry.h"
#include "src/Dramo/World/ShapeGeometry.h"

namespace YORB::Ulka::Engine::Dramo::RigidDynamics::Detail {

using namespace Collision;
using namespace Collision::Convex;

namespace {

constexpr float kParallelCapsules = 1e-4f;
constexpr float kSecondContactSq = 1e-4f;
constexpr float kEdgeAxisBias = 1.5f;
// Box-box face clipping keeps at most eight points.
constexpr int kClipPoints = 8;
// Edges closer to parallel than this (1 - cos^2) span no axis of their own.
constexpr float kParallelEdgesSq = 1e-10f;
// Plane against cylinder: the fixed depth of its contacts and the flatness
// allowance per unit of height.
constexpr float kCylinderDepth = 0.1f;
constexpr float kCylinderFlat = 1e-4f;
constexpr float kLineParallel = 1e-10f;

// The twelve box edges by corner numbers (bit 0 +x, bit 1 +y, bit 2 +z).
constexpr int kBoxEdges[12][2] = {{0, 1}, {1, 3}, {2, 3}, {0, 2}, {4, 5}, {5, 7},
                                  {6, 7}, {4, 6}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};

// The world plane of a plane shape: unit normal and its offset, so that
// distance(x) = n . x + w.
Vector WorldPlane(const ShapeRecord& shape, const ShapeWorldState& state) {
  const Vector n = TransformDirection(state.worldMatrix, shape.params);
  return Vector{n.x, n.y, n.z, shape.params.w - Dot3(n, Position(state.worldMatrix))};
}

float PlaneDistance(const Vector& plane, const Vector& x) {
  return Dot3(plane, x) + plane.w;
}

// The closest points of the lines a + s da and b + t db; parallel lines give a
// and its projection onto the second line.
void ClosestPointsLineLine(const Vector& a, const Vector& da, const Vector& b, const Vector& db, Vector& onA,
                           Vector& onB) {
  const Vector r = Direction(Sub(a, b));
  const float aa = Dot3(da, da), bb = Dot3(db, db), ab = Dot3(da, db);
  const float denom = aa * bb - ab * ab;
  if (denom <= kLineParallel) {
    onA = Point(a);
    onB = bb > 0.0f ? Point(Add(b, Scale(db, Dot3(Sub(a, b), db) / bb))) : Point(b);
    return;
  }
  const float c = Dot3(da, r), f = Dot3(db, r);
  const float s = (ab * f - c * bb) / denom;
  const float t = (aa * f - ab * c) / denom;
  onA = Point(Add(a, Scale(da, s)));
  onB = Point(Add(b, Scale(db, t)));
}

GjkTransform TransformOf(const ShapeWorldState& state) {
  GjkTransform t{};
  for (int i = 0; i < 3; ++i) t.row[i] = Direction(Row(state.worldMatrix, i));
  t.row[3] = Position(state.worldMatrix);
  return t;
}

// The GJK object of a convex shape, built in place; false for other kinds.
struct GjkStorage {
  alignas(16) unsigned char bytes[256];
  GjkObject* object = nullptr;
  ~GjkStorage() {
    if (object != nullptr) object->~GjkObject();
  }
};

// `asKind` lets a hemisphere stand in as the full ellipsoid of its radii.
bool MakeGjkObject(GjkStorage& storage, const ShapeRecord& shape, const ShapeWorldState& state,
                   std::uint16_t asKind) {
  const GjkTransform t = TransformOf(state);
  const Vector& p = shape.params;
  switch (asKind) {
    case kShapeBox:
      storage.object = ::new (storage.bytes) BoxGjkObject(t, p);
      return true;
    case kShapeSphere:
      storage.object = ::new (storage.bytes) SphereGjkObject(t, p.x);
      return true;
    case kShapeCapsule:
      storage.object = ::new (storage.bytes) CapsuleGjkObject(t, p.x, p.y);
      return true;
    case kShapeCylinder:
      storage.object = ::new (storage.bytes) CylinderGjkObject(t, p.x, p.y);
      return true;
    case kShapeEllipse:
      storage.object = ::new (storage.bytes) EllipseGjkObject(t, p);
      return true;
    case kShapeHemiSphere:
      storage.object = ::new (storage.bytes) HemiSphereGjkObject(t, p);
      return true;
    default:
      return false;
  }
}

bool MakeGjkObject(GjkStorage& storage, const ShapeRecord& shape, const ShapeWorldState& state) {
  return MakeGjkObject(storage, shape, state, shape.kind);
}

// The plane shape's local y = 0 plane as a GJK object, centred at the foot of
// `other` on it (the plane vector is not read).
void MakePlaneGjkObject(GjkStorage& storage, const ShapeWorldState& plane, const Vector& other) {
  GjkTransform t = TransformOf(plane);
  const Vector up = t.row[1];
  t.row[3] = Point(Add(other, Scale(up, Dot3(Sub(t.row[3], other), up))));
  storage.object = ::new (storage.bytes) PlaneGjkObject(t, Vector{0, 1, 0, 0});
}

const ConvexObject* HullOf(const ShapeRecord& shape) {
  const auto* hull = dynamic_cast<const ConvexShape*>(shape.shape);
  return hull == nullptr ? nullptr : &hull->GetConvexObject();
}

static_assert(sizeof(PlaneGjkObject) <= sizeof(GjkStorage::bytes));
static_assert(sizeof(CylinderGjkObject) <= sizeof(GjkStorage::bytes));

}  // namespace

void PairContactDetector::AddContact(std::int32_t a, std::int32_t b, const Vector& position,
                                     const Vector& normal, float depth, std::uint16_t featureA,
                                     std::uint16_t featureB) {
  buffer_.Add(&shapes_[a], &shapes_[b], shapes_[a].bodyIndex, shapes_[b].bodyIndex, position, normal, depth,
              featureA, featureB);
}

void PairContactDetector::Collide(std::int32_t a, std::int32_t b, const AttributeFilter* filter) {
  if (a < 0 || b < 0) return;
  buffer_.BeginPair();
  Dispatch(a, b, filter);
  buffer_.WeighPair();
}

void PairContactDetector::CollidePrimitivePairs(const Solver::CollisionIndexPair* pairs, std::int32_t count) {
  for (std::int32_t i = 0; i < count; ++i) {
    const std::int32_t a = pairs[i].shapeA;
    const std::int32_t b = pairs[i].shapeB;
    if (a < 0 || b < 0) continue;
    // The primitive table covers kinds 0 to 3 only.
    if (shapes_[a].kind > kShapeCapsule || shapes_[b].kind > kShapeCapsule) continue;
    Collide(a, b, nullptr);
  }
}

void PairContactDetector::CollideConvexPairs(const Solver::CollisionIndexPair* pairs, std::int32_t count) {
  for (std::int32_t i = 0; i < count; ++i) {
    const std::int32_t a = pairs[i].shapeA;
    const std::int32_t b = pairs[i].shapeB;
    if (a < 0 || b < 0) continue;
    const std::uint16_t kp = shapes_[b].kind;
    if (kp < kShapeCylinder || kp > kShapeConvex || shapes_[a].kind == kShapeTriangleMesh) continue;
    Collide(a, b, nullptr);
  }
}

void PairContactDetector::Dispatch(std::int32_t a, std::int32_t b, const AttributeFilter* filter) {
  std::uint16_t ka = shapes_[a].kind;
  std::uint16_t kb = shapes_[b].kind;
  if (ka == kShapeTriangleMesh || kb == kShapeTriangleMesh) {
    MeshCachedDetector mesh(shapes_, states_, buffer_, meshes_);
    if (ka == kShapeTriangleMesh && kb == kShapeTriangleMesh) {
      mesh.CollideMeshMesh(a, b);
    } else if (ka == kShapeTriangleMesh) {
      mesh.CollideShape(b, a, filter);
    } else {
      mesh.CollideShape(a, b, filter);
    }
    return;
  }
  if (ka > kb) {
    std::swap(a, b);
    std::swap(ka, kb);
  }
  if (kb == kShapeConvex) {
    CollideHull(a, b);
    return;
  }
  if (kb > kShapeCapsule) {
    if (ka == kShapePlane && kb == kShapeCylinder) {
      CollidePlaneCylinder(a, b);
      return;
    }
    if (ka == kShapePlane) {
      CollidePlaneGjk(a, b);
      return;
    }
    // The first of two hemispheres counts as the ellipsoid of its radii.
    ContactFromGjk(
        a, b,
        ka == kShapeHemiSphere && kb == kShapeHemiSphere ? static_cast<std::uint16_t>(kShapeEllipse) : ka);
    return;
  }
  switch (ka * 4 + kb) {
    case kShapeBox * 4 + kShapeBox:
      CollideBoxBox(a, b);
      break;
    case kShapeBox * 4 + kShapeSphere:
      CollideBoxSphere(a, b);
      break;
    case kShapeBox * 4 + kShapePlane:
      CollideBoxPlane(a, b);
      break;
    case kShapeBox * 4 + kShapeCapsule:
      CollideBoxCapsule(a, b);
      break;
    case kShapeSphere * 4 + kShapeSphere:
      CollideSphereSphere(a, b);
      break;
    case kShapeSphere * 4 + kShapePlane:
      CollideSpherePlane(a, b);
      break;
    case kShapeSphere * 4 + kShapeCapsule:
      CollideSphereCapsule(a, b);
      break;
    case kShapePlane * 4 + kShapeCapsule:
      CollidePlaneCapsule(a, b);
      break;
    case kShapeCapsule * 4 + kShapeCapsule:
      CollideCapsuleCapsule(a, b);
      break;
    default:  // plane against plane
      break;
  }
}

void PairContactDetector::ContactFromGjk(std::int32_t a, std::int32_t b) {
  ContactFromGjk(a, b, shapes_[a].kind);
}

void PairContactDetector::ContactFromGjk(std::int32_t a, std::int32_t b, std::uint16_t firstKind) {
  GjkStorage first, second;
  if (!MakeGjkObject(first, shapes_[a], states_[a], firstKind) ||
      !MakeGjkObject(second, shapes_[b], states_[b]))
    return;
  ContactFromGjkObjects(a, b, *first.object, *second.object);
}

void PairContactDetector::ContactFromGjkObjects(std::int32_t a, std::int32_t b, const GjkObject& first,
                                                const GjkObject& second) {
  GjkSolver solver;
  Vector witness[2];
  if (!solver.Penetrate(first, second, witness)) return;
  const Vector gap = Direction(Sub(witness[1], witness[0]));
  const Vector u = Normalize3(gap);
  AddContact(a, b, Point(Scale(Add(witness[0], witness[1]), 0.5f)), Scale(u, -1.0f), Dot3(gap, u));
}

void PairContactDetector::CollidePlaneGjk(std::int32_t plane, std::int32_t other) {
  GjkStorage first, second;
  if (!MakeGjkObject(second, shapes_[other], states_[other])) return;
  MakePlaneGjkObject(first, states_[plane], Position(states_[other].worldMatrix));
  ContactFromGjkObjects(plane, other, *first.object, *second.object);
}

void PairContactDetector::ContactFromWitness(std::int32_t a, std::int32_t b, const Vector& onA,
                                             const Vector& onB) {
  const Vector gap = Direction(Sub(onB, onA));
  const Vector n = Normalize3(gap);
  AddContact(a, b, Point(Scale(Add(onA, onB), 0.5f)), n, Dot3(gap, n));
}

void PairContactDetector::CollideHull(std::int32_t other, std::int32_t hull) {
  const ConvexObject* convex = HullOf(shapes_[hull]);
  if (convex == nullptr) return;
  ConvexBufferedProxy proxy(TransformOf(states_[hull]));
  if (!proxy.SetPoints(*convex)) return;
  const ShapeRecord& s = shapes_[other];
  const ShapeWorldState& state = states_[other];
  HullWitness witness;
  switch (s.kind) {
    case kShapeBox:
      witness = HullBoxPenetrate(proxy, TransformOf(state), s.params);
      break;
    case kShapeSphere:
      witness = HullSpherePenetrate(proxy, Position(state.worldMatrix), s.params.x);
      break;
    case kShapePlane:
      CollidePlaneHull(other, hull, proxy);
      return;
    case kShapeCapsule:
    case kShapeCylinder: {
      Vector e0, e1;
      AxisEnds(s, state, e0, e1);
      witness = s.kind == kShapeCapsule ? HullCapsulePenetrate(proxy, e0, e1, s.params.x)
                                        : HullCylinderPenetrate(proxy, e0, e1, s.params.x);
      break;
    }
    case kShapeEllipse:
    case kShapeHemiSphere:  // as the full ellipsoid of its radii
      witness = HullEllipsePenetrate(proxy, TransformOf(state), s.params);
      break;
    case kShapeConvex: {
      const ConvexObject* first = HullOf(s);
      if (first == nullptr) return;
      ConvexBufferedProxy firstProxy(TransformOf(state));
      if (!firstProxy.SetPoints(*first)) return;
      // The second hull's point goes first, so the normal points from the
      // pair's first hull towards its second.
      witness = HullHullPenetrate(proxy, firstProxy);
      break;
    }
    default:
      return;
  }
  // point[0] lies on the hull, point[1] on the other shape: the normal runs
  // from the other shape (the contact's first) towards the hull.
  if (witness.hit) ContactFromWitness(other, hull, witness.point[0], witness.point[1]);
}

void PairContactDetector::CollidePlaneHull(std::int32_t plane, std::int32_t hull, const ConvexProxy& proxy) {
  const Vector world = WorldPlane(shapes_[plane], states_[plane]);
  if (!HullPlanePenetrate(proxy, world).hit) return;
  const Vector normal = Direction(world);
  const Vector* vertices = proxy.Vertices();
  const std::int32_t count = proxy.VertexCount();
  float deepest = 0.0f;
  for (std::int32_t i = 0; i < count; ++i)
    deepest = std::min(deepest, PlaneDistance(world, proxy.Transform().ToWorldPoint(vertices[i])));
  if (!(deepest < 0.0f)) return;
  const float tolerance = states_[hull].tolerance;
  for (std::int32_t i = 0; i < count; ++i) {
    const Vector v = proxy.Transform().ToWorldPoint(vertices[i]);
    const float d = PlaneDistance(world, v);
    // The deepest vertex always counts, also with a tolerance of 0.
    if (std::fabs(d - deepest) < tolerance || d == deepest)
      AddContact(plane, hull, v, normal, std::max(0.0f, -d));
  }
}

void PairContactDetector::CollideBoxBox(std::int32_t ia, std::int32_t ib) {
  const Matrix& ma = states_[ia].worldMatrix;
  const Matrix& mb = states_[ib].worldMatrix;
  const Vector ra[3] = {Direction(Row(ma, 0)), Direction(Row(ma, 1)), Direction(Row(ma, 2))};
  const Vector rb[3] = {Direction(Row(mb, 0)), Direction(Row(mb, 1)), Direction(Row(mb, 2))};
  const Vector pa = Position(ma), pb = Position(mb);
  const float ea[3] = {shapes_[ia].params.x, shapes_[ia].params.y, shapes_[ia].params.z};
  const float eb[3] = {shapes_[ib].params.x, shapes_[ib].params.y, shapes_[ib].params.z};
  const Vector p = Direction(Sub(pb, pa));
  float r[3][3], absR[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      r[i][j] = Dot3(ra[i], rb[j]);
      absR[i][j] = std::fabs(r[i][j]);
    }
  float best = -kNoHitDistance;
  Vector normal{};
  int winner = -1;  // 0-2 face of A, 3-5 face of B, 6-14 edges
  for (int i = 0; i < 3; ++i) {
    const float pp = Dot3(p, ra[i]);
    const float sep = std::fabs(pp) - (ea[i] + eb[0] * absR[i][0] + eb[1] * absR[i][1] + eb[2] * absR[i][2]);
    if (sep > 0.0f) return;
    if (sep > best) {
      best = sep;
      normal = pp < 0.0f ? Scale(ra[i], -1.0f) : ra[i];
      winner = i;
    }
  }
  for (int j = 0; j < 3; ++j) {
    const float pp = Dot3(p, rb[j]);
    const float sep = std::fabs(pp) - (eb[j] + ea[0] * absR[0][j] + ea[1] * absR[1][j] + ea[2] * absR[2][j]);
    if (sep > 0.0f) return;
    if (sep > best) {
      best = sep;
      normal = pp < 0.0f ? Scale(rb[j], -1.0f) : rb[j];
      winner = 3 + j;
    }
  }
  // The edge axes RA_i x RB_j in A's frame: B's axis j there is column j of
  // r, so every projection is an entry of r (no vector products per axis).
  float pa3[3];
  for (int i = 0; i < 3; ++i) pa3[i] = Dot3(p, ra[i]);
  for (int i = 0; i < 3; ++i) {
    const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
      const float pp = pa3[i2] * r[i1][j] - pa3[i1] * r[i2][j];
      const float extent =
          ea[i1] * absR[i2][j] + ea[i2] * absR[i1][j] + eb[j1] * absR[i][j2] + eb[j2] * absR[i][j1];
      const float sep = std::fabs(pp) - extent;
      if (sep > 0.0f) return;
      // The scaled separation sep / length is never above sep (length <= 1),
      // so an axis whose plain separation cannot win is passed over without
      // its length.
      if (sep * kEdgeAxisBias <= best) continue;
      const float lengthSq = 1.0f - r[i][j] * r[i][j];
      if (!(lengthSq > kParallelEdgesSq)) continue;
      const float length = std::sqrt(lengthSq);
      const float scaled = sep / length;
      // An edge axis wins only when clearly better than the faces.
      if (scaled * kEdgeAxisBias > best) {
        best = scaled;
        normal = Normalize3(Cross(ra[i], rb[j]));
        if (Dot3(normal, p) < 0.0f) normal = Scale(normal, -1.0f);
        winner = 6 + i * 3 + j;
      }
    }
  }
  if (winner < 0) return;
  const float depth = -best;
  if (winner >= 6) {
    const int i = (winner - 6) / 3, j = (winner - 6) % 3;
    Vector a = pa, b = pb;
    for (int k = 0; k < 3; ++k) {
      a = Add(a, Scale(ra[k], Dot3(ra[k], normal) >= 0.0f ? ea[k] : -ea[k]));
      b = Add(b, Scale(rb[k], Dot3(rb[k], normal) >= 0.0f ? -eb[k] : eb[k]));
    }
    Vector onA, onB;
    ClosestPointsLineLine(a, ra[i], b, rb[j], onA, onB);
    AddContact(ia, ib, Point(Scale(Add(onA, onB), 0.5f)), normal, depth);
    return;
  }
  const bool referenceA = winner < 3;
  const int f = referenceA ? winner : winner - 3;
  const Vector* refAxes = referenceA ? ra : rb;
  const Vector* incAxes = referenceA ? rb : ra;
  const float* refE = referenceA ? ea : eb;
  const float* incE = referenceA ? eb : ea;
  const Vector refCentre = referenceA ? pa : pb;
  const Vector incCentre0 = referenceA ? pb : pa;
  const Vector nR = referenceA ? normal : Scale(normal, -1.0f);
  const float d[3] = {std::fabs(Dot3(nR, incAxes[0])), std::fabs(Dot3(nR, incAxes[1])),
                      std::fabs(Dot3(nR, incAxes[2]))};
  const int k = d[2] >= std::max(d[0], d[1]) ? 2 : (d[0] >= d[1] ? 0 : 1);
  const float towards = Dot3(incAxes[k], nR) >= 0.0f ? -1.0f : 1.0f;
  const Vector nI = Scale(incAxes[k], towards);
  const Vector incCentre = Add(incCentre0, Scale(nI, incE[k]));
  const int k1 = (k + 1) % 3, k2 = (k + 2) % 3;
  const int f1 = (f + 1) % 3, f2 = (f + 2) % 3;
  const Vector ru = refAxes[f1], rv = refAxes[f2];
  const float h[2] = {refE[f1], refE[f2]};
  struct P2 {
    float c[2];
  };
  // The clipped polygon moves between two buffers, one per pass.
  P2 buffers[2][kClipPoints];
  P2* poly = buffers[0];
  P2* out = buffers[1];
  int count = 0;
  for (int corner = 0; corner < 4; ++corner) {
    const float su = (corner == 0 || corner == 3) ? -1.0f : 1.0f;
    const float sv = corner < 2 ? -1.0f : 1.0f;
    const Vector x = Sub(
        Add(Add(incCentre, Scale(incAxes[k1], su * incE[k1])), Scale(incAxes[k2], sv * incE[k2])), refCentre);
    poly[count++] = {{Dot3(x, ru), Dot3(x, rv)}};
  }
  for (int line = 0; line < 4 && count > 0 && count < kClipPoints; ++line) {
    const int axis = line / 2;
    const float sign = (line % 2 == 0) ? -1.0f : 1.0f;
    // A line that keeps every point, or none, leaves the polygon as it is,
    // or empty.
    int inside = 0;
    for (int m = 0; m < count; ++m) inside += sign * poly[m].c[axis] < h[axis] ? 1 : 0;
    if (inside == count) continue;
    if (inside == 0) {
      count = 0;
      break;
    }
    int n = 0;
    for (int m = 0, last = count - 1; m < count && n < kClipPoints; last = m++) {
      const P2& prev = poly[last];
      const P2& cur = poly[m];
      const bool curIn = sign * cur.c[axis] < h[axis];
      const bool prevIn = sign * prev.c[axis] < h[axis];
      if (curIn != prevIn) {
        const float edge = sign * h[axis];
        const float t = (edge - prev.c[axis]) / (cur.c[axis] - prev.c[axis]);
        out[n++] = {{prev.c[0] + t * (cur.c[0] - prev.c[0]), prev.c[1] + t * (cur.c[1] - prev.c[1])}};
      }
      if (curIn && n < kClipPoints) out[n++] = cur;
    }
    count = n;
    std::swap(poly, out);
  }
  // Each point back onto the incident face (along nR), then its depth below
  // the reference face.
  const float nRnI = Dot3(nR, nI);
  if (!(std::fabs(nRnI) > 0.0f)) return;
  const float planeI = Dot3(Sub(incCentre, refCentre), nI);
  const float ruI = Dot3(ru, nI), rvI = Dot3(rv, nI);
  for (int m = 0; m < count; ++m) {
    const float t = (planeI - poly[m].c[0] * ruI - poly[m].c[1] * rvI) / nRnI;
    const Vector local = Add(Add(Scale(ru, poly[m].c[0]), Scale(rv, poly[m].c[1])), Scale(nR, t));
    const float pointDepth = refE[f] - Dot3(nR, local);
    if (!(pointDepth >= 0.0f)) continue;
    Vector position = Point(Add(refCentre, local));
    if (!referenceA) position = Point(Sub(position, Scale(normal, pointDepth)));
    AddContact(ia, ib, position, normal, pointDepth);
  }
  (void)depth;
}

void PairContactDetector::CollideBoxSphere(std::int32_t box, std::int32_t sphere) {
  const Matrix& t = states_[box].worldMatrix;
  const Vector e = shapes_[box].params;
  const float r = shapes_[sphere].params.x;
  const Vector c = InverseTransformPoint(t, Position(states_[sphere].worldMatrix));
  const Vector q{std::clamp(c.x, -e.x, e.x), std::clamp(c.y, -e.y, e.y), std::clamp(c.z, -e.z, e.z), 1.0f};
  const Vector d = Direction(Sub(c, q));
  const float dist = Length3(d) - r;
  if (!(dist < 0.0f)) return;
  const Vector n = LengthSq3(d) > 0.0f ? Normalize3(d) : Vector{0, 0, 0, 0};
  AddContact(box, sphere, TransformPoint(t, q), TransformDirection(t, n), -dist);
}

void PairContactDetector::CollideBoxPlane(std::int32_t box, std::int32_t plane) {
  const Matrix& t = states_[box].worldMatrix;
  const Vector e = shapes_[box].params;
  const Vector o = WorldPlane(shapes_[plane], states_[plane]);
  Vector corners[8];
  float d[8];
  for (int k = 0; k < 8; ++k) {
    corners[k] = TransformPoint(t, Corner(e, k));
    d[k] = PlaneDistance(o, corners[k]);
  }
  bool taken[8] = {};
  for (const auto& edge : kBoxEdges) {
    const int a = edge[0], b = edge[1];
    int chosen = -1;
    if (d[a] < 0.0f && d[b] < 0.0f) {
      chosen = d[b] > d[a] ? b : a;
    } else if (d[a] < 0.0f) {
      chosen = a;
    } else if (d[b] < 0.0f) {
      chosen = b;
    }
    if (chosen < 0 || taken[chosen]) continue;
    taken[chosen] = true;
    AddContact(plane, box, corners[chosen], Direction(o), -d[chosen]);
  }
}

void PairContactDetector::CollideBoxCapsule(std::int32_t box, std::int32_t capsule) {
  const Matrix& t = states_[box].worldMatrix;
  const Vector e = shapes_[box].params;
  const float r = shapes_[capsule].params.x;
  Vector wa, wb;
  AxisEnds(shapes_[capsule], states_[capsule], wa, wb);
  const Vector a = InverseTransformPoint(t, wa);
  const Vector b = InverseTransformPoint(t, wb);
  auto clampBox = [&](const Vector& p) {
    return Vector{std::clamp(p.x, -e.x, e.x), std::clamp(p.y, -e.y, e.y), std::clamp(p.z, -e.z, e.z), 1.0f};
  };
  struct Candidate {
    Vector boxPoint, axisPoint;
    float sq;
  };
  Candidate candidates[8 + 2 + 12];
  int n = 0;
  for (int k = 0; k < 8; ++k) {
    const Vector c = Corner(e, k);
    const Vector q = ClosestPointOnSegment(c, a, b);
    candidates[n++] = {c, q, LengthSq3(Sub(q, c))};
  }
  for (const Vector& end : {a, b}) {
    const Vector c = clampBox(end);
    candidates[n++] = {c, end, LengthSq3(Sub(end, c))};
  }
  for (const auto& edge : kBoxEdges) {
    Vector onEdge, onAxis;
    ClosestPointsSegmentSegment(Corner(e, edge[0]), Corner(e, edge[1]), a, b, onEdge, onAxis);
    candidates[n++] = {onEdge, onAxis, LengthSq3(Sub(onAxis, onEdge))};
  }
  int best = 0, second = -1;
  for (int i = 1; i < n; ++i) {
    if (candidates[i].sq < candidates[best].sq) {
      second = best;
      best = i;
    } else if (second < 0 || candidates[i].sq < candidates[second].sq) {
      second = i;
    }
  }
  if (candidates[best].sq > r * r) return;
  const Vector gapA = Direction(Sub(candidates[best].axisPoint, candidates[best].boxPoint));
  const Vector nA = Normalize3(gapA);
  AddContact(box, capsule, TransformPoint(t, candidates[best].boxPoint), TransformDirection(t, nA),
             std::max(0.0f, r - Dot3(nA, gapA)));
  if (second < 0) return;
  const Candidate& c2 = candidates[second];
  if (!(LengthSq3(Sub(c2.axisPoint, candidates[best].axisPoint)) > kSecondContactSq) || c2.sq > r * r) return;
  const Vector gapB = Direction(Sub(c2.axisPoint, c2.boxPoint));
  const Vector nB = Normalize3(gapB);
  if (!(Dot3(nB, nA) > 0.0f)) return;
  AddContact(box, capsule, TransformPoint(t, c2.boxPoint), TransformDirection(t, nB),
             std::max(0.0f, r - Dot3(nB, gapB)));
}

void PairContactDetector::CollideSphereSphere(std::int32_t a, std::int32_t b) {
  const Vector ca = Position(states_[a].worldMatrix);
  const Vector cb = Position(states_[b].worldMatrix);
  const Vector k = Direction(Sub(cb, ca));
  if (!(Dot4(k, k) > 0.0f)) return;
  const Vector n = Normalize3(k);
  const float x = Dot3(n, k) - shapes_[a].params.x - shapes_[b].params.x;
  if (x < 0.0f) AddContact(a, b, Point(Scale(Add(ca, cb), 0.5f)), n, -x);
}

void PairContactDetector::CollideSpherePlane(std::int32_t sphere, std::int32_t plane) {
  const Vector o = WorldPlane(shapes_[plane], states_[plane]);
  const Vector c = Position(states_[sphere].worldMatrix);
  const float r = shapes_[sphere].params.x;
  const float x = PlaneDistance(o, c) - r;
  if (x < 0.0f)
    AddContact(sphere, plane, Point(Sub(c, Scale(Direction(o), x + r))), Scale(Direction(o), -1.0f), -x);
}

void PairContactDetector::CollideSphereCapsule(std::int32_t sphere, std::int32_t capsule) {
  Vector a, b;
  AxisEnds(shapes_[capsule], states_[capsule], a, b);
  const Vector c = Position(states_[sphere].worldMatrix);
  const Vector q = ClosestPointOnSegment(c, a, b);
  const Vector o = Direction(Sub(q, c));
  const float u = Length3(o);
  const float rc = shapes_[capsule].params.x;
  const float x = u - rc - shapes_[sphere].params.x;
  if (x > 0.0f || !(u > 0.0f)) return;
  AddContact(sphere, capsule, Point(Add(c, Scale(o, (u - rc) / u))), Normalize3(o), -x);
}

void PairContactDetector::CollidePlaneCapsule(std::int32_t plane, std::int32_t capsule) {
  const Vector w = WorldPlane(shapes_[plane], states_[plane]);
  const Vector n = Direction(w);
  Vector e, g;
  AxisEnds(shapes_[capsule], states_[capsule], e, g);
  const float r = shapes_[capsule].params.x;
  const float h = shapes_[capsule].params.y;
  const float de = PlaneDistance(w, e), dg = PlaneDistance(w, g);
  auto contact = [&](const Vector& end, float d) {
    AddContact(plane, capsule, Point(Sub(end, Scale(n, d))), n, std::max(0.0f, r - d));
  };
  if (h * 1e-4f > std::fabs(de - dg) || (r >= de && r >= dg)) {
    if (r < de) return;
    contact(e, de);
    contact(g, dg);
  } else if (de < dg) {
    if (r >= de) contact(e, de);
  } else if (r >= dg) {
    contact(g, dg);
  }
}

void PairContactDetector::CollidePlaneCylinder(std::int32_t plane, std::int32_t cylinder) {
  const Vector w = WorldPlane(shapes_[plane], states_[plane]);
  const Vector l = Direction(w);
  const float r = shapes_[cylinder].params.x;
  const float h = shapes_[cylinder].params.y;
  const Vector axis = Direction(Row(states_[cylinder].worldMatrix, 1));
  Vector m, t;
  AxisEnds(shapes_[cylinder], states_[cylinder], m, t);
  const float dm = PlaneDistance(w, m), dt = PlaneDistance(w, t);
  const float f = h * kCylinderFlat;
  auto contact = [&](const Vector& x) { AddContact(plane, cylinder, Point(x), l, kCylinderDepth); };
  if (f >= std::fabs(dm - dt)) {
    if (r < dm) return;
    contact(Sub(m, Scale(l, dm)));
    contact(Sub(t, Scale(l, dt)));
    return;
  }
  const Vector c = dm < dt ? m : t;
  const Vector other = dm < dt ? t : m;
  const Vector down = Scale(l, -1.0f);
  const Vector g = Sub(down, Scale(axis, Dot3(down, axis)));
  if (std::fabs(Dot3(g, l)) < f) {
    if (PlaneDistance(w, c) > f) return;
    const Vector u = Normalize3(Cross(axis, Vector{1, 1, 1, 0}));
    const Vector v = Normalize3(Cross(axis, u));
    for (const Vector& offset : {Scale(u, r), Scale(u, -r), Scale(v, r), Scale(v, -r)})
      contact(Add(c, offset));
    return;
  }
  const Vector u = Normalize3(g);
  const Vector v = Normalize3(Cross(axis, u));
  const Vector rim[8] = {Add(c, Scale(u, r)),      Add(other, Scale(u, r)), Add(other, Scale(v, r)),
                         Add(c, Scale(v, r)),      Add(c, Scale(u, -r)),    Add(other, Scale(u, -r)),
                         Add(other, Scale(v, -r)), Add(c, Scale(v, -r))};
  for (const Vector& x : rim)
    if (PlaneDistance(w, x) <= f) contact(x);
}

void PairContactDetector::CollideCapsuleCapsule(std::int32_t ia, std::int32_t ib) {
  Vector a0, a1, b0, b1;
  AxisEnds(shapes_[ia], states_[ia], a0, a1);
  AxisEnds(shapes_[ib], states_[ib], b0, b1);
  const float ra = shapes_[ia].params.x, rb = shapes_[ib].params.x;
  const float rsum = ra + rb;
  const Vector u = Direction(Sub(a1, a0)), v = Direction(Sub(b1, b0));
  const float uu = LengthSq3(u), vv = LengthSq3(v), uv = Dot3(u, v);
  const Vector centres =
      Normalize3(Sub(Position(states_[ib].worldMatrix), Position(states_[ia].worldMatrix)));
  if (uu * vv * kParallelCapsules > uu * vv - uv * uv && Dot3(Sub(b1, a0), u) >= 0.0f &&
      Dot3(Sub(b0, a1), u) <= 0.0f) {
    for (const Vector& end : {b0, b1}) {
      if (!(Dot3(Sub(end, a0), u) >= 0.0f && Dot3(Sub(end, a1), u) <= 0.0f)) continue;
      const Vector q = ClosestPointOnSegment(end, a0, a1);
      const Vector k = Direction(Sub(end, q));
      const float f = Length3(k);
      if (rsum < f) continue;
      AddContact(ia, ib, f > 0.0f ? Point(Add(q, Scale(k, ra / f))) : q,
                 f > 0.0f ? Scale(k, 1.0f / f) : centres, rsum - f);
    }
    for (const Vector& end : {a0, a1}) {
      if (!(Dot3(Sub(end, b0), v) >= 0.0f && Dot3(Sub(end, b1), v) <= 0.0f)) continue;
      const Vector q = ClosestPointOnSegment(end, b0, b1);
      const Vector k = Direction(Sub(end, q));
      const float f = Length3(k);
      if (rsum < f) continue;
      AddContact(ia, ib, f > 0.0f ? Point(Add(q, Scale(k, rb / f))) : q,
                 f > 0.0f ? Scale(k, -1.0f / f) : centres, rsum - f);
    }
    return;
  }
  Vector qa, qb;
  ClosestPointsSegmentSegment(a0, a1, b0, b1, qa, qb);
  const float d2 = LengthSq3(Sub(qb, qa));
  if (rsum * rsum < d2) return;
  AddContact(ia, ib, Point(Scale(Add(qa, qb), 0.5f)), d2 > 0.0f ? Normalize3(Sub(qb, qa)) : centres,
             rsum - std::sqrt(d2));
}

}  // namespace YORB::Ulka::Engine::Dramo::RigidDynamics::Detail
