#include "Application/Scene/Environment/CameraClipOverrides.h"

#include "Application/Scene/Interfaces/ICameraActor.h"
#include "src/Dw/Renderer/Context/DrawEnv.h"

namespace Application::Scene::Controllers {

namespace {

Interfaces::IScreenEnvOverrides* ClipOverridesOf(CameraClipOverrides::Camera* camera) {
  return camera != nullptr ? camera->GetScreenEnvOverrides() : nullptr;
}

// On: the draw environments use their own fog; off: the fog the override
// set delivers.
void SetOwnDrawEnvFog(bool own) {
  YORB::Ulka::Engine::Dw::Renderer::DrawEnv::SetFogSwitch(own);
}

template <typename Record>
void StoreClipGroup(CameraClipOverrides::Camera* camera, Record CameraClipOverrides::Groups::*member,
                    const Record& record, std::uint32_t bit) {
  if (Interfaces::IScreenEnvOverrides* overrides = ClipOverridesOf(camera)) {
    overrides->GetOverrideSet().*member = record;
    overrides->RaiseOverride(bit);
  }
}

}  // namespace

void CameraClipOverrides::SetLatitude(Camera* camera, const Groups::Latitude& record) {
  StoreClipGroup(camera, &Groups::latitude, record, Groups::kLatitude);
}

void CameraClipOverrides::SetGlare(Camera* camera, const Groups::Glare& record) {
  StoreClipGroup(camera, &Groups::glare, record, Groups::kGlare);
}

void CameraClipOverrides::SetDepthOfField(Camera* camera, const Groups::DepthOfField& record) {
  StoreClipGroup(camera, &Groups::depthOfField, record, Groups::kDepthOfField);
}

void CameraClipOverrides::SetColorCorrection(Camera* camera, const Values::ColourCorrection& record) {
  if (Interfaces::IScreenEnvOverrides* overrides = ClipOverridesOf(camera))
    overrides->SetColorCorrection(record);
}

void CameraClipOverrides::SetLutColorCorrection(Camera* camera, const Values::LookUpTable& record) {
  if (Interfaces::IScreenEnvOverrides* overrides = ClipOverridesOf(camera)) {
    YORB::Ulka::Engine::Fw::Framework::Graphics::PostEffectLutParameter& table =
        overrides->GetOverrideSet().lookUpTable;
    table.Assign(record);
    overrides->RaiseOverride(Groups::kLookUpTable);
  }
}

void CameraClipOverrides::SetBlur(Camera* camera, const Values::ScreenBlur& record) {
  StoreClipGroup(camera, &Groups::screenBlur, record, Groups::kScreenBlur);
}

void CameraClipOverrides::SetShadow(Camera* camera, const Groups::Shadow& record) {
  if (Interfaces::IScreenEnvOverrides* overrides = ClipOverridesOf(camera)) {
    YORB::Ulka::Engine::Fw::Framework::Graphics::PostEffectShadowParameter& shadow =
        overrides->GetOverrideSet().shadow;
    shadow.Assign(record);
    overrides->RaiseOverride(Groups::kShadow);
  }
}

void CameraClipOverrides::SetVolumetricLight(Camera* camera, const Values::VolumetricLight& record) {
  if (Interfaces::IScreenEnvOverrides* overrides = ClipOverridesOf(camera)) {
    YORB::Ulka::Engine::Fw::Framework::Graphics::VolumetricLightParam& light =
        overrides->GetOverrideSet().volumetricLight;
    light = record;
    overrides->RaiseOverride(Groups::kVolumetricLight);
  }
}

void CameraClipOverrides::SetPlane(Camera* camera, const Values::Plane& record) {
  StoreClipGroup(camera, &Groups::plane, record, Groups::kPlane);
}

void CameraClipOverrides::SetFog(Camera* camera, const LightEnvParameter& record) {
  if (camera == nullptr) return;
  if (Interfaces::IScreenEnvOverrides* overrides = ClipOverridesOf(camera)) {
    overrides->GetOverrideSet().lightEnvironment.Assign(record);
    overrides->RaiseOverride(Groups::kLightEnvironment);
  }
  SetOwnDrawEnvFog(false);
}

void CameraClipOverrides::ReleaseGroups(Camera* camera, std::uint32_t mask) {
  if (camera == nullptr) return;
  if ((mask & Groups::kLightEnvironment) != 0) SetOwnDrawEnvFog(true);
  if (Interfaces::IScreenEnvOverrides* overrides = ClipOverridesOf(camera)) overrides->ReleaseOverride(mask);
}

void CameraClipOverrides::RefreshScreenEnv(Camera* camera) {
  if (Interfaces::IScreenEnvOverrides* overrides = ClipOverridesOf(camera)) overrides->Restart();
}

}  // namespace Application::Scene::Controllers
