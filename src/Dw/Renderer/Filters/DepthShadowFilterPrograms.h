#pragma once

// The depth-shadow filter's programs. Register layout:
// shape vertex    g_mRectTrans c0..c3, g_vScreenOffset c4
// shape pixel     s_depthSampler s0; g_mViewSphere[0..3] c0..c3,
//                 g_vProjectionParam c4, g_vShape c5
// resolve pixel   s_sourceSampler s0, s_shadowSampler s1; g_vColor c0,
//                 g_vIntensity c1
// The resolve vertex program is the pass-through one.

#include "src/Dw/Renderer/Core/FilterShaderAssembly.h"

namespace YORB::Ulka::Engine::Dw::Renderer::DepthShadowPrograms {

FilterShader::Code ShapeVertex();
FilterShader::Code ShapePixel();
FilterShader::Code ResolvePixel();

}  // namespace YORB::Ulka::Engine::Dw::Renderer::DepthShadowPrograms
