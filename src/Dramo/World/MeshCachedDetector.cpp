#include "src/Dramo/World/MeshCachedDetector.h"

#include <algorithm>
#include <cmath>

#include "src/Dramo/RigidDynamics/MeshHolder.h"
#include "src/Dramo/RigidDynamics/Overlap.h"
#include "src/Dramo/World/ShapeGeometry.h"

namespace YORB::Ulka::Engine::Dramo::RigidDynamics::Detail {

using namespace Collision;

namespace {

constexpr float kMeshRejectGrowth = 1.01f;
constexpr float kSegmentPairApartSq = 1e-6f;
// The box's twelve surface triangles by corner numbers, in test order.
constexpr int kBoxTriangles[12][3] = {{0, 1, 2}, {2, 1, 3}, {2, 3, 7}, {7, 3, 1}, {7, 1, 5}, {5, 1, 0},
                                      {5, 0, 4}, {4, 0, 2}, {4, 2, 6}, {6, 2, 7}, {6, 7, 4}, {4, 7, 5}};
constexpr float kParallelTriangles = 0.9f;
constexpr float kEdgeDirectionMin = 1e-4f;
constexpr float kDepthCap = 1.01f;
constexpr float kStartBack = 0.25f;

}  // namespace

void MeshCachedDetector::AddContact(std::int32_t a, std::int32_t b, const Vector& position,
                                    const Vector& normal, float depth, std::uint16_t featureA,
                                    std::uint16_t featureB) {
  buffer_.Add(&shapes_[a], &shapes_[b], shapes_[a].bodyIndex, shapes_[b].bodyIndex, position, normal, depth,
              featureA, featureB);
}

bool MeshCachedDetector::BeginGrid(const std::uint8_t* data, const Vector& min, const Vector& max) {
  return meshes_ != nullptr && meshes_->BeginGrid(cursor_, data, min, max);
}

bool MeshCachedDetector::NextItem() {
  return meshes_ != nullptr && meshes_->NextItem(cursor_);
}

bool MeshCachedDetector::BeginCollection() {
  return meshes_ != nullptr && meshes_->BeginCollection(cursor_);
}

bool MeshCachedDetector::NextTriangle(MeshTriangle& out) {
  return meshes_ != nullptr && meshes_->NextTriangle(cursor_, out);
}

void MeshCachedDetector::PullTriangles(MeshWalkCursor& cursor, const std::uint8_t* data, const Vector& min,
                                       const Vector& max, ICollisionMeshReader::TriangleVisitor visit,
                                       void* context) const {
  if (meshes_ == nullptr || !meshes_->BeginGrid(cursor, data, min, max)) return;
  do {
    if (!meshes_->BeginCollection(cursor)) continue;
    MeshTriangle triangle;
    while (meshes_->NextTriangle(cursor, triangle))
      if (!visit(context, triangle)) return;
  } while (meshes_->NextItem(cursor));
}

void MeshCachedDetector::Detect(const Solver::CollisionIndexPair* pairs, std::int32_t count,
                                const AttributeFilter* filter) {
  for (std::int32_t i = 0; i < count; ++i) {
    const std::int32_t a = pairs[i].shapeA;
    const std::int32_t b = pairs[i].shapeB;
    if (a < 0 || b < 0) continue;
    buffer_.BeginPair();
    const std::uint16_t kind = shapes_[a].kind;
    if (kind == kShapeTriangleMesh) {
      if (shapes_[b].kind == kShapeTriangleMesh) CollideMeshMesh(a, b);
    } else if (shapes_[b].kind == kShapeTriangleMesh) {
      CollideShape(a, b, filter);
    }
    buffer_.WeighPair();
  }
}

// The contact of triangle p against triangle q: the ends of their
// intersection segment, the normal against q's face and the depth along
// q's normal within p up to p's edges, capped by q's reach below p.
TriangleContactResult MeshCachedDetector::TriangleContact(const Triangle& p, const Triangle& q,
                                                          float tolerance) {
  TriangleContactResult out{};
  RigidDynamics::TriangleIntersection cut{};
  const RigidDynamics::Triangle tp{{p.v[0], p.v[1], p.v[2]}};
  const RigidDynamics::Triangle tq{{q.v[0], q.v[1], q.v[2]}};
  RigidDynamics::TriangleTriangleIntersection(cut, tp, tq);
  if (cut.intersects == 0 || cut.coplanar != 0) return out;
  const Vector nP = Normalize3(Cross(Sub(p.v[1], p.v[0]), Sub(p.v[2], p.v[0])));
  const Vector nQ = Normalize3(Cross(Sub(q.v[1], q.v[0]), Sub(q.v[2], q.v[0])));
  if (std::fabs(Dot3(nP, nQ)) > kParallelTriangles) return out;
  const Vector normal = Scale(nQ, -1.0f);
  const Vector middle = Point(Scale(Add(cut.start, cut.end), 0.5f));
  const Vector start = Point(Sub(ClosestPointOnTriangle(middle, p), Scale(normal, kStartBack * tolerance)));
  const Vector direction = Normalize3(Sub(normal, Scale(nP, Dot3(normal, nP))));
  float d[3];
  for (int k = 0; k < 3; ++k) {
    const Vector& a = p.v[k];
    const Vector& b = p.v[(k + 1) % 3];
    const Vector& c = p.v[(k + 2) % 3];
    const Vector edge = Normalize3(Sub(b, a));
    const Vector toC = Sub(c, b);
    const Vector inward = Normalize3(Sub(toC, Scale(edge, Dot3(toC, edge))));
    const float along = -Dot3(direction, inward);
    if (along < kEdgeDirectionMin) {
      d[k] = -1.0f;
      continue;
    }
    const float t = (Dot3(inward, start) - Dot3(inward, a)) / along;
    d[k] = t < 0.0f ? 0.0f : t;
  }
  float depth = d[0] >= 0.0f ? d[0] : d[1];
  if (d[0] >= 0.0f && d[1] >= 0.0f && d[1] <= d[0]) depth = d[1];
  if (d[2] >= 0.0f && d[2] <= depth) depth = d[2];
  float reach = -kNoHitDistance;
  for (const Vector& v : q.v) reach = std::max(reach, Dot3(Sub(v, p.v[0]), nP));
  if (depth > kDepthCap * reach) depth = reach;
  if (!(depth >= 0.0f)) return out;
  out.hit = true;
  out.points[0] = Point(cut.start);
  out.points[1] = Point(cut.end);
  out.normal = normal;
  out.depth = depth;
  return out;
}

void MeshCachedDetector::CollideShape(std::int32_t shape, std::int32_t mesh, const AttributeFilter* filter) {
  const ShapeRecord& s = shapes_[shape];
  const ShapeRecord& m = shapes_[mesh];
  if (meshes_ == nullptr || m.mesh == nullptr) return;
  if (s.kind != kShapeSphere && s.kind != kShapeCapsule && s.kind != kShapeBox) return;
  const std::uint8_t* data = m.mesh->Data();
  if (data == nullptr || !meshes_->Validate(*m.mesh)) return;
  if (filter != nullptr) {
    std::uint16_t wordA = 0, wordB = 0;
    meshes_->SummaryWords(data, wordA, wordB);
    if (filter->RejectsBlock(wordA, wordB)) return;
  }
  const Matrix& world = states_[mesh].worldMatrix;
  Vector scale = m.scale;
  if (scale.x == 0.0f || scale.y == 0.0f || scale.z == 0.0f) scale = Vector{1, 1, 1, 1};
  const bool mirrored = ((scale.x < 0.0f) + (scale.y < 0.0f) + (scale.z < 0.0f)) % 2 == 1;
  Vector a = Position(states_[shape].worldMatrix), b = a;
  if (s.kind == kShapeCapsule) AxisEnds(s, states_[shape], a, b);
  const bool box = s.kind == kShapeBox;
  // A box is bounded through its corners (r 0 around each of them).
  Vector corners[8];
  for (int k = 0; k < 8; ++k) corners[k] = TransformPoint(states_[shape].worldMatrix, Corner(s.params, k));
  const float r = box ? 0.0f : s.params.x;
  // The query box in mesh space: the shape's world box carried over.
  Vector min{3.4e38f, 3.4e38f, 3.4e38f, 1}, max{-3.4e38f, -3.4e38f, -3.4e38f, 1};
  const Vector* ends = box ? corners : nullptr;
  const Vector pair[2] = {a, b};
  if (!box) ends = pair;
  for (int e = 0; e < (box ? 8 : 2); ++e) {
    const Vector& end = ends[e];
    for (int k = 0; k < 8; ++k) {
      const Vector corner = Add(end, Vector{(k & 1) ? r : -r, (k & 2) ? r : -r, (k & 4) ? r : -r, 0});
      Vector l = InverseTransformPoint(world, corner);
      l = Vector{l.x / scale.x, l.y / scale.y, l.z / scale.z, 1};
      min = Vector{std::fmin(min.x, l.x), std::fmin(min.y, l.y), std::fmin(min.z, l.z), 1};
      max = Vector{std::fmax(max.x, l.x), std::fmax(max.y, l.y), std::fmax(max.z, l.z), 1};
    }
  }
  const Vector centre = Scale(Add(min, max), 0.5f);
  const Vector half = Scale(Sub(max, min), 0.5f * kMeshRejectGrowth);
  min = Point(Sub(centre, half));
  max = Point(Add(centre, half));

  struct Walk {
    MeshCachedDetector* self;
    std::int32_t shape, mesh;
    const Matrix* world;
    Vector scale, a, b;
    float r;
    bool mirrored, twoSided, capsule, box;
    const AttributeFilter* filter;
    Vector min, max;
    const Vector* corners;
    float tolerance;
  } walk{this,
         shape,
         mesh,
         &world,
         scale,
         a,
         b,
         r,
         mirrored,
         (m.flags & kShapeTwoSided) != 0,
         s.kind == kShapeCapsule,
         box,
         filter,
         min,
         max,
         corners,
         states_[shape].tolerance};
  auto visit = [](void* context, const MeshTriangle& item) -> bool {
    Walk& w = *static_cast<Walk*>(context);
    if (w.filter != nullptr && !w.filter->Test(item.attribute)) return true;
    const Triangle& local = item.triangle;
    // Skip triangles whose box misses the grown query box.
    auto lane = [](const Vector& v, int i) { return i == 0 ? v.x : (i == 1 ? v.y : v.z); };
    for (int i = 0; i < 3; ++i) {
      const float lo = std::fmin(lane(local.v[0], i), std::fmin(lane(local.v[1], i), lane(local.v[2], i)));
      const float hi = std::fmax(lane(local.v[0], i), std::fmax(lane(local.v[1], i), lane(local.v[2], i)));
      if (hi < lane(w.min, i) || lo > lane(w.max, i)) return true;
    }
    Triangle tri{};
    for (int i = 0; i < 3; ++i)
      tri.v[i] = TransformPoint(
          *w.world, Vector{local.v[i].x * w.scale.x, local.v[i].y * w.scale.y, local.v[i].z * w.scale.z, 1});
    if (w.mirrored) std::swap(tri.v[0], tri.v[2]);
    Vector faceNormal = TriangleNormal(tri);
    faceNormal.w = 0.0f;
    auto contact = [&](const Vector& onShape, const Vector& onTriangle, const Vector& reference) {
      const float d2 = LengthSq3(Sub(onTriangle, onShape));
      if (!(d2 <= w.r * w.r)) return;
      Vector normal = Scale(faceNormal, -1.0f);
      if (w.twoSided && Dot3(Sub(onTriangle, reference), normal) < 0.0f) normal = Scale(normal, -1.0f);
      w.self->AddContact(w.shape, w.mesh, onTriangle, normal, std::max(0.0f, w.r - std::sqrt(d2)), 0,
                         item.id);
    };
    if (w.box) {
      for (int f = 0; f < 12; ++f) {
        const Triangle face{
            {w.corners[kBoxTriangles[f][0]], w.corners[kBoxTriangles[f][1]], w.corners[kBoxTriangles[f][2]]}};
        const TriangleContactResult hit = TriangleContact(face, tri, w.tolerance);
        if (!hit.hit) continue;
        for (const Vector& point : hit.points)
          w.self->AddContact(w.shape, w.mesh, point, hit.normal, hit.depth, static_cast<std::uint16_t>(f),
                             item.id);
      }
      return true;
    }
    if (!w.capsule) {
      contact(w.a, ClosestPointOnTriangle(w.a, tri), w.a);
      return true;
    }
    // The segment's closest points to the triangle: its ends, the face hit
    // and the edges; up to two pairs at least 0.001 apart on the triangle.
    Vector pairs[2][2];
    int count = 0;
    float bestSq[2] = {3.4e38f, 3.4e38f};
    auto consider = [&](const Vector& onSegment, const Vector& onTriangle) {
      const float sq = LengthSq3(Sub(onTriangle, onSegment));
      if (sq < bestSq[0]) {
        if (count > 0 && LengthSq3(Sub(pairs[0][1], onTriangle)) >= kSegmentPairApartSq) {
          pairs[1][0] = pairs[0][0];
          pairs[1][1] = pairs[0][1];
          bestSq[1] = bestSq[0];
          count = 2;
        } else if (count == 0) {
          count = 1;
        }
        pairs[0][0] = onSegment;
        pairs[0][1] = onTriangle;
        bestSq[0] = sq;
      } else if (sq < bestSq[1] && LengthSq3(Sub(pairs[0][1], onTriangle)) >= kSegmentPairApartSq) {
        pairs[1][0] = onSegment;
        pairs[1][1] = onTriangle;
        bestSq[1] = sq;
        count = 2;
      }
    };
    consider(w.a, ClosestPointOnTriangle(w.a, tri));
    consider(w.b, ClosestPointOnTriangle(w.b, tri));
    for (int i = 0; i < 3; ++i) {
      Vector onSegment, onEdge;
      ClosestPointsSegmentSegment(w.a, w.b, tri.v[i], tri.v[(i + 1) % 3], onSegment, onEdge);
      consider(onSegment, onEdge);
    }
    const float t = IntersectSegmentTriangle(w.a, w.b, tri, 0.0f);
    if (t >= 0.0f) {
      const Vector hit = Point(Add(w.a, Scale(Normalize3(Sub(w.b, w.a)), t)));
      consider(hit, hit);
    }
    const Vector middle = Point(Scale(Add(w.a, w.b), 0.5f));
    for (int i = 0; i < count; ++i) contact(pairs[i][0], pairs[i][1], middle);
    return true;
  };
  PullTriangles(cursor_, data, min, max, visit, &walk);
}

namespace {

// A mesh's local space (divided by its scale) and back.
struct MeshPlacement {
  Matrix world;
  Vector scale;
  bool mirrored;

