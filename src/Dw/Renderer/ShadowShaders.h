#pragma once

// The programs of the shadow path, assembled into the program at start-up so
// that no shader file is read for shadows: the flat-colour and texture-
// projection pixel programs of projected shadows, and the programs of the two
// shadow blur filters. The draw manager creates and deletes the process-wide
// holders; several draw managers share them (the last one deletes them).

#include <cstdint>
#include <vector>

namespace YORB::Ulka::Engine::Dw::RenderInterface {
class PixelShader;
}

namespace YORB::Ulka::Engine::Dw::Renderer {

// Sampler register of a sampler constant a program lacks.
inline constexpr std::uint32_t kAbsentSampler = 0xFFFF;

void CreateTextureProjectionShaders();
void DestroyTextureProjectionShaders();
// index 0: projection, 1: projection with vertex alpha; null otherwise or
// before creation.
RenderInterface::PixelShader* GetTextureProjectionShader(std::int32_t index);

void CreateFlatColorShader();
void DestroyFlatColorShader();
RenderInterface::PixelShader* GetFlatColorShader();

// Depth programs of the shadow maps and the depth pre-pass: shadow depth
// (uniform and trapezoid maps) and the scene-trapezoid depth.
void CreateDepthBufferShaders();
void DestroyDepthBufferShaders();
RenderInterface::PixelShader* GetDepthBufferShader();
RenderInterface::PixelShader* GetDepthBufferTrapezoidShader();
// Linear depth and its square for variance shadow maps.
void CreateVarianceDepthShader();
void DestroyVarianceDepthShader();
RenderInterface::PixelShader* GetVarianceDepthShader();
// Alpha-masked colour, and the same with depth, for depth draw tags.
void CreateDepthDrawShaders();
void DestroyDepthDrawShaders();
RenderInterface::PixelShader* GetDepthDrawShader();
RenderInterface::PixelShader* GetDepthDrawDepthShader();

// The driver attached to one of the programs above (null for other programs).
class ShadowShaderDriver;
ShadowShaderDriver* FindShadowShaderDriver(const void* program);

// Byte code of the blur filters' programs (built once).
const std::vector<std::uint32_t>& GetGaussVertexProgramCode();
const std::vector<std::uint32_t>& GetGaussPixelProgramCode();
const std::vector<std::uint32_t>& GetVarianceBlurVertexProgramCode();
const std::vector<std::uint32_t>& GetVarianceBlurPixelProgramCode();

}  // namespace YORB::Ulka::Engine::Dw::Renderer
