#pragma once

// The programs of the shadow path, assembled into the program at start-up so
// that no shader file is read for shadows: the depth programs of the shadow
// maps and depth draws, the flat-colour and texture-projection pixel programs
// of projected shadows. The programs of the two shadow blur filters are the
// filters' own (GaussFilterPrograms.h).
// The pixel programs are renderer programs like those of the materials' shader
// archives, each with its driver in its material list, so that a draw tag
// that installs one as override program gets its constants set by the
// material that commits it. The draw manager creates and deletes the
// process-wide holders; several draw managers share them (the last one
// deletes them).

#include <cstdint>
#include <vector>

namespace YORB::Ulka::Engine::Dw::Renderer {

class PixelShader;

void CreateTextureProjectionShaders();
void DestroyTextureProjectionShaders();
// index 0: projection, 1: projection with vertex alpha; null otherwise or
// before creation.
PixelShader* GetTextureProjectionShader(std::int32_t index);

void CreateFlatColorShader();
void DestroyFlatColorShader();
PixelShader* GetFlatColorShader();

// Depth programs of the shadow maps and the depth pre-pass: shadow depth
// (uniform and trapezoid maps) and the scene-trapezoid depth.
void CreateDepthBufferShaders();
void DestroyDepthBufferShaders();
PixelShader* GetDepthBufferShader();
PixelShader* GetDepthBufferTrapezoidShader();
// Linear depth and its square for variance shadow maps.
void CreateVarianceDepthShader();
void DestroyVarianceDepthShader();
PixelShader* GetVarianceDepthShader();
// Alpha-masked colour, and the same with depth, for depth draw tags.
void CreateDepthDrawShaders();
void DestroyDepthDrawShaders();
PixelShader* GetDepthDrawShader();
PixelShader* GetDepthDrawDepthShader();

}  // namespace YORB::Ulka::Engine::Dw::Renderer
