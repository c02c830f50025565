#include "src/Dw/Renderer/Culling/CullingOcclusion.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "src/Dw/Debug/DebugShapes.h"
#include "src/Dw/Display/DefaultShader.h"
#include "src/Dw/Renderer/Culling/CullingObject.h"

namespace YORB::Ulka::Engine::Dw::Renderer {

namespace {

constexpr int kDebugProgram = 2;

struct V3 {
  float x, y, z;
};

V3 Sub(V3 a, V3 b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z};
}
V3 Add(V3 a, V3 b) {
  return {a.x + b.x, a.y + b.y, a.z + b.z};
}
V3 Scale(V3 a, float s) {
  return {a.x * s, a.y * s, a.z * s};
}
float Dot(V3 a, V3 b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}
V3 Cross(V3 a, V3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
V3 Row(const Math::Matrix& m, int r) {
  return {m.m[r][0], m.m[r][1], m.m[r][2]};
}

// A plane with normal n through point p (both relative to the eye), turned so
// that `inside` lies on its negative side.
OcclusionVolume::Plane MakePlane(V3 n, V3 p, V3 inside) {
  if (Dot(n, Sub(inside, p)) > 0.0f) n = Scale(n, -1.0f);
  return {{n.x, n.y, n.z}, -Dot(n, p)};
}

void PackVolume(OcclusionVolume& v) {
  v.groupCount = (v.planeCount + 3) / 4;
  for (int g = 0; g < OcclusionVolume::kGroups; ++g)
    for (int lane = 0; lane < 4; ++lane) {
      const int i = 4 * g + lane;
      const bool used = i < v.planeCount;
      const OcclusionVolume::Plane& p = v.planes[used ? i : 0];
      v.lanes[g][0][lane] = used ? p.n[0] : 0.0f;
      v.lanes[g][1][lane] = used ? p.n[1] : 0.0f;
      v.lanes[g][2][lane] = used ? p.n[2] : 0.0f;
      v.lanes[g][3][lane] = used ? p.d : -1.0f;
      v.lanes[g][4][lane] = used ? std::fabs(p.n[0]) : 0.0f;
      v.lanes[g][5][lane] = used ? std::fabs(p.n[1]) : 0.0f;
      v.lanes[g][6][lane] = used ? std::fabs(p.n[2]) : 0.0f;
    }
}

}  // namespace

void Occluder::SetMatrix(const Math::Matrix& m) {
  matrix.Assign(m);
  const float zExtent = kind == kQuad ? 0.0f : 1.0f;
  Math::AABB box;
  Math::TransformAABB(Math::Vector{-1.0f, -1.0f, -zExtent, 1.0f}, Math::Vector{1.0f, 1.0f, zExtent, 1.0f},
                      box, matrix);
  box.GetCenter(centre);
  halfExtent = Math::Vector{(box.max.x - box.min.x) * 0.5f, (box.max.y - box.min.y) * 0.5f,
                            (box.max.z - box.min.z) * 0.5f, 0.0f};
  flags |= kMovedFlag;
}

OcclusionCuller::OcclusionCuller() : pool_(sizeof(Occluder), kOccludersPerPage) {
  occluders_.reserve(kListCapacity);
  viewProjection_.SetIdentity();
  frustum_.Compute(viewProjection_);
}

OcclusionCuller::~OcclusionCuller() {
  for (Occluder* o : occluders_) {
    o->~Occluder();
    pool_.Free(o);
  }
}

Occluder* OcclusionCuller::AddOccluder(std::uint32_t kind) {
  void* block = pool_.Allocate();
  if (block == nullptr) return nullptr;
  Occluder* o = new (block) Occluder;
  o->kind = kind;
  o->flags = Occluder::kEnabled;
  Math::Matrix identity;
  identity.SetIdentity();
  o->SetMatrix(identity);
  occluders_.push_back(o);
  tree_.Added();
  return o;
}

void OcclusionCuller::UpdateTree() {
  tree_.Update();
}

Occluder* OcclusionCuller::AddQuadOccluder() {
  return AddOccluder(Occluder::kQuad);
}

Occluder* OcclusionCuller::AddBoxOccluder() {
  return AddOccluder(Occluder::kBox);
}

void OcclusionCuller::RemoveOccluder(Occluder* occluder) {
  auto it = std::find(occluders_.begin(), occluders_.end(), occluder);
  if (it == occluders_.end()) return;
  tree_.Remove(static_cast<std::uint32_t>(it - occluders_.begin()));
  occluders_.erase(it);
  for (const Occluder*& s : selected_)
    if (s == occluder) s = nullptr;  // never left pointing at a freed block
  occluder->~Occluder();
  pool_.Free(occluder);
}

void OcclusionCuller::BeginCull(CullingObject** output, std::size_t capacity,
                                const Math::Matrix& viewProjection) {
  hidden_ = 0;
  perTag_.clear();
  viewProjection_.Assign(viewProjection);
  output_ = output;
  outputCount_ = 0;
  outputCapacity_ = output != nullptr ? capacity : 0;
  contextUseOcclusion_ = useOcclusion_;
  selectedCount_ = 0;
  Math::Matrix inverse;
  viewProjection_.Inverse(inverse);
  Math::Vector eye;
  inverse.Transform(eye, Math::Vector{0.0f, 0.0f, -1.0f, 1.0f});
  if (eye.w != 0.0f) eye /= eye.w;
  eye.w = 1.0f;
  eye_ = eye;
  frustum_.Compute(viewProjection_);
  if (contextUseOcclusion_ != 0) SelectOccluders();
}

void OcclusionCuller::SelectOccluders() {
  struct Candidate {
    float distance;
    std::size_t index;
  };
  std::vector<Candidate> candidates;
  candidates.reserve(occluders_.size());
  // Only the cells of the occluder tree that the frustum meets are looked at.
  gathered_.clear();
  tree_.Gather(frustum_, gathered_);
  for (const std::uint32_t i : gathered_) {
    const Occluder& o = *occluders_[i];
    if ((o.flags & Occluder::kEnabled) == 0) continue;
    if (!frustum_.TestCentreExtent(o.centre.Get(), o.halfExtent.Get())) continue;
    const float dx = o.centre.x - eye_.x, dy = o.centre.y - eye_.y, dz = o.centre.z - eye_.z;
    candidates.push_back({std::sqrt(dx * dx + dy * dy + dz * dz), i});
  }
  // Nearest first; equal distances keep list order.
  std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
    return a.distance != b.distance ? a.distance < b.distance : a.index < b.index;
  });
  for (const Candidate& c : candidates) {
    if (selectedCount_ >= kMaximumSelected) break;
    const Occluder& o = *occluders_[c.index];
    if (!BuildVolume(o, volumes_[selectedCount_])) continue;  // seen edge-on or from inside: hides nothing
    PackVolume(volumes_[selectedCount_]);
    selected_[selectedCount_++] = &o;
  }
}

