#pragma once

// Textures of the scene kit: RGBA images made from noise and tiles, their
// mip chains (box filter down to 1x1) and DXT1/DXT5 DDS files of them.

#include <cstdint>
#include <vector>

namespace SceneKit {

using Bytes = std::vector<std::uint8_t>;

enum class TextureStyle {
  kGrass,
  kDirt,
  kBark,
  kLeaves,  // with alpha holes (DXT5)
  kRock,
  kPlaster,
  kRoofTiles,
  kWood,
  kCobbles,
  kFloorTiles,
  kFloorNormal,  // a tangent-space normal map of the floor tiles
  kMarble,
  kCloth,
  kSky,
  kDyedCloth,  // a violet no map model uses: the characters' clothes
  kNightSky,   // a dark navy sky, faint stars
};

// Whether the style is a sky's (drawn unlit, behind everything).
bool IsSky(TextureStyle style);

// Whether the style keeps an alpha channel (DXT5) or not (DXT1).
bool HasAlpha(TextureStyle style);

// size x size RGBA pixels, top row first; size a power of two.
Bytes MakeTexels(TextureStyle style, std::uint32_t size, std::uint32_t seed);

// The next mip level (half size, 2x2 box filter).
Bytes HalveTexels(const Bytes& rgba, std::uint32_t size);

// A DDS file of the image with its whole mip chain, DXT1 or DXT5.
Bytes MakeDxtDds(const Bytes& rgba, std::uint32_t size, bool alpha);

// An environment cube: a sky colour above, a horizon colour around and a
// ground colour below, as RGB bytes.
struct CubeColours {
  std::uint8_t sky[3];
  std::uint8_t horizon[3];
  std::uint8_t ground[3];
};

// The texel of a cube face (0 +X, 1 -X, 2 +Y, 3 -Y, 4 +Z, 5 -Z) at column x
// and row y (top row first) of an edge x edge face, as 0xAARRGGBB: the side
// faces run from the sky colour at their top row to the horizon colour at
// their middle and the ground colour at their bottom row; +Y is the sky and
// -Y the ground, plain. Opaque.
std::uint32_t CubeTexel(const CubeColours& colours, std::uint32_t face, std::uint32_t x, std::uint32_t y,
                        std::uint32_t edge);

// A cube-map DDS of six edge x edge faces, one level each, 32-bit BGRA
// (what the renderer reads of a cube: the first level of every face).
Bytes MakeCubeDds(const CubeColours& colours, std::uint32_t edge);

}  // namespace SceneKit
