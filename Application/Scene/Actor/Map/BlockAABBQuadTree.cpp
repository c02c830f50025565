#include "Application/Scene/Actor/Map/BlockAABBQuadTree.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace Application::Scene::Actor::Map::Layout {

namespace {

bool InsideBox(const MapVector& p, const MapVector& min, const MapVector& max) {
  return min.x <= p.x && p.x <= max.x && min.y <= p.y && p.y <= max.y && min.z <= p.z && p.z <= max.z;
}

float Axis(float v, float lo, float hi) {
  return v < lo ? lo - v : (v > hi ? v - hi : 0.0f);
}

}  // namespace

float DistanceToBox(const MapVector& p, const MapVector& min, const MapVector& max) {
  const float dx = Axis(p.x, min.x, max.x);
  const float dy = Axis(p.y, min.y, max.y);
  const float dz = Axis(p.z, min.z, max.z);
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

bool BoxesOverlap(const MapVector& aMin, const MapVector& aMax, const MapVector& bMin,
                  const MapVector& bMax) {
  return !(aMax.x < bMin.x || bMax.x < aMin.x || aMax.y < bMin.y || bMax.y < aMin.y || aMax.z < bMin.z ||
           bMax.z < aMin.z);
}

NormalBoundingBox::NormalBoundingBox(const OrientedBoxRecord& record)
    : translation_(record.translation), scale_(record.scale), min_(record.localMin), max_(record.localMax) {
  // Rotation R = Rx * Ry * Rz in the row-vector convention; its inverse is
  // its transpose.
  const float cx = std::cos(record.rotation.x), sx = std::sin(record.rotation.x);
  const float cy = std::cos(record.rotation.y), sy = std::sin(record.rotation.y);
  const float cz = std::cos(record.rotation.z), sz = std::sin(record.rotation.z);
  const std::array<float, 9> rx{1, 0, 0, 0, cx, sx, 0, -sx, cx};
  const std::array<float, 9> ry{cy, 0, -sy, 0, 1, 0, sy, 0, cy};
  const std::array<float, 9> rz{cz, sz, 0, -sz, cz, 0, 0, 0, 1};
  auto mul = [](const std::array<float, 9>& a, const std::array<float, 9>& b) {
    std::array<float, 9> r{};
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j)
        for (int k = 0; k < 3; ++k) r[i * 3 + j] += a[i * 3 + k] * b[k * 3 + j];
    return r;
  };
  const std::array<float, 9> r = mul(mul(rx, ry), rz);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) inverseRotation_[i * 3 + j] = r[j * 3 + i];
}

MapVector NormalBoundingBox::ToLocal(const MapVector& p) const {
  // world = local * S * R + T, so local = ((world - T) * R^T) / S.
  const float v[3] = {p.x - translation_.x, p.y - translation_.y, p.z - translation_.z};
  float r[3] = {0, 0, 0};
  for (int j = 0; j < 3; ++j)
    for (int k = 0; k < 3; ++k) r[j] += v[k] * inverseRotation_[k * 3 + j];
  auto safe = [](float a, float s) { return s != 0.0f ? a / s : a; };
  return {safe(r[0], scale_.x), safe(r[1], scale_.y), safe(r[2], scale_.z)};
}

BlockAABB::BlockAABB(const DivideFolder& f)
    : folder(&f),
      priority(f.priority),
      exclusion1((f.flags & DivideFolder::kExclusion1) != 0),
      exclusion2((f.flags & DivideFolder::kExclusion2) != 0),
      min{f.boxMin.x - kPadding, f.boxMin.y - kPadding, f.boxMin.z - kPadding},
      max{f.boxMax.x + kPadding, f.boxMax.y + kPadding, f.boxMax.z + kPadding} {
  if (f.orientedBox) SetOrientedBox(*f.orientedBox);
}

void BlockAABB::SetOrientedBox(const OrientedBoxRecord& record) {
  orientedBox = std::make_unique<NormalBoundingBox>(record);
}

bool BlockAABB::Contains(const MapVector& p) const {
  if (orientedBox) return InsideBox(orientedBox->ToLocal(p), orientedBox->Min(), orientedBox->Max());
  return InsideBox(p, min, max);
}