bool OcclusionCuller::BuildVolume(const Occluder& o, OcclusionVolume& v) const {
  const V3 eye{eye_.x, eye_.y, eye_.z};
  const V3 origin{0.0f, 0.0f, 0.0f};
  const V3 c = Sub(Row(o.matrix, 3), eye);
  v.kind = o.kind;
  v.planeCount = 0;
  if (o.kind == Occluder::kQuad) {
    const V3 a = Row(o.matrix, 0), b = Row(o.matrix, 1), n = Row(o.matrix, 2);
    if (Dot(n, c) == 0.0f) return false;
    const V3 k[4] = {Add(Sub(c, a), b), Sub(Sub(c, a), b), Sub(Add(c, a), b), Add(Add(c, a), b)};
    for (int i = 0; i < 4; ++i) v.planes[v.planeCount++] = MakePlane(Cross(k[i], k[(i + 1) % 4]), origin, c);
    // The quad plane faces the eye; the hidden side lies behind it.
    const V3 facing = Dot(n, c) > 0.0f ? Scale(n, -1.0f) : n;
    v.planes[v.planeCount++] = {{facing.x, facing.y, facing.z}, -Dot(facing, c)};
    v.reference = Math::Vector{c.x, c.y, c.z, 1.0f};
    return true;
  }
  // Box: faces turned towards the eye, then the silhouette edges between a
  // face turned towards it and one turned away.
  const V3 axis[3] = {Row(o.matrix, 0), Row(o.matrix, 1), Row(o.matrix, 2)};
  V3 normal[3];
  bool front[3][2];
  int frontCount = 0;
  for (int k = 0; k < 3; ++k) {
    normal[k] = Cross(axis[(k + 1) % 3], axis[(k + 2) % 3]);
    if (Dot(normal[k], axis[k]) < 0.0f) normal[k] = Scale(normal[k], -1.0f);
    for (int s = 0; s < 2; ++s) {
      const float sign = s == 0 ? -1.0f : 1.0f;
      const V3 point = Add(c, Scale(axis[k], sign));
      front[k][s] = Dot(Scale(normal[k], sign), Sub(origin, point)) > 0.0f;
      frontCount += front[k][s] ? 1 : 0;
    }
  }
  if (frontCount == 0) return false;  // the eye is inside the box
  for (int k = 0; k < 3; ++k)
    for (int s = 0; s < 2; ++s) {
      if (!front[k][s]) continue;
      const float sign = s == 0 ? -1.0f : 1.0f;
      const V3 n = Scale(normal[k], sign);
      const V3 point = Add(c, Scale(axis[k], sign));
      v.planes[v.planeCount++] = {{n.x, n.y, n.z}, -Dot(n, point)};
      v.reference = Math::Vector{point.x, point.y, point.z, 1.0f};
    }
  // Twelve edges: along axis k at the signs (sj, sl) of the other two axes.
  for (int k = 0; k < 3; ++k) {
    const int j = (k + 1) % 3, l = (k + 2) % 3;
    for (int sj = 0; sj < 2; ++sj)
      for (int sl = 0; sl < 2; ++sl) {
        if (front[j][sj] == front[l][sl]) continue;
        if (v.planeCount >= OcclusionVolume::kMaximumPlanes) return false;
        const V3 base =
            Add(Add(c, Scale(axis[j], sj == 0 ? -1.0f : 1.0f)), Scale(axis[l], sl == 0 ? -1.0f : 1.0f));
        const V3 e0 = Sub(base, axis[k]), e1 = Add(base, axis[k]);
        const V3 n = Cross(e0, e1);
        if (Dot(n, n) == 0.0f) continue;
        v.planes[v.planeCount++] = MakePlane(n, origin, c);
      }
  }
  return true;
}

