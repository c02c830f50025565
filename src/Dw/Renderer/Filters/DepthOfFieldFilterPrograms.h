#pragma once

// The depth-of-field filter's programs. Register layout:
// vertex 1 and 2  wvpMatrix c0..c3
// near            srcSampler s0, depthSampler s1; invSrcTextureSize c0,
//                 ScaleBias c1, NearLimit c2
// blur            srcSampler s0; invSrcTextureSize c0
// far             srcSampler s0, frameSampler s1, depthSampler s2;
//                 invSrcTextureSize c0, ScaleBias c1, FarLimit c2

#include "src/Dw/Renderer/Core/FilterShaderAssembly.h"

namespace YORB::Ulka::Engine::Dw::Renderer::DepthOfFieldPrograms {

FilterShader::Code Vertex();
FilterShader::Code NearPixel();
FilterShader::Code BlurPixel();
FilterShader::Code FarPixel();

}  // namespace YORB::Ulka::Engine::Dw::Renderer::DepthOfFieldPrograms
