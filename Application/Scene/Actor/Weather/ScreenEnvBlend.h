#pragma once

// The blend of two weathers' screen-environment parameter sets into the
// output set, block by block: a block is written only when the output and
// both weathers have it; switches take the new weather's value from x = 0.5
// on; floats are lerped; integers and byte values are lerped as floats and
// truncated toward zero. Written over any type with the screen-environment
// base object's block accessors, so that the arithmetic is tested on plain
// parameter sets.

#include <cstdint>

#include "src/Lay/Library/Kinds/ScreenEnvKind.h"

namespace Application::Scene::Actor::Map::Weather {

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
}

}  // namespace Application::Scene::Actor::Map::Weather
