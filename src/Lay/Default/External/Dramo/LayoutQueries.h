#pragma once

// Searches across every loaded layout, in the layout world's order. Without
// a layout system (or its world) every search answers null.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "src/Math/Vector.h"

namespace YORB::Ulka::Engine::Lay::Parvel::Layout {
class ILayoutBaseObject;
class ILayoutInstanceObject;
}  // namespace YORB::Ulka::Engine::Lay::Parvel::Layout
namespace YORB::Ulka::Engine::Lay::Parvel::External {
class ILayPhysicsManager;
class ILayDrawManager;
class ILaySoundManager;
}  // namespace YORB::Ulka::Engine::Lay::Parvel::External

namespace YORB::Ulka::Engine::Lay::Default::External::Dramo {

inline constexpr std::int32_t kUnitTreeKind = 18;
inline constexpr std::uint32_t kTimeLineKind = 7;
inline constexpr std::int32_t kVfxKind = 15;
// Layouts are matched by the first 16 characters of their resource name.
inline constexpr std::size_t kLayoutNameLength = 16;

// The first layout's instance of that name; null for a null name.
Parvel::Layout::ILayoutInstanceObject* FindInstanceObjectInAllLayouts(const char* name);
// The instance of that name in the first layout whose resource name matches
// `layoutName` (the search stops there, found or not).
Parvel::Layout::ILayoutInstanceObject* FindInstanceObjectInLayout(const char* layoutName, const char* name);
Parvel::Layout::ILayoutBaseObject* FindBaseObjectInAllLayouts(std::int32_t kind, const char* name);
// The member `memberName` of the first unit-tree instance named
// `unitTreeName`, when its base object is a time line; else null.
Parvel::Layout::ILayoutInstanceObject* FindTimeLineMember(const char* unitTreeName, const char* memberName);

inline constexpr std::int32_t kSoundEmitterKind = 6;

// The blend between two emitters at a point: the zone's two emitters (in the
// zone's layout) with their weights, local z + 0.5 and the rest.
struct LayoutSoundBlend {
  std::uint32_t found = 0;
  Parvel::Layout::ILayoutInstanceObject* first = nullptr;
  float firstWeight = 0.0f;
  Parvel::Layout::ILayoutInstanceObject* second = nullptr;
  float secondWeight = 0.0f;
};
// The first visible blend zone (an environment sound whose parameter text is
// a zone, its unit box under the instance's world matrix) holding the point,
// over the layouts in world order; false when none does.
bool FindSoundBlendAt(const Math::Vector& position, LayoutSoundBlend& out);
// FindSoundBlendAt, then each found emitter's sound level set to its weight.
void ApplySoundBlendAt(const Math::Vector& position);

// The instances (base objects) of a kind, over every layout in world order,
// whose image record has bit 4 of its flags word (record byte 12) set; the
// ScreenEnv wrappers collect kind 13.
inline constexpr std::uint32_t kRecordFlaggedBit = 1u << 4;
inline constexpr std::int32_t kScreenEnvKind13 = 13;
void CollectFlaggedInstancesOfKind(std::int32_t kind,
                                   std::vector<Parvel::Layout::ILayoutInstanceObject*>& out);
void CollectFlaggedBaseObjectsOfKind(std::int32_t kind, std::vector<Parvel::Layout::ILayoutBaseObject*>& out);
inline void CollectFlaggedScreenEnvInstances(std::vector<Parvel::Layout::ILayoutInstanceObject*>& out) {
  CollectFlaggedInstancesOfKind(kScreenEnvKind13, out);
}
inline void CollectFlaggedScreenEnvBaseObjects(std::vector<Parvel::Layout::ILayoutBaseObject*>& out) {
  CollectFlaggedBaseObjectsOfKind(kScreenEnvKind13, out);
}

// The external object manager's managers (null without it).
Parvel::External::ILayPhysicsManager* GetLayoutPhysicsManager();
Parvel::External::ILayDrawManager* GetLayoutDrawManager();
Parvel::External::ILaySoundManager* GetLayoutSoundManager();

// Every effect instance (kind 15) of every layout that is visible (or any,
// with `includeHidden`) and has an effect property: its effect is killed
// (`stop`) or restarted from the start. True when any instance passed,
// also one whose property holds no effect.
bool SetAllLayoutEffectsPlaying(bool stop, bool includeHidden);
inline bool StopAllLayoutEffects(bool includeHidden) {
  return SetAllLayoutEffectsPlaying(true, includeHidden);
}
inline bool RestartAllLayoutEffects(bool includeHidden) {
  return SetAllLayoutEffectsPlaying(false, includeHidden);
}

}  // namespace YORB::Ulka::Engine::Lay::Default::External::Dramo
