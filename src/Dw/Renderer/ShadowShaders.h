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

// Byte code of the blur filters' programs (built once).
const std::vector<std::uint32_t>& GetGaussVertexProgramCode();
const std::vector<std::uint32_t>& GetGaussPixelProgramCode();
const std::vector<std::uint32_t>& GetVarianceBlurVertexProgramCode();
const std::vector<std::uint32_t>& GetVarianceBlurPixelProgramCode();

}  // namespace YORB::Ulka::Engine::Dw::Renderer
