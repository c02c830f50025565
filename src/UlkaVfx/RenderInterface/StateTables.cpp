#include "src/UlkaVfx/RenderInterface/StateTables.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace YORB::Ulka::Engine::UlkaVfx::RenderInterface {
namespace {

constexpr std::array<std::uint32_t, 8> kComparisonTable = {1, 2, 3, 4, 5, 6, 7, 8};
constexpr std::array<std::uint32_t, 5> kBlendOpTable = {1, 4, 5, 2, 3};
constexpr std::array<std::uint32_t, 4> kAddressTable = {1, 2, 3, 4};
constexpr std::array<std::uint32_t, 3> kCullTable = {1, 2, 3};
constexpr std::array<std::uint32_t, 3> kFillTable = {1, 2, 3};
constexpr float kEighthsPerLevel = 8.0f;
constexpr float kDepthRange = 16777215.0f;

template <std::size_t N>
std::uint32_t Look(const std::array<std::uint32_t, N>& table, std::uint32_t value) {
  return value < N ? table[value] : 0;
}

}  // namespace

std::uint32_t ComparisonToD3D(std::uint32_t value) {
  return Look(kComparisonTable, value);
}
std::uint32_t BlendOpToD3D(std::uint32_t value) {
  return Look(kBlendOpTable, value);
}
std::uint32_t AddressToD3D(std::uint32_t value) {
  return Look(kAddressTable, value);
}
std::uint32_t CullToD3D(std::uint32_t value) {
  return Look(kCullTable, value);
}
std::uint32_t FillToD3D(std::uint32_t value) {
  return Look(kFillTable, value);
}

std::uint32_t SwapRedBlue(std::uint32_t colour) {
  return (colour & 0xFF00FF00u) | ((colour & 0xFFu) << 16) | ((colour >> 16) & 0xFFu);
}

std::int8_t LodBiasToEighths(float bias) {
  const float eighths = std::trunc(bias * kEighthsPerLevel);
  // Saturated: a bias beyond the byte would otherwise wrap to the other sign.
  return static_cast<std::int8_t>(std::clamp(eighths, -128.0f, 127.0f));
}

float EighthsToLodBias(std::int8_t eighths) {
  return static_cast<float>(eighths) * (1.0f / kEighthsPerLevel);
}

float DepthBiasToD3D(float bias) {
  return bias / kDepthRange;
}

}  // namespace YORB::Ulka::Engine::UlkaVfx::RenderInterface
