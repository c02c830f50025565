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
