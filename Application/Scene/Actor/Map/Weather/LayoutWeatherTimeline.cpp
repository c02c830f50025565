#include "Application/Scene/Actor/Map/Weather/LayoutWeatherTimeline.h"

#include "Application/Scene/Cut/Clip/Layout/TalmereEnvironmentClips.h"
#include "Application/Scene/Cut/Clip/Layout/TalmereLightNodeClips.h"
#include "Application/Scene/Cut/Clip/Layout/TalmereMaterialClips.h"
#include "src/Cut/Scheduler/Clip.h"
#include "src/Cut/Scheduler/CutSceneResourceData.h"
#include "src/Dw/Renderer/Resources/TextureResourceNode.h"
#include "src/Lay/CutClips/WindClips.h"
#include "src/Lay/CutScheduler/LaySchedulerManipulator.h"
#include "src/Lay/Library/LayoutBaseObjectCore.h"
#include "src/Lay/Library/LayoutInstanceObject.h"

namespace Application::Scene::Actor::Map::Weather {

namespace Renderer = YORB::Ulka::Engine::Dw::Renderer;

namespace AppClip = Application::Scene::Cut::Clip;

namespace {

const AppClip::TalmereLightNodeClip* LightOf(const YORB::Ulka::Engine::Cut::Scheduler::ClipBase& clip) {
  return dynamic_cast<const AppClip::TalmereLightNodeClip*>(&clip);
}

using EnvMapClip = YORB::Ulka::Engine::Lay::CutClips::EnvMapClip;
namespace Parvel = YORB::Ulka::Engine::Lay::Parvel;

const EnvMapClip* EnvMapOf(const YORB::Ulka::Engine::Cut::Scheduler::ClipBase& clip) {
  return dynamic_cast<const EnvMapClip*>(&clip);
}

// The list the clip blends from (0) or to (1); null while unresolved.
const EnvMapClip::List* EnvMapList(const EnvMapClip* clip, int list) {
  if (clip == nullptr) return nullptr;
  if (list == 0) return clip->GetFromList();
  if (list == 1) return clip->GetToList();
  return nullptr;
}

// The map a cube-map instance shows: its object's resource under the
// instance's key, when that is a texture.
Renderer::TextureResourceNode* MapOf(const Parvel::LayoutInstanceObject* instance) {
  if (instance == nullptr) return nullptr;
  const auto* object = dynamic_cast<const Parvel::LayoutBaseObject*>(instance->GetBaseObject());
  if (object == nullptr) return nullptr;
  return dynamic_cast<Renderer::TextureResourceNode*>(object->FindResourceByKey(instance->GetResourceKey()));
}

}  // namespace

const char* CutWeatherClip::GetClassName() const {
  const auto* type = clip_.GetClipType();
  return type != nullptr && type->name != nullptr ? type->name : "";
}

const char* CutWeatherClip::GetName() const {
  if (const auto* alpha = dynamic_cast<const AppClip::TalmereExAlphaClip*>(&clip_)) return alpha->GetName();
  if (const auto* material = dynamic_cast<const AppClip::TalmereMaterial2Clip*>(&clip_))
    return material->GetMaterialName();
  if (const auto* sphere = dynamic_cast<const AppClip::TalmereCelestialSphereExClip*>(&clip_))
    return sphere->GetName();
  if (const EnvMapClip* maps = EnvMapOf(clip_)) return maps->GetBaseName().c_str();
  return "";
}

Renderer::LightNode* CutWeatherClip::GetTargetLight() const {
  const AppClip::TalmereLightNodeClip* light = LightOf(clip_);
  return light != nullptr ? light->GetBoundLightNode() : nullptr;
}

// The copies are the clip's own light nodes, which it writes each frame.
Renderer::LightNode* CutWeatherClip::GetSecondLight() const {
  const AppClip::TalmereLightNodeClip* light = LightOf(clip_);
  return light != nullptr ? const_cast<Renderer::LightNode*>(&light->GetCharaLightNode()) : nullptr;
}

Renderer::LightNode* CutWeatherClip::GetThirdLight() const {
  const AppClip::TalmereLightNodeClip* light = LightOf(clip_);
  return light != nullptr ? const_cast<Renderer::LightNode*>(&light->GetVfxLightNode()) : nullptr;
}

// The record's key B and key C (key A, the run mode, pairs nothing).
std::int32_t CutWeatherClip::GetFirstNumber() const {
  const auto* material = dynamic_cast<const AppClip::TalmereMaterial2Clip*>(&clip_);
  return material != nullptr ? material->GetKeyB() : 0;
}

std::int32_t CutWeatherClip::GetSecondNumber() const {
  const auto* material = dynamic_cast<const AppClip::TalmereMaterial2Clip*>(&clip_);
  return material != nullptr ? material->GetKeyC() : 0;
}

const char* CutWeatherClip::GetFourthKey() const {
  const auto* material = dynamic_cast<const AppClip::TalmereMaterial2Clip*>(&clip_);
  return material != nullptr ? material->GetBaseName() : "";
}

const float* CutWeatherClip::GetCelestialSource() const {
  const auto* sphere = dynamic_cast<const AppClip::TalmereCelestialSphereExClip*>(&clip_);
  return sphere != nullptr ? sphere->GetBuffer() : nullptr;
}

float* CutWeatherClip::GetCelestialDrawn() {
  const auto* sphere = dynamic_cast<const AppClip::TalmereCelestialSphereExClip*>(&clip_);
  return sphere != nullptr ? sphere->GetTargetSet() : nullptr;
}

bool CutWeatherClip::GetExAlphaValue(YORB::Ulka::Engine::Math::Vector& out) const {
  const auto* alpha = dynamic_cast<const AppClip::TalmereExAlphaClip*>(&clip_);
  if (alpha == nullptr) return false;
  out = alpha->GetValue();
  return true;
}

bool CutWeatherClip::GetMaterialValue(YORB::Ulka::Engine::Math::Vector& out) const {
  const auto* material = dynamic_cast<const AppClip::TalmereMaterial2Clip*>(&clip_);
  if (material == nullptr) return false;
  out = material->GetValue();
  return true;
}

std::size_t CutWeatherClip::GetEnvMapTextureCount(int list) const {
  const EnvMapClip::List* maps = EnvMapList(EnvMapOf(clip_), list);
  return maps != nullptr ? maps->size() : 0;
}

Renderer::TextureResourceNode* CutWeatherClip::GetEnvMapTexture(int list, std::size_t i) const {
  const EnvMapClip::List* maps = EnvMapList(EnvMapOf(clip_), list);
  return maps != nullptr && i < maps->size() ? MapOf((*maps)[i]) : nullptr;
}

std::size_t CutWeatherClip::GetEnvMapDescriptorCount() const {
  const EnvMapClip* maps = EnvMapOf(clip_);
  return maps != nullptr && maps->GetBaseList() != nullptr ? maps->GetBaseList()->size() : 0;
}

const Environment::ResourceUid* CutWeatherClip::GetEnvMapDescriptor(std::size_t i) const {
  const EnvMapClip* maps = EnvMapOf(clip_);
  const EnvMapClip::List* base = maps != nullptr ? maps->GetBaseList() : nullptr;
  if (base == nullptr || i >= base->size()) return nullptr;
  const Renderer::TextureResourceNode* map = MapOf((*base)[i]);
  return map != nullptr ? &map->GetResourceId() : nullptr;
}

float CutWeatherClip::GetEnvMapWeight() const {
  const EnvMapClip* maps = EnvMapOf(clip_);
  return maps != nullptr ? maps->GetBlend() : 0.0f;
}

bool CutWeatherClip::AreEnvMapTexturesLoaded() const {
  const EnvMapClip* maps = EnvMapOf(clip_);
  return maps == nullptr || maps->GetBaseList() != nullptr;
}

LayoutWeatherTimeline::LayoutWeatherTimeline(TimelineManipulator& manipulator) : manipulator_(manipulator) {
  const std::uint32_t count = manipulator.GetClipCount();
  clips_.reserve(count);
  for (std::uint32_t i = 0; i < count; ++i)
    if (YORB::Ulka::Engine::Cut::Scheduler::ClipBase* clip = manipulator.GetClip(i))
      clips_.push_back(std::make_unique<CutWeatherClip>(*clip));
}

LayoutWeatherTimeline::~LayoutWeatherTimeline() = default;

void LayoutWeatherTimeline::SetLoop(bool on) {
  manipulator_.SetLoop(on);
}

void LayoutWeatherTimeline::SetPlaySpeed(float speed) {
  manipulator_.SetSpeed(speed);
}

void LayoutWeatherTimeline::Play(std::int32_t from, std::int32_t to) {
  manipulator_.Play(from, to);
}

std::int32_t LayoutWeatherTimeline::GetFrameCount() const {
  return manipulator_.GetEndFrame();
}

void LayoutWeatherTimeline::SetClipsFrame(std::int32_t frame) {
  manipulator_.SetClipsLocalTime(frame);
}

Environment::IWeatherClip* LayoutWeatherTimeline::GetClip(std::int32_t index) {
  if (index < 0 || static_cast<std::size_t>(index) >= clips_.size()) return nullptr;
  return clips_[static_cast<std::size_t>(index)].get();
}

}  // namespace Application::Scene::Actor::Map::Weather
