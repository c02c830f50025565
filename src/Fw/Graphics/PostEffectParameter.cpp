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

namespace {

// Sends every group whose bit `source.Has` holds, from the set
// `source.From` names for it, in the order 0x1, 0x2, ... 0x200. One body for
// the one-set and the two-set apply; each instance compiles to its own plain
// sequence of tests.
template <typename Source>
void SendGroups(const Source& source) {
  IRendererDrawManager* draw = FindWorldDrawManager();
  PostEffect* post = PostEffect::Instance();
  ShadowManager* shadows = ShadowManager::Instance();
  using P = PostEffectParameter;

  if (source.Has(P::kLatitude) && draw) {
    const P& p = source.From(P::kLatitude);
    if (p.latitude.directions.count == 0) draw->SetLatitudeRange(p.latitude.minimum, p.latitude.maximum);
    draw->GetLatitudeRecord() = p.latitude.directions;
  }
  if (source.Has(P::kGlare) && post) {
    const P& p = source.From(P::kGlare);
    const P::Glare& glare = p.glare;
    PostEffectValues::Glare values;
    values.enabled = glare.enabled;
    values.type = glare.type;
    values.threshold = glare.threshold;
    values.brightness = glare.brightness;
    values.saturation = glare.saturation;
    values.extra = glare.extra;
    post->SetGlare(values);
  }
  if (source.Has(P::kDepthOfField) && post) {
    const P& p = source.From(P::kDepthOfField);
    const P::DepthOfField& depthOfField = p.depthOfField;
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
  if (source.Has(P::kColourCorrection) && post) {
    const P& p = source.From(P::kColourCorrection);
    post->SetColourCorrection(p.colourCorrection);
  }
  if (source.Has(P::kLookUpTable) && post) {
    const P& p = source.From(P::kLookUpTable);
    post->SetLookUpTable(p.lookUpTable);
  }
  if (source.Has(P::kScreenBlur) && post) {
    const P& p = source.From(P::kScreenBlur);
    post->SetScreenBlur(p.screenBlur);
  }
  if (source.Has(P::kShadow) && shadows) {
    const P& p = source.From(P::kShadow);
    const P::Shadow& shadow = p.shadow;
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
  if (source.Has(P::kVolumetricLight) && post) {
    const P& p = source.From(P::kVolumetricLight);
    post->SetVolumetricLight(p.volumetricLight);
  }
  if (source.Has(P::kPlane) && post) {
    const P& p = source.From(P::kPlane);
    post->SetPlane(p.plane);
  }
  if (source.Has(P::kLightEnvironment) && draw) {
    const P& p = source.From(P::kLightEnvironment);
    draw->GetLightEnvParameter().Assign(p.lightEnvironment);
  }
}

}  // namespace

void PostEffectParameter::Apply(std::uint32_t bits) const {
  struct OneSet {
    const PostEffectParameter& set;
    std::uint32_t bits;
    bool Has(std::uint32_t group) const { return (bits & group) != 0; }
    const PostEffectParameter& From(std::uint32_t) const { return set; }
  };
  SendGroups(OneSet{*this, bits});
}

void PostEffectParameter::Apply(const PostEffectParameter& base, std::uint32_t baseBits,
                                const PostEffectParameter& overrides, std::uint32_t overrideBits) {
  // A group of the override bits comes from the override set, any other
  // group of the base bits from the base set: each is sent once.
  struct TwoSets {
    const PostEffectParameter& base;
    const PostEffectParameter& overrides;
    std::uint32_t any;
    std::uint32_t overrideBits;
    bool Has(std::uint32_t group) const { return (any & group) != 0; }
    const PostEffectParameter& From(std::uint32_t group) const {
      return (overrideBits & group) ? overrides : base;
    }
  };
  SendGroups(TwoSets{base, overrides, baseBits | overrideBits, overrideBits});
}

}  // namespace YORB::Ulka::Engine::Fw::Framework::Graphics
