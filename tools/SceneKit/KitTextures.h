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
};

// Whether the style keeps an alpha channel (DXT5) or not (DXT1).
bool HasAlpha(TextureStyle style);

// size x size RGBA pixels, top row first; size a power of two.
Bytes MakeTexels(TextureStyle style, std::uint32_t size, std::uint32_t seed);

// The next mip level (half size, 2x2 box filter).
Bytes HalveTexels(const Bytes& rgba, std::uint32_t size);

// A DDS file of the image with its whole mip chain, DXT1 or DXT5.
Bytes MakeDxtDds(const Bytes& rgba, std::uint32_t size, bool alpha);

}  // namespace SceneKit
