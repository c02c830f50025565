#pragma once

// Vertex stream expansion: a model's vertex streams are stored interleaved
// (ready to copy into a vertex buffer) or planar (one array per vertex
// element, which compresses better). Filling a vertex buffer copies an
// interleaved stream unchanged or interleaves a planar one element by element.
//
// Stream description (a kind-11 record of a model section, fields in this
// machine's order):
//   2 u16 vertex count n, 4 u16 stride, 6 element count m,
//   9 m element descriptors of 7 bytes {component count, component type,
//     usage, u32 (unaligned) byte size of the element's planar array},
//   9 + 7m m signed 16-bit offsets of the elements inside a vertex,
//   9 + 9m planar: the element arrays one after the other;
//          interleaved: fill byte count p, then n * stride bytes at 10 + 9m + p.

#include <cstddef>
#include <cstdint>

namespace YORB::Ulka::Engine::UlkaVfx::Model {

// The stream owner's fields the expansion reads: the stream descriptions,
// the storage mode (2: planar unless disabled) and the planar-disabled flag.
struct VertexStreamOwner {
  static constexpr std::uint32_t kPlanarMode = 2;
  const std::uint8_t* const* streams = nullptr;
  std::uint32_t streamCount = 0;
  std::uint32_t storageMode = 0;
  std::uint32_t planarDisabled = 0;

  bool IsPlanar() const { return storageMode == kPlanarMode && planarDisabled == 0; }
};

// Bytes of one component of a type code; 0 for types that are not copied.
std::uint32_t ComponentSize(std::uint8_t type);

// The vertex count and stride of a stream description.
std::uint16_t StreamVertexCount(const std::uint8_t* stream);
std::uint16_t StreamStride(const std::uint8_t* stream);

// Fills n vertices of stream `index` at `destination`, which holds
// `destinationBytes` (at least n * stride). An element whose planar array is
// shorter than n values, or whose place in a vertex passes the stride, is not
// copied. False (nothing written) for an unknown stream or a short
// destination.
bool WriteVertices(const VertexStreamOwner& owner, std::uint32_t index, std::uint8_t* destination,
                   std::size_t destinationBytes);

}  // namespace YORB::Ulka::Engine::UlkaVfx::Model
