#pragma once

#include <cstdint>

namespace Component::Font {

// A font file's metrics scaled to a large pixel size, and pen positions that
// long texts (tabs double the measured width) push along, can leave the 32-bit
// range the font interfaces answer in. They stop at its ends instead of
// wrapping around.

// The value, or the nearer end of the 32-bit range.
std::int32_t SaturateToInt32(std::int64_t value);
// Truncated toward zero like a plain conversion; beyond the range the nearer
// end, NaN 0.
std::int32_t TruncateToInt32(double value);
std::int32_t SaturatingAdd(std::int32_t a, std::int32_t b);
std::int32_t SaturatingSubtract(std::int32_t a, std::int32_t b);

}  // namespace Component::Font
