#pragma once

// Programs of the two grading filters. Register layout:
// colour correction vertex  wvpMatrix c0..c3, aspect c4
// colour correction pixel   srcSampler s0; colorTransformMatrix[0..3] c0..c3
// LUT vertex                s_aspect c0
// LUT pixel                 s_frameSampler s0, s_tableSampler s1;
//                           s_vignettingValue c0

#include "src/Dw/Renderer/Core/FilterShaderAssembly.h"

namespace YORB::Ulka::Engine::Dw::Renderer::ColorCorrectionPrograms {

FilterShader::Code TransformVertex();
FilterShader::Code TransformPixel();
FilterShader::Code LookUpVertex();
FilterShader::Code LookUpPixel();

}  // namespace YORB::Ulka::Engine::Dw::Renderer::ColorCorrectionPrograms