float BlockAABB::Distance(const MapVector& p) const {
  if (orientedBox) return DistanceToBox(orientedBox->ToLocal(p), orientedBox->Min(), orientedBox->Max());
  return DistanceToBox(p, min, max);
}

BlockAABBQuadTree::BlockAABBQuadTree(const MapVector& min, const MapVector& max, std::int32_t depth)
    : depth_(depth), min_(min), max_(max) {}

bool BlockAABBQuadTree::Split() {
  const float cx = (min_.x + max_.x) * 0.5f;
  const float cz = (min_.z + max_.z) * 0.5f;
  const MapVector mins[4] = {
      {min_.x, min_.y, min_.z}, {cx, min_.y, min_.z}, {min_.x, min_.y, cz}, {cx, min_.y, cz}};
  const MapVector maxs[4] = {
      {cx, max_.y, cz}, {max_.x, max_.y, cz}, {cx, max_.y, max_.z}, {max_.x, max_.y, max_.z}};
  std::vector<std::unique_ptr<BlockAABBQuadTree>> children;
  children.reserve(4);
  for (int i = 0; i < 4; ++i) {
    children.emplace_back(new (std::nothrow) BlockAABBQuadTree(mins[i], maxs[i], depth_ + 1));
    // Without all four children the node keeps its boxes itself.
    if (children.back() == nullptr) return false;
  }
  children_ = std::move(children);
  return true;
}

void BlockAABBQuadTree::Insert(const BlockAABB* box) {
  if (!BoxesOverlap(box->min, box->max, min_, max_)) return;
  ++insertCount_;
  if (children_.empty() && own_.size() >= kSplitAt && depth_ < kMaxDepth && Split()) {
    own_.push_back(box);
    for (const BlockAABB* held : own_) {
      for (auto& child : children_) child->Insert(held);
    }
    own_.clear();
    return;
  }
  if (!children_.empty()) {
    for (auto& child : children_) child->Insert(box);
  } else {
    own_.push_back(box);
  }
}

const BlockAABB* BlockAABBQuadTree::FindBestFrom(const MapVector& p, std::int32_t& bestPriority,
                                                 bool includeExcluded) const {
  if (!InsideBox(p, min_, max_)) return nullptr;
  const BlockAABB* best = nullptr;
  for (const BlockAABB* box : own_) {
    if (box->priority > bestPriority && (includeExcluded || (!box->exclusion1 && !box->exclusion2)) &&
        box->Contains(p)) {
      best = box;
      bestPriority = box->priority;
    }
  }
  for (const auto& child : children_) {
    std::int32_t childPriority = bestPriority;
    const BlockAABB* found = child->FindBestFrom(p, childPriority, includeExcluded);
    if (found != nullptr && childPriority > bestPriority) {
      best = found;
      bestPriority = childPriority;
    }
  }
  return best;
}

const BlockAABB* BlockAABBQuadTree::FindBest(const MapVector& p, std::int32_t minimumPriority,
                                             bool includeExcluded) const {
  std::int32_t bestPriority = minimumPriority;
  return FindBestFrom(p, bestPriority, includeExcluded);
}

void BlockAABBQuadTree::Gather(const MapVector& min, const MapVector& max, bool includeExcluded,
                               std::vector<const BlockAABB*>& out) const {
  for (const BlockAABB* box : own_) {
    if (BoxesOverlap(box->min, box->max, min, max) && (includeExcluded || !box->exclusion1))
      out.push_back(box);
  }
  for (const auto& child : children_) {
    if (BoxesOverlap(child->min_, child->max_, min, max)) child->Gather(min, max, includeExcluded, out);
  }
}

void BlockAABBQuadTree::GatherWithin(const MapVector& min, const MapVector& max, const MapVector& p,
                                     float maxDistance, bool includeExcluded,
                                     std::vector<const BlockAABB*>& out) const {
  for (const BlockAABB* box : own_) {
    if (BoxesOverlap(box->min, box->max, min, max) && (includeExcluded || !box->exclusion1) &&
        box->Distance(p) <= maxDistance) {
      out.push_back(box);
    }
  }
  for (const auto& child : children_) {
    if (BoxesOverlap(child->min_, child->max_, min, max)) {
      child->GatherWithin(min, max, p, maxDistance, includeExcluded, out);
    }
  }
}

