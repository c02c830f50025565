#pragma once

// The programs of the two separable shadow blurs (GaussFilter and
// VarianceBlurFilter), assembled into the program at start-up: byte code as
// the render interface takes it, built once.

#include <cstdint>
#include <vector>

namespace YORB::Ulka::Engine::Dw::Renderer {

// Sampler register of a sampler constant a program lacks.
inline constexpr std::uint32_t kAbsentSampler = 0xFFFF;

const std::vector<std::uint32_t>& GetGaussVertexProgramCode();
const std::vector<std::uint32_t>& GetGaussPixelProgramCode();
const std::vector<std::uint32_t>& GetVarianceBlurVertexProgramCode();
const std::vector<std::uint32_t>& GetVarianceBlurPixelProgramCode();

}  // namespace YORB::Ulka::Engine::Dw::Renderer
