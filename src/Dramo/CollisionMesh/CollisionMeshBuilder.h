#pragma once

// Writes collision mesh data blocks from vertices and triangles, and from
// the box and cylinder generators.

#include <cstdint>
#include <vector>

#include "src/Math/Vector.h"

namespace YORB::Ulka::Engine::Dramo::CollisionMesh {

struct MeshSection {
  std::uint16_t tag = 0;
  std::uint32_t size = 0;
  const void* data = nullptr;
};

// `indices` holds `indexCount` vertex indexes, three per triangle;
// `attributes` (may be null) one id per triangle. False (`out` left empty)
// for a resolution outside 1-8, an index count that is not a multiple of 3,
// no triangles, more than 65535 triangles, a vertex index outside the
// vertices or a vertex that is not finite; false with the block written
// when a chunk came out larger than 32768 bytes.
bool BuildMeshCollisionData(std::vector<std::uint8_t>& out, const Math::Vector* vertices,
                            std::uint32_t vertexCount, const std::uint16_t* indices, std::uint32_t indexCount,
                            const std::uint16_t* attributes, const MeshSection* sections,
                            std::uint32_t sectionCount, std::uint32_t resolution);

// A box of these half extents (absolute values, each above 0.0001): the
// first face is the one at -y (2 triangles), the sides the four faces around
// y (8 triangles), the last face the one at +y (2 triangles); faces point
// outward. Grid resolution 8.
bool CreateBoxMeshData(std::vector<std::uint8_t>& out, const Math::Vector& halfExtents, bool firstFace,
                       bool lastFace, bool sideFaces);
// A cylinder about y: rings of `segments` vertices at +height/2 and
// -height/2, then the two cap centres; sides, then the cap at +height/2, then
// the cap at -height/2. At least 3 segments and one group. Grid resolution 8.
bool CreateCylinderMeshData(std::vector<std::uint8_t>& out, float radius, float height,
                            std::uint32_t segments, bool firstCap, bool secondCap, bool sides);

}  // namespace YORB::Ulka::Engine::Dramo::CollisionMesh
