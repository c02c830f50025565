#pragma once

// The check every collision mesh data block passes before any query: every
// offset, size, count and index is checked against the block (cell table and
// lists, tree-block table and blocks, chunk sizes and nodes, escape indexes,
// leaf words and triangle index lists, triangles and their vertex indexes,
// sections). Grids finer than 8 cells per axis are refused: the grid
// iterator's visited set holds 512 tree blocks. Queries take only views that
// passed.

#include <cstddef>
#include <cstdint>
#include <string>

#include "src/Dramo/CollisionMesh/CollisionMeshFormat.h"

namespace YORB::Ulka::Engine::Dramo::CollisionMesh {

// A block that passed the check, with the header fields the queries use.
struct MeshView {
  const std::uint8_t* data = nullptr;
  std::uint32_t size = 0;
  std::uint32_t resolution = 0;
  const std::uint8_t* cellTable = nullptr;
  const std::uint8_t* cellLists = nullptr;
  std::uint32_t cellListsSize = 0;
  const std::uint8_t* blockTable = nullptr;
  const std::uint8_t* blockArea = nullptr;
  std::uint32_t blockCount = 0;
  const std::uint8_t* vertexBytes = nullptr;
  std::uint32_t vertexCount = 0;
  const std::uint8_t* triangles = nullptr;
  std::uint32_t triangleCount = 0;
  float gridMin[3] = {};
  float gridMax[3] = {};
  std::uint16_t sectionCount = 0;

  bool IsValid() const { return data != nullptr; }
  // Tree block i (null outside) and its size.
  const std::uint8_t* TreeBlockAt(std::uint32_t i, std::uint32_t* size = nullptr) const;
  // Section `index`'s bytes and size; null outside.
  const std::uint8_t* Section(std::uint16_t index, std::uint16_t* tag, std::uint32_t* size) const;
};

// A valid view, or an empty one with the reason in `error` (when given).
MeshView ValidateMeshCollisionData(const std::uint8_t* data, std::size_t size, std::string* error = nullptr);

}  // namespace YORB::Ulka::Engine::Dramo::CollisionMesh
