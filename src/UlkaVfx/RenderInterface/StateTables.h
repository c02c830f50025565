#pragma once

#include <cstdint>

// The effects engine's enumerations as Direct3D 9 values. A value outside a
// table answers 0 (no Direct3D state has 0 as a meaningful value here), so
// a caller's stray value never reads outside the table.

namespace YORB::Ulka::Engine::UlkaVfx::RenderInterface {

// Comparison 0-7 (never ... always) -> 1-8.
std::uint32_t ComparisonToD3D(std::uint32_t value);
// Blend operation 0 add, 1 minimum, 2 maximum, 3 subtract, 4 reverse subtract.
std::uint32_t BlendOpToD3D(std::uint32_t value);
// Address 0 wrap, 1 mirror, 2 clamp, 3 border.
std::uint32_t AddressToD3D(std::uint32_t value);
// Cull 0 none, 1 clockwise, 2 counter-clockwise.
std::uint32_t CullToD3D(std::uint32_t value);
// Fill 0 point, 1 wireframe, 2 solid.
std::uint32_t FillToD3D(std::uint32_t value);
// Red in the low byte -> Direct3D's ARGB order: bytes 0 and 2 exchanged.
std::uint32_t SwapRedBlue(std::uint32_t colour);
// A level-of-detail bias as the signed eighths kept (truncated toward zero,
// saturated to a byte) and as Direct3D's float again.
std::int8_t LodBiasToEighths(float bias);
float EighthsToLodBias(std::int8_t eighths);
// The depth bias Direct3D gets: the float bias over the 24-bit depth range.
float DepthBiasToD3D(float bias);

}  // namespace YORB::Ulka::Engine::UlkaVfx::RenderInterface
