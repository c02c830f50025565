#include "Application/Scene/Actor/Map/Model/TalmereMaterialManager.h"

#include <cstring>
#include <vector>

namespace Application::Scene::Actor::Map::Model {
namespace {

// Material positions are kept as bytes.
constexpr std::uint32_t kMaxMaterialPositions = 256;
constexpr std::int32_t kAlwaysRunMode = 1;
constexpr std::int32_t kLowestStartingKind = 1;

bool IsClass(const IMaterialClip* clip, const char* name) {
  const char* own = clip->GetClassName();
  return own != nullptr && std::strcmp(own, name) == 0;
}

}  // namespace

TalmereMaterialManager::TalmereMaterialManager(IMaterialWorld& world, std::int32_t layoutKind)
    : world_(world), layoutKind_(layoutKind) {}

TalmereMaterialManager::MaterialEntries TalmereMaterialManager::IndexMaterials(
    IMaterialDrawable* drawable, const std::string& name) const {
  MaterialEntries entries;
  const std::uint32_t count = drawable->GetMaterialCount();
  for (std::uint32_t m = 0; m < count && m < kMaxMaterialPositions; ++m) {
    const std::int32_t position = drawable->FindMaterialParameter(m, name.c_str());
    if (position >= 0) entries[static_cast<std::uint8_t>(m)] = position;
  }
  return entries;
}

void TalmereMaterialManager::RegisterDrawable(IMaterialDrawable* drawable, const GroupNames& names) {
  if (drawable == nullptr) return;
  registered_.insert(drawable);
  for (std::uint32_t k = 0; k < kGroupCount; ++k)
    if (!names[k].empty()) groups_[k][names[k]].insert(drawable);
  std::map<std::string, MaterialEntries> entry;
  for (std::uint32_t i = 0; i < world_.GetParameterNameCount(); ++i) {
    const std::string& name = world_.GetParameterName(i);
    entry[name] = IndexMaterials(drawable, name);
  }
  index_[drawable] = std::move(entry);
}

void TalmereMaterialManager::UnregisterDrawable(IMaterialDrawable* drawable, const GroupNames& names) {
  index_.erase(drawable);
  for (std::uint32_t k = 0; k < kGroupCount; ++k) {
    if (names[k].empty()) continue;
    auto found = groups_[k].find(names[k]);
    if (found != groups_[k].end()) found->second.erase(drawable);
  }
  registered_.erase(drawable);
}

void TalmereMaterialManager::OnParameterNameAdded(const std::string& name) {
  for (IMaterialDrawable* drawable : registered_) index_[drawable][name] = IndexMaterials(drawable, name);
}

const TalmereMaterialManager::MaterialEntries* TalmereMaterialManager::FindMaterialEntries(
    IMaterialDrawable* drawable, const std::string& name) const {
  auto entry = index_.find(drawable);
  if (entry == index_.end()) return nullptr;
  auto found = entry->second.find(name);
  return found != entry->second.end() ? &found->second : nullptr;
}

const TalmereMaterialManager::GroupMap* TalmereMaterialManager::GetGroupMap(std::uint32_t group) const {
  return group < kGroupCount ? &groups_[group] : nullptr;
}

bool TalmereMaterialManager::ApplyColour(std::int32_t target, std::int32_t group, const char* groupName,
                                         const char* parameterName, const MaterialColour& colour) {
  if (group < 0 || group >= static_cast<std::int32_t>(kGroupCount)) return false;
  if (groupName == nullptr || parameterName == nullptr) return false;
  // The channel letter and the terminator must fit the name buffer.
  if (std::strlen(parameterName) + 2 > kParameterBufferSize) return false;
  if (target == kTargetSky) {
    if (TalmereMaterialManager* sky = world_.GetSkyMaterialManager())
      sky->ApplyHere(group, groupName, parameterName, colour);
  } else if (target == kTargetAllLayouts) {
    for (std::uint32_t i = 0; i < world_.GetMaterialManagerCount(); ++i)
      if (TalmereMaterialManager* manager = world_.GetMaterialManager(i))
        manager->ApplyHere(group, groupName, parameterName, colour);
  }
  return true;
}

void TalmereMaterialManager::ApplyHere(std::int32_t group, const char* groupName, const char* parameterName,
                                       const MaterialColour& colour) {
  const GroupMap& map = groups_[static_cast<std::uint32_t>(group)];
  auto members = map.find(groupName);
  if (members == map.end()) return;
  const std::string name(parameterName);
  char buffer[kParameterBufferSize];
  const std::size_t length = name.size();
  std::memcpy(buffer, name.data(), length);
  buffer[length + 1] = '\0';
  const float values[4] = {colour.r, colour.g, colour.b, colour.a};
  static constexpr char kChannels[4] = {'R', 'G', 'B', 'A'};
  for (IMaterialDrawable* drawable : members->second) {
    const MaterialEntries* entries = FindMaterialEntries(drawable, name);
    if (entries == nullptr) continue;
    for (const auto& [material, parameter] : *entries) {
      (void)parameter;
      for (int c = 0; c < 4; ++c) {
        buffer[length] = kChannels[c];
        drawable->SetMaterialParameter(material, buffer, values[c]);
      }
    }
  }
}

bool TalmereMaterialManager::ScanTimeline(IMaterialTimeline* timeline, bool registering) {
  bool alwaysRun = false;
  for (std::uint32_t i = 0; i < timeline->GetClipCount(); ++i) {
    IMaterialClip* clip = timeline->GetClip(i);
    if (clip == nullptr) continue;
    if (IsClass(clip, kPointLightClipClass)) {
      if (clip->GetRunMode() == kAlwaysRunMode) alwaysRun = true;
    } else if (IsClass(clip, kMaterialClipClass)) {
      const bool runs = clip->GetRunMode() == kAlwaysRunMode;
      if (runs)
        alwaysRun = true;
      else if (registering)
        tracked_.insert(clip);
      else
        tracked_.erase(clip);
      const char* parameter = clip->GetParameterName();
      if (parameter == nullptr) parameter = "";
      if (registering)
        world_.RegisterMaterialClip(parameter, clip->GetTarget());
      else
        world_.UnregisterMaterialClip(parameter, clip->GetTarget());
    }
  }
  return alwaysRun && layoutKind_ > kLowestStartingKind;
}

void TalmereMaterialManager::RegisterTimeline(IMaterialTimeline* timeline) {
  if (timeline == nullptr) return;
  if (!ScanTimeline(timeline, true)) return;
  timeline->SetLoop(true);
  timeline->SetPlaySpeed(0.0f);
  timeline->Play(0, -1);
  started_.insert(timeline);
}

void TalmereMaterialManager::UnregisterTimeline(IMaterialTimeline* timeline) {
  if (timeline == nullptr || timeline->GetInstanceType() != kTimeLineType) return;
  if (ScanTimeline(timeline, false)) started_.erase(timeline);
}

void TalmereMaterialManager::UpdateMaterialClips() {
  const float t = world_.GetTimeOfDayFraction();
  // Applying colours may reach other managers; walk copies of the sets.
  const std::vector<IMaterialTimeline*> timelines(started_.begin(), started_.end());
  for (IMaterialTimeline* timeline : timelines) {
    const auto frame = static_cast<std::int32_t>(timeline->GetLengthInFrames() * t);
    const std::uint32_t count = timeline->GetClipCount();
    for (std::uint32_t i = 0; i < count; ++i)
      if (IMaterialClip* clip = timeline->GetClip(i)) clip->SetFrame(frame);
    for (std::uint32_t i = 0; i < count; ++i) {
      IMaterialClip* clip = timeline->GetClip(i);
      if (clip == nullptr || !IsClass(clip, kMaterialClipClass)) continue;
      ApplyColour(clip->GetTarget(), clip->GetGroup(), clip->GetGroupName(), clip->GetParameterName(),
                  clip->GetColour());
    }
  }
  const std::vector<IMaterialClip*> clips(tracked_.begin(), tracked_.end());
  for (IMaterialClip* clip : clips)
    ApplyColour(clip->GetTarget(), clip->GetGroup(), clip->GetGroupName(), clip->GetParameterName(),
                clip->GetColour());
}

}  // namespace Application::Scene::Actor::Map::Model
