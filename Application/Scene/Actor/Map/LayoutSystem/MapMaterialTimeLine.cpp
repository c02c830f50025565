#include "Application/Scene/Actor/Map/LayoutSystem/MapMaterialTimeLine.h"

#include "Application/Scene/Actor/Map/Model/TalmereMaterialManager.h"
#include "Application/Scene/Cut/Clip/Layout/TalmereMaterialClips.h"
#include "src/Cut/Scheduler/Clip.h"
#include "src/Lay/CutScheduler/LaySchedulerManipulator.h"

namespace Application::Scene::Actor::Map::LayoutSystem {

namespace {

namespace AppClip = Application::Scene::Cut::Clip;

const AppClip::TalmereMaterial2Clip* MaterialOf(const YORB::Ulka::Engine::Cut::Scheduler::ClipBase& clip) {
  return dynamic_cast<const AppClip::TalmereMaterial2Clip*>(&clip);
}

}  // namespace

const char* MapMaterialClip::GetClassName() const {
  const auto* type = clip_.GetClipType();
  return type != nullptr && type->name != nullptr ? type->name : "";
}

std::int32_t MapMaterialClip::GetRunMode() const {
  const AppClip::TalmereMaterial2Clip* material = MaterialOf(clip_);
  return material != nullptr ? material->GetKeyA() : 0;
}

std::int32_t MapMaterialClip::GetTarget() const {
  const AppClip::TalmereMaterial2Clip* material = MaterialOf(clip_);
  return material != nullptr ? material->GetKeyB() : 0;
}

std::int32_t MapMaterialClip::GetGroup() const {
  const AppClip::TalmereMaterial2Clip* material = MaterialOf(clip_);
  return material != nullptr ? material->GetKeyC() : 0;
}

const char* MapMaterialClip::GetGroupName() const {
  const AppClip::TalmereMaterial2Clip* material = MaterialOf(clip_);
  return material != nullptr ? material->GetMaterialName() : "";
}

const char* MapMaterialClip::GetParameterName() const {
  const AppClip::TalmereMaterial2Clip* material = MaterialOf(clip_);
  return material != nullptr ? material->GetBaseName() : "";
}

Model::MaterialColour MapMaterialClip::GetColour() const {
  const AppClip::TalmereMaterial2Clip* material = MaterialOf(clip_);
  if (material == nullptr) return {};
  const auto& value = material->GetValue();
  return Model::MaterialColour{value.x, value.y, value.z, value.w};
}

void MapMaterialClip::SetFrame(std::int32_t frame) {
  clip_.SetLocalTime(frame);
}

MapMaterialTimeLine::MapMaterialTimeLine(Model::TalmereMaterialManager& manager, Manipulator& manipulator)
    : manager_(manager), manipulator_(manipulator) {
  const std::uint32_t count = manipulator.GetClipCount();
  clips_.reserve(count);
  for (std::uint32_t i = 0; i < count; ++i)
    if (YORB::Ulka::Engine::Cut::Scheduler::ClipBase* clip = manipulator.GetClip(i))
      clips_.push_back(std::make_unique<MapMaterialClip>(*clip));
}

void MapMaterialTimeLine::RegisterTimeline(Kinds::IKindTimeLineManipulator*) {
  if (registered_) return;
  registered_ = true;
  manager_.RegisterTimeline(this);
}

void MapMaterialTimeLine::UnregisterTimeline(Kinds::IKindTimeLineManipulator*) {
  if (!registered_) return;
  registered_ = false;
  manager_.UnregisterTimeline(this);
}

std::uint32_t MapMaterialTimeLine::GetInstanceType() const {
  return Model::TalmereMaterialManager::kTimeLineType;
}

Model::IMaterialClip* MapMaterialTimeLine::GetClip(std::uint32_t index) {
  return index < clips_.size() ? clips_[index].get() : nullptr;
}

float MapMaterialTimeLine::GetLengthInFrames() const {
  return static_cast<float>(manipulator_.GetEndFrame());
}

void MapMaterialTimeLine::SetLoop(bool loop) {
  manipulator_.SetLoop(loop);
}

void MapMaterialTimeLine::SetPlaySpeed(float speed) {
  manipulator_.SetSpeed(speed);
}

void MapMaterialTimeLine::Play(std::int32_t from, std::int32_t to) {
  manipulator_.Play(from, to);
}

}  // namespace Application::Scene::Actor::Map::LayoutSystem
