#include "Application/Scene/Cut/Listeners/TalmereCutPostEffectListener.h"

#include "Application/Scene/Cut/Clip/Base/CutSceneLinks.h"
#include "Application/Scene/Environment/CameraClipOverrides.h"
#include "Application/Scene/Interfaces/ICameraActor.h"
#include "src/Dw/Renderer/Context/DrawEnv.h"

namespace Plugins = YORB::Ulka::Engine::Cut::Plugins;

namespace Application::Scene::Cut::Listeners {

namespace {
using Overrides = Controllers::CameraClipOverrides;

Interfaces::ICameraActor* PostEffectCameraOf(Plugins::IClip* clip) {
  return Clip::CameraActorOf(clip);
}

bool HasScreenEnvironment(Interfaces::ICameraActor* camera) {
  return camera != nullptr && camera->GetScreenEnvOverrides() != nullptr;
}
}  // namespace

template <typename T>
void TalmereCutPostEffectListener::StoreGroup(Plugins::IClip* clip, T Plugins::PostEffectParameter::*member,
                                              const T& record, std::uint32_t bit, bool enabled,
                                              void (*forward)(Interfaces::ICameraActor*, const T&)) {
  Plugins::PostEffectParameter* set = GetParameterBlock();
  if (set != nullptr) set->*member = record;
  Interfaces::ICameraActor* camera = PostEffectCameraOf(clip);
  if (!enabled) {
    // The camera's screen environment takes the group back and applies the
    // map's own values; without one nothing would, and the filter would stay
    // on after the clip that switched it on: the switched-off group is sent.
    if (HasScreenEnvironment(camera)) {
      Overrides::ReleaseGroups(camera, bit);
    } else {
      ApplyParameters(bit, true);
    }
    return;
  }
  ApplyParameters(bit, true);
  forward(camera, record);
}

void TalmereCutPostEffectListener::SetDrawEnvFog(bool ownEntries) {
  YORB::Ulka::Engine::Dw::Renderer::DrawEnv::SetFogSwitch(ownEntries);
}

void TalmereCutPostEffectListener::SetLatitude(Plugins::IClip* clip, const Plugins::LatitudeRecord& record) {
  StoreGroup(clip, &Plugins::PostEffectParameter::latitude, record, kLatitudeBit, true,
             &Overrides::SetLatitude);
}

void TalmereCutPostEffectListener::SetGlare(Plugins::IClip* clip, const Plugins::GlareRecord& record) {
  StoreGroup(clip, &Plugins::PostEffectParameter::glare, record, kGlareBit, record.enabled != 0,
             &Overrides::SetGlare);
}

void TalmereCutPostEffectListener::SetDepthOfField(Plugins::IClip* clip,
                                                   const Plugins::DepthOfFieldRecord& record) {
  StoreGroup(clip, &Plugins::PostEffectParameter::depthOfField, record, kDepthOfFieldBit, record.enabled != 0,
             &Overrides::SetDepthOfField);
}

void TalmereCutPostEffectListener::SetColorCorrection(Plugins::IClip* clip,
                                                      const Plugins::ColorCorrectionRecord& record) {
  StoreGroup(clip, &Plugins::PostEffectParameter::colourCorrection, record, kColorCorrectionBit,
             record.enabled != 0, &Overrides::SetColorCorrection);
}

void TalmereCutPostEffectListener::SetBlur(Plugins::IClip* clip, const Plugins::BlurRecord& record) {
  StoreGroup(clip, &Plugins::PostEffectParameter::screenBlur, record, kBlurBit, record.enabled != 0,
             &Overrides::SetBlur);
}

void TalmereCutPostEffectListener::SetShadow(Plugins::IClip* clip, const Plugins::ShadowRecord& record) {
  StoreGroup(clip, &Plugins::PostEffectParameter::shadow, record, kShadowBit, true, &Overrides::SetShadow);
}

void TalmereCutPostEffectListener::SetVolumetricLight(Plugins::IClip* clip,
                                                      const Plugins::VolumetricLightRecord& record) {
  StoreGroup(clip, &Plugins::PostEffectParameter::volumetricLight, record, kVolumetricLightBit,
             record.enabled != 0, &Overrides::SetVolumetricLight);
}

void TalmereCutPostEffectListener::SetColorLut(Plugins::IClip* clip, const Plugins::ColorLutRecord& record) {
  StoreGroup(clip, &Plugins::PostEffectParameter::lookUpTable, record, kColorLutBit, record.enabled != 0,
             &Overrides::SetLutColorCorrection);
}

void TalmereCutPostEffectListener::SetRecord256(Plugins::IClip* clip, const Plugins::Record256& record) {
  StoreGroup(clip, &Plugins::PostEffectParameter::plane, record, kRecord256Bit, record.enabled != 0,
             &Overrides::SetPlane);
}

void TalmereCutPostEffectListener::SetEnvironment(Plugins::IClip* clip,
                                                  const Plugins::EnvironmentRecord& record,
                                                  std::uint8_t flag) {
  // Stored and applied whatever the flags say; the draw environments use
  // the cut's fog while the enable is set.
  CutPostEffectListener::SetEnvironment(clip, record, flag);
  if (flag != 0 && record.lightCount > 0) {
    SetDrawEnvFog(false);
    Overrides::SetFog(PostEffectCameraOf(clip), record);
    return;
  }
  // Giving the fog back to the map lets the draw environments use their own.
  SetDrawEnvFog(true);
  Overrides::ReleaseGroups(PostEffectCameraOf(clip), kEnvironmentBit);
}

}  // namespace Application::Scene::Cut::Listeners
