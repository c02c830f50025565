#pragma once

#include <cstdint>

namespace YORB::Ulka::Engine::Dw::RenderInterface::GRC {

// Packs a float colour into the bytes R, G, B, A (the value A<<24 | B<<16 |
// G<<8 | R): each component is clamped to 0..1 (a NaN becomes 1), scaled by
// 255 and truncated.
void PackColor(std::uint32_t& out, float r, float g, float b, float a);

}  // namespace YORB::Ulka::Engine::Dw::RenderInterface::GRC
