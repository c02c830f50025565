#include "Application/Scene/Actor/System/PostFilters.h"

namespace Application::Scene::Actor::System {

namespace {
using Group = PostEffectParameter::Group;
}  // namespace

void PostFilterBase::Update(IPostFilterTargets& targets) {
  if (IsPending()) {
    state_ &= ~kPending;
    Apply(targets);
  }
  if (IsReported() || reportKind_ == kNoReport || !IsDone(targets)) return;
  targets.Report(reportKind_);
  state_ |= kReported;
}

void PlaneFade::Apply(IPostFilterTargets& targets) {
  targets.GetServices().FadePlane(values_.colour, values_.ticks);
}

bool PlaneFade::IsDone(IPostFilterTargets& targets) {
  return targets.GetServices().IsPlaneFadeFinished();
}

void CrossFade::Apply(IPostFilterTargets& targets) {
  targets.GetServices().StartCrossFade(values_.ticks, values_.value);
}

bool CrossFade::IsDone(IPostFilterTargets& targets) {
  return targets.GetServices().IsCrossFadeFinished();
}

GlareFilter::GlareFilter() : GroupPostFilter(kReportKind, &PostEffectParameter::glare, Group::kGlare) {}

void SsaoFilter::Apply(IPostFilterTargets& targets) {
  const bool on = values_.mode != AmbientOcclusionValues::kOff;
  targets.GetServices().SetAmbientOcclusion(on, values_.mode, values_.values);
}

DofFilter::DofFilter()
    : GroupPostFilter(kReportKind, &PostEffectParameter::depthOfField, Group::kDepthOfField) {}

VolLightFilter::VolLightFilter()
    : GroupPostFilter(kReportKind, &PostEffectParameter::volumetricLight, Group::kVolumetricLight) {}

ColorCorrectionFilter::ColorCorrectionFilter()
    : GroupPostFilter(kReportKind, &PostEffectParameter::colourCorrection, Group::kColourCorrection) {}

void LUTColorCorrectionFilter::Apply(IPostFilterTargets& targets) {
  Interfaces::IScreenEnvOverrides* overrides = targets.GetOverrides();
  if (overrides == nullptr) return;
  if (values_.enable == 0) {
    overrides->ReleaseOverride(Group::kLookUpTable);
    return;
  }
  // Only the values the main thread sends: the table keeps its contents.
  PostEffectValues::LookUpTable& table = overrides->GetOverrideSet().lookUpTable;
  table.enabled = 1;
  table.integer = values_.value;
  table.vector = values_.vector;
  table.value = values_.scalar;
  overrides->RaiseOverride(Group::kLookUpTable);
}

BlurFilter::BlurFilter()
    : GroupPostFilter(kReportKind, &PostEffectParameter::screenBlur, Group::kScreenBlur) {}

void LatitudeFilter::Apply(IPostFilterTargets& targets) {
  Interfaces::IScreenEnvOverrides* overrides = targets.GetOverrides();
  if (overrides == nullptr) return;
  if (values_.enable == 0) {
    overrides->ReleaseOverride(Group::kLatitude);
    return;
  }
  PostEffectParameter::Latitude& latitude = overrides->GetOverrideSet().latitude;
  latitude.minimum = values_.minimum;
  latitude.maximum = values_.maximum;
  overrides->RaiseOverride(Group::kLatitude);
}

void FogFilter::Apply(IPostFilterTargets& targets) {
  const bool enabled = values_.enable != 0;
  targets.GetServices().SetDrawEnvFog(!enabled);
  Override(targets, enabled, &PostEffectParameter::lightEnvironment, values_.record,
           Group::kLightEnvironment);
}

void ShadowFilter::Apply(IPostFilterTargets& targets) {
  Override(targets, values_.enable != 0, &PostEffectParameter::shadow, values_.group, Group::kShadow);
}

}  // namespace Application::Scene::Actor::System
