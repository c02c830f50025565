#pragma once

// The byte layout of a model's data from format version 3 on: the 16-byte
// file header (section kind 3, version 3), then the model attribute, an
// image the model is built from where it lies instead of from indexed
// sections. Every array is found through a 32-bit offset from the
// attribute's start; offsets are checked, never turned into addresses, so
// the image stays valid wherever it is copied or moved. The image is read in
// this machine's byte order only (a byte-reversed one would have to be
// rewritten first, which an in-place image is not).

#include <cstdint>

#include "src/Vfx/ResourceLoader/SectionLayout.h"

namespace YORB::Ulka::Engine::Vfx::ResourceLoader::ModelImage {

inline constexpr std::uint32_t kFormatVersion = 3;
inline constexpr std::uint32_t kAttributeAt = FileInfo::kSize;

// The model attribute's header (offsets from the attribute's start): its
// byte size (header and arrays), vertex count and offset, index count and
// offset, material count and offset, texture reference count, bounds
// (minimum x, y, z, maximum x, y, z as floats).
inline constexpr std::uint32_t kByteSizeAt = 0, kVertexCountAt = 4, kVerticesAt = 8, kIndexCountAt = 12,
                               kIndicesAt = 16, kMaterialCountAt = 20, kMaterialsAt = 24,
                               kTextureCountAt = 28, kBoundsMinimumAt = 32, kBoundsMaximumAt = 44,
                               kHeaderSize = 56;

// A vertex: position, normal (three floats each), texture coordinates (two
// floats). Indices are 16-bit, three a triangle.
inline constexpr std::uint32_t kVertexSize = 32;
inline constexpr std::uint32_t kIndexSize = 2;
inline constexpr std::uint32_t kMaxVertices = 65536;

// A material: first index, index count, texture reference (-1: none), then
// the blend mode, cull mode and flag bytes of its draw state and a spare
// byte that is 0.
namespace Material {
inline constexpr std::uint32_t kFirstIndexAt = 0, kIndexCountAt = 4, kTextureAt = 8, kBlendModeAt = 12,
                               kCullModeAt = 13, kFlagsAt = 14, kSpareAt = 15, kSize = 16;
}

}  // namespace YORB::Ulka::Engine::Vfx::ResourceLoader::ModelImage
