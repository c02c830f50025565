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

// The background parts' own distance test, for one instance.
struct BgPartsQuery {
  static constexpr float kUndividedMargin = 10.0f;
  static constexpr float kPartInstancingRadius = 32.0f;
  static constexpr float kSharedRadius = 64.0f;

  bool lowLayout = false;           // the whole-map low layout
  bool actorShowsLowParts = false;  // the actor's low-layout flag
  bool baseHidesOnLow = false;      // the base object asks to be hidden on the low layout
  bool inBlock = false;             // false without block or in a resident block
  bool divided = false;
  // The definition's near and far values; a 0 takes the layout's far
  // distance as below, positive values are bounded by the actor's limits.
  float nearValue = 0.0f;
  float farValue = 0.0f;
  float ownLayoutFar = kUndividedFarDistance;      // far when divided, else 128
  float currentLayoutFar = kUndividedFarDistance;  // the actor's current layout, same rule
  float actorNearLimit = 0.0f;
  float actorFarLimit = 0.0f;
  float radiusBias = 0.0f;
  bool partInstancing = false;  // bit 5 of byte 6 of the base type data
  bool shared = false;          // a member of a share group
  MapVector camera;             // in layout space
  MapVector position;           // the instance's world position (undivided)
  MapVector boundsMin;          // the parts' bounds (divided)
  MapVector boundsMax;
  bool viewTest = false;     // the actor's view test may hide the parts
  bool viewRejects = false;  // and it rejects the bounds
};
// Hide by near distance (too far away) or far distance (too close: the far
// value marks where a nearer model takes over).
bool ShouldHideBgParts(const BgPartsQuery& query);

// ShouldHide by base-object kind; the BG parts and effect answers come from
// their own properties.
bool ShouldHideByKind(std::int32_t kind, const DistanceQuery& query, bool bgPartsHide, bool effectOutOfRange);

}  // namespace Application::Scene::Actor::Map::Layout
