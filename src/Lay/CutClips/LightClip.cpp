#include "src/Lay/CutClips/LightClip.h"

#include "src/Cut/Scheduler/Scheduler.h"
#include "src/Lay/Interfaces/LayoutTypes.h"
#include "src/Lay/Library/LayoutInstanceObject.h"
#include "src/Lay/Parvel/LightInstanceObjectProperty.h"

namespace YORB::Ulka::Engine::Lay::CutClips {

using Cut::Plugins::CurveList;
using Cut::Plugins::CurveSource;
using Cut::Scheduler::ClipParameter;

float LightClip::GetStepRate() const {
  const float rate = TransformClip::GetStepRate();
  return rate == 0.0f ? 1.0f : rate;
}

void LightClip::OnEnter(const ClipParameter& parameter) {
  TransformClip::OnEnter(parameter);
  light_ = nullptr;
  lightNode_ = nullptr;
  property_ = nullptr;
  if (IsComplete()) BindLight(parameter);
}

void LightClip::BindLight(const ClipParameter& parameter) {
  if (layout_ == nullptr) return;
  Lay::Parvel::Layout::ILayoutInstanceObject* object =
      layout_->FindInstanceObjectOfKindByName(Lay::Parvel::ObjectKind::kLight, GetActorName(parameter));
  auto* property =
      object != nullptr
          ? dynamic_cast<Lay::Parvel::LightInstanceObjectProperty*>(object->GetInstanceProperty())
          : nullptr;
  if (property == nullptr || property->GetLightNode() == nullptr) return;
  lightNode_ = property->GetLightNode();
  light_ = property->GetParameterRecord();
  property_ = property;
}

void LightClip::OnIdle(const ClipParameter& parameter) {
  TransformClip::OnIdle(parameter);
  if (light_ == nullptr || !curves_.IsOpen()) return;
  const float g = static_cast<float>(GetLocalTime()) / static_cast<float>(parameter.GetTicksPerFrame());
  const CurveList* color = curves_.FindTrack("Color");
  const auto value = [g](const CurveList* track, const char* name, float fallback) {
    float out = fallback;
    CurveSource::Sample(track, name, g, &out);
    return out;
  };
  if (color != nullptr) {
    light_->colour = {value(color, "tx", 0.0f) * value(color, "sx", 1.0f),
                      value(color, "ty", 0.0f) * value(color, "sy", 1.0f),
                      value(color, "tz", 0.0f) * value(color, "sz", 1.0f), 1.0f};
  }
  // The Extra channels in the record's parameter order; missing ones leave
  // their parameter alone.
  const CurveList* extra = curves_.FindTrack("Extra");
  const char* const channels[6] = {"tx", "ty", "sz", "tz", "sx", "sy"};
  for (int i = 0; i < 6; ++i) {
    float v = 0.0f;
    if (!CurveSource::Sample(extra, channels[i], g, &v)) continue;
    if (i == 2 && v < kSmallestSz) v = kSmallestSz;
    light_->parameters[i] = v;
  }
  if (property_ != nullptr) property_->ApplyParameterRecord();
}

}  // namespace YORB::Ulka::Engine::Lay::CutClips
