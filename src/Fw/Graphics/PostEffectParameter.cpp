#include "src/Fw/Graphics/PostEffectParameter.h"

#include "src/Fw/Base/IFrame.h"
#include "src/Fw/Base/SceneObjectInterfaces.h"
#include "src/Fw/Graphics/GraphicsManager.h"
#include "src/Fw/Graphics/PostEffect.h"
#include "src/Fw/Graphics/ShadowManager.h"

namespace YORB::Ulka::Engine::Fw::Framework::Graphics {
namespace {

// The world's renderer draw manager, read once per Apply: through the
// framework's world, or the graphics manager's when no framework runs.
IRendererDrawManager* FindWorldDrawManager() {
  if (IFrame* frame = IFrame::GetRunning()) {
    if (SceneObject::IWorld* world = frame->GetWorld()) return AsRendererDrawManager(world->GetDrawManager());
  }
  GraphicsManager* graphics = GraphicsManager::Instance();
  return graphics ? graphics->GetWorldDrawManager() : nullptr;
}

}  // namespace

PostEffectParameter::PostEffectParameter() {
  colourCorrection.hsv = Math::Vector{0.0f, 0.0f, 0.0f, 1.0f};
  for (int i = 0; i < PostEffectValues::LookUpTable::kEntries; ++i) {
    for (std::uint8_t& channel : lookUpTable.table[i]) channel = static_cast<std::uint8_t>(i);
  }
  lookUpTable.vector = Math::Vector{0.4f, 0.7f, 0.0f, 0.0f};
  lookUpTable.value = 0.4f;
  screenBlur.scale = 1.0f;
  screenBlur.colour = Math::Vector{1.0f, 1.0f, 1.0f, 0.5f};
  const float volumetric[PostEffectValues::VolumetricLight::kValues] = {1.0f,   0.5f, 0.15f, 0.4f, 0.15f,
                                                                        700.0f, 0.2f, 0.15f, 1.5f, 1.0f};
  for (int i = 0; i < PostEffectValues::VolumetricLight::kValues; ++i)
    volumetricLight.values[i] = volumetric[i];
  volumetricLight.vectors[0] = Math::Vector{0.745f, 0.745f, 0.745f, 1.0f};
  volumetricLight.vectors[1] = Math::Vector{0.0f, 0.0f, 0.0f, 1.0f};
  volumetricLight.vectors[2] = Math::Vector{0.0f, 0.0f, 0.0f, 0.0f};
  volumetricLight.integers[0] = 4;
  volumetricLight.integers[1] = 0;
  plane.values[0] = 0.5f;
  plane.values[1] = 0.5f;
}

void PostEffectParameter::Apply(std::uint32_t bits) const {
  IRendererDrawManager* draw = FindWorldDrawManager();
  PostEffect* post = PostEffect::Instance();
  ShadowManager* shadows = ShadowManager::Instance();

  if ((bits & kLatitude) && draw) {
    if (latitude.directions.count == 0) draw->SetLatitudeRange(latitude.minimum, latitude.maximum);
    draw->GetLatitudeRecord() = latitude.directions;
  }
  if ((bits & kGlare) && post) {
    PostEffectValues::Glare values;
    values.enabled = glare.enabled;
    values.type = glare.type;
    values.threshold = glare.threshold;
    values.brightness = glare.brightness;
    values.saturation = glare.saturation;
    values.extra = glare.extra;
    post->SetGlare(values);
  }
  if ((bits & kDepthOfField) && post) {
    PostEffectValues::DepthOfField values;
    values.enabled = depthOfField.enabled;
    values.focusDistance = depthOfField.focusDistance;
    values.focusRangeNear = depthOfField.focusRangeNear;
    values.focusRangeFar = depthOfField.focusRangeFar;
    values.nearRange = depthOfField.nearRange;
    values.farRange = depthOfField.farRange;
    values.nearLimit = depthOfField.nearLimit;
    values.farLimit = depthOfField.farLimit;
    post->SetDepthOfField(values);
  }
  if ((bits & kColourCorrection) && post) post->SetColourCorrection(colourCorrection);
  if ((bits & kLookUpTable) && post) post->SetLookUpTable(lookUpTable);
  if ((bits & kScreenBlur) && post) post->SetScreenBlur(screenBlur);
  if ((bits & kShadow) && shadows) {
    shadows->SetEnabled(shadow.enabled != 0);
    shadows->SetDirectionFixed(shadow.directionFixed != 0);
    shadows->SetBias(shadow.bias);
    shadows->SetMode(static_cast<std::uint8_t>(shadow.mode & 0xFF));
    shadows->SetValue2(shadow.value2);
    for (int i = 0; i < 2; ++i) shadows->SetValue6or7(i, shadow.values6and7[i]);
    shadows->SetValue8(shadow.value8);
    shadows->SetValue10(shadow.values10to12[0]);
    shadows->SetValue11(shadow.values10to12[1]);
    shadows->SetValue12(shadow.values10to12[2]);
    shadows->SetValue13(shadow.value13);
    shadows->SetValue9(shadow.value9);
    shadows->SetDirection(shadow.direction);
    shadows->SetVector3(shadow.vector3);
    shadows->SetColour(shadow.colour);
    for (int i = 0; i < 3; ++i) shadows->SetValue3to5(i, shadow.values3to5[i]);
    shadows->SetSwitch2(shadow.switch2 != 0);
  }
  if ((bits & kVolumetricLight) && post) post->SetVolumetricLight(volumetricLight);
  if ((bits & kPlane) && post) post->SetPlane(plane);
  if ((bits & kLightEnvironment) && draw) draw->GetLightEnvParameter().Assign(lightEnvironment);
}

}  // namespace YORB::Ulka::Engine::Fw::Framework::Graphics