  Vector ToLocal(const Vector& p) const {
    const Vector l = InverseTransformPoint(world, p);
    return Vector{l.x / scale.x, l.y / scale.y, l.z / scale.z, 1.0f};
  }
  Triangle ToWorld(const Triangle& t) const {
    Triangle out{};
    for (int i = 0; i < 3; ++i)
      out.v[i] = TransformPoint(world, Vector{t.v[i].x * scale.x, t.v[i].y * scale.y, t.v[i].z * scale.z, 1});
    if (mirrored) std::swap(out.v[0], out.v[2]);
    return out;
  }
  // The local box of a world box (its eight corners carried over).
  void LocalBox(const Vector& min, const Vector& max, Vector& lo, Vector& hi) const {
    lo = Vector{3.4e38f, 3.4e38f, 3.4e38f, 1};
    hi = Vector{-3.4e38f, -3.4e38f, -3.4e38f, 1};
    for (int k = 0; k < 8; ++k) {
      const Vector l =
          ToLocal(Vector{(k & 1) ? max.x : min.x, (k & 2) ? max.y : min.y, (k & 4) ? max.z : min.z, 1});
      lo = Vector{std::fmin(lo.x, l.x), std::fmin(lo.y, l.y), std::fmin(lo.z, l.z), 1};
      hi = Vector{std::fmax(hi.x, l.x), std::fmax(hi.y, l.y), std::fmax(hi.z, l.z), 1};
    }
  }
};

MeshPlacement PlacementOf(const ShapeRecord& record, const ShapeWorldState& state) {
  Vector scale = record.scale;
  if (scale.x == 0.0f || scale.y == 0.0f || scale.z == 0.0f) scale = Vector{1, 1, 1, 1};
  return {state.worldMatrix, scale, ((scale.x < 0.0f) + (scale.y < 0.0f) + (scale.z < 0.0f)) % 2 == 1};
}

}  // namespace

void MeshCachedDetector::CollideMeshMesh(std::int32_t a, std::int32_t b) {
  if (meshes_ == nullptr || shapes_[a].mesh == nullptr || shapes_[b].mesh == nullptr) return;
  const std::uint8_t* dataA = shapes_[a].mesh->Data();
  const std::uint8_t* dataB = shapes_[b].mesh->Data();
  if (dataA == nullptr || dataB == nullptr || !meshes_->Validate(*shapes_[a].mesh) ||
      !meshes_->Validate(*shapes_[b].mesh))
    return;
  // The second mesh's walk runs inside the first's, so it has a cursor of its own.
  MeshWalkCursor inner;
  struct Walk {
    MeshCachedDetector* self;
    std::int32_t a, b;
    MeshPlacement placeA, placeB;
    const std::uint8_t* dataB;
    MeshWalkCursor* inner;
    float tolerance;
    Triangle current;
    std::uint16_t currentId;
    ICollisionMeshReader::TriangleVisitor visitB;
  } walk{this,
         a,
         b,
         PlacementOf(shapes_[a], states_[a]),
         PlacementOf(shapes_[b], states_[b]),
         dataB,
         &inner,
         states_[a].tolerance,
         {},
         0,
         nullptr};
  Vector lo, hi;
  walk.placeA.LocalBox(states_[b].boundsMin, states_[b].boundsMax, lo, hi);
  auto visitB = [](void* context, const MeshTriangle& item) -> bool {
    Walk& w = *static_cast<Walk*>(context);
    const TriangleContactResult hit =
        TriangleContact(w.current, w.placeB.ToWorld(item.triangle), w.tolerance);
    if (hit.hit)
      for (const Vector& point : hit.points)
        w.self->AddContact(w.a, w.b, point, hit.normal, hit.depth, w.currentId, item.id);
    return true;
  };
  walk.visitB = visitB;
  auto visitA = [](void* context, const MeshTriangle& item) -> bool {
    Walk& w = *static_cast<Walk*>(context);
    w.current = w.placeA.ToWorld(item.triangle);
    w.currentId = item.id;
    Vector min{3.4e38f, 3.4e38f, 3.4e38f, 1}, max{-3.4e38f, -3.4e38f, -3.4e38f, 1};
    for (const Vector& v : w.current.v) {
      min = Vector{std::fmin(min.x, v.x), std::fmin(min.y, v.y), std::fmin(min.z, v.z), 1};
      max = Vector{std::fmax(max.x, v.x), std::fmax(max.y, v.y), std::fmax(max.z, v.z), 1};
    }
    Vector localMin, localMax;
    w.placeB.LocalBox(min, max, localMin, localMax);
    w.self->PullTriangles(*w.inner, w.dataB, localMin, localMax, w.visitB, context);
    return true;
  };
  PullTriangles(cursor_, dataA, lo, hi, visitA, &walk);
}

}  // namespace YORB::Ulka::Engine::Dramo::RigidDynamics::Detail
