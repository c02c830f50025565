#include "src/Dramo/World/RaycastDetector.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "src/Dramo/Base/Messages.h"
#include "src/Dramo/RigidDynamics/MeshHolder.h"
#include "src/Dramo/RigidDynamics/Shape.h"
#include "src/Dramo/World/ConvexSphereSweep.h"
#include "src/Dramo/World/MeshSpace.h"

namespace YORB::Ulka::Engine::Dramo::RigidDynamics::Detail {

using namespace Collision;

namespace {

constexpr float kParallelFace = 1e-6f;
constexpr float kMeshBoxGrowth = 0.01f;
// A mesh ray visitor's answer that keeps the whole segment (fractions above 1
// are as good as 1).
constexpr float kMeshRayWholeSegment = 2.0f;
constexpr float kSphereCastSlack = 1e-5f;
constexpr float kSphereWalkGrowth = 1.01f;
constexpr float kNearZeroSq = 1e-5f;
constexpr float kHemisphereShift = 0.375f;

const char kDirectionAssert[] =
    "(0.0f == input.rayDirection.GetW()) && \"w of direction-vector must be zero.\"";

Vector Negate(const Vector& v) {
  return Vector{-v.x, -v.y, -v.z, 0.0f};
}

Vector Along(const Vector& origin, const Vector& direction, float t) {
  return Point(Add(origin, Scale(direction, t)));
}

RayEllipsoidRecord MakeEllipsoidFrame(const Vector& radii, const Matrix& world) {
  RayEllipsoidRecord frame{};
  frame.radii = radii;
  for (int i = 0; i < 3; ++i) frame.row[i] = Direction(Row(world, i));
  frame.centre = Point(Row(world, 3));
  return frame;
}

bool ScaleIsMirrored(const Vector& scale) {
  return ((scale.x < 0.0f) + (scale.y < 0.0f) + (scale.z < 0.0f)) % 2 == 1;
}

MeshSpace SpaceOf(const ShapeRecord& shape, const ShapeWorldState& state) {
  MeshSpace space{state.worldMatrix, shape.scale};
  if (space.scale.x == 0.0f || space.scale.y == 0.0f || space.scale.z == 0.0f)
    space.scale = Vector{1.0f, 1.0f, 1.0f, 1.0f};
  space.movesOnly = MovesOnly(space.world, space.scale);
  return space;
}

void Grow(Vector& min, Vector& max, float by) {
  min = Vector{min.x - by, min.y - by, min.z - by, min.w};
  max = Vector{max.x + by, max.y + by, max.z + by, max.w};
}

// A sphere cast through the shape's support mapping: a start inside
// answers the distance to the surface, a touch the travel plus the radius.
float SphereCastConvex(const SupportShape& shape, SphereCastHit& hit, const Vector& o, const Vector& q,
                       float r) {
  const float travel = Length3(q);
  const Vector direction = travel > 0.0f ? Scale(q, 1.0f / travel) : Vector{0, 0, 0, 0};
  ConvexSweepHit touch;
  if (!SweepSphereConvex(shape, o, direction, r, travel, touch)) return kNoHitDistance;
  hit.contact = touch.contact;
  hit.normal = touch.normal;
  hit.distance = touch.started ? touch.startDistance : touch.along + r;
  return hit.distance;
}

}  // namespace

void InsertHitSorted(RaycastWork*& head, RaycastWork* record) {
  RaycastWork** link = &head;
  while (*link != nullptr && !((*link)->hit.distance > record->hit.distance)) link = &(*link)->next;
  record->next = *link;
  *link = record;
}

bool RaycastDetector::IsCandidate(const ShapeRecord& shape, const RaycastInput& input,
                                  std::uint32_t excludeFlags) const {
  if ((shape.flags & excludeFlags) != 0) return false;
  if ((shape.flags & kShapeCollidable) == 0) return false;
  if ((input.groupMask & (1u << (shape.group & 31u))) == 0) return false;
  if ((input.flags & kRaycastFilter) != 0 && shape.kind != kShapeTriangleMesh &&
      !input.filter.Test(shape.attribute))
    return false;
  return true;
}

std::int32_t RaycastDetector::WalkFrom(std::int32_t index, const Vector& origin, const Vector& direction,
                                       float margin) const {
  const BroadPhaseNode* nodes = tree_.Nodes();
  const std::int32_t count = tree_.NodeCount();
  while (index >= 0 && index < count) {
    const BroadPhaseNode& node = nodes[index];
    Vector min = node.min;
    Vector max = node.max;
    Grow(min, max, margin);
    if (RayIntersectsAABB(origin, direction, min, max)) {
      if (node.shape >= 0) return index;
      index = node.next;
    } else {
      index = node.escape;
    }
  }
  return -1;
}

std::int32_t RaycastDetector::FirstRayLeaf(const Vector& origin, const Vector& direction,
                                           float margin) const {
  return WalkFrom(tree_.Root(), origin, direction, margin);
}

std::int32_t RaycastDetector::NextRayLeaf(std::int32_t leaf, const Vector& origin, const Vector& direction,
                                          float margin) const {
  return WalkFrom(tree_.Nodes()[leaf].next, origin, direction, margin);
}

const std::uint8_t* RaycastDetector::MeshData(const ShapeRecord& shape) const {
  if (meshes_ == nullptr || shape.mesh == nullptr) return nullptr;
  const std::uint8_t* data = shape.mesh->Data();
  if (data == nullptr || !meshes_->Validate(*shape.mesh)) return nullptr;
  return data;
}

float RaycastDetector::RaycastPrimitive(const ShapeRecord& shape, const ShapeWorldState& state,
                                        const Vector& o, const Vector& d, Vector* hullNormal) const {
  const Matrix& t = state.worldMatrix;
  const Vector p = Point(Row(t, 3));
  switch (shape.kind) {
    case kShapeBox: {
      const Vector e = shape.params;
      return RayAabb(Ray{InverseTransformPoint(t, o), InverseTransformDirection(t, d)},
                     RayBox{Vector{-e.x, -e.y, -e.z, 1.0f}, Vector{e.x, e.y, e.z, 1.0f}});
    }
    case kShapeSphere:
      return RaySphere(Ray{o, d}, RaySphereRecord{p, shape.params.x});
    case kShapePlane: {
      // The plane through the shape's position, its offset in body terms.
      const Vector n = TransformDirection(t, shape.params);
      return RayPlane(Ray{Point(Sub(o, Direction(p))), d}, Vector{n.x, n.y, n.z, shape.params.w});
    }
    case kShapeCapsule:
    case kShapeCylinder: {
      const float h = shape.params.y * 0.5f;
      const RaySegmentRecord segment{TransformPoint(t, Vector{0, -h, 0, 1}),
                                     TransformPoint(t, Vector{0, h, 0, 1}), shape.params.x};
      return shape.kind == kShapeCapsule ? RayCapsule(Ray{o, d}, segment) : RayCylinder(Ray{o, d}, segment);
    }
    case kShapeEllipse:
      return RayEllipsoid(Ray{o, d}, MakeEllipsoidFrame(shape.params, t));
    case kShapeHemiSphere:
      return RayHemisphere(Ray{o, d}, MakeEllipsoidFrame(shape.params, t));
    case kShapeConvex: {
      const auto* hull = dynamic_cast<const ConvexShape*>(shape.shape);
      if (hull == nullptr) return kRayMiss;
      const auto& planes = hull->GetConvexObject().planes;
      const Vector lo = InverseTransformPoint(t, o);
      const Vector ld = InverseTransformDirection(t, d);
      float enter = 0.0f;
      float exit = kNoHitDistance;
      std::int32_t entryFace = -1;
      for (std::size_t i = 0; i < planes.Size(); ++i) {
        const Vector& plane = planes[i];
        const float f = Dot3(plane, ld);
        const float g = -(Dot3(plane, lo) + plane.w);
        if (std::fabs(f) < kParallelFace) {
          // Parallel to the face: a miss only from outside it (n . o + w > 0).
          if (g < -kParallelFace) return kRayMiss;
          continue;
        }
        const float s = g / f;
        if (f < 0.0f) {
          if (s > enter) {
            enter = s;
            entryFace = static_cast<std::int32_t>(i);
          }
        } else if (s < exit) {
          exit = s;
        }
        if (enter > exit) return kRayMiss;
      }
      if (hullNormal != nullptr)
        *hullNormal = entryFace >= 0
                          ? Normalize3(TransformDirection(t, planes[static_cast<std::size_t>(entryFace)]))
                          : Negate(d);
      return enter;
    }
    default:
      return kNoHitDistance;
  }
}

bool RaycastDetector::ComputeHitNormal(const ShapeWorldState& state, const ShapeRecord& shape,
                                       const Vector& x, Vector& normal) {
  const Matrix& t = state.worldMatrix;
  const Vector r0 = Direction(Row(t, 0)), r1 = Direction(Row(t, 1)), r2 = Direction(Row(t, 2));
  const Vector l = Direction(Sub(x, Row(t, 3)));
  switch (shape.kind) {
    case kShapeBox: {
      const Vector e = shape.params;
      const float s[3] = {Dot3(l, r0) / e.x, Dot3(l, r1) / e.y, Dot3(l, r2) / e.z};
      const Vector axes[3] = {r0, r1, r2};
      int axis = 2;
      if (std::fabs(s[0]) > std::fabs(s[1]) && std::fabs(s[0]) >= std::fabs(s[2])) {
        axis = 0;
      } else if (std::fabs(s[1]) >= std::fabs(s[2])) {
        axis = 1;
      }
      normal = Normalize3(s[axis] < 0.0f ? Negate(axes[axis]) : axes[axis]);
      return true;
    }
    case kShapeSphere:
      if (Dot4(l, l) > 0.0f) normal = Normalize3(l);
      return true;
    case kShapePlane:
      normal = TransformDirection(t, shape.params);
      return true;
    case kShapeCapsule: {
      const float h = shape.params.y * 0.5f;
      float a = Dot3(l, r1);
      a = a < -h ? -h : (a > h ? h : a);
      normal = Normalize3(Sub(l, Scale(r1, a)));
      return true;
    }
    case kShapeCylinder: {
      const float a = Dot3(l, r1);
      const float m = shape.params.y * 0.5f;
      const float tol = state.tolerance;
      if (a <= tol - m) {
        normal = Negate(r1);
      } else if (a >= m - tol) {
        normal = r1;
      } else {
        normal = Normalize3(Sub(l, Scale(r1, a)));
      }
      return true;
    }
    case kShapeEllipse:
    case kShapeHemiSphere: {
      const Vector radii = shape.params;
      Vector local = l;
      if (shape.kind == kShapeHemiSphere) local = Add(l, Scale(r1, kHemisphereShift * radii.y));
      Vector q{Dot3(local, r0), Dot3(local, r1), Dot3(local, r2), 0.0f};
      if (shape.kind == kShapeHemiSphere && q.y <= state.tolerance) {
        normal = Negate(r1);
        return true;
      }
      q = Normalize3(
          Vector{q.x / (radii.x * radii.x), q.y / (radii.y * radii.y), q.z / (radii.z * radii.z), 0});
      normal = Direction(Add(Add(Scale(r0, q.x), Scale(r1, q.y)), Scale(r2, q.z)));
      return true;
    }
    default:
      return false;
  }
}

std::int32_t RaycastDetector::RaycastTriangleMesh(const ShapeRecord& shape, const ShapeWorldState& state,
                                                  const Vector& origin, const Vector& direction,
                                                  const AttributeFilter* filter, float limit,
                                                  TriangleRayHit* hits, std::int32_t capacity, bool gatherAll,
                                                  bool wrap, std::int32_t& count, float tolerance) const {
  count = 0;
  if (shape.kind != kShapeTriangleMesh || capacity <= 0) return -1;
  const std::uint8_t* data = MeshData(shape);
  if (data == nullptr) return -1;
  const MeshSpace space = SpaceOf(shape, state);
  Vector lo, ld;
  TransformRayNormalized(InverseScaledMatrix(space.world, space.scale), origin, direction, lo, ld);
  lo.w = 1.0f;
  ld.w = 0.0f;
  Vector boxMin = shape.params, boxMax = shape.params2;
  Grow(boxMin, boxMax, kMeshBoxGrowth);
  // The segment runs from the ray's origin to where it leaves the box, so
  // that a triangle's distance is counted from the origin.
  Vector ends[2];
  ClipSegmentAabb(ends, Ray{lo, ld}, RayBox{boxMin, boxMax});
  ends[0] = lo;
  if (filter != nullptr) {
    std::uint16_t a = 0, b = 0;
    meshes_->SummaryWords(data, a, b);
    if (filter->RejectsBlock(a, b)) return -1;
  }

  struct Walk {
    const MeshSpace* space;
    bool mirrored;
    bool twoSided;
    Vector a, b, direction;
    const AttributeFilter* filter;
    TriangleRayHit* hits;
    std::int32_t capacity;
    bool gatherAll, wrap, overflow;
    std::int32_t i, count, result;
    float minimum, threshold, tolerance;
    float length;  // of the world segment [a, b]
  } walk{&space,
         ScaleIsMirrored(space.scale),
         (shape.flags & kShapeTwoSided) != 0,
         space.ToWorldPoint(ends[0]),
         space.ToWorldPoint(ends[1]),
         direction,
         filter,
         hits,
         capacity,
         gatherAll,
         wrap,
         false,
         0,
         0,
         -1,
         kNoHitDistance,
         limit,
         tolerance,
         0.0f};
  walk.length = std::sqrt(SegmentLength2(walk.a, walk.b));

  // Answers the part of the segment in which a hit would still be recorded:
  // all of it when gathering, otherwise up to the nearest hit so far.
  auto visit = [](void* context, const MeshTriangle& item) -> float {
    Walk& w = *static_cast<Walk*>(context);
    const auto reach = [&w] {
      if (w.gatherAll || !(w.length > 0.0f)) return kMeshRayWholeSegment;
      return std::fmin(w.threshold / w.length, kMeshRayWholeSegment);
    };
    if (w.filter != nullptr && !w.filter->Test(item.attribute)) return reach();
    const Triangle tri = w.space->ToWorld(item.triangle, w.mirrored);
    const float t = IntersectSegmentTriangle(w.a, w.b, tri, w.tolerance);
    if (t < 0.0f) return reach();
    if (t <= w.minimum) w.minimum = t;
    if (w.threshold > w.minimum) {
      w.result = w.i;
      w.threshold = w.minimum;
    } else if (!w.gatherAll) {
      return reach();
    }
    TriangleRayHit& hit = w.hits[w.i];
    hit.distance = t;
    hit.triangleId = item.id;
    hit.normal = TriangleNormal(tri);
    hit.normal.w = 0.0f;
    if (w.twoSided && Dot3(w.direction, hit.normal) > 0.0f) hit.normal = Negate(hit.normal);
    ++w.count;
    ++w.i;
    if (w.i >= w.capacity) {
      w.overflow = true;
      if (w.wrap) {
        w.i = 0;
      } else {
        Base::Misc::ReportFatalError("triangle mesh raycast outputbuffer overflow!!");
        return -1.0f;
      }
    }
    return reach();
  };
  // The reader walks the segment nearest part first and passes over what
  // lies beyond the answer, so a nearest query ends soon after its hit.
  // The hit tolerance is a world distance; the walk's margin is in mesh space.
  const float minScale = std::max(
      std::min({std::fabs(space.scale.x), std::fabs(space.scale.y), std::fabs(space.scale.z)}), 1e-6f);
  meshes_->WalkRay(data, ends[0], ends[1], kMeshBoxGrowth + tolerance / minScale, visit, &walk);
  count = walk.overflow ? capacity : walk.count;
  return walk.result;
}

float RaycastDetector::RaycastShape(const ShapeRecord& shape, const ShapeWorldState& state,
                                    const Vector& origin, const Vector& direction,
                                    const AttributeFilter* filter, float limit, bool& meshHit,
                                    TriangleRayHit* hits, std::int32_t capacity, bool gatherAll, bool wrap,
                                    std::int32_t& count, std::int32_t& resultIndex, float tolerance,
                                    Vector* hullNormal) const {
  meshHit = false;
  count = 0;
  resultIndex = -1;
  if (shape.kind != kShapeTriangleMesh) return RaycastPrimitive(shape, state, origin, direction, hullNormal);
  resultIndex = RaycastTriangleMesh(shape, state, origin, direction, filter, limit, hits, capacity, gatherAll,
                                    wrap, count, tolerance);
  if (resultIndex < 0 || count == 0) return kRayMiss;
  meshHit = true;
  return hits[resultIndex].distance;
}

void RaycastDetector::Raycast(RaycastHit& result, const RaycastInput& input,
                              std::uint32_t excludeFlags) const {
  if (input.rayDirection.w != 0.0f) Base::Misc::PhysicsAssert(this, kDirectionAssert);
  result = NoHit(input);
  const float maxDistance = input.maxDistance;
  float best = maxDistance;
  const AttributeFilter* filter = (input.flags & kRaycastFilter) != 0 ? &input.filter : nullptr;
  std::int32_t winner = -1;
  for (std::int32_t leaf = FirstRayLeaf(input.rayOrigin, input.rayDirection, kRayMargin); leaf >= 0;
       leaf = NextRayLeaf(leaf, input.rayOrigin, input.rayDirection, kRayMargin)) {
    const std::int32_t index = tree_.Nodes()[leaf].shape;
    const ShapeRecord& shape = shapes_[index];
    if (!IsCandidate(shape, input, excludeFlags)) continue;
    TriangleRayHit work{};
    work.normal = Negate(input.rayDirection);
    bool meshHit = false;
    std::int32_t count = 0, at = -1;
    Vector hullNormal = work.normal;
    const float t = RaycastShape(shape, states_[index], input.rayOrigin, input.rayDirection, filter, best,
                                 meshHit, &work, 1, false, true, count, at, input.tolerance, &hullNormal);
    if (t >= 0.0f && t < best) {
      best = t;
      winner = index;
      result.bodyIndex = shape.bodyIndex;
      result.shapeIndex = index;
      result.triangleId = meshHit ? work.triangleId : kNoTriangle;
      result.normal =
          shape.kind == kShapeConvex ? hullNormal : (meshHit ? work.normal : Negate(input.rayDirection));
    }
  }
  if (winner >= 0 && best >= 0.0f && best < maxDistance) {
    result.distance = best;
    result.position = Along(input.rayOrigin, input.rayDirection, best);
    ComputeHitNormal(states_[winner], shapes_[winner], result.position, result.normal);
  } else {
    result = NoHit(input);
  }
}

std::uint16_t RaycastDetector::RaycastShapes(RaycastHit* out, std::uint16_t capacity,
                                             const RaycastInput& input, std::uint32_t excludeFlags) const {
  if (input.rayDirection.w != 0.0f) Base::Misc::PhysicsAssert(this, kDirectionAssert);
  if (out == nullptr || capacity == 0 || scratch_ == nullptr) return 0;
  StackMemoryBlock block = scratch_->Push(kMaxHits);
  auto* work = static_cast<RaycastWork*>(block.Start());
  if (work == nullptr) return 0;
  const bool gather = (input.flags & kRaycastAllTriangles) != 0;
  const AttributeFilter* filter = (input.flags & kRaycastFilter) != 0 ? &input.filter : nullptr;
  RaycastWork* head = nullptr;
  std::uint16_t index = 0;
  // The mesh walk writes every hit it counts before it is read, so the
  // records start unset rather than being filled with blanks on every query.
  alignas(TriangleRayHit) unsigned char hitBytes[sizeof(TriangleRayHit) * kMaxHits];
  auto* const triangles = std::launder(reinterpret_cast<TriangleRayHit*>(hitBytes));
  for (std::int32_t leaf = FirstRayLeaf(input.rayOrigin, input.rayDirection, kRayMargin); leaf >= 0;
       leaf = NextRayLeaf(leaf, input.rayOrigin, input.rayDirection, kRayMargin)) {
    if (index >= kMaxHits) {
      Base::Misc::ReportError("[RaycastDetector::RaycastShapes]result buffer overflow!!(buf(%u)<=index(%u))",
                              static_cast<unsigned>(capacity), static_cast<unsigned>(index));
      break;
    }
    const std::int32_t shapeIndex = tree_.Nodes()[leaf].shape;
    const ShapeRecord& shape = shapes_[shapeIndex];
    if (!IsCandidate(shape, input, excludeFlags)) continue;
    const RaycastHit blank = NoHit(input);
    bool meshHit = false;
    std::int32_t count = 0, at = -1;
    Vector hullNormal = blank.normal;
    const float t = RaycastShape(shape, states_[shapeIndex], input.rayOrigin, input.rayDirection, filter,
                                 input.maxDistance, meshHit, triangles, gather ? kMaxHits : 1, gather,
                                 !gather, count, at, input.tolerance, &hullNormal);
    if (!(t >= 0.0f && t < input.maxDistance)) continue;
    if (!meshHit) {
      RaycastWork& record = work[index];
      record.hit = blank;
      record.next = nullptr;
      record.hit.bodyIndex = shape.bodyIndex;
      record.hit.shapeIndex = shapeIndex;
      record.hit.position = Along(input.rayOrigin, input.rayDirection, t);
      record.hit.distance = t;
      if (shape.kind == kShapeConvex) record.hit.normal = hullNormal;
      ComputeHitNormal(states_[shapeIndex], shape, record.hit.position, record.hit.normal);
      InsertHitSorted(head, &record);
      ++index;
      continue;
    }
    for (std::int32_t i = 0; i < count && index < kMaxHits; ++i) {
      RaycastWork& record = work[index];
      record.hit = blank;
      record.next = nullptr;
      record.hit.normal = triangles[i].normal;
      record.hit.triangleId = triangles[i].triangleId;
      record.hit.bodyIndex = shape.bodyIndex;
      record.hit.shapeIndex = shapeIndex;
      record.hit.distance = triangles[i].distance;
      record.hit.position = Along(input.rayOrigin, input.rayDirection, triangles[i].distance);
      InsertHitSorted(head, &record);
      ++index;
    }
  }
  std::uint16_t copied = 0;
  for (const RaycastWork* record = head; record != nullptr && copied < capacity; record = record->next)
    out[copied++] = record->hit;
  return copied;
}

float RaycastDetector::SphereCastPrimitive(const ShapeRecord& shape, const ShapeWorldState& state,
                                           SphereCastHit& hit, const Vector& o, const Vector& direction,
                                           float r, float travel) const {
  const Matrix& t = state.worldMatrix;
  const Vector p = Point(Row(t, 3));
  const Vector q = Direction(Scale(direction, travel));
  const float qLength = Length3(q);
  switch (shape.kind) {
    case kShapeBox: {
      const Vector e = shape.params;
      Vector corners[8];
      for (int k = 0; k < 8; ++k)
        corners[k] =
            TransformPoint(t, Vector{(k & 1) ? e.x : -e.x, (k & 2) ? e.y : -e.y, (k & 4) ? e.z : -e.z, 1});
      static constexpr int kFaces[12][3] = {{0, 1, 2}, {2, 1, 3}, {2, 3, 7}, {7, 3, 1}, {7, 1, 5}, {5, 1, 0},
                                            {5, 0, 4}, {4, 0, 2}, {4, 2, 6}, {6, 2, 7}, {6, 7, 4}, {4, 7, 5}};
      const Vector c = ClosestPointOnOBB(o, t, e);
      const float startDistance = Length3(Sub(c, o));
      if (r >= startDistance) {
        float bestSq = kNoHitDistance;
        for (const auto& face : kFaces) {
          const Triangle tri{{corners[face[0]], corners[face[1]], corners[face[2]]}};
          const float sq = LengthSq3(Sub(ClosestPointOnTriangle(o, tri), o));
          if (sq < bestSq) {
            bestSq = sq;
            hit.normal = TriangleNormal(tri);
            hit.normal.w = 0.0f;
          }
        }
        hit.contact = c;
        hit.distance = startDistance;
        return startDistance;
      }
      float best = 2.0f;
      int winner = -1;
      for (int f = 0; f < 12; ++f) {
        const Triangle tri{{corners[kFaces[f][0]], corners[kFaces[f][1]], corners[kFaces[f][2]]}};
        float fraction = 0.0f;
        if (SweepSphereTriangle(tri, o, r, q, fraction) && fraction >= 0.0f && fraction < best) {
          best = fraction;
          winner = f;
        }
      }
      if (winner < 0) return kNoHitDistance;
      const Triangle tri{
          {corners[kFaces[winner][0]], corners[kFaces[winner][1]], corners[kFaces[winner][2]]}};
      const Vector centre = Point(Add(o, Scale(q, best)));
      hit.normal = TriangleNormal(tri);
      hit.normal.w = 0.0f;
      hit.contact = ClosestPointOnTriangle(centre, tri);
      hit.distance = r + best * qLength;
      return hit.distance;
    }
    case kShapeSphere: {
      const float rs = shape.params.x;
      const Vector c = ClosestPointOnSphere(o, p, rs);
      const float startDistance = Length3(Sub(c, o));
      if (r > startDistance) {
        hit.contact = c;
        hit.normal = Normalize3(Sub(c, p));
        hit.distance = startDistance;
        return startDistance;
      }
      float f = 0.0f;
      if (!SweepSphereSphere(o, r, p, rs, q, f)) return kNoHitDistance;
      const Vector centre = Point(Add(o, Scale(q, f)));
      hit.normal = Normalize3(Sub(centre, p));
      hit.contact = Point(Add(p, Scale(hit.normal, rs)));
      hit.distance = f * travel + r;
      return hit.distance;
    }
    case kShapePlane: {
      const Vector n = Normalize3(TransformDirection(t, shape.params));
      const Vector plane{n.x, n.y, n.z, -Dot3(n, p) + shape.params.w};
      const Vector c = ProjectPointOnPlane(o, plane);
      const float startDistance = Length3(Sub(c, o));
      if (r > startDistance) {
        hit.contact = c;
        hit.normal = n;
        hit.distance = startDistance;
        return startDistance;
      }
      float f = 0.0f;
      if (!SweepSpherePlane(plane, o, r, q, f) || f < 0.0f || f > 1.0f) return kNoHitDistance;
      const Vector centre = Point(Add(o, Scale(q, f)));
      hit.normal = n;
      hit.contact = Point(Sub(centre, Scale(n, r)));
      hit.distance = f * travel + r;
      return hit.distance;
    }
    case kShapeCapsule: {
      const float h = shape.params.y * 0.5f;
      const float rc = shape.params.x;
      const Vector a = TransformPoint(t, Vector{0, -h, 0, 1});
      const Vector b = TransformPoint(t, Vector{0, h, 0, 1});
      auto surface = [&](const Vector& x) {
        const Vector axis = ClosestPointOnSegment(x, a, b);
        const Vector k = Direction(Sub(x, axis));
        const float len = Length3(k);
        if (len <= rc) return Point(x);
        return Point(Add(axis, Scale(k, rc / len)));
      };
      const Vector c = surface(o);
      const float startDistance = Length3(Sub(o, c));
      if (r > startDistance) {
        hit.contact = c;
        hit.normal = LengthSq3(Sub(o, c)) < kNearZeroSq ? Negate(direction) : Normalize3(Sub(o, c));
        hit.distance = startDistance;
        return startDistance;
      }
      if (!(qLength > 0.0f)) return kNoHitDistance;
      const float along = RayCapsule(Ray{o, Scale(q, 1.0f / qLength)}, RaySegmentRecord{a, b, rc + r});
      if (along < 0.0f || along >= qLength) return kNoHitDistance;
      const Vector centre = Point(Add(o, Scale(q, along / qLength)));
      hit.contact = surface(centre);
      hit.normal = LengthSq3(Sub(centre, hit.contact)) < kNearZeroSq ? Negate(direction)
                                                                     : Normalize3(Sub(centre, hit.contact));
      hit.distance = Length3(Sub(centre, o)) + r;
      return hit.distance;
    }
    case kShapeCylinder:
      return SphereCastConvex(SupportShape::Cylinder(t, shape.params.x, shape.params.y), hit, o, q, r);
    case kShapeEllipse:
      return SphereCastConvex(SupportShape::Ellipsoid(t, shape.params), hit, o, q, r);
    case kShapeHemiSphere:
      return SphereCastConvex(SupportShape::HalfEllipsoid(t, shape.params), hit, o, q, r);
    case kShapeConvex: {
      const auto* hull = dynamic_cast<const ConvexShape*>(shape.shape);
      if (hull == nullptr) return kNoHitDistance;
      const auto& vertices = hull->GetConvexObject().vertices;
      return SphereCastConvex(
          SupportShape::Hull(t, vertices.Begin(), static_cast<std::int32_t>(vertices.Size())), hit, o, q, r);
    }
    default:
      return kNoHitDistance;
  }
}

float RaycastDetector::SphereCastTriangleMesh(const ShapeRecord& shape, const ShapeWorldState& state,
                                              SphereCastHit& hit, const Vector& origin,
                                              const Vector& direction, float radius, float travel,
                                              const AttributeFilter* filter, float limit) const {
  const std::uint8_t* data = MeshData(shape);
  if (data == nullptr) return kRayMiss;
  if (filter != nullptr) {
    std::uint16_t a = 0, b = 0;
    meshes_->SummaryWords(data, a, b);
    if (filter->RejectsBlock(a, b)) return kRayMiss;
  }
  const MeshSpace space = SpaceOf(shape, state);
  const Vector end = Point(Add(origin, Scale(direction, travel)));
  const float minScale = std::max(
      std::min({std::fabs(space.scale.x), std::fabs(space.scale.y), std::fabs(space.scale.z)}), 1e-6f);

  struct Walk {
    const MeshSpace* space;
    bool mirrored, twoSided;
    Vector origin, motion, direction;
    float radius, limit, travel;
    const AttributeFilter* filter;
    SphereCastHit* hit;
    bool found;
  } walk{&space,
         ScaleIsMirrored(space.scale),
         (shape.flags & kShapeTwoSided) != 0,
         origin,
         Direction(Sub(end, origin)),
         direction,
         radius,
         limit,
         travel,
         filter,
         &hit,
         false};
  // The part of the sweep in which a nearer hit can still lie: a triangle
  // met after the centre has travelled d is reported at d + radius, so only
  // centres before limit - radius matter (none but the start once the sphere
  // starts touching something).
  auto visit = [](void* context, const MeshTriangle& item) -> float {
    Walk& w = *static_cast<Walk*>(context);
    const auto reach = [&w] {
      if (!(w.travel > 0.0f)) return kMeshRayWholeSegment;
      return std::clamp((w.limit - w.radius) / w.travel, 0.0f, kMeshRayWholeSegment);
    };
    if (w.filter != nullptr && !w.filter->Test(item.attribute)) return reach();
    const Triangle tri = w.space->ToWorld(item.triangle, w.mirrored);
    Vector contact = ClosestPointOnTriangle(w.origin, tri);
    float distance = Length3(Sub(contact, w.origin));
    if (!(w.radius > distance)) {
      float fraction = 0.0f;
      if (!SweepSphereTriangle(tri, w.origin, w.radius, w.motion, fraction)) return reach();
      contact = ClosestPointOnTriangle(Point(Add(w.origin, Scale(w.motion, fraction))), tri);
      distance = fraction * Length3(w.motion) + w.radius;
    }
    if (!(distance < w.limit && distance < w.radius + w.travel)) return reach();
    w.limit = distance;
    Vector normal = TriangleNormal(tri);
    normal.w = 0.0f;
    if (w.twoSided && Dot3(w.direction, normal) > 0.0f) normal = Negate(normal);
    w.hit->normal = normal;
    w.hit->contact = contact;
    w.hit->triangleId = item.id;
    w.hit->distance = distance;
    w.found = true;
    return reach();
  };
  // The reader walks the sweep's segment nearest part first within the
  // sphere's reach of it (a mesh-space margin: no world distance shrinks
  // by more than the smallest scale), and passes over what lies beyond the
  // nearest hit so far, so a long cast reads only the cells along its path.
  meshes_->WalkRay(data, space.ToLocalPoint(origin), space.ToLocalPoint(end),
                   kSphereWalkGrowth * radius / minScale, visit, &walk);
  return walk.found ? hit.distance : kRayMiss;
}

float RaycastDetector::SphereCastShape(const ShapeRecord& shape, const ShapeWorldState& state,
                                       SphereCastHit& hit, const Vector& origin, const Vector& direction,
                                       float radius, float travel, const AttributeFilter* filter,
                                       float limit) const {
  return shape.kind == kShapeTriangleMesh
             ? SphereCastTriangleMesh(shape, state, hit, origin, direction, radius, travel, filter, limit)
             : SphereCastPrimitive(shape, state, hit, origin, direction, radius, travel);
}

void RaycastDetector::SphereCast(RaycastHit& result, const SphereCastInput& input,
                                 std::uint32_t excludeFlags) const {
  if (input.rayDirection.w != 0.0f) Base::Misc::PhysicsAssert(this, kDirectionAssert);
  result = NoHit(input);
  const float limit = input.radius + input.maxDistance + kSphereCastSlack;
  float best = limit;
  const AttributeFilter* filter = (input.flags & kRaycastFilter) != 0 ? &input.filter : nullptr;
  for (std::int32_t leaf = FirstRayLeaf(input.rayOrigin, input.rayDirection, input.radius); leaf >= 0;
       leaf = NextRayLeaf(leaf, input.rayOrigin, input.rayDirection, input.radius)) {
    const std::int32_t index = tree_.Nodes()[leaf].shape;
    const ShapeRecord& shape = shapes_[index];
    if (!IsCandidate(shape, input, excludeFlags)) continue;
    SphereCastHit work{};
    work.normal = Vector{0, 0, 0, 0};
    work.contact = Vector{0, 0, 0, 1};
    const float t = SphereCastShape(shape, states_[index], work, input.rayOrigin, input.rayDirection,
                                    input.radius, input.maxDistance, filter, best);
    if (t >= 0.0f && t < best) {
      best = t;
      result.distance = work.distance;
      result.position = work.contact;
      result.normal = work.normal;
      result.triangleId = work.triangleId;
      result.bodyIndex = shape.bodyIndex;
      result.shapeIndex = index;
    }
  }
}

}  // namespace YORB::Ulka::Engine::Dramo::RigidDynamics::Detail
