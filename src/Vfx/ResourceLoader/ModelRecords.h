#pragma once

// What the records of a model section (format version 2) mean: the field
// offsets the model renderer reads and the effect writer writes. The section
// loader reverses these fields in place; every offset is from the record's
// start. Kinds 10 and 16 are indexed by the loader and not drawn.

#include <cstdint>

namespace YORB::Ulka::Engine::Vfx::ResourceLoader::Model::Records {

// Kind 9, a node (11 + 2n bytes): the primitives it draws.
namespace Node {
inline constexpr std::uint32_t kNameAt = 0;         // u32 index into the kind-0 names
inline constexpr std::uint32_t kKindAt = 4;         // byte, 0: mesh node
inline constexpr std::uint32_t kCountAt = 5;        // u32 n
inline constexpr std::uint32_t kParentAt = 9;       // u16 node index, kNoParent for a root
inline constexpr std::uint32_t kPrimitivesAt = 11;  // n u16 kind-12 record indices
inline constexpr std::uint16_t kNoParent = 0xFFFF;
}  // namespace Node

// Kind 11, a vertex stream: the stream description of the vertex stream
// expansion (src/UlkaVfx/Model/VertexStream.h); planar in sub-version 0,
// interleaved from sub-version 1.
namespace Stream {
inline constexpr std::uint32_t kIdAt = 0;            // u16
inline constexpr std::uint32_t kCountAt = 2;         // u16 vertex count
inline constexpr std::uint32_t kStrideAt = 4;        // u16
inline constexpr std::uint32_t kElementCountAt = 6;  // byte m
inline constexpr std::uint32_t kDeclarationAt = 7;   // u16, 0
inline constexpr std::uint32_t kDescriptorsAt = 9;   // m × {count, type, usage, u32 byte size}
inline constexpr std::uint32_t kDescriptorSize = 7;
// Element usages (descriptor byte 2).
inline constexpr std::uint8_t kUsagePosition = 0;
inline constexpr std::uint8_t kUsageNormal = 1;
inline constexpr std::uint8_t kUsageTexCoord = 2;
inline constexpr std::uint8_t kUsageColour = 3;
inline constexpr std::uint8_t kTypeFloat = 0;
}  // namespace Stream

// Kind 12, a primitive: an index list over one stream drawn with one
// material (11 + 2n bytes; interleaved layout: 12 + p + 2n with p fill bytes
// counted at 11).
namespace Primitive {
inline constexpr std::uint32_t kTypeAt = 0;      // byte, kTriangleList
inline constexpr std::uint32_t kCountAt = 1;     // u32 index count n
inline constexpr std::uint32_t kStreamAt = 5;    // u32 kind-11 record index
inline constexpr std::uint32_t kMaterialAt = 9;  // u16 kind-15 record index
inline constexpr std::uint32_t kFillAt = 11;     // byte p (interleaved layout only)
inline constexpr std::uint8_t kTriangleList = 4;
}  // namespace Primitive

// Kind 13, a material's texture slots (9 + 2n bytes).
namespace MaterialTextures {
inline constexpr std::uint32_t kMaterialAt = 1;  // u32 kind-15 record index
inline constexpr std::uint32_t kCountAt = 5;     // u32 slot count n
inline constexpr std::uint32_t kSlotsAt = 9;     // n u16 texture reference indices
inline constexpr std::uint16_t kNone = 0xFFFF;
}  // namespace MaterialTextures

// Kind 14, the model's bounds (34 + 4n bytes; the n pairs are not read).
namespace Bounds {
inline constexpr std::uint32_t kFlagsAt = 0;      // u32, 0
inline constexpr std::uint32_t kCountAt = 4;      // u32 n
inline constexpr std::uint32_t kMinimumAt = 8;    // 3 floats
inline constexpr std::uint32_t kMaximumAt = 20;   // 3 floats
inline constexpr std::uint32_t kRootNodeAt = 32;  // u16
}  // namespace Bounds

// Kind 15, a material (85 bytes).
namespace Material {
inline constexpr std::uint32_t kBlendModeAt = 0;      // byte: 0 opaque, 1 alpha, 2 additive, 8 no alpha test
inline constexpr std::uint32_t kCullModeAt = 1;       // byte: 0 none, 1 clockwise, 2 counter-clockwise
inline constexpr std::uint32_t kDrawFlagsAt = 2;      // byte: 0x20 alpha test, 0x08, 0x80
inline constexpr std::uint32_t kMaterialFlagsAt = 3;  // u32: 0x100, 0x200
inline constexpr std::uint32_t kColourAt = 7;         // 4 floats
inline constexpr std::uint32_t kFogAt = 23;           // 4 floats; 10 more floats to 78 reserved
inline constexpr std::uint32_t kTextureCountAt = 79;  // u16 slot count
inline constexpr std::uint32_t kOverridesAt = 81;     // u16: two override bytes, 0xFF none
inline constexpr std::uint32_t kShaderAt = 83;        // u16 built-in program index
}  // namespace Material

}  // namespace YORB::Ulka::Engine::Vfx::ResourceLoader::Model::Records