std::size_t BlockAABBQuadTree::CountBlocks() const {
  std::size_t count = own_.size();
  for (const auto& child : children_) count += child->CountBlocks();
  return count;
}

void LayoutBlockAABBQuadTree::AddBlock(const DivideFolder& folder) {
  auto box = std::make_unique<BlockAABB>(folder);
  boundsMin_ = {std::min(boundsMin_.x, box->min.x), std::min(boundsMin_.y, box->min.y),
                std::min(boundsMin_.z, box->min.z)};
  boundsMax_ = {std::max(boundsMax_.x, box->max.x), std::max(boundsMax_.y, box->max.y),
                std::max(boundsMax_.z, box->max.z)};
  boxes_.push_back(std::move(box));
}

void LayoutBlockAABBQuadTree::Build(float margin) {
  root_ = std::make_unique<BlockAABBQuadTree>(boundsMin_, boundsMax_, 0);
  for (const auto& box : boxes_) root_->Insert(box.get());
  margin_ = std::fabs(margin);
  boundsMin_ = {boundsMin_.x - margin_, boundsMin_.y - margin_, boundsMin_.z - margin_};
  boundsMax_ = {boundsMax_.x + margin_, boundsMax_.y + margin_, boundsMax_.z + margin_};
}

const BlockAABB* LayoutBlockAABBQuadTree::FindBlock(const MapVector& p, bool includeExcluded) const {
  if (!root_) return nullptr;
  if (const BlockAABB* found = root_->FindBest(p, -1, includeExcluded)) return found;
  std::vector<const BlockAABB*> near;
  root_->Gather({p.x - margin_, p.y - margin_, p.z - margin_}, {p.x + margin_, p.y + margin_, p.z + margin_},
                includeExcluded, near);
  const BlockAABB* best = nullptr;
  float bestDistance = 1.0e9f;
  for (const BlockAABB* box : near) {
    const float d = box->Distance(p);
    if (d < bestDistance) {
      bestDistance = d;
      best = box;
    }
  }
  return best;
}

void LayoutBlockAABBQuadTree::FindNearestBlock(const MapVector& p, BestBlockRecord& best, const void* layout,
                                               std::int32_t layoutKind, bool includeExcluded) const {
  if (!InsideBox(p, boundsMin_, boundsMax_)) return;
  const BlockAABB* b = FindBlock(p, includeExcluded);
  if (b == nullptr) return;
  const float d = b->Distance(p);
  const MapVector c{(b->min.x + b->max.x) * 0.5f, (b->min.y + b->max.y) * 0.5f, (b->min.z + b->max.z) * 0.5f};
  const float g =
      std::sqrt((p.x - c.x) * (p.x - c.x) + (p.y - c.y) * (p.y - c.y) + (p.z - c.z) * (p.z - c.z));
  if (best.box != nullptr && best.distance < d) return;
  if (best.distance == d) {
    const std::int32_t bestPriority = best.box != nullptr ? best.box->priority : -1;
    if (b->priority < bestPriority) return;
    if (b->priority == bestPriority) {
      const std::int32_t mine = layoutKind & 0xF;
      const std::int32_t theirs = best.layoutKind & 0xF;
      if (mine < theirs || (mine == theirs && g > best.centreDistance)) return;
    }
  }
  best = {b, layout, layoutKind, d, g};
}

void LayoutBlockAABBQuadTree::GatherWithin(const MapVector& min, const MapVector& max, const MapVector& p,
                                           float maxDistance, bool includeExcluded,
                                           std::vector<const BlockAABB*>& out) const {
  if (root_) root_->GatherWithin(min, max, p, maxDistance, includeExcluded, out);
}

void LayoutBlockAABBQuadTree::Gather(const MapVector& min, const MapVector& max, bool includeExcluded,
                                     std::vector<const BlockAABB*>& out) const {
  if (root_) root_->Gather(min, max, includeExcluded, out);
}

std::size_t LayoutBlockAABBQuadTree::CountOrientedBoxes() const {
  return static_cast<std::size_t>(
      std::count_if(boxes_.begin(), boxes_.end(), [](const auto& b) { return b->orientedBox != nullptr; }));
}

}  // namespace Application::Scene::Actor::Map::Layout
