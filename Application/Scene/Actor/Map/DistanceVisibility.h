#pragma once

// Which layout instances are attached and detached by their distance from
// the camera, and when they count as too far. The instance objects of the
// layout kinds call these with what they know of themselves.

#include <cstdint>

#include "Application/Scene/Actor/Map/DivideFolder.h"

namespace Application::Scene::Actor::Map::Layout {

// A layout streams while it is a map layout of more than one block and the
// actor has a view.
bool IsStreamingLayout(std::int32_t layoutKind, std::size_t blockCount, bool hasView);

struct DistanceManagement {
  std::int32_t kind = 0;  // base-object kind
  bool hasProperty = false;
  bool streaming = false;
  bool divided = false;
  bool chipWithoutDistance = false;  // BGChip: bit 5 of byte 6 of its type data
  bool hasShareName = false;         // BGParts
  std::int32_t soundType = 0;        // SE
};
bool IsDistanceManaged(const DistanceManagement& instance);

struct DistanceQuery {
  std::int32_t layoutKind = 0;
  bool divided = false;
  std::size_t blockCount = 0;
  bool inBlock = false;  // false for resident instances and resident blocks
  float farDistance = 128.0f;
  float nearLoadDistance = 64.0f;
  float radiusBias = 0.0f;
  MapVector camera;     // in layout space
  MapVector folderMin;  // the block's folder box
  MapVector folderMax;
  MapVector instancePosition;  // world position (undivided layouts)
};

enum class DistanceLimit { kFar, kNear };
inline constexpr float kUndividedFarDistance = 128.0f;
inline constexpr float kUndividedMargin = 10.0f;

bool IsBeyondDistance(const DistanceQuery& query, DistanceLimit limit);

// ShouldHide by base-object kind; the BG parts and effect answers come from
// their own properties.
bool ShouldHideByKind(std::int32_t kind, const DistanceQuery& query, bool bgPartsHide, bool effectOutOfRange);

}  // namespace Application::Scene::Actor::Map::Layout
