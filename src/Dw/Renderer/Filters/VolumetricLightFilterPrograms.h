#pragma once

// The volumetric light filter's programs. Register layout:
// mask pixel       DepthSampler s0; SunColorCenter c0, SunColorEdge c1,
//                  Aspect c2, Param c3, ScreenLightPos c4
// radial pixel     ColorSampler s0; ScreenLightPos c0, Param c1
// smoothing pixel  srcSampler s0; blendFactor[0..4] c0..c4,
//                  ScreenLightPos c5, Param c6
// composite vertex Parameter c0 (second coordinate rotated about the light)
// composite pixel  SourceSampler s0, FrameBufferSampler s1; Alpha c0
// The other vertex programs are the pass-through one.

#include "src/Dw/Renderer/Core/FilterShaderAssembly.h"

namespace YORB::Ulka::Engine::Dw::Renderer::VolumetricLightPrograms {

inline constexpr int kRadialSteps = 8;

FilterShader::Code MaskPixel();
FilterShader::Code RadialPixel();
FilterShader::Code SmoothingPixel();
FilterShader::Code CompositeVertex();
FilterShader::Code CompositePixel();

}  // namespace YORB::Ulka::Engine::Dw::Renderer::VolumetricLightPrograms
