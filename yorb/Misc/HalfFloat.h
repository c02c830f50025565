#pragma once

#include <cstdint>

namespace Yorb::Misc {

// Bit-level conversions between 32-bit floats and 16-bit half floats (1 sign,
// 5 exponent bits with bias 15, 10 mantissa bits) as the data sheets store
// them. Half exponents 0 and 31 are ordinary numbers here: there are no
// subnormals, infinities or NaNs.
float HalfToFloat(std::uint16_t half);
// Cuts the mantissa (no rounding) and saturates the exponent at 31. Floats
// below the half range (including -0.0 and float subnormals) become a zero of
// their sign.
std::uint16_t FloatToHalf(std::uint32_t floatBits);
std::uint16_t FloatToHalf(float value);

}  // namespace Yorb::Misc
