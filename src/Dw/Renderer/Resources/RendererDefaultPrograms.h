#pragma once

// The programs and images the renderer carries inside itself: the
// tangent-frame line programs and the two embedded texture images of the
// default resources. Each call assembles a fresh copy.
//
// Tangent-frame vertex program inputs: v0 the line word (colour 0, four
// normalised bytes: red, green and blue in their upper seven bits moved down
// one, the far-end flag of the X, Y or Z line in the top bit of that
// channel), v1 the mesh position, v2 the mesh normal and v3 the mesh tangent
// (texture coordinate 5), both as biased bytes. A far end moves by
// `lineLength` along the tangent (X), normal x tangent (Y) or normal (Z).
// Output: the position under `worldViewProjection` (the model programs'
// registers 8-11) and the line colour as texture coordinate 0, which the
// default pixel program writes out unchanged.

#include <cstdint>
#include <vector>

namespace YORB::Ulka::Engine::Dw::Renderer::DefaultPrograms {

inline constexpr std::uint16_t kWorldViewProjectionRegister = 8;
inline constexpr std::uint16_t kLineLengthRegister = 173;
inline constexpr const char* kWorldViewProjectionName = "worldViewProjection";
inline constexpr const char* kLineLengthName = "lineLength";

std::vector<std::uint32_t> TangentFrameVertexProgram();
// Colour = texture coordinate 0.
std::vector<std::uint32_t> ColourPixelProgram();

// GTEX images (one level, A8R8G8B8). A: a 2 x 2 magenta and black check that
// marks a texture that failed to load. B: a 16 x 16 grey noise tile (a fixed
// sequence) for grain in the colour-correction stage.
inline constexpr std::uint32_t kTextureAEdge = 2;
inline constexpr std::uint32_t kTextureBEdge = 16;
std::vector<std::uint8_t> EmbeddedTextureImageA();
std::vector<std::uint8_t> EmbeddedTextureImageB();
// The texel values of the images as 32-bit ARGB words, row by row.
std::vector<std::uint32_t> EmbeddedTextureTexelsA();
std::vector<std::uint32_t> EmbeddedTextureTexelsB();

}  // namespace YORB::Ulka::Engine::Dw::Renderer::DefaultPrograms
