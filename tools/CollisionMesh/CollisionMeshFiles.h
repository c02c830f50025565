#pragma once

// Writer of collision mesh data blocks for tools and tests: a block from
// vertex and triangle lists with an attribute table (section 30) of named
// per-triangle values, and the generators' boxes and cylinders.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace CollisionMeshFiles {

using Bytes = std::vector<std::uint8_t>;

struct Attribute {
  std::string name;
  std::uint32_t stride = 1;  // bytes per value
  Bytes values;
  std::uint8_t flags = 0;
};

struct MeshDescription {
  std::vector<std::array<float, 3>> vertices;
  std::vector<std::array<std::uint16_t, 3>> triangles;
  std::vector<std::uint16_t> attributeIds;  // one per triangle, or none
  std::vector<Attribute> attributes;        // the attribute table; none: no section
  std::uint32_t resolution = 4;
};

// The attribute table's bytes.
Bytes AttributeTable(const std::vector<Attribute>& attributes);
// False when the builder refuses the description (the block may still be
// written when only a chunk came out too large).
bool WriteMesh(const MeshDescription& description, Bytes& out);
// A terrain of n x n quads over [0, 2n] in x and z with rolling heights, and
// "DrawEnv" and "ShadowID" byte attributes (triangle t: t % 7 and t % 3).
MeshDescription Terrain(std::uint32_t n, std::uint32_t resolution);

}  // namespace CollisionMeshFiles
