#pragma once

// The blend of two weathers' screen-environment parameter sets into the
// output set, block by block: a block is written only when the output and
// both weathers have it; switches take the new weather's value from x = 0.5
// on; floats are lerped; integers and byte values are lerped as floats and
// truncated toward zero. Written over any type with the screen-environment
// base object's block accessors (and its fog-layer entry floats), so that
// the arithmetic is tested on plain parameter sets. The LUT colour
// correction is not blended.

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "src/Lay/Library/Kinds/ScreenEnvKind.h"

namespace Application::Scene::Actor::Map::Environment {

using ScreenEnvBlock = YORB::Ulka::Engine::Lay::Parvel::Layout::ScreenEnvBlock;

namespace ScreenEnvOffset {
inline constexpr std::uint32_t kLatitudeMinimum = 0x10;
inline constexpr std::uint32_t kLatitudeMaximum = 0x14;
inline constexpr std::uint32_t kGlareFirstFloat = 0x10;  // threshold to latitude maximum
inline constexpr std::uint32_t kGlareFloatCount = 5;
inline constexpr std::uint32_t kGlareType = 0x24;
inline constexpr std::uint32_t kGlareFlags = 0x25;  // bit 0 enabled, bit 1 multi-direction latitude
inline constexpr std::uint32_t kGlareDirectionCount = 0x2C;
inline constexpr std::uint32_t kGlareDirectionScalar = 0x30;
inline constexpr std::uint32_t kDoFFirstFloat = 0x10;  // focus distance to far limit
inline constexpr std::uint32_t kDoFFloatCount = 7;
inline constexpr std::uint32_t kDoFFlags = 0x2C;
// Shadow: direction, bias, colour, scalars A and B, alpha (0x10-0x34); C1 to
// C4, D and E (0x38-0x4C); F2 and F3; the flags; G. F1 (0x50) is not blended.
inline constexpr std::uint32_t kShadowFirstFloat = 0x10;
inline constexpr std::uint32_t kShadowFirstFloatCount = 10;
inline constexpr std::uint32_t kShadowSecondFloat = 0x38;
inline constexpr std::uint32_t kShadowSecondFloatCount = 6;
inline constexpr std::uint32_t kShadowF2 = 0x54;
inline constexpr std::uint32_t kShadowF3 = 0x58;
inline constexpr std::uint32_t kShadowFlags = 0x5C;  // bit 0 enabled, 1 direction fixed, 2 flag P, 3 flag Q
inline constexpr std::uint32_t kShadowG = 0x60;
inline constexpr std::uint32_t kShadowEnabledBit = 0;
inline constexpr std::uint32_t kShadowDirectionFixedBit = 1;
inline constexpr std::uint32_t kShadowFlagPBit = 2;
inline constexpr std::uint32_t kShadowFlagQBit = 3;
// Colour correction: HSV, brightness, contrast, noise amount and offset;
// the vignetting blend type; vignetting range, exponent and darkness.
inline constexpr std::uint32_t kColorFirstFloat = 0x10;
inline constexpr std::uint32_t kColorFirstFloatCount = 7;
inline constexpr std::uint32_t kColorVignettingType = 0x2C;
inline constexpr std::uint32_t kColorSecondFloat = 0x30;
inline constexpr std::uint32_t kColorSecondFloatCount = 3;
inline constexpr std::uint32_t kColorFlags = 0x3C;  // bit 0 enabled, bit 1 grey-scale noise
// Blur: colour, position, scale, alpha.
inline constexpr std::uint32_t kBlurFirstFloat = 0x10;
inline constexpr std::uint32_t kBlurFloatCount = 7;
inline constexpr std::uint32_t kBlurFlags = 0x2C;
// Block 7: colour A, scalar 1, colour B, scalars 2 to 9, colour C; the two
// integers; scalar 10.
inline constexpr std::uint32_t kBlock7FirstFloat = 0x10;
inline constexpr std::uint32_t kBlock7FloatCount = 18;
inline constexpr std::uint32_t kBlock7IntegerA = 0x58;
inline constexpr std::uint32_t kBlock7IntegerB = 0x5C;
inline constexpr std::uint32_t kBlock7Scalar10 = 0x60;
inline constexpr std::uint32_t kBlock7Flags = 0x64;
// Block 8: the entry count, the flags, the four table scalars; in each
// 48-byte entry the vectors A and B with their fourth components and the
// three entry scalars (0x00-0x28).
inline constexpr std::uint32_t kFogCount = 0x14;
inline constexpr std::uint32_t kFogFlags = 0x18;
inline constexpr std::uint32_t kFogTableScalar = 0x1C;
inline constexpr std::uint32_t kFogTableScalarCount = 4;
inline constexpr std::uint32_t kFogEntryFloatCount = 11;
// Block 10: the two scalars, the byte value, the flags.
inline constexpr std::uint32_t kPlaneFirstFloat = 0x10;
inline constexpr std::uint32_t kPlaneFloatCount = 2;
inline constexpr std::uint32_t kPlaneByte = 0x18;
inline constexpr std::uint32_t kPlaneFlags = 0x19;
}  // namespace ScreenEnvOffset

inline constexpr float kSwitchPoint = 0.5f;

template <class Env>
void BlendScreenEnvironment(Env& target, const Env& newer, const Env& older, float x) {
  namespace O = ScreenEnvOffset;
  const auto has = [&](ScreenEnvBlock b) {
    return target.HasBlock(b) && newer.HasBlock(b) && older.HasBlock(b);
  };
  const auto lerp = [x](float o, float n) { return o + (n - o) * x; };
  const auto floats = [&](ScreenEnvBlock b, std::uint32_t first, std::uint32_t count) {
    // A set that hands out a run of floats whole (all of it in its block)
    // has the run blended in one loop; else field by field.
    if constexpr (requires { newer.FloatRun(b, first, count); }) {
      std::uint8_t* out = target.FloatRun(b, first, count);
      const std::uint8_t* n = newer.FloatRun(b, first, count);
      const std::uint8_t* o = older.FloatRun(b, first, count);
      if (out != nullptr && n != nullptr && o != nullptr) {
        for (std::uint32_t i = 0; i < count; ++i) {
          float fo = 0.0f;
          float fn = 0.0f;
          std::memcpy(&fo, o + 4 * i, sizeof fo);
          std::memcpy(&fn, n + 4 * i, sizeof fn);
          const float v = lerp(fo, fn);
          std::memcpy(out + 4 * i, &v, sizeof v);
        }
        return;
      }
    }
    for (std::uint32_t i = 0; i < count; ++i) {
      const std::uint32_t at = first + 4 * i;
      target.SetFloat(b, at, lerp(older.GetFloat(b, at), newer.GetFloat(b, at)));
    }
  };
  const auto flag = [&](ScreenEnvBlock b, std::uint32_t at, std::uint32_t bit) {
    target.SetFlag(b, at, bit, x >= kSwitchPoint ? newer.GetFlag(b, at, bit) : older.GetFlag(b, at, bit));
  };
  if (has(ScreenEnvBlock::kLatitude)) floats(ScreenEnvBlock::kLatitude, O::kLatitudeMinimum, 2);
  if (has(ScreenEnvBlock::kGlare)) {
    constexpr ScreenEnvBlock b = ScreenEnvBlock::kGlare;
    flag(b, O::kGlareFlags, 0);
    flag(b, O::kGlareFlags, 1);
    floats(b, O::kGlareFirstFloat, O::kGlareFloatCount);
    const float type = lerp(static_cast<float>(older.GetByte(b, O::kGlareType)),
                            static_cast<float>(newer.GetByte(b, O::kGlareType)));
    target.SetByte(b, O::kGlareType, static_cast<std::uint8_t>(static_cast<std::int32_t>(type)));
    const float count = lerp(static_cast<float>(older.GetInt(b, O::kGlareDirectionCount)),
                             static_cast<float>(newer.GetInt(b, O::kGlareDirectionCount)));
    target.SetInt(b, O::kGlareDirectionCount, static_cast<std::int32_t>(count));
    floats(b, O::kGlareDirectionScalar, 1);
  }
  if (has(ScreenEnvBlock::kDepthOfField)) {
    flag(ScreenEnvBlock::kDepthOfField, O::kDoFFlags, 0);
    floats(ScreenEnvBlock::kDepthOfField, O::kDoFFirstFloat, O::kDoFFloatCount);
  }
  const auto integer = [&](ScreenEnvBlock b, std::uint32_t at) {
    const float v = lerp(static_cast<float>(older.GetInt(b, at)), static_cast<float>(newer.GetInt(b, at)));
    target.SetInt(b, at, static_cast<std::int32_t>(v));
  };
  if (has(ScreenEnvBlock::kShadow)) {
    constexpr ScreenEnvBlock b = ScreenEnvBlock::kShadow;
    const bool bothEnabled = newer.GetFlag(b, O::kShadowFlags, O::kShadowEnabledBit) &&
                             older.GetFlag(b, O::kShadowFlags, O::kShadowEnabledBit);
    const bool bothQ = newer.GetFlag(b, O::kShadowFlags, O::kShadowFlagQBit) &&
                       older.GetFlag(b, O::kShadowFlags, O::kShadowFlagQBit);
    if (bothEnabled || bothQ) {
      for (std::uint32_t bit :
           {O::kShadowEnabledBit, O::kShadowFlagQBit, O::kShadowFlagPBit, O::kShadowDirectionFixedBit})
        flag(b, O::kShadowFlags, bit);
      floats(b, O::kShadowFirstFloat, O::kShadowFirstFloatCount);
      floats(b, O::kShadowSecondFloat, O::kShadowSecondFloatCount);
      floats(b, O::kShadowF2, 1);
      floats(b, O::kShadowF3, 1);
      floats(b, O::kShadowG, 1);
    }
  }
  if (has(ScreenEnvBlock::kColorCorrection)) {
    constexpr ScreenEnvBlock b = ScreenEnvBlock::kColorCorrection;
    flag(b, O::kColorFlags, 0);
    flag(b, O::kColorFlags, 1);
    floats(b, O::kColorFirstFloat, O::kColorFirstFloatCount);
    integer(b, O::kColorVignettingType);
    floats(b, O::kColorSecondFloat, O::kColorSecondFloatCount);
  }
  if (has(ScreenEnvBlock::kBlur)) {
    flag(ScreenEnvBlock::kBlur, O::kBlurFlags, 0);
    floats(ScreenEnvBlock::kBlur, O::kBlurFirstFloat, O::kBlurFloatCount);
  }
  if (has(ScreenEnvBlock::kVolumetricLight)) {
    constexpr ScreenEnvBlock b = ScreenEnvBlock::kVolumetricLight;
    flag(b, O::kBlock7Flags, 0);
    floats(b, O::kBlock7FirstFloat, O::kBlock7FloatCount);
    integer(b, O::kBlock7IntegerA);
    integer(b, O::kBlock7IntegerB);
    floats(b, O::kBlock7Scalar10, 1);
  }
  if (has(ScreenEnvBlock::kFog)) {
    constexpr ScreenEnvBlock b = ScreenEnvBlock::kFog;
    flag(b, O::kFogFlags, 0);
    integer(b, O::kFogCount);
    const std::int32_t count = std::min(
        {target.GetInt(b, O::kFogCount), newer.GetInt(b, O::kFogCount), older.GetInt(b, O::kFogCount)});
    for (std::int32_t i = 0; i < count; ++i) {
      // A set that hands out a whole entry has it blended in one loop.
      if constexpr (requires { newer.FogEntryBytes(i); }) {
        std::uint8_t* out = target.FogEntryBytes(i);
        const std::uint8_t* n = newer.FogEntryBytes(i);
        const std::uint8_t* o = older.FogEntryBytes(i);
        if (out != nullptr && n != nullptr && o != nullptr) {
          for (std::uint32_t k = 0; k < O::kFogEntryFloatCount; ++k) {
            float fo = 0.0f;
            float fn = 0.0f;
            std::memcpy(&fo, o + 4 * k, sizeof fo);
            std::memcpy(&fn, n + 4 * k, sizeof fn);
            const float v = lerp(fo, fn);
            std::memcpy(out + 4 * k, &v, sizeof v);
          }
          floats(b, O::kFogTableScalar, O::kFogTableScalarCount);
          continue;
        }
      }
      for (std::uint32_t k = 0; k < O::kFogEntryFloatCount; ++k) {
        const std::uint32_t at = 4 * k;
        target.SetFogEntryFloat(i, at, lerp(older.GetFogEntryFloat(i, at), newer.GetFogEntryFloat(i, at)));
      }
      floats(b, O::kFogTableScalar, O::kFogTableScalarCount);
    }
  }
  if (has(ScreenEnvBlock::kPlaneFilter)) {
    constexpr ScreenEnvBlock b = ScreenEnvBlock::kPlaneFilter;
    flag(b, O::kPlaneFlags, 0);
    const float v = lerp(static_cast<float>(older.GetByte(b, O::kPlaneByte)),
                         static_cast<float>(newer.GetByte(b, O::kPlaneByte)));
    target.SetByte(b, O::kPlaneByte, static_cast<std::uint8_t>(static_cast<std::int32_t>(v)));
    floats(b, O::kPlaneFirstFloat, O::kPlaneFloatCount);
  }
}

}  // namespace Application::Scene::Actor::Map::Environment
