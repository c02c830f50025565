#pragma once

// The nineteen base-object kinds: type numbers, class paths and class codes
// (the byte sums of the paths), and a core-only base object.

#include <cstddef>
#include <cstdint>

#include "src/Lay/Interfaces/ILayoutBaseObject.h"
#include "src/Lay/Library/Kinds/LayoutKinds.h"
#include "src/Lay/Library/LayoutBaseObjectCore.h"
#include "src/Lay/Library/UnitTreeBaseObject.h"

namespace YORB::Ulka::Engine::Lay::Parvel::Layout {

struct BaseObjectKindInfo {
  std::uint32_t type;
  const char* name;
  const char* classPath;
  std::uint32_t classCode;
  bool hasInstanceProperty;
};

inline constexpr std::size_t kBaseObjectKindCount = 19;
inline constexpr BaseObjectKindInfo kBaseObjectKinds[kBaseObjectKindCount] = {
    {1, "BGChip", "BaseObjects/BG/BGChipBaseObject", 2827, true},
    {2, "BGParts", "BaseObjects/BG/BGPartsBaseObject", 2961, true},
    {3, "EnemyPath", "BaseObjects/EnemyPath/EnemyPathBaseObject", 3979, false},
    {4, "Light", "BaseObjects/Light/LightBaseObject", 3173, true},
    {5, "PositionMarker", "BaseObjects/PositionMarker/PositionMarkerBaseObject", 5091, false},
    {6, "SE", "BaseObjects/SE/SEBaseObject", 2469, true},
    {7, "TimeLine", "BaseObjects/TimeLine/TimeLineBaseObject", 3747, true},
    {8, "TriggerBox", "BaseObjects/TriggerBox/TriggerBoxBaseObject", 4207, true},
    {9, "CollisionBox", "BaseObjects/CollisionBox/CollisionBoxBaseObject", 4639, true},
    {10, "Occlusion", "BaseObjects/OcclusionCulling/OcclusionCullingBaseObject", 5487, true},
    {11, "Attribute", "BaseObjects/Attribute/AttributeBaseObject", 4061, true},
    {13, "ScreenEnv", "BaseObjects/ScreenEnv/ScreenEnvBaseObject", 3975, true},
    {14, "Character", "BaseObjects/Character/CharacterBaseObject", 3983, true},
    {15, "Vfx", "BaseObjects/VFX/VFXBaseObject", 2653, true},
    {16, "Null", "BaseObjects/Null/NullBaseObject", 2987, false},
    {17, "Camera", "BaseObjects/Camera/CameraBaseObject", 3335, false},
    {18, "UnitTree", "RefObjects/UnitTree/UnitTreeObject", 3324, false},
    {19, "Wind", "BaseObjects/DrawEnvObjects/Wind/WindBaseObject", 4425, false},
    {20, "CubeMap", "BaseObjects/EnvironmentMapDrawEnv/EnvironmentMapDrawEnvObject", 6094, false},
};

constexpr bool KindCodesMatchPaths() {
  for (const BaseObjectKindInfo& kind : kBaseObjectKinds)
    if (ClassCodeOfLiteral(kind.classPath) != kind.classCode) return false;
  return true;
}
static_assert(KindCodesMatchPaths(), "a class code is the byte sum of its class path");

// The kind's entry; null for a type without a kind (12 and those above 20).
const BaseObjectKindInfo* FindBaseObjectKind(std::uint32_t type);

// A base object with the shared core only (the kinds themselves are in
// Kinds/); tests use it to watch the library's own behaviour.
template <std::uint32_t kKindType, class KindInterface>
class CoreOnlyBaseObject : public LayoutBaseObjectCore<KindInterface> {
 public:
  static constexpr std::uint32_t kType = kKindType;
  std::uint32_t GetType() const override { return kKindType; }
};

}  // namespace YORB::Ulka::Engine::Lay::Parvel::Layout

namespace YORB::Ulka::Engine::Lay::Parvel {

// The class path of a base-object kind (its creator's path); null for 12
// and for numbers outside 1-20.
const char* BaseObjectClassPath(std::int32_t kind);

}  // namespace YORB::Ulka::Engine::Lay::Parvel
