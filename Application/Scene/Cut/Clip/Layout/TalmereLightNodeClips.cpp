#include "Application/Scene/Cut/Clip/Layout/TalmereLightNodeClips.h"

#include <cstring>
#include <vector>

#include "Application/Scene/Cut/Clip/Layout/LayoutClipSupport.h"
#include "src/Cut/Scheduler/CutSceneResourceData.h"
#include "src/Cut/Scheduler/Scheduler.h"
#include "src/Lay/Parvel/LightInstanceObjectProperty.h"

namespace Application::Scene::Cut::Clip {

namespace Plugins = YORB::Ulka::Engine::Cut::Plugins;
namespace Sch = YORB::Ulka::Engine::Cut::Scheduler;

namespace CutData = YORB::Ulka::Engine::Cut::Scheduler::CutData;
using LightProperty = YORB::Ulka::Engine::Lay::Parvel::LightInstanceObjectProperty;

namespace {
constexpr const char* kCharaBias = "CharaBias";
constexpr const char* kVfxBias = "VfxBias";
constexpr const char* kChannels[3] = {"tx", "ty", "tz"};

// The three bias channels at t; a missing one scales by nothing (the
// component keeps its base value).
void ScaleColour(const Plugins::CurveList* group, float t, const float base[3], float out[3]) {
  for (int i = 0; i < 3; ++i) {
    float factor = 1.0f;
    out[i] = LayoutCurves::Sample(group, kChannels[i], t, factor) ? base[i] * factor : base[i];
  }
}
}  // namespace

TalmereLightNodeClip::TalmereLightNodeClip(const std::uint8_t* data, const Sch::ClipType* type)
    : LightClip(data, type), layout_(CurrentSetupLayout()) {}

TalmereLightNodeClip::~TalmereLightNodeClip() {
  if (listened_ != nullptr) listened_->RemoveListener(this);
}

std::int32_t TalmereLightNodeClip::ExtendedField(std::size_t offset, std::int32_t fallback) const {
  const std::int16_t size = GetRecordSize();
  if (size <= 0 || static_cast<std::size_t>(size) < offset + sizeof(std::int32_t)) return fallback;
  return CutData::I32(data_ + offset);
}

std::int32_t TalmereLightNodeClip::GetEnvironmentFlag() const {
  return ExtendedField(kEnvironmentFlagOffset, 0);
}

void TalmereLightNodeClip::Listen(LayoutInstance* instance) {
  if (listened_ == instance) return;
  if (listened_ != nullptr) listened_->RemoveListener(this);
  listened_ = instance;
  if (listened_ != nullptr) listened_->AddListener(this);
}

void TalmereLightNodeClip::Bind(LayoutInstance* instance) {
  auto* property =
      instance != nullptr ? dynamic_cast<LightProperty*>(instance->GetInstanceProperty()) : nullptr;
  if (property == nullptr || property->GetLightNode() == nullptr) return;
  Listen(instance);
  SetBinding(property->GetLightNode(), property->GetParameterRecord());
}

void TalmereLightNodeClip::BindLight(const Sch::ClipParameter& parameter) {
  if (ExtendedField(kLightIdOffset, 0) != kFindByName) {
    LightClip::BindLight(parameter);
    return;
  }
  if (GetLightNode() != nullptr || GetLight() != nullptr) return;
  const Sch::CutSceneResourceData* cut =
      parameter.scheduler != nullptr ? parameter.scheduler->GetCutData() : nullptr;
  const char* name = cut != nullptr ? cut->GetString(ExtendedField(kNameIndexOffset, -1)) : nullptr;
  if (name != nullptr && layout_ != nullptr) {
    std::vector<LayoutInstance*> objects;
    layout_->CollectInstanceObjects(objects);
    for (LayoutInstance* object : objects) {
      const char* objectName = object != nullptr ? object->GetName() : nullptr;
      if (objectName == nullptr || std::strcmp(objectName, name) != 0) continue;
      Bind(object);
      return;
    }
    // The block walk leaves out the instances made at set-up (a weather's
    // lights are whole-life instances): the layout's own search covers them.
    if (LayoutInstance* object = layout_->FindInstanceObjectByName(name)) {
      Bind(object);
      return;
    }
  }
  // No instance of that name: the light of the clip's own layout actor.
  Bind(LayoutObjectOf(parameter.GetActor(GetActorIndex())));
}

void TalmereLightNodeClip::OnInstanceObjectReleased(LayoutInstance* object) {
  if (object != listened_) return;
  listened_ = nullptr;
  SetBinding(nullptr, nullptr);
}

void TalmereLightNodeClip::OnEnter(const Sch::ClipParameter& parameter) {
  // The engine clip forgets its light on entry and binds it again.
  LayoutInstance* kept = listened_;
  LightClip::OnEnter(parameter);
  if (kept != nullptr && listened_ == kept && GetLightNode() == nullptr) Bind(kept);
  if (GetLightNode() == nullptr) return;
  // The engine clip opens its curves only for an actor it can move; a clip
  // on the layout's system actor (a weather's day time line) stands for no
  // object but still animates the light it found by name.
  if (!curves_.IsOpen() && parameter.scheduler != nullptr)
    curves_.OpenLocal(parameter.scheduler, CutData::U16(data_ + kCurveResourceOffset));
  chara_.CopyParameters(*GetLightNode());
  vfx_.CopyParameters(*GetLightNode());
}

void TalmereLightNodeClip::OnIdle(const Sch::ClipParameter& parameter) {
  LightClip::OnIdle(parameter);
  LightNode* bound = GetLightNode();
  if (bound == nullptr) return;
  // The engine clip wrote the layout light's record; the node takes it here
  // (the binding is this clip's own, so the engine clip does not hand it on).
  auto* property =
      listened_ != nullptr ? dynamic_cast<LightProperty*>(listened_->GetInstanceProperty()) : nullptr;
  if (property != nullptr && property->GetLightNode() == bound) property->ApplyParameterRecord();
  chara_.CopyParameters(*bound);
  vfx_.CopyParameters(*bound);
  // The base colour is what the engine clip animated this frame.
  const Vector4 colour = GetLight() != nullptr ? GetLight()->colour : bound->GetColor();
  const float base[3] = {colour.x, colour.y, colour.z};
  const float t = LayoutCurves::FrameOf(GetLocalTime(), parameter.GetTicksPerFrame());
  float chara[3];
  ScaleColour(curves_.FindTrack(kCharaBias), t, base, chara);
  chara_.SetColor(Vector4{chara[0], chara[1], chara[2], 1.0f});
  const bool relative = ExtendedField(kEffectRelativeOffset, 0) != 0;
  float vfx[3];
  ScaleColour(curves_.FindTrack(kVfxBias), t, relative ? chara : base, vfx);
  vfx_.SetColor(Vector4{vfx[0], vfx[1], vfx[2], 1.0f});
  // The layout light object keeps the intensity its node has now.
  if (property != nullptr) property->SetIntensity(bound->GetIntensity());
}

TalmereFogParamClip::TalmereFogParamClip(const std::uint8_t* data, const Sch::ClipType* type)
    : FogParamClip(data, type), layout_(CurrentSetupLayout()) {}

bool TalmereFogParamClip::EffectRelative() const {
  const std::int16_t size = GetRecordSize();
  if (size <= 0 || static_cast<std::size_t>(size) < kEffectRelativeOffset + sizeof(std::int32_t))
    return false;
  return CutData::I32(data_ + kEffectRelativeOffset) != 0;
}

void TalmereFogParamClip::OnEnter(const Sch::ClipParameter& parameter) {
  FogParamClip::OnEnter(parameter);
  weather_ = nullptr;
  const std::int16_t size = GetRecordSize();
  if (size > 0 && static_cast<std::size_t>(size) >= kFogNameOffset + kFogNameSize) {
    RecordText(data_, kFogNameOffset, kFogNameSize, name_);
  }
  if (ILayoutClipMap* map = LayoutMapOf(parameter); map != nullptr && layout_ != nullptr) {
    for (std::int32_t i = 0; i < map->GetWeatherLayoutCount(); ++i) {
      IWeatherLayoutClipTarget* weather = map->GetWeatherLayout(i);
      if (weather != nullptr && weather->GetLayoutManager() == layout_) {
        weather_ = weather;
        break;
      }
    }
  }
  bias_.Bind(parameter, CutData::I32(data_ + kResourceOffset));
  std::memcpy(chara_.values, GetFogValues(), sizeof(chara_.values));
  vfx_ = chara_;
  if (weather_ != nullptr) weather_->SetFogBias(name_, chara_, vfx_);
}

void TalmereFogParamClip::OnIdle(const Sch::ClipParameter& parameter) {
  FogParamClip::OnIdle(parameter);
  FogBiasBlock base;
  std::memcpy(base.values, GetFogValues(), sizeof(base.values));
  chara_ = base;
  vfx_ = base;
  const float t = LayoutCurves::FrameOf(GetLocalTime(), parameter.GetTicksPerFrame());
  ScaleColour(bias_.Group(kCharaBias), t, base.values, chara_.values);
  ScaleColour(bias_.Group(kVfxBias), t, EffectRelative() ? chara_.values : base.values, vfx_.values);
  if (weather_ != nullptr) weather_->SetFogBias(name_, chara_, vfx_);
}

}  // namespace Application::Scene::Cut::Clip
