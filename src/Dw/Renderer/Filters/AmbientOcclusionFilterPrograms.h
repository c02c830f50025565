#pragma once

// The ambient-occlusion filter's programs. Register layout:
// vertex          position v0, coordinates v1..v3 -> o1..o3 (x, y, 0, 0)
// occlusion       SamplerSSAO_DepthNormal s0, SamplerSSAO_Random s1;
//                 g_FocalLength c0 = (fx, fy, radius, strength)
// blur x / y      SamplerSSAO_Depth s0, SamplerSSAO_Blur s1; g_Parameter c0
// multiply,       SamplerSSAO_Color s0, SamplerSSAO_SSAO s1
// subtract
// views           SamplerSSAO_Color s0
// The blur programs are unrolled over a fixed window of taps, each tap
// counted only while |i| <= c0.z; the filter picks the smallest window that
// holds its blur radius. The largest window holds 255 taps (radius 127).

#include "src/Dw/Renderer/Core/FilterShaderAssembly.h"

namespace YORB::Ulka::Engine::Dw::Renderer::AmbientOcclusionPrograms {

inline constexpr int kBlurWindowCount = 4;
inline constexpr int kBlurWindows[kBlurWindowCount] = {16, 32, 64, 127};
inline constexpr int kMaximumBlurRadius = 127;
inline constexpr int kDirections = 4;
inline constexpr int kElevations = 4;
inline constexpr int kMarchSteps = 4;
inline constexpr float kFadeStart = 64.0f;
inline constexpr float kFadeLength = 32.0f;

FilterShader::Code Vertex();
FilterShader::Code OcclusionPixel();
// Index into kBlurWindows of the smallest window holding radius (radii
// above kMaximumBlurRadius take the largest).
int BlurWindowIndex(float radius);
FilterShader::Code BlurPixel(bool horizontal, int window);
FilterShader::Code MultiplyPixel();
FilterShader::Code SubtractPixel();
FilterShader::Code OcclusionViewPixel();
FilterShader::Code DepthViewPixel();
FilterShader::Code NormalViewPixel();

}  // namespace YORB::Ulka::Engine::Dw::Renderer::AmbientOcclusionPrograms
