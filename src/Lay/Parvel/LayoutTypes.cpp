#include "src/Lay/Parvel/LayoutTypes.h"

#include <cstring>

namespace YORB::Ulka::Engine::Lay::Parvel {

namespace {
struct KindPath {
  std::int32_t kind;
  const char* path;
};
constexpr KindPath kKindPaths[] = {
    {ObjectKind::kBGChip, "BaseObjects/BG/BGChipBaseObject"},
    {ObjectKind::kBGParts, "BaseObjects/BG/BGPartsBaseObject"},
    {ObjectKind::kEnemyPath, "BaseObjects/EnemyPath/EnemyPathBaseObject"},
    {ObjectKind::kLight, "BaseObjects/Light/LightBaseObject"},
    {ObjectKind::kPositionMarker, "BaseObjects/PositionMarker/PositionMarkerBaseObject"},
    {ObjectKind::kSE, "BaseObjects/SE/SEBaseObject"},
    {ObjectKind::kTimeLine, "BaseObjects/TimeLine/TimeLineBaseObject"},
    {ObjectKind::kTriggerBox, "BaseObjects/TriggerBox/TriggerBoxBaseObject"},
    {ObjectKind::kCollisionBox, "BaseObjects/CollisionBox/CollisionBoxBaseObject"},
    {ObjectKind::kOcclusion, "BaseObjects/OcclusionCulling/OcclusionCullingBaseObject"},
    {ObjectKind::kAttribute, "BaseObjects/Attribute/AttributeBaseObject"},
    {ObjectKind::kScreenEnv, "BaseObjects/ScreenEnv/ScreenEnvBaseObject"},
    {ObjectKind::kCharacter, "BaseObjects/Character/CharacterBaseObject"},
    {ObjectKind::kVfx, "BaseObjects/VFX/VFXBaseObject"},
    {ObjectKind::kNull, "BaseObjects/Null/NullBaseObject"},
    {ObjectKind::kCamera, "BaseObjects/Camera/CameraBaseObject"},
    {ObjectKind::kUnitTree, "RefObjects/UnitTree/UnitTreeObject"},
    {ObjectKind::kWind, "BaseObjects/DrawEnvObjects/Wind/WindBaseObject"},
    {ObjectKind::kCubeMap, "BaseObjects/EnvironmentMapDrawEnv/EnvironmentMapDrawEnvObject"},
};
}  // namespace

const char* BaseObjectClassPath(std::int32_t kind) {
  for (const KindPath& entry : kKindPaths)
    if (entry.kind == kind) return entry.path;
  return nullptr;
}

std::int32_t LayoutClassCode(const char* text) {
  std::uint32_t sum = 0;  // wraps like the signed sum, without overflow
  if (text == nullptr) return 0;
  for (const char* c = text; *c != '\0'; ++c)
    sum += static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(*c)));
  return static_cast<std::int32_t>(sum);
}

bool SameLayoutName(std::int32_t code, const char* name, std::int32_t otherCode, const char* otherName) {
  return name != nullptr && otherName != nullptr && code == otherCode && std::strcmp(name, otherName) == 0;
}

}  // namespace YORB::Ulka::Engine::Lay::Parvel
