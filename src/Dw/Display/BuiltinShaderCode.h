#pragma once

// Byte code of the render interface's own shader programs: the utility pairs
// of the device context (depth copy, gamma copy) and the eight vertex and
// eight pixel programs of the default shader set. The code is assembled once
// and kept for the life of the process.

#include <cstdint>
#include <vector>

namespace YORB::Ulka::Engine::Dw::RenderInterface {

enum class UtilityProgram { DepthCopyVertex, DepthCopyPixel, GammaVertex, GammaPixel };

const std::vector<std::uint32_t>& GetUtilityProgramCode(UtilityProgram program);
// index 0..7; empty code outside the range.
const std::vector<std::uint32_t>& GetDefaultVertexProgramCode(int index);
const std::vector<std::uint32_t>& GetDefaultPixelProgramCode(int index);

}  // namespace YORB::Ulka::Engine::Dw::RenderInterface
