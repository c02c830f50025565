#include "yorb/Misc/HalfFloat.h"

#include <bit>

namespace Yorb::Misc {

float HalfToFloat(std::uint16_t half) {
  if (half == 0) return 0.0f;
  const std::uint32_t sign = static_cast<std::uint32_t>(half & 0x8000u) << 16;
  const std::uint32_t exponent = ((half >> 10) & 0x1Fu) + 112;
  const std::uint32_t mantissa = static_cast<std::uint32_t>(half & 0x3FFu) << 13;
  return std::bit_cast<float>(sign | (exponent << 23) | mantissa);
}

std::uint16_t FloatToHalf(std::uint32_t bits) {
  if (bits == 0) return 0;
  const auto sign = static_cast<std::uint16_t>((bits >> 16) & 0x8000u);
  const int exponent = static_cast<int>((bits >> 23) & 0xFF) - 112;
  if (exponent < 0) return sign;  // below the half range: a signed zero
  const auto mantissa = static_cast<std::uint16_t>((bits >> 13) & 0x3FFu);
  const int field = exponent > 31 ? 31 : exponent;
  return static_cast<std::uint16_t>(sign | (field << 10) | mantissa);
}

std::uint16_t FloatToHalf(float value) {
  return FloatToHalf(std::bit_cast<std::uint32_t>(value));
}

}  // namespace Yorb::Misc
