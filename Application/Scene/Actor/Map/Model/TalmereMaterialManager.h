#pragma once

// Colours the materials of a layout's map models by name: drawables are
// indexed by five group names and, per parameter name the layout world
// knows, by the positions of their materials that carry it, so that a
// colour is applied without searching. Time lines whose material or light
// clips must always run are started here and follow the time of day.

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "Application/Scene/Actor/Map/Model/MaterialPorts.h"

namespace Application::Scene::Actor::Map::Model {

class TalmereMaterialManager {
 public:
  static constexpr std::uint32_t kGroupCount = 5;
  static constexpr std::size_t kParameterBufferSize = 256;
  static constexpr std::int32_t kTargetSky = 0;
  static constexpr std::int32_t kTargetAllLayouts = 1;
  static constexpr std::uint32_t kTimeLineType = 7;
  static constexpr const char* kMaterialClipClass = "LayTalmereMaterial2Clip";
  static constexpr const char* kPointLightClipClass = "LayTalmerePointLightClip";

  using GroupNames = std::array<std::string, kGroupCount>;
  using GroupMap = std::map<std::string, std::set<IMaterialDrawable*>>;
  // Material position to parameter position.
  using MaterialEntries = std::map<std::uint8_t, std::int32_t>;

  // layoutKind: the owner layout's kind value; always-run time lines start only above 1.
  TalmereMaterialManager(IMaterialWorld& world, std::int32_t layoutKind);

  void Update() {}
  void UpdateMaterialClips();
  void RegisterDrawable(IMaterialDrawable* drawable, const GroupNames& names);
  void UnregisterDrawable(IMaterialDrawable* drawable, const GroupNames& names);
  void OnParameterNameAdded(const std::string& name);
  void OnParameterNameRemoved(const std::string&) {}
  void RegisterTimeline(IMaterialTimeline* timeline);
  void UnregisterTimeline(IMaterialTimeline* timeline);
  // Refuses a group outside 0 to 4 and a parameter name of 255 characters or more (false).
  bool ApplyColour(std::int32_t target, std::int32_t group, const char* groupName, const char* parameterName,
                   const MaterialColour& colour);
  const MaterialEntries* FindMaterialEntries(IMaterialDrawable* drawable, const std::string& name) const;
  // Null outside 0 to 4.
  const GroupMap* GetGroupMap(std::uint32_t group) const;
  bool IsRegistered(IMaterialDrawable* drawable) const { return registered_.count(drawable) != 0; }
  bool IsStarted(IMaterialTimeline* timeline) const { return started_.count(timeline) != 0; }
  bool IsTracked(IMaterialClip* clip) const { return tracked_.count(clip) != 0; }

 private:
  // Applies within this manager only.
  void ApplyHere(std::int32_t group, const char* groupName, const char* parameterName,
                 const MaterialColour& colour);
  MaterialEntries IndexMaterials(IMaterialDrawable* drawable, const std::string& name) const;
  bool ScanTimeline(IMaterialTimeline* timeline, bool registering);

  IMaterialWorld& world_;
  std::int32_t layoutKind_;
  std::set<IMaterialDrawable*> registered_;
  std::array<GroupMap, kGroupCount> groups_;
  std::map<IMaterialDrawable*, std::map<std::string, MaterialEntries>> index_;
  std::set<IMaterialTimeline*> started_;
  std::set<IMaterialClip*> tracked_;
};

}  // namespace Application::Scene::Actor::Map::Model