bool OcclusionCuller::IsOccluded(const Math::Vector& centre, const Math::Vector& half) const {
  using Math::Lanes::Load;
  using Math::Lanes::Splat;
  const __m128 c = _mm_sub_ps(centre.Get(), eye_.Get());
  const __m128 e = half.Get();
  const __m128 cx = Splat(c, 0), cy = Splat(c, 1), cz = Splat(c, 2);
  const __m128 ex = Splat(e, 0), ey = Splat(e, 1), ez = Splat(e, 2);
  const __m128 zero = _mm_setzero_ps();
  for (std::size_t i = 0; i < selectedCount_; ++i) {
    const OcclusionVolume& v = volumes_[i];
    bool behindAll = true;
    for (int g = 0; g < v.groupCount && behindAll; ++g) {
      const float(*l)[4] = v.lanes[g];
      __m128 d = _mm_add_ps(_mm_mul_ps(Load(l[0]), cx), Load(l[3]));
      d = _mm_add_ps(d, _mm_mul_ps(Load(l[1]), cy));
      d = _mm_add_ps(d, _mm_mul_ps(Load(l[2]), cz));
      d = _mm_add_ps(d, _mm_mul_ps(Load(l[4]), ex));
      d = _mm_add_ps(d, _mm_mul_ps(Load(l[5]), ey));
      d = _mm_add_ps(d, _mm_mul_ps(Load(l[6]), ez));
      behindAll = _mm_movemask_ps(_mm_cmplt_ps(d, zero)) == 0xF;
    }
    if (behindAll) return true;
  }
  return false;
}

void OcclusionCuller::CullObject(CullingObject* object, std::uint32_t mask, bool honourSkip) {
  if (!object->HasAllFlags(mask)) return;
  const std::uint32_t flags = object->GetCullFlags();
  CullObjectInBox(object, object->GetWorldBox(),
                  honourSkip ? flags : flags & ~CullingObject::kSkipFrustumTest, mask);
}

