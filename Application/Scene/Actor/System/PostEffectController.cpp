#include "Application/Scene/Actor/System/PostEffectController.h"

#include "Application/Scene/Interfaces/ICameraActor.h"

namespace Application::Scene::Actor::System {

namespace {
using Group = PostEffectParameter::Group;
}  // namespace

void PostEffectController::MarkPending(PostFilter filter) {
  PostFilterState& state = states_[Index(filter)];
  state.pending = true;
  state.reported = false;
}

bool PostEffectController::TakePending(PostFilter filter) {
  PostFilterState& state = states_[Index(filter)];
  const bool pending = state.pending;
  state.pending = false;
  return pending;
}

void PostEffectController::ReportOnce(PostFilter filter) {
  PostFilterState& state = states_[Index(filter)];
  const std::int32_t kind = kReportKinds[Index(filter)];
  if (state.reported || kind == kNoReport) return;
  targets_.Report(kind);
  state.reported = true;
}

template <typename GroupType>
void PostEffectController::Override(bool enabled, GroupType PostEffectParameter::*member,
                                    const GroupType& group, std::uint32_t bit) {
  Interfaces::IScreenEnvOverrides* overrides = targets_.GetOverrides();
  if (overrides == nullptr) return;
  if (!enabled) {
    overrides->ReleaseOverride(bit);
    return;
  }
  overrides->GetOverrideSet().*member = group;
  overrides->RaiseOverride(bit);
}

void PostEffectController::SetPlaneFade(const PlaneFadeValues& values) {
  planeFade_ = values;
  MarkPending(PostFilter::kPlaneFade);
}

void PostEffectController::SetCrossFade(const CrossFadeValues& values) {
  crossFade_ = values;
  MarkPending(PostFilter::kCrossFade);
}

void PostEffectController::SetGlare(const PostEffectParameter::Glare& group) {
  glare_ = group;
  MarkPending(PostFilter::kGlare);
}

void PostEffectController::SetAmbientOcclusion(const AmbientOcclusionValues& values) {
  ambientOcclusion_ = values;
  MarkPending(PostFilter::kAmbientOcclusion);
}

void PostEffectController::SetDepthOfField(const PostEffectParameter::DepthOfField& group) {
  depthOfField_ = group;
  MarkPending(PostFilter::kDepthOfField);
}

void PostEffectController::SetVolumetricLight(const PostEffectValues::VolumetricLight& group) {
  volumetricLight_ = group;
  MarkPending(PostFilter::kVolumetricLight);
}

void PostEffectController::SetColourCorrection(const PostEffectValues::ColourCorrection& group) {
  colourCorrection_ = group;
  MarkPending(PostFilter::kColourCorrection);
}

void PostEffectController::SetLookUpTable(const LookUpTableValues& values) {
  lookUpTable_ = values;
  MarkPending(PostFilter::kLookUpTable);
}

void PostEffectController::SetBlur(const PostEffectValues::ScreenBlur& group) {
  blur_ = group;
  MarkPending(PostFilter::kBlur);
}

void PostEffectController::SetLatitude(const LatitudeValues& values) {
  latitude_ = values;
  MarkPending(PostFilter::kLatitude);
}

void PostEffectController::SetFog(const FogValues& values) {
  fog_ = values;
  MarkPending(PostFilter::kFog);
}

void PostEffectController::SetShadow(const ShadowValues& values) {
  shadow_ = values;
  MarkPending(PostFilter::kShadow);
}

void PostEffectController::UpdatePlaneFade() {
  IPostEffectServices& services = targets_.GetServices();
  if (TakePending(PostFilter::kPlaneFade)) services.FadePlane(planeFade_.colour, planeFade_.ticks);
  if (!GetState(PostFilter::kPlaneFade).reported && services.IsPlaneFadeFinished())
    ReportOnce(PostFilter::kPlaneFade);
}

void PostEffectController::UpdateCrossFade() {
  IPostEffectServices& services = targets_.GetServices();
  if (TakePending(PostFilter::kCrossFade)) services.StartCrossFade(crossFade_.ticks, crossFade_.value);
  if (!GetState(PostFilter::kCrossFade).reported && services.IsCrossFadeFinished())
    ReportOnce(PostFilter::kCrossFade);
}

void PostEffectController::UpdateAmbientOcclusion() {
  if (!TakePending(PostFilter::kAmbientOcclusion)) return;
  const bool on = ambientOcclusion_.mode != AmbientOcclusionValues::kOff;
  targets_.GetServices().SetAmbientOcclusion(on, ambientOcclusion_.mode, ambientOcclusion_.values);
}

void PostEffectController::UpdateLookUpTable() {
  if (TakePending(PostFilter::kLookUpTable)) {
    Interfaces::IScreenEnvOverrides* overrides = targets_.GetOverrides();
    if (overrides != nullptr && lookUpTable_.enable != 0) {
      // Only the values the main thread sends: the table keeps its contents.
      PostEffectValues::LookUpTable& table = overrides->GetOverrideSet().lookUpTable;
      table.enabled = 1;
      table.integer = lookUpTable_.value;
      table.vector = lookUpTable_.vector;
      table.value = lookUpTable_.scalar;
      overrides->RaiseOverride(Group::kLookUpTable);
    } else if (overrides != nullptr) {
      overrides->ReleaseOverride(Group::kLookUpTable);
    }
  }
  ReportOnce(PostFilter::kLookUpTable);
}

void PostEffectController::UpdateLatitude() {
  if (TakePending(PostFilter::kLatitude)) {
    Interfaces::IScreenEnvOverrides* overrides = targets_.GetOverrides();
    if (overrides != nullptr && latitude_.enable != 0) {
      PostEffectParameter::Latitude& latitude = overrides->GetOverrideSet().latitude;
      latitude.minimum = latitude_.minimum;
      latitude.maximum = latitude_.maximum;
      overrides->RaiseOverride(Group::kLatitude);
    } else if (overrides != nullptr) {
      overrides->ReleaseOverride(Group::kLatitude);
    }
  }
  ReportOnce(PostFilter::kLatitude);
}

void PostEffectController::UpdateFog() {
  if (TakePending(PostFilter::kFog)) {
    const bool enabled = fog_.enable != 0;
    // While the override holds, the draw environments use the post-effect fog.
    targets_.GetServices().SetDrawEnvFog(!enabled);
    Override(enabled, &PostEffectParameter::lightEnvironment, fog_.record, Group::kLightEnvironment);
  }
  ReportOnce(PostFilter::kFog);
}

void PostEffectController::Update() {
  UpdatePlaneFade();
  UpdateCrossFade();
  if (TakePending(PostFilter::kGlare))
    Override(glare_.enabled != 0, &PostEffectParameter::glare, glare_, Group::kGlare);
  ReportOnce(PostFilter::kGlare);
  UpdateAmbientOcclusion();
  if (TakePending(PostFilter::kDepthOfField))
    Override(depthOfField_.enabled != 0, &PostEffectParameter::depthOfField, depthOfField_,
             Group::kDepthOfField);
  ReportOnce(PostFilter::kDepthOfField);
  if (TakePending(PostFilter::kVolumetricLight))
    Override(volumetricLight_.enabled != 0, &PostEffectParameter::volumetricLight, volumetricLight_,
             Group::kVolumetricLight);
  ReportOnce(PostFilter::kVolumetricLight);
  if (TakePending(PostFilter::kColourCorrection))
    Override(colourCorrection_.enabled != 0, &PostEffectParameter::colourCorrection, colourCorrection_,
             Group::kColourCorrection);
  ReportOnce(PostFilter::kColourCorrection);
  UpdateLookUpTable();
  if (TakePending(PostFilter::kBlur))
    Override(blur_.enabled != 0, &PostEffectParameter::screenBlur, blur_, Group::kScreenBlur);
  ReportOnce(PostFilter::kBlur);
  UpdateLatitude();
  UpdateFog();
  if (TakePending(PostFilter::kShadow))
    Override(shadow_.enable != 0, &PostEffectParameter::shadow, shadow_.group, Group::kShadow);
  ReportOnce(PostFilter::kShadow);
}

}  // namespace Application::Scene::Actor::System
