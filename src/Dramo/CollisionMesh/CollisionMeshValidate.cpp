#include "src/Dramo/CollisionMesh/CollisionMeshValidate.h"

#include <cmath>

namespace YORB::Ulka::Engine::Dramo::CollisionMesh {

namespace {

// [offset, offset + bytes) inside [0, limit).
bool Inside(std::uint64_t offset, std::uint64_t bytes, std::uint64_t limit) {
  return offset <= limit && bytes <= limit - offset;
}

class Checker {
 public:
  Checker(const std::uint8_t* data, std::uint32_t size, std::string* error)
      : d_(data), size_(size), error_(error) {}

  bool Fail(const char* reason) {
    if (error_ != nullptr) *error_ = reason;
    return false;
  }
  std::uint32_t U32(std::uint32_t at) const { return ReadLe<std::uint32_t>(d_ + at); }
  std::uint16_t U16(std::uint32_t at) const { return ReadLe<std::uint16_t>(d_ + at); }

  bool Run(MeshView& v);

 private:
  bool CheckTreeBlock(const std::uint8_t* block, std::uint32_t size, std::uint32_t triangleCount);
  bool CheckChunk(const std::uint8_t* chunk, std::uint32_t room, std::uint32_t triangleCount);

  const std::uint8_t* d_;
  std::uint32_t size_;
  std::string* error_;
};

bool Checker::CheckChunk(const std::uint8_t* c, std::uint32_t room, std::uint32_t triangleCount) {
  if (room < Chunk::kHeaderSize || std::memcmp(c, Chunk::kMagic, sizeof(Chunk::kMagic)) != 0)
    return Fail("chunk magic");
  const auto total = ReadLe<std::uint32_t>(c + Chunk::kTotalSize);
  if (total > Chunk::kMaxSize || total > room || total < Chunk::kHeaderSize) return Fail("chunk size");
  const std::uint64_t nodeCount = std::uint64_t{ReadLe<std::uint32_t>(c + Chunk::kLastNode)} + 1;
  const auto nodes = ReadLe<std::uint32_t>(c + Chunk::kNodes);
  const auto indexCount = ReadLe<std::uint32_t>(c + Chunk::kIndexCount);
  const auto indexes = ReadLe<std::uint32_t>(c + Chunk::kIndexes);
  if (nodes < Chunk::kHeaderSize || nodes % 2 != 0 || !Inside(nodes, nodeCount * Chunk::kNodeSize, total))
    return Fail("chunk nodes");
  if (indexes % 2 != 0 || !Inside(indexes, std::uint64_t{indexCount} * 2, total))
    return Fail("chunk index list");
  float qmin[3];
  float qmax[3];
  std::memcpy(qmin, c + Chunk::kQuantMin, sizeof(qmin));
  std::memcpy(qmax, c + Chunk::kQuantMax, sizeof(qmax));
  for (int a = 0; a < 3; ++a)
    if (!std::isfinite(qmin[a]) || !std::isfinite(qmax[a]) || !(qmax[a] > qmin[a])) return Fail("chunk box");
  for (std::uint64_t i = 0; i < nodeCount; ++i) {
    ChunkNode node;
    std::memcpy(&node, c + nodes + i * Chunk::kNodeSize, sizeof(node));
    // The walk only moves forward: escapes lead past the node, at most to the end.
    if (node.escape <= i || node.escape > nodeCount) return Fail("chunk escape index");
    if (node.IsLeaf()) {
      if (std::uint64_t{node.LeafFirst()} + node.LeafCount() > indexCount) return Fail("chunk leaf word");
    } else if (i + 1 >= nodeCount) {
      return Fail("chunk inner node without children");
    }
  }
  for (std::uint32_t k = 0; k < indexCount; ++k)
    if (ReadLe<std::uint16_t>(c + indexes + 2 * k) >= triangleCount) return Fail("chunk triangle index");
  return true;
}

bool Checker::CheckTreeBlock(const std::uint8_t* b, std::uint32_t size, std::uint32_t triangleCount) {
  if (size < TreeBlock::kHeaderSize || std::memcmp(b, TreeBlock::kMagic, sizeof(TreeBlock::kMagic)) != 0)
    return Fail("tree block magic");
  if (ReadLe<std::uint16_t>(b + TreeBlock::kVersionAt) != TreeBlock::kVersion)
    return Fail("tree block version");
  const auto total = ReadLe<std::uint32_t>(b + TreeBlock::kTotalSize);
  if (total > size || total < TreeBlock::kHeaderSize) return Fail("tree block size");
  const auto chunks = ReadLe<std::uint32_t>(b + TreeBlock::kChunkCount);
  const auto table = ReadLe<std::uint32_t>(b + TreeBlock::kChunkOffsets);
  if (table % 4 != 0 || !Inside(table, std::uint64_t{chunks} * 4, total)) return Fail("chunk offset table");
  for (std::uint32_t i = 0; i < chunks; ++i) {
    const auto at = ReadLe<std::uint32_t>(b + table + 4 * i);
    if (at % 16 != 0 || at < TreeBlock::kHeaderSize || at >= total) return Fail("chunk offset");
    if (!CheckChunk(b + at, total - at, triangleCount)) return false;
  }
  return true;
}

bool Checker::Run(MeshView& v) {
  if (d_ == nullptr || size_ < Mesh::kHeaderSize) return Fail("block shorter than its header");
  if (reinterpret_cast<std::uintptr_t>(d_) % 4 != 0) return Fail("block not aligned to 4");
  if (std::memcmp(d_, Mesh::kMagic, sizeof(Mesh::kMagic)) != 0) return Fail("magic");
  const std::uint32_t total = U32(Mesh::kTotalSize);
  if (total < Mesh::kHeaderSize || total > size_) return Fail("total size");
  if (U16(Mesh::kVersionAt) != Mesh::kVersion) return Fail("version");
  const std::uint32_t n = U32(Mesh::kResolution) & 0xFFFF;
  if (n == 0 || n > Mesh::kMaxResolution) return Fail("grid resolution outside 1-8");
  const std::uint32_t cells = n * n * n;
  const std::uint32_t cellTable = U32(Mesh::kCellTable);
  const std::uint32_t cellLists = U32(Mesh::kCellLists);
  const std::uint32_t cellListsSize = U32(Mesh::kCellListsSize);
  if (cellTable % 4 != 0 || !Inside(cellTable, std::uint64_t{cells} * 4, total)) return Fail("cell table");
  if (cellLists % 2 != 0 || cellListsSize % 2 != 0 || !Inside(cellLists, cellListsSize, total))
    return Fail("cell lists");
  const std::uint32_t blockCount = U32(Mesh::kBlockCount);
  if (blockCount > Mesh::kMaxBlocks) return Fail("more tree blocks than the grid iterator can mark");
  const std::uint32_t blockTable = U32(Mesh::kBlockTable);
  const std::uint32_t area = U32(Mesh::kBlockArea);
  const std::uint32_t areaSize = U32(Mesh::kBlockAreaSize);
  if (blockTable % 4 != 0 || !Inside(blockTable, std::uint64_t{blockCount} * Mesh::kBlockEntrySize, total))
    return Fail("tree-block table");
  if (area % 16 != 0 || !Inside(area, areaSize, total)) return Fail("tree-block area");
  const std::uint32_t vertices = U32(Mesh::kVertices);
  const std::uint32_t vertexCount = U32(Mesh::kVertexCount);
  if (vertices % 4 != 0 || !Inside(vertices, std::uint64_t{vertexCount} * Mesh::kVertexSize, total))
    return Fail("vertices");
  const std::uint32_t triangles = U32(Mesh::kTriangles);
  const std::uint32_t triangleCount = U32(Mesh::kTriangleCount);
  if (triangles % 2 != 0 || !Inside(triangles, std::uint64_t{triangleCount} * Mesh::kTriangleSize, total))
    return Fail("triangles");
  for (std::uint32_t t = 0; t < triangleCount; ++t)
    for (std::uint32_t k = 0; k < 3; ++k)
      if (U16(triangles + t * Mesh::kTriangleSize + 2 * k) >= vertexCount)
        return Fail("triangle vertex index");
  for (std::uint32_t c = 0; c < cells; ++c) {
    std::uint64_t at = std::uint64_t{U32(cellTable + 4 * c)} * 2;
    for (;; at += 2) {
      if (!Inside(at, 2, cellListsSize)) return Fail("cell list without end");
      const std::uint16_t index = U16(static_cast<std::uint32_t>(cellLists + at));
      if (index == Mesh::kListEnd) break;
      if (index >= blockCount) return Fail("cell list names a missing tree block");
    }
  }
  for (std::uint32_t i = 0; i < blockCount; ++i) {
    const std::uint32_t offset = U32(blockTable + i * Mesh::kBlockEntrySize);
    const std::uint32_t size = U32(blockTable + i * Mesh::kBlockEntrySize + 4);
    if (offset % 16 != 0 || !Inside(offset, size, areaSize)) return Fail("tree-block entry");
    if (!CheckTreeBlock(d_ + area + offset, size, triangleCount)) return false;
  }
  const std::uint16_t sections = U16(Mesh::kSectionCount);
  if (sections > 0) {
    const std::uint32_t tags = U32(Mesh::kSectionTags);
    const std::uint32_t sizes = U32(Mesh::kSectionSizes);
    const std::uint32_t offsets = U32(Mesh::kSectionOffsets);
    if (tags % 2 != 0 || !Inside(tags, std::uint64_t{sections} * 2, total)) return Fail("section tags");
    if (sizes % 4 != 0 || !Inside(sizes, std::uint64_t{sections} * 4, total)) return Fail("section sizes");
    if (offsets % 4 != 0 || !Inside(offsets, std::uint64_t{sections} * 4, total))
      return Fail("section offsets");
    for (std::uint32_t s = 0; s < sections; ++s)
      if (!Inside(U32(offsets + 4 * s), U32(sizes + 4 * s), total)) return Fail("section bytes");
  }
  float gmin[3];
  float gmax[3];
  std::memcpy(gmin, d_ + Mesh::kGridMin, sizeof(gmin));
  std::memcpy(gmax, d_ + Mesh::kGridMax, sizeof(gmax));
  for (int a = 0; a < 3; ++a)
    if (!std::isfinite(gmin[a]) || !std::isfinite(gmax[a]) || !(gmax[a] > gmin[a])) return Fail("grid box");

  v.data = d_;
  v.size = total;
  v.resolution = n;
  v.cellTable = d_ + cellTable;
  v.cellLists = d_ + cellLists;
  v.cellListsSize = cellListsSize;
  v.blockTable = d_ + blockTable;
  v.blockArea = d_ + area;
  v.blockCount = blockCount;
  v.vertexBytes = d_ + vertices;
  v.vertexCount = vertexCount;
  v.triangles = d_ + triangles;
  v.triangleCount = triangleCount;
  std::memcpy(v.gridMin, gmin, sizeof(gmin));
  std::memcpy(v.gridMax, gmax, sizeof(gmax));
  v.sectionCount = sections;
  return true;
}

}  // namespace

const std::uint8_t* MeshView::TreeBlockAt(std::uint32_t i, std::uint32_t* size) const {
  if (i >= blockCount) return nullptr;
  const auto offset = ReadLe<std::uint32_t>(blockTable + i * Mesh::kBlockEntrySize);
  if (size != nullptr) *size = ReadLe<std::uint32_t>(blockTable + i * Mesh::kBlockEntrySize + 4);
  return blockArea + offset;
}

const std::uint8_t* MeshView::Section(std::uint16_t index, std::uint16_t* tag, std::uint32_t* size) const {
  if (index >= sectionCount) return nullptr;
  const auto tags = ReadLe<std::uint32_t>(data + Mesh::kSectionTags);
  const auto sizes = ReadLe<std::uint32_t>(data + Mesh::kSectionSizes);
  const auto offsets = ReadLe<std::uint32_t>(data + Mesh::kSectionOffsets);
  if (tag != nullptr) *tag = ReadLe<std::uint16_t>(data + tags + 2u * index);
  if (size != nullptr) *size = ReadLe<std::uint32_t>(data + sizes + 4u * index);
  return data + ReadLe<std::uint32_t>(data + offsets + 4u * index);
}

MeshView ValidateMeshCollisionData(const std::uint8_t* data, std::size_t size, std::string* error) {
  MeshView view;
  const auto bounded = static_cast<std::uint32_t>(size > UINT32_MAX ? UINT32_MAX : size);
  Checker checker(data, bounded, error);
  if (!checker.Run(view)) return MeshView{};
  return view;
}

}  // namespace YORB::Ulka::Engine::Dramo::CollisionMesh
