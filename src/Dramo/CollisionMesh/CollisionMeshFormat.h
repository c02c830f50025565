#pragma once

// The collision mesh data block: a uniform grid (at most 8 cells per axis)
// over a triangle mesh whose occupied cells each own a tree block; a tree
// block holds chunks of compact trees with 16-bit quantised boxes. All fields
// are little-endian; offsets count from the start of the part they belong to.
//
//   block ("VUZ.GBD", 128-byte header): cell table (u32 per cell: start of
//   the cell's list in u16 units from the cell lists), cell lists (u16 tree
//   block indexes ended by 0xFFFF), tree-block table ({offset in the area,
//   size, 0, 0} each), tree-block area, triangles ({i0, i1, i2, attribute}
//   u16 each), vertices (3 floats each), section tags, sizes and offsets.
//   tree block ("VUZ.TBC", 80 bytes): box, chunk count, chunk offsets.
//   chunk ("VUZ.TBD", 80 bytes, at most 32768 bytes): quantisation box,
//   nodes (8 u16: min xyz, escape, max xyz, leaf word), triangle indexes.

#include <cstdint>
#include <cstring>

namespace YORB::Ulka::Engine::Dramo::CollisionMesh {

namespace Mesh {
inline constexpr char kMagic[8] = {'V', 'U', 'Z', '.', 'G', 'B', 'D', 0};
inline constexpr std::uint32_t kHeaderSize = 128;
inline constexpr std::uint16_t kVersion = 530;
inline constexpr std::uint32_t kTotalSize = 8;
inline constexpr std::uint32_t kVersionAt = 12;
inline constexpr std::uint32_t kResolution = 16;
inline constexpr std::uint32_t kCellTable = 20;
inline constexpr std::uint32_t kCellTableSize = 24;
inline constexpr std::uint32_t kCellLists = 28;
inline constexpr std::uint32_t kCellListsSize = 32;
inline constexpr std::uint32_t kBlockTable = 36;
inline constexpr std::uint32_t kBlockTableSize = 40;
inline constexpr std::uint32_t kBlockArea = 44;
inline constexpr std::uint32_t kBlockAreaSize = 48;
inline constexpr std::uint32_t kBlockCount = 52;
inline constexpr std::uint32_t kVertices = 56;
inline constexpr std::uint32_t kVertexCount = 60;
inline constexpr std::uint32_t kGridMin = 64;
inline constexpr std::uint32_t kGridMax = 80;
inline constexpr std::uint32_t kTriangles = 96;
inline constexpr std::uint32_t kTriangleCount = 100;
inline constexpr std::uint32_t kAttributeAnd = 104;
inline constexpr std::uint32_t kAttributeOr = 106;
inline constexpr std::uint32_t kSectionCount = 108;
inline constexpr std::uint32_t kSectionTags = 112;
inline constexpr std::uint32_t kSectionSizes = 116;
inline constexpr std::uint32_t kSectionOffsets = 120;
inline constexpr std::uint32_t kBlockEntrySize = 16;
inline constexpr std::uint32_t kTriangleSize = 8;
inline constexpr std::uint32_t kVertexSize = 12;
inline constexpr std::uint16_t kListEnd = 0xFFFF;
// The grid iterator keeps one visited bit per tree block in 512 bits.
inline constexpr std::uint32_t kMaxResolution = 8;
inline constexpr std::uint32_t kMaxBlocks = 512;
inline constexpr std::uint16_t kAttributeSectionTag = 30;
}  // namespace Mesh

namespace TreeBlock {
inline constexpr char kMagic[8] = {'V', 'U', 'Z', '.', 'T', 'B', 'C', 0};
inline constexpr std::uint32_t kHeaderSize = 80;
inline constexpr std::uint16_t kVersion = 256;
inline constexpr std::uint32_t kVersionAt = 8;
inline constexpr std::uint32_t kTotalSize = 12;
inline constexpr std::uint32_t kBoxMin = 16;
inline constexpr std::uint32_t kBoxMax = 32;
inline constexpr std::uint32_t kChunkCount = 48;
inline constexpr std::uint32_t kChunkOffsets = 52;
inline constexpr std::uint32_t kFirstChunk = 56;
inline constexpr std::uint32_t kFlagAnd = 60;
inline constexpr std::uint32_t kFlagOr = 62;
inline constexpr float kMargin = 0.01f;
}  // namespace TreeBlock

namespace Chunk {
inline constexpr char kMagic[8] = {'V', 'U', 'Z', '.', 'T', 'B', 'D', 0};
inline constexpr std::uint32_t kHeaderSize = 80;
inline constexpr std::uint32_t kMaxSize = 32768;
inline constexpr std::uint32_t kMaxTriangles = 2048;
inline constexpr std::uint32_t kTotalSize = 8;
inline constexpr std::uint32_t kLastNode = 12;
inline constexpr std::uint32_t kNodes = 16;
inline constexpr std::uint32_t kIndexCount = 20;
inline constexpr std::uint32_t kIndexes = 24;
inline constexpr std::uint32_t kQuantMin = 32;
inline constexpr std::uint32_t kQuantMax = 48;
inline constexpr std::uint32_t kFlagAnd = 64;
inline constexpr std::uint32_t kFlagOr = 66;
inline constexpr std::uint32_t kNodeSize = 16;
inline constexpr std::uint16_t kInnerNode = 0xFFFF;
inline constexpr std::uint32_t kLeafCountShift = 14;
inline constexpr std::uint16_t kLeafPositionMask = 0x3FFF;
inline constexpr std::uint32_t kMaxLeafTriangles = 4;
// Quantised coordinates: (v - min) / (max - min) x 32768 + 16384.
inline constexpr float kQuantRange = 32768.0f;
inline constexpr float kQuantOffset = 16384.0f;
}  // namespace Chunk

// A node of a chunk's tree.
struct ChunkNode {
  std::uint16_t min[3];
  std::uint16_t escape;
  std::uint16_t max[3];
  std::uint16_t leaf;

  bool IsLeaf() const { return leaf != Chunk::kInnerNode; }
  std::uint32_t LeafCount() const { return (leaf >> Chunk::kLeafCountShift) + 1u; }
  std::uint32_t LeafFirst() const { return leaf & Chunk::kLeafPositionMask; }
};
static_assert(sizeof(ChunkNode) == Chunk::kNodeSize);

// An axis-aligned box.
struct MeshBox {
  float min[3];
  float max[3];
};

template <class T>
T ReadLe(const std::uint8_t* at) {
  T value;
  std::memcpy(&value, at, sizeof(T));
  return value;
}

}  // namespace YORB::Ulka::Engine::Dramo::CollisionMesh
