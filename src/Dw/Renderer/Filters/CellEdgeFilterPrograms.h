#pragma once

// The cell-edge filter's programs: vertex wvpMatrix c0..c3; pixel srcSampler
// s0, uvShift c0, edgeColor c1.

#include "src/Dw/Renderer/Core/FilterShaderAssembly.h"

namespace YORB::Ulka::Engine::Dw::Renderer::CellEdgePrograms {

FilterShader::Code Vertex();
FilterShader::Code Pixel();

}  // namespace YORB::Ulka::Engine::Dw::Renderer::CellEdgePrograms
