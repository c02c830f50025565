#pragma once

// Turns the "MDL" folders of a model file into mesh containers and their
// "MESH" folders into meshes, one mesh per call so that the model node can
// spread the work over time slices. Every count of a mesh "HEAD" is checked
// against the chunks present and every stream against its record: a mesh
// whose chunks do not hold what its head promises is refused whole.

#include <cstdint>

#include "src/Dw/Renderer/Core/ChunkTree.h"
#include "src/Dw/Renderer/Resources/MeshContainer.h"

namespace YORB::Ulka::Engine::Dw::Renderer {

// The mesh "HEAD" payload fields the reader uses.
struct MeshHead {
  static constexpr std::uint32_t kSize = 15;
  static constexpr std::uint32_t kVertexCountOffset = 8;
  static constexpr std::uint32_t kSecondValueOffset = 10;

  std::uint8_t flags = 0;
  std::uint8_t groupCount = 0;
  std::uint8_t streamCount = 0;
  std::uint8_t envelopeCount = 0;
  std::uint16_t vertexCount = 0;
  std::uint16_t secondValue = 0;
  std::uint8_t shapeCount = 0;
  std::uint8_t mimeCount = 0;
  std::uint8_t value = 0;

  // Files older than version 16 keep the +8/+10 pair little-endian.
  static bool Read(const Chunk& head, MeshHead* out, bool littleEndianPair = false);
};

// The "MDL" "HEAD" mesh count (+20); false when the head is missing or short.
bool ReadModelMeshCount(const Chunk& mdl, std::uint32_t* count);

class MeshFactory {
 public:
  MeshFactory() = default;
  virtual ~MeshFactory() = default;

  // A container with its name and boxes and no meshes; null when the "MDL"
  // has no readable "HEAD".
  virtual MeshContainer* Create(const Chunk& mdl);
  // Builds mesh n of the "MDL" and appends it; false (nothing appended) when
  // the mesh is missing or malformed.
  bool BuildMesh(MeshContainer* container, const Chunk& mdl, std::uint32_t n,
                 bool littleEndianHeadPair = false);
};

}  // namespace YORB::Ulka::Engine::Dw::Renderer