void OcclusionCuller::CullObjectInBox(CullingObject* object, const Math::AABB& box, std::uint32_t flags,
                                      std::uint32_t mask, bool inside) {
  if ((flags & mask) != mask) return;
  const __m128 half = _mm_set1_ps(0.5f);
  Math::Vector centre, extent;
  centre.Put(_mm_mul_ps(_mm_add_ps(box.min.Get(), box.max.Get()), half));
  extent.Put(_mm_mul_ps(_mm_sub_ps(box.max.Get(), box.min.Get()), half));
  // The frustum first: it rejects most objects without touching them.
  if (!inside && (flags & CullingObject::kSkipFrustumTest) == 0 &&
      !frustum_.TestCentreExtent(centre.Get(), extent.Get()))
    return;
  const bool hidden = contextUseOcclusion_ != 0 && IsOccluded(centre, extent);
  if (selectedCount_ == 0 || !hidden) {
    if (outputCount_ < outputCapacity_) {
      output_[outputCount_++] = object;
      if ((flags & CullingObject::kPerTagCulling) != 0) perTag_.push_back(object);
    }
  } else {
    ++hidden_;
  }
}

void OcclusionCuller::CullObjects(CullingObject* const* objects, std::size_t count, std::uint32_t mask) {
  for (std::size_t i = 0; i < count; ++i) CullObject(objects[i], mask, true);
}

void OcclusionCuller::CullIndexNode(const AabbTree::Node& node, std::uint32_t mask) {
  CullIndexNode(node, mask, false);
}

void OcclusionCuller::CullIndexNode(const AabbTree::Node& node, std::uint32_t mask, bool inside) {
  if ((node.mask & mask) != mask) return;
  if (!inside) {
    const int where = frustum_.Classify(node.box);
    if (where == FrustumPlanes::kOutside && (node.mask & CullingObject::kSkipFrustumTest) == 0) return;
    inside = where == FrustumPlanes::kInside;
  }
  for (int o = 0; o < AabbTree::kOctants; ++o) {
    if (node.children[o] != nullptr)
      CullIndexNode(*node.children[o], mask, inside);
    else
      for (const AabbTree::Item& item : node.lists[o])
        CullObjectInBox(item.object, item.box, item.flags, mask, inside);
  }
}

std::size_t OcclusionCuller::CullDrawTags() {
  for (CullingObject* object : perTag_) object->MarkCulledTags(*this);
  perTag_.clear();
  return outputCount_;
}

bool OcclusionCuller::IsBoxCulled(const Math::AABB& box) const {
  const __m128 half = _mm_set1_ps(0.5f);
  Math::Vector centre, extent;
  centre.Put(_mm_mul_ps(_mm_add_ps(box.min.Get(), box.max.Get()), half));
  extent.Put(_mm_mul_ps(_mm_sub_ps(box.max.Get(), box.min.Get()), half));
  if (!frustum_.TestCentreExtent(centre.Get(), extent.Get())) return true;
  return contextUseOcclusion_ != 0 && IsOccluded(centre, extent);
}

void OcclusionCuller::DrawDebug() const {
  static constexpr float kSelected[4] = {1.0f, 128.0f / 255.0f, 1.0f, 64.0f / 255.0f};
  static constexpr float kOther[4] = {128.0f / 255.0f, 64.0f / 255.0f, 128.0f / 255.0f, 64.0f / 255.0f};
  RenderInterface::GRC::SetDefaultVertexShader(kDebugProgram);
  RenderInterface::GRC::SetDefaultPixelShader(kDebugProgram);
  for (const Occluder* o : occluders_) {
    const bool chosen = std::find(selected_, selected_ + selectedCount_, o) != selected_ + selectedCount_;
    const float z = o->kind == Occluder::kQuad ? 0.0f : 1.0f;
    RenderInterface::GRC::DrawBoxMinMax(Math::Vector{-1.0f, -1.0f, -z, 1.0f},
                                        Math::Vector{1.0f, 1.0f, z, 1.0f}, o->matrix,
                                        chosen ? kSelected : kOther, 0);
  }
}

}  // namespace YORB::Ulka::Engine::Dw::Renderer
