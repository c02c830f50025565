#include "Component/source/Font/SaturatingMetric.h"

#include <cmath>
#include <limits>

namespace Component::Font {

namespace {

constexpr std::int32_t kLowest = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kHighest = std::numeric_limits<std::int32_t>::max();

}  // namespace

std::int32_t SaturateToInt32(std::int64_t value) {
  if (value < kLowest) return kLowest;
  if (value > kHighest) return kHighest;
  return static_cast<std::int32_t>(value);
}

std::int32_t TruncateToInt32(double value) {
  if (std::isnan(value)) return 0;
  // Both ends are exact in a double; truncation keeps everything between
  // them inside the range.
  if (value <= static_cast<double>(kLowest)) return kLowest;
  if (value >= static_cast<double>(kHighest)) return kHighest;
  return static_cast<std::int32_t>(value);
}

std::int32_t SaturatingAdd(std::int32_t a, std::int32_t b) {
  return SaturateToInt32(std::int64_t{a} + b);
}

std::int32_t SaturatingSubtract(std::int32_t a, std::int32_t b) {
  return SaturateToInt32(std::int64_t{a} - b);
}

}  // namespace Component::Font
