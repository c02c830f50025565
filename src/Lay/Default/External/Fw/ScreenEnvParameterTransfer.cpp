#include "src/Lay/Default/External/Fw/ScreenEnvParameterTransfer.h"

#include <algorithm>
#include <cstring>

namespace YORB::Ulka::Engine::Lay::Default::External::Fw::Utils {

namespace {

using Block = Parvel::Layout::ScreenEnvBlock;
using Math::Vector;
namespace Record = Parvel::Layout::ScreenEnvRecord;
namespace Graphics = ::YORB::Ulka::Engine::Fw::Framework::Graphics;

// The versions from which blocks and fields exist.
constexpr std::uint8_t kShadowFromVersion = 4;
constexpr std::uint8_t kFogFromVersion = 1;
constexpr std::uint8_t kFogScalarsFromVersion = 2;
constexpr std::uint8_t kTableAndPlaneFromVersion = 5;
constexpr std::uint8_t kExtraValuesFromVersion = 6;
constexpr std::uint8_t kShadowGFromVersion = 7;

// Block offsets of the fields read without a named getter.
constexpr std::uint32_t kShadowScalarA = 0x2C;
constexpr std::uint32_t kShadowScalarB = 0x30;
constexpr std::uint32_t kShadowScalarC1 = 0x38;
constexpr std::uint32_t kShadowScalarD = 0x48;
constexpr std::uint32_t kShadowScalarE = 0x4C;
constexpr std::uint32_t kShadowScalarF1 = 0x50;
constexpr std::uint32_t kShadowFlags = 0x5C;
constexpr std::uint32_t kShadowFlagPBit = 2;
constexpr std::uint32_t kShadowFlagQBit = 3;
constexpr std::uint32_t kColorFloats = 0x1C;  // brightness, contrast, noise amount and offset
constexpr std::uint32_t kVignettingRange = 0x30;
constexpr std::uint32_t kVignettingExponent = 0x34;
constexpr std::uint32_t kVignettingDarkness = 0x38;
constexpr std::uint32_t kColorFlags = 0x3C;
constexpr std::uint32_t kGreyScaleNoiseBit = 1;
constexpr std::uint32_t kBlurColour = 0x10;
constexpr std::uint32_t kBlurPositionX = 0x1C;
constexpr std::uint32_t kBlurPositionY = 0x20;
constexpr std::uint32_t kBlurScale = 0x24;
constexpr std::uint32_t kBlurAlpha = 0x28;
constexpr std::uint32_t kBlurFlags = 0x2C;
constexpr std::uint32_t kVolumeColourA = 0x10;
constexpr std::uint32_t kVolumeScalar1 = 0x1C;
constexpr std::uint32_t kVolumeColourB = 0x20;
constexpr std::uint32_t kVolumeScalar2 = 0x2C;  // to scalar 9 at 0x48
constexpr std::uint32_t kVolumeColourC = 0x4C;
constexpr std::uint32_t kVolumeIntegerA = 0x58;
constexpr std::uint32_t kVolumeIntegerB = 0x5C;
constexpr std::uint32_t kVolumeScalar10 = 0x60;
constexpr std::uint32_t kVolumeFlags = 0x64;
constexpr std::uint32_t kDoFFirst = 0x10;  // focus distance to far limit, seven floats
constexpr std::uint32_t kLutScalar1 = 0x18;
constexpr std::uint32_t kLutByte = 0x24;

void ReadGlare(PostEffectParameter& record, const ScreenEnvBaseObject& env, std::uint8_t version) {
  auto& glare = record.glare;
  glare.enabled = env.IsGlareEnabled() ? 1 : 0;
  if (!glare.enabled) return;
  glare.type = env.GetGlareType();
  glare.threshold = env.GetGlareThreshold();
  glare.brightness = env.GetGlareBrightness();
  glare.saturation = env.GetGlareColorSaturation();
  // Glare carries its own latitude, which wins over the latitude block's.
  record.latitude.minimum = env.GetGlareLatitudeMin();
  record.latitude.maximum = env.GetGlareLatitudeMax();
  auto& directions = record.latitude.directions;
  directions.count = 0;
  if (env.IsGlareMultiDirectionLatitude()) {
    const std::int32_t count =
        std::min<std::int32_t>(env.GetGlareDirectionCount(), Graphics::LatitudeRecord::kEntryCount);
    directions.count = static_cast<std::uint32_t>(count);
    directions.blend = env.GetGlareDirectionScalar();
    for (std::int32_t i = 0; i < count; ++i) {
      Vector direction{};
      env.GetGlareDirection(i, direction);
      auto& entry = directions.entries[i];
      entry.direction[0] = direction.x;
      entry.direction[1] = direction.y;
      entry.direction[2] = direction.z;
      entry.cone = direction.w;
      entry.latitudeStart = env.GetGlareDirectionFloat(i, 0x10);
      entry.latitudeEnd = env.GetGlareDirectionFloat(i, 0x14);
    }
  }
  if (version >= kExtraValuesFromVersion) {
    glare.spare = env.GetGlareExtraScalar1();
    glare.extra = env.GetGlareExtraScalar2();
  }
}

void ReadShadow(PostEffectParameter& record, const ScreenEnvBaseObject& env, std::uint8_t version) {
  auto& shadow = record.shadow;
  shadow.enabled = env.IsShadowEnabled() ? 1 : 0;
  if (!shadow.enabled) return;
  shadow.spare = env.GetFlag(Block::kShadow, kShadowFlags, kShadowFlagPBit) ? 1 : 0;
  shadow.directionFixed = env.IsShadowDirectionFixed() ? 1 : 0;
  shadow.bias = env.GetShadowBias();
  shadow.values6and7[0] = env.GetFloat(Block::kShadow, kShadowScalarA);
  shadow.values6and7[1] = env.GetFloat(Block::kShadow, kShadowScalarB);
  shadow.value8 = env.GetFloat(Block::kShadow, kShadowScalarD);
  for (std::uint32_t i = 0; i < 3; ++i)
    shadow.values10to12[i] = env.GetFloat(Block::kShadow, kShadowScalarC1 + 4 * i);
  shadow.value13 = env.GetFloat(Block::kShadow, kShadowScalarC1 + 12);
  if (version >= kShadowGFromVersion) shadow.value9 = env.GetShadowScalarG();
  shadow.direction = env.GetShadowDirection();
  shadow.colour = env.GetShadowColor();
  shadow.values3to5[0] = env.GetFloat(Block::kShadow, kShadowScalarE);
  shadow.values3to5[1] = env.GetFloat(Block::kShadow, kShadowScalarF1);
  shadow.values3to5[2] = env.GetFloat(Block::kShadow, kShadowScalarF1 + 4);
  shadow.spareValue = env.GetFloat(Block::kShadow, kShadowScalarF1 + 8);
  shadow.switch2 = env.GetFlag(Block::kShadow, kShadowFlags, kShadowFlagQBit) ? 1 : 0;
}

void ReadColourCorrection(PostEffectParameter& record, const ScreenEnvBaseObject& env) {
  auto& colour = record.colourCorrection;
  colour.enabled = env.IsColorCorrectionEnabled() ? 1 : 0;
  if (!colour.enabled) return;
  env.GetColorCorrectionHSV(colour.hsv);
  colour.brightness = env.GetFloat(Block::kColorCorrection, kColorFloats);
  colour.contrast = env.GetFloat(Block::kColorCorrection, kColorFloats + 4);
  colour.noiseAmount = env.GetFloat(Block::kColorCorrection, kColorFloats + 8);
  colour.noiseOffset = env.GetFloat(Block::kColorCorrection, kColorFloats + 12);
  colour.greyScaleNoise = env.GetFlag(Block::kColorCorrection, kColorFlags, kGreyScaleNoiseBit) ? 1 : 0;
  colour.vignettingBlendType = env.GetVignettingBlendType();
  colour.vignetting = {env.GetFloat(Block::kColorCorrection, kVignettingRange),
                       env.GetFloat(Block::kColorCorrection, kVignettingExponent), 0.0f, 1.0f};
  colour.vignettingDarkness = env.GetFloat(Block::kColorCorrection, kVignettingDarkness);
}

void ReadBlur(PostEffectParameter& record, const ScreenEnvBaseObject& env) {
  auto& blur = record.screenBlur;
  blur.enabled = env.IsBlurEnabled() ? 1 : 0;
  if (!blur.enabled) return;
  blur.position = env.GetBlurPosition();
  blur.scale = env.GetBlurScale();
  // The renderer's blur colour carries the alpha as its fourth component.
  blur.colour = env.GetBlurColor();
  blur.colour.w = env.GetBlurAlpha();
}

void ReadVolumetricLight(PostEffectParameter& record, const ScreenEnvBaseObject& env) {
  auto& light = record.volumetricLight;
  light.enabled = env.IsVolumetricLightEnabled() ? 1 : 0;
  if (!light.enabled) return;
  light.values[0] = env.GetFloat(Block::kVolumetricLight, kVolumeScalar1);
  for (std::uint32_t i = 0; i < 8; ++i)
    light.values[1 + i] = env.GetFloat(Block::kVolumetricLight, kVolumeScalar2 + 4 * i);
  light.vectors[0] = env.GetVector3(Block::kVolumetricLight, kVolumeColourA);
  light.vectors[1] = env.GetVector3(Block::kVolumetricLight, kVolumeColourB);
  light.vectors[2] = env.GetVector3(Block::kVolumetricLight, kVolumeColourC);
  light.integers[0] = env.GetInt(Block::kVolumetricLight, kVolumeIntegerA);
  light.integers[1] = env.GetInt(Block::kVolumetricLight, kVolumeIntegerB);
  light.values[9] = env.GetFloat(Block::kVolumetricLight, kVolumeScalar10);
}

void ReadFog(PostEffectParameter& record, const ScreenEnvBaseObject& env, std::uint8_t version) {
  auto& fog = record.lightEnvironment;
  fog.lightCount = 0;
  if (!env.IsFogEnabled()) return;
  if (version >= kFogScalarsFromVersion) {
    for (std::uint32_t i = 0; i < 4; ++i) fog.values[i] = env.GetFogTableScalar(i + 1);
  }
  const std::int32_t count =
      std::min<std::int32_t>(env.GetFogEntryCount(), Graphics::LightEnvParameter::kEntryCount);
  fog.lightCount = count;
  for (std::int32_t i = 0; i < count; ++i) {
    auto& entry = fog.entries[i];
    entry.colour = env.GetFogVectorA(i);
    for (std::uint32_t k = 0; k < 3; ++k) entry.values[k] = env.GetFogEntryScalar(i, k + 1);
    const Vector b = env.GetFogVectorB(i);
    entry.pairA[0] = b.x;
    entry.pairA[1] = b.y;
    entry.pairB[0] = b.z;
    entry.pairB[1] = b.w;
  }
}

void ReadTable(PostEffectParameter& record, const ScreenEnvBaseObject& env, std::uint8_t version) {
  auto& table = record.lookUpTable;
  table.enabled = 0;
  if (!env.IsLutEnabled()) return;
  const std::uint8_t* bytes = env.GetLutTable();
  if (bytes == nullptr) return;  // enabled without a table: nothing to show
  table.enabled = 1;
  std::memcpy(table.table, bytes, Record::kLutSize);
  if (version >= kExtraValuesFromVersion) {
    table.vector = {env.GetFloat(Block::kLutColorCorrection, kLutScalar1),
                    env.GetFloat(Block::kLutColorCorrection, kLutScalar1 + 4),
                    env.GetFloat(Block::kLutColorCorrection, kLutScalar1 + 8), 1.0f};
    table.integer = env.GetByte(Block::kLutColorCorrection, kLutByte);
  }
}

void ReadPlane(PostEffectParameter& record, const ScreenEnvBaseObject& env) {
  auto& plane = record.plane;
  plane.enabled = 0;
  if (!env.IsPlaneFilterEnabled()) return;
  plane.enabled = 1;
  plane.values[0] = env.GetPlaneIntensity();
  plane.values[1] = env.GetDefocusRatio();
  plane.integer = env.GetPlaneFilterVariant();
}

}  // namespace

void ReadScreenEnvParameters(PostEffectParameter& record, const ScreenEnvBaseObject& env) {
  record = PostEffectParameter{};
  const std::uint8_t version = env.GetDataVersion();
  if (env.HasBlock(Block::kLatitude)) {
    record.latitude.minimum = env.GetLatitudeMin();
    record.latitude.maximum = env.GetLatitudeMax();
  }
  if (env.HasBlock(Block::kGlare)) ReadGlare(record, env, version);
  if (env.HasBlock(Block::kDepthOfField)) {
    auto& dof = record.depthOfField;
    dof.enabled = env.IsDoFEnabled() ? 1 : 0;
    if (dof.enabled) {
      float* values[7] = {&dof.focusDistance, &dof.focusRangeNear, &dof.focusRangeFar, &dof.nearRange,
                          &dof.farRange,      &dof.nearLimit,      &dof.farLimit};
      for (std::uint32_t i = 0; i < 7; ++i) *values[i] = env.GetDoFValue(kDoFFirst + 4 * i);
    }
  }
  if (version >= kShadowFromVersion && env.HasBlock(Block::kShadow)) ReadShadow(record, env, version);
  if (env.HasBlock(Block::kColorCorrection)) ReadColourCorrection(record, env);
  if (env.HasBlock(Block::kBlur)) ReadBlur(record, env);
  if (env.IsVolumetricLightValid() && env.HasBlock(Block::kVolumetricLight)) ReadVolumetricLight(record, env);
  if (version >= kFogFromVersion && env.HasBlock(Block::kFog)) ReadFog(record, env, version);
  if (version >= kTableAndPlaneFromVersion && env.HasBlock(Block::kLutColorCorrection))
    ReadTable(record, env, version);
  if (version >= kTableAndPlaneFromVersion && env.HasBlock(Block::kPlaneFilter)) ReadPlane(record, env);
}

void WriteScreenEnvParameters(ScreenEnvBaseObject& env, const PostEffectParameter& record) {
  if (env.HasBlock(Block::kLatitude)) {
    env.SetLatitudeMin(record.latitude.minimum);
    env.SetLatitudeMax(record.latitude.maximum);
  }
  if (env.HasBlock(Block::kGlare)) {
    const auto& glare = record.glare;
    env.SetGlareEnabled(glare.enabled != 0);
    env.SetGlareType(static_cast<std::uint8_t>(glare.type));
    env.SetGlareThreshold(glare.threshold);
    env.SetGlareBrightness(glare.brightness);
    env.SetGlareColorSaturation(glare.saturation);
    env.SetGlareLatitudeMin(record.latitude.minimum);
    env.SetGlareLatitudeMax(record.latitude.maximum);
  }
  if (env.HasBlock(Block::kDepthOfField)) {
    const auto& dof = record.depthOfField;
    env.SetDoFEnabled(dof.enabled != 0);
    const float values[7] = {dof.focusDistance, dof.focusRangeNear, dof.focusRangeFar, dof.nearRange,
                             dof.farRange,      dof.nearLimit,      dof.farLimit};
    for (std::uint32_t i = 0; i < 7; ++i) env.SetFloat(Block::kDepthOfField, kDoFFirst + 4 * i, values[i]);
  }
  if (env.HasBlock(Block::kShadow)) {
    const auto& shadow = record.shadow;
    env.SetShadowEnabled(shadow.enabled != 0);
    env.SetFlag(Block::kShadow, kShadowFlags, kShadowFlagPBit, shadow.spare != 0);
    env.SetFlag(Block::kShadow, kShadowFlags, 1, shadow.directionFixed != 0);
    env.SetShadowBias(shadow.bias);
    env.SetFloat(Block::kShadow, kShadowScalarA, shadow.values6and7[0]);
    env.SetFloat(Block::kShadow, kShadowScalarB, shadow.values6and7[1]);
    env.SetFloat(Block::kShadow, kShadowScalarD, shadow.value8);
    for (std::uint32_t i = 0; i < 3; ++i)
      env.SetFloat(Block::kShadow, kShadowScalarC1 + 4 * i, shadow.values10to12[i]);
    env.SetFloat(Block::kShadow, kShadowScalarC1 + 12, shadow.value13);
    env.SetShadowDirection(shadow.direction);
    env.SetShadowColor(shadow.colour);
    env.SetFloat(Block::kShadow, kShadowScalarE, shadow.values3to5[0]);
    env.SetFloat(Block::kShadow, kShadowScalarF1, shadow.values3to5[1]);
    env.SetFloat(Block::kShadow, kShadowScalarF1 + 4, shadow.values3to5[2]);
    env.SetFloat(Block::kShadow, kShadowScalarF1 + 8, shadow.spareValue);
    env.SetFlag(Block::kShadow, kShadowFlags, kShadowFlagQBit, shadow.switch2 != 0);
  }
  if (env.HasBlock(Block::kColorCorrection)) {
    const auto& colour = record.colourCorrection;
    env.SetColorCorrectionEnabled(colour.enabled != 0);
    env.SetVector3(Block::kColorCorrection, 0x10, colour.hsv);
    env.SetFloat(Block::kColorCorrection, kColorFloats, colour.brightness);
    env.SetFloat(Block::kColorCorrection, kColorFloats + 4, colour.contrast);
    env.SetFloat(Block::kColorCorrection, kColorFloats + 8, colour.noiseAmount);
    env.SetFloat(Block::kColorCorrection, kColorFloats + 12, colour.noiseOffset);
    env.SetFlag(Block::kColorCorrection, kColorFlags, kGreyScaleNoiseBit, colour.greyScaleNoise != 0);
    env.SetInt(Block::kColorCorrection, 0x2C, colour.vignettingBlendType);
    env.SetFloat(Block::kColorCorrection, kVignettingRange, colour.vignetting.x);
    env.SetFloat(Block::kColorCorrection, kVignettingExponent, colour.vignetting.y);
    env.SetFloat(Block::kColorCorrection, kVignettingDarkness, colour.vignettingDarkness);
  }
  if (env.HasBlock(Block::kBlur)) {
    const auto& blur = record.screenBlur;
    env.SetFlag(Block::kBlur, kBlurFlags, 0, blur.enabled != 0);
    env.SetFloat(Block::kBlur, kBlurPositionX, blur.position.x);
    env.SetFloat(Block::kBlur, kBlurPositionY, blur.position.y);
    env.SetFloat(Block::kBlur, kBlurScale, blur.scale);
    env.SetVector3(Block::kBlur, kBlurColour, blur.colour);
    env.SetFloat(Block::kBlur, kBlurAlpha, blur.colour.w);
  }
  if (env.HasBlock(Block::kVolumetricLight)) {
    const auto& light = record.volumetricLight;
    env.SetFlag(Block::kVolumetricLight, kVolumeFlags, 0, light.enabled != 0);
    env.SetFloat(Block::kVolumetricLight, kVolumeScalar1, light.values[0]);
    for (std::uint32_t i = 0; i < 8; ++i)
      env.SetFloat(Block::kVolumetricLight, kVolumeScalar2 + 4 * i, light.values[1 + i]);
    env.SetVector3(Block::kVolumetricLight, kVolumeColourA, light.vectors[0]);
    env.SetVector3(Block::kVolumetricLight, kVolumeColourB, light.vectors[1]);
    env.SetVector3(Block::kVolumetricLight, kVolumeColourC, light.vectors[2]);
    env.SetInt(Block::kVolumetricLight, kVolumeIntegerA, light.integers[0]);
    env.SetInt(Block::kVolumetricLight, kVolumeIntegerB, light.integers[1]);
    env.SetFloat(Block::kVolumetricLight, kVolumeScalar10, light.values[9]);
  }
}

}  // namespace YORB::Ulka::Engine::Lay::Default::External::Fw::Utils
