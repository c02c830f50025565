#include "Application/Scene/Actor/Map/DistanceVisibility.h"

#include <algorithm>
#include <cmath>

#include "Application/Scene/Actor/Map/BlockAABBQuadTree.h"

namespace Application::Scene::Actor::Map::Layout {

namespace {

constexpr std::int32_t kLowKind = 4096;
constexpr std::int32_t kMaxManagedSoundType = 4;
constexpr std::int32_t kEnvironmentSound = 10;

}  // namespace

bool IsStreamingLayout(std::int32_t layoutKind, std::size_t blockCount, bool hasView) {
  return layoutKind != 0 && layoutKind != 1 && blockCount > 1 && hasView;
}

bool IsDistanceManaged(const DistanceManagement& i) {
  if (!i.hasProperty || !i.streaming) return false;
  switch (i.kind) {
    case 1:
      return i.divided && !i.chipWithoutDistance;
    case 2:
      return !i.hasShareName;
    case 6:
      return !(i.soundType > kMaxManagedSoundType && i.soundType != kEnvironmentSound);
    case 9:
    case 11:
    case 15:
      return true;
    default:
      return false;
  }
}

bool IsBeyondDistance(const DistanceQuery& q, DistanceLimit which) {
  if (q.layoutKind == kLowKind || q.blockCount <= 1 || !q.inBlock) return false;
  float limit = which == DistanceLimit::kFar ? (q.divided ? q.farDistance : kUndividedFarDistance)
                                             : std::min(q.farDistance, q.nearLoadDistance);
  limit += q.radiusBias;
  float distance = 0.0f;
  if (q.divided) {
    const float pad = BlockAABB::kPadding;
    distance = DistanceToBox(q.camera, {q.folderMin.x - pad, q.folderMin.y - pad, q.folderMin.z - pad},
                             {q.folderMax.x + pad, q.folderMax.y + pad, q.folderMax.z + pad});
  } else {
    limit += kUndividedMargin;
    const float dx = q.camera.x - q.instancePosition.x;
    const float dy = q.camera.y - q.instancePosition.y;
    const float dz = q.camera.z - q.instancePosition.z;
    distance = std::sqrt(dx * dx + dy * dy + dz * dz);
  }
  return distance > limit;
}

bool ShouldHideBgParts(const BgPartsQuery& q) {
  if (q.lowLayout && !q.actorShowsLowParts && q.baseHidesOnLow) return true;
  if (!q.inBlock) return false;
  float nearDistance = q.nearValue;
  float farDistance = q.farValue;
  if (q.lowLayout) {
    if (farDistance == 0.0f) farDistance = q.currentLayoutFar;
  } else if (nearDistance == 0.0f) {
    nearDistance = q.ownLayoutFar;
  }
  nearDistance = nearDistance > 0.0f ? std::min(nearDistance, q.actorNearLimit) : 0.0f;
  farDistance = farDistance > 0.0f ? std::max(farDistance, q.actorFarLimit) : 0.0f;
  if (nearDistance == 0.0f && farDistance == 0.0f) return false;
  if (!q.divided) {
    float radius = BgPartsQuery::kUndividedMargin;
    if (q.partInstancing)
      radius += BgPartsQuery::kPartInstancingRadius;
    else if (q.shared)
      radius += BgPartsQuery::kSharedRadius;
    const float dx = q.camera.x - q.position.x;
    const float dy = q.camera.y - q.position.y;
    const float dz = q.camera.z - q.position.z;
    const float d = std::sqrt(dx * dx + dy * dy + dz * dz);
    return (nearDistance > 0.0f && d > radius + nearDistance) ||
           (farDistance > 0.0f && d < std::max(farDistance - radius, 0.0f));
  }
  const float gap = DistanceToBox(q.camera, q.boundsMin, q.boundsMax);
  if (nearDistance > 0.0f && gap > nearDistance + q.radiusBias) return true;
  if (farDistance > 0.0f) {
    const float dx = q.boundsMax.x - q.boundsMin.x;
    const float dy = q.boundsMax.y - q.boundsMin.y;
    const float dz = q.boundsMax.z - q.boundsMin.z;
    const float diagonal = std::sqrt(dx * dx + dy * dy + dz * dz);
    if (std::max(farDistance - q.radiusBias, 0.0f) > gap + diagonal) return true;
  }
  return q.viewTest && q.viewRejects;
}

bool ShouldHideByKind(std::int32_t kind, const DistanceQuery& query, bool bgPartsHide,
                      bool effectOutOfRange) {
  switch (kind) {
    case 1:
      return IsBeyondDistance(query, DistanceLimit::kFar);
    case 2:
      return bgPartsHide;
    case 6:
    case 9:
    case 11:
      return IsBeyondDistance(query, DistanceLimit::kNear);
    case 15:
      return effectOutOfRange;
    default:
      return false;
  }
}

}  // namespace Application::Scene::Actor::Map::Layout
