#pragma once

// The glare filter's programs (shader model 3 byte code). Register layout:
// bright pass  s_colorSampler s0; s_threshold c0, s_saturation c1,
//              s_latitudeRCP c2, s_ldrScale c3
// copy         colorSampler s0
// blur         colorSampler s0; s_blendFactor0 c0, s_blendFactor1 c1,
//              s_texelOffset0 c2, s_texelOffset1 c3
// composite    sourceSampler s0, glareSampler0..5 s1..s6;
//              s_colorScaleRCP c0, s_blendFactor c1, s_ldrScale c2
// ghost        colorSampler s0; s_ghostBrightness c0
// Every vertex program is the pass-through one.

#include "src/Dw/Renderer/Core/FilterShaderAssembly.h"

namespace YORB::Ulka::Engine::Dw::Renderer::GlarePrograms {

FilterShader::Code BrightPassPixel();
FilterShader::Code CopyPixel();
FilterShader::Code BlurPixel();
FilterShader::Code CompositePixel();
FilterShader::Code GhostPixel();

// The ghosts: scale k about the centre and tint.
struct Ghost {
  float scale;
  float tint[3];
};
inline constexpr int kGhostCount = 10;
extern const Ghost kGhosts[kGhostCount];

}  // namespace YORB::Ulka::Engine::Dw::Renderer::GlarePrograms
