#pragma once

// Programs of the screen blur and plane filters. Register layout:
// screen blur pixel  sampler s0; s_color c0
// plane copy         srcSampler s0
// plane blend modes  frameSampler s0, srcSamplerF s1, srcSampler0..3 s2..s5;
//                    planeIntensity c0, defocusRaito c1

#include "src/Dw/Renderer/Core/FilterShaderAssembly.h"

namespace YORB::Ulka::Engine::Dw::Renderer::ScreenBlurPrograms {

inline constexpr int kBlendModes = 17;

FilterShader::Code HistoryPixel();
FilterShader::Code PlaneCopyPixel();
// Mode 0 .. 16; other modes give the mode 0 program.
FilterShader::Code PlaneBlendPixel(int mode);

}  // namespace YORB::Ulka::Engine::Dw::Renderer::ScreenBlurPrograms
