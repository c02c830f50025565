#include "src/Dramo/CollisionMesh/CollisionMeshBuilder.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "src/Dramo/CollisionMesh/CollisionMeshFormat.h"

namespace YORB::Ulka::Engine::Dramo::CollisionMesh {

namespace {

constexpr float kGridMinimumShare = 1.0f / 10000.0f;
constexpr float kChunkMinimumShare = 1.0f / 100.0f;
constexpr float kCellListMargin = 1.0f / 100000.0f;
constexpr float kDegenerateHalfExtent = 0.001f;
constexpr std::uint32_t kMaxTriangles = 0xFFFF;
constexpr float kBoxMinimumHalfExtent = 0.0001f;
constexpr std::uint32_t kGeneratorResolution = 8;

using Bytes = std::vector<std::uint8_t>;

std::size_t Align(std::size_t v, std::size_t to) {
  return (v + to - 1) / to * to;
}

template <class T>
void Put(Bytes& b, std::size_t at, T value) {
  if (b.size() < at + sizeof(T)) b.resize(at + sizeof(T), 0);
  std::memcpy(b.data() + at, &value, sizeof(T));
}

void PutBox(Bytes& b, std::size_t at, const float min[3], const float max[3]) {
  for (int a = 0; a < 3; ++a) {
    Put(b, at + 4 * a, min[a]);
    Put(b, at + 16 + 4 * a, max[a]);
  }
  Put(b, at + 12, 0.0f);
  Put(b, at + 28, 0.0f);
}

float Axis(const Math::Vector& v, int a) {
  return a == 0 ? v.x : a == 1 ? v.y : v.z;
}

struct Input {
  const Math::Vector* vertices;
  const std::uint16_t* indices;
  const std::uint16_t* attributes;
};

std::uint16_t Attribute(const Input& in, std::uint32_t t) {
  return in.attributes != nullptr ? in.attributes[t] : 0;
}

// Centre +- half extents of the triangles' vertices, each half extent raised
// to at least `share` of the largest one.
void Bounds(const Input& in, const std::vector<std::uint32_t>& triangles, float share, float min[3],
            float max[3]) {
  float lo[3] = {INFINITY, INFINITY, INFINITY};
  float hi[3] = {-INFINITY, -INFINITY, -INFINITY};
  for (std::uint32_t t : triangles)
    for (int k = 0; k < 3; ++k)
      for (int a = 0; a < 3; ++a) {
        const float v = Axis(in.vertices[in.indices[3 * t + k]], a);
        lo[a] = std::min(lo[a], v);
        hi[a] = std::max(hi[a], v);
      }
  float half[3];
  float largest = 0.0f;
  for (int a = 0; a < 3; ++a) {
    half[a] = (hi[a] - lo[a]) * 0.5f;
    largest = std::max(largest, half[a]);
  }
  const float least = largest > 0.0f ? largest * share : kDegenerateHalfExtent;
  for (int a = 0; a < 3; ++a) {
    const float centre = (hi[a] + lo[a]) * 0.5f;
    const float h = std::max(half[a], least);
    min[a] = centre - h;
    max[a] = centre + h;
  }
}

struct Quantised {
  std::uint16_t min[3];
  std::uint16_t max[3];
  double centre[3];
};

class ChunkBuilder {
 public:
  ChunkBuilder(const Input& in, const std::vector<std::uint32_t>& triangles)
      : in_(in), triangles_(triangles) {}

  Bytes Build() {
    Bounds(in_, triangles_, kChunkMinimumShare, qmin_, qmax_);
    boxes_.resize(triangles_.size());
    for (std::size_t i = 0; i < triangles_.size(); ++i) {
      Quantised& q = boxes_[i];
      for (int a = 0; a < 3; ++a) {
        std::uint16_t lo = 0xFFFF;
        std::uint16_t hi = 0;
        for (int k = 0; k < 3; ++k) {
          const float v = Axis(in_.vertices[in_.indices[3 * triangles_[i] + k]], a);
          const float c = (v - qmin_[a]) / (qmax_[a] - qmin_[a]) * Chunk::kQuantRange + Chunk::kQuantOffset;
          const auto u = static_cast<std::uint16_t>(std::clamp(c, 0.0f, 65535.0f));
          lo = std::min(lo, u);
          hi = std::max(hi, u);
        }
        q.min[a] = lo;
        q.max[a] = hi;
        q.centre[a] = (static_cast<double>(lo) + static_cast<double>(hi)) * 0.5;
      }
    }
    std::vector<std::uint32_t> order(triangles_.size());
    std::iota(order.begin(), order.end(), 0u);
    Node(order, 0, order.size());

    Bytes b(Chunk::kHeaderSize, 0);
    std::memcpy(b.data(), Chunk::kMagic, sizeof(Chunk::kMagic));
    const std::size_t indexes = Chunk::kHeaderSize + nodes_.size() * Chunk::kNodeSize;
    const std::size_t total = Align(indexes + 2 * list_.size(), 16);
    Put(b, Chunk::kTotalSize, static_cast<std::uint32_t>(total));
    Put(b, Chunk::kLastNode, static_cast<std::uint32_t>(nodes_.size() - 1));
    Put(b, Chunk::kNodes, Chunk::kHeaderSize);
    Put(b, Chunk::kIndexCount, static_cast<std::uint32_t>(list_.size()));
    Put(b, Chunk::kIndexes, static_cast<std::uint32_t>(indexes));
    PutBox(b, Chunk::kQuantMin, qmin_, qmax_);
    std::uint16_t flagAnd = 0xFFFF;
    std::uint16_t flagOr = 0;
    for (std::uint32_t t : triangles_) {
      flagAnd &= Attribute(in_, t);
      flagOr |= Attribute(in_, t);
    }
    Put(b, Chunk::kFlagAnd, flagAnd);
    Put(b, Chunk::kFlagOr, flagOr);
    b.resize(total, 0);
    std::memcpy(b.data() + Chunk::kHeaderSize, nodes_.data(), nodes_.size() * Chunk::kNodeSize);
    std::memcpy(b.data() + indexes, list_.data(), list_.size() * 2);
    return b;
  }

 private:
  // Writes the node of order[b, e) and its subtree, depth first.
  void Node(std::vector<std::uint32_t>& order, std::size_t b, std::size_t e) {
    const std::size_t at = nodes_.size();
    nodes_.push_back({});
    ChunkNode node{};
    for (int a = 0; a < 3; ++a) {
      node.min[a] = 0xFFFF;
      node.max[a] = 0;
      for (std::size_t i = b; i < e; ++i) {
        node.min[a] = std::min(node.min[a], boxes_[order[i]].min[a]);
        node.max[a] = std::max(node.max[a], boxes_[order[i]].max[a]);
      }
    }
    const std::size_t count = e - b;
    if (count <= Chunk::kMaxLeafTriangles) {
      node.leaf = static_cast<std::uint16_t>(((count - 1) << Chunk::kLeafCountShift) | list_.size());
      for (std::size_t i = b; i < e; ++i) list_.push_back(static_cast<std::uint16_t>(triangles_[order[i]]));
    } else {
      // Split at the axis along which the centres spread most (ties: x, then y).
      int axis = 0;
      double best = -1.0;
      for (int a = 0; a < 3; ++a) {
        double mean = 0.0;
        for (std::size_t i = b; i < e; ++i) mean += boxes_[order[i]].centre[a];
        mean /= static_cast<double>(count);
        double spread = 0.0;
        for (std::size_t i = b; i < e; ++i) {
          const double d = boxes_[order[i]].centre[a] - mean;
          spread += std::trunc(d * d / 65536.0);
        }
        if (spread > best) {
          best = spread;
          axis = a;
        }
      }
      std::stable_sort(
          order.begin() + static_cast<std::ptrdiff_t>(b), order.begin() + static_cast<std::ptrdiff_t>(e),
          [&](std::uint32_t l, std::uint32_t r) { return boxes_[l].centre[axis] < boxes_[r].centre[axis]; });
      const std::size_t mid = b + count / 2;
      node.leaf = Chunk::kInnerNode;
      Node(order, b, mid);
      Node(order, mid, e);
    }
    node.escape = static_cast<std::uint16_t>(nodes_.size());
    nodes_[at] = node;
  }

  const Input& in_;
  const std::vector<std::uint32_t>& triangles_;
  float qmin_[3] = {};
  float qmax_[3] = {};
  std::vector<Quantised> boxes_;
  std::vector<ChunkNode> nodes_;
  std::vector<std::uint16_t> list_;
};

struct TreeBlockOut {
  Bytes bytes;
  float min[3];
  float max[3];
  bool chunksFit = true;
};

TreeBlockOut BuildTreeBlock(const Input& in, const std::vector<std::uint32_t>& triangles) {
  TreeBlockOut out;
  float lo[3] = {INFINITY, INFINITY, INFINITY};
  float hi[3] = {-INFINITY, -INFINITY, -INFINITY};
  for (std::uint32_t t : triangles)
    for (int k = 0; k < 3; ++k)
      for (int a = 0; a < 3; ++a) {
        lo[a] = std::min(lo[a], Axis(in.vertices[in.indices[3 * t + k]], a));
        hi[a] = std::max(hi[a], Axis(in.vertices[in.indices[3 * t + k]], a));
      }
  for (int a = 0; a < 3; ++a) {
    out.min[a] = lo[a] - TreeBlock::kMargin;
    out.max[a] = hi[a] + TreeBlock::kMargin;
  }
  std::vector<Bytes> chunks;
  for (std::size_t first = 0; first < triangles.size(); first += Chunk::kMaxTriangles) {
    const std::size_t last = std::min(triangles.size(), first + Chunk::kMaxTriangles);
    const std::vector<std::uint32_t> part(triangles.begin() + static_cast<std::ptrdiff_t>(first),
                                          triangles.begin() + static_cast<std::ptrdiff_t>(last));
    chunks.push_back(ChunkBuilder(in, part).Build());
    if (chunks.back().size() > Chunk::kMaxSize) out.chunksFit = false;
  }
  Bytes& b = out.bytes;
  b.assign(TreeBlock::kHeaderSize, 0);
  std::memcpy(b.data(), TreeBlock::kMagic, sizeof(TreeBlock::kMagic));
  Put(b, TreeBlock::kVersionAt, TreeBlock::kVersion);
  PutBox(b, TreeBlock::kBoxMin, out.min, out.max);
  Put(b, TreeBlock::kChunkCount, static_cast<std::uint32_t>(chunks.size()));
  Put(b, TreeBlock::kChunkOffsets, TreeBlock::kHeaderSize);
  const std::size_t first = Align(TreeBlock::kHeaderSize + 4 * chunks.size(), 16);
  Put(b, TreeBlock::kFirstChunk, static_cast<std::uint32_t>(first));
  std::uint16_t flagAnd = 0xFFFF;
  std::uint16_t flagOr = 0;
  for (std::uint32_t t : triangles) {
    flagAnd &= Attribute(in, t);
    flagOr |= Attribute(in, t);
  }
  Put(b, TreeBlock::kFlagAnd, flagAnd);
  Put(b, TreeBlock::kFlagOr, flagOr);
  b.resize(first, 0);
  for (std::size_t c = 0; c < chunks.size(); ++c) {
    Put(b, TreeBlock::kHeaderSize + 4 * c, static_cast<std::uint32_t>(b.size()));
    b.insert(b.end(), chunks[c].begin(), chunks[c].end());
    b.resize(Align(b.size(), 16), 0);
  }
  Put(b, TreeBlock::kTotalSize, static_cast<std::uint32_t>(b.size()));
  return out;
}

}  // namespace

bool BuildMeshCollisionData(std::vector<std::uint8_t>& out, const Math::Vector* vertices,
                            std::uint32_t vertexCount, const std::uint16_t* indices, std::uint32_t indexCount,
                            const std::uint16_t* attributes, const MeshSection* sections,
                            std::uint32_t sectionCount, std::uint32_t resolution) {
  out.clear();
  const std::uint32_t triangleCount = indexCount / 3;
  if (resolution == 0 || resolution > Mesh::kMaxResolution || indexCount % 3 != 0 || triangleCount == 0 ||
      triangleCount > kMaxTriangles || vertices == nullptr || indices == nullptr || sectionCount > 0xFFFF ||
      (sectionCount > 0 && sections == nullptr))
    return false;
  for (std::uint32_t i = 0; i < indexCount; ++i) {
    if (indices[i] >= vertexCount) return false;
    const Math::Vector& v = vertices[indices[i]];
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) return false;
  }
  const Input in{vertices, indices, attributes};
  std::vector<std::uint32_t> all(triangleCount);
  std::iota(all.begin(), all.end(), 0u);
  float gmin[3];
  float gmax[3];
  Bounds(in, all, kGridMinimumShare, gmin, gmax);

  const std::uint32_t n = resolution;
  const std::uint32_t cells = n * n * n;
  std::vector<std::vector<std::uint32_t>> byCell(cells);
  for (std::uint32_t t = 0; t < triangleCount; ++t) {
    std::uint32_t c[3];
    for (int a = 0; a < 3; ++a) {
      const float centroid = (Axis(vertices[indices[3 * t]], a) + Axis(vertices[indices[3 * t + 1]], a) +
                              Axis(vertices[indices[3 * t + 2]], a)) /
                             3.0f;
      const float cell = (centroid - gmin[a]) / (gmax[a] - gmin[a]) * static_cast<float>(n);
      c[a] = static_cast<std::uint32_t>(std::clamp(cell, 0.0f, static_cast<float>(n - 1)));
    }
    byCell[c[0] + n * (c[1] + n * c[2])].push_back(t);
  }
  std::vector<TreeBlockOut> blocks;
  for (std::uint32_t cell = 0; cell < cells; ++cell)
    if (!byCell[cell].empty()) blocks.push_back(BuildTreeBlock(in, byCell[cell]));

  // Cell lists: the blocks whose boxes overlap each cell's box, slightly grown.
  std::vector<std::uint32_t> cellStart(cells);
  std::vector<std::uint16_t> lists;
  for (std::uint32_t z = 0; z < n; ++z)
    for (std::uint32_t y = 0; y < n; ++y)
      for (std::uint32_t x = 0; x < n; ++x) {
        const std::uint32_t xyz[3] = {x, y, z};
        float lo[3];
        float hi[3];
        for (int a = 0; a < 3; ++a) {
          const float size = gmax[a] - gmin[a];
          const float step = size / static_cast<float>(n);
          lo[a] = gmin[a] + step * static_cast<float>(xyz[a]) - size * kCellListMargin;
          hi[a] = gmin[a] + step * static_cast<float>(xyz[a] + 1) + size * kCellListMargin;
        }
        cellStart[x + n * (y + n * z)] = static_cast<std::uint32_t>(lists.size());
        for (std::size_t i = 0; i < blocks.size(); ++i) {
          bool overlap = true;
          for (int a = 0; a < 3; ++a)
            if (blocks[i].max[a] < lo[a] || hi[a] < blocks[i].min[a]) overlap = false;
          if (overlap) lists.push_back(static_cast<std::uint16_t>(i));
        }
        lists.push_back(Mesh::kListEnd);
      }

  Bytes& b = out;
  b.assign(Mesh::kHeaderSize, 0);
  std::memcpy(b.data(), Mesh::kMagic, sizeof(Mesh::kMagic));
  Put(b, Mesh::kVersionAt, Mesh::kVersion);
  Put(b, Mesh::kResolution, n);
  const auto part = [&b](std::uint32_t offsetField, std::uint32_t sizeField, const void* data,
                         std::size_t size, std::size_t pad) {
    const std::size_t at = b.size();
    b.resize(at + size, 0);
    if (size != 0 && data != nullptr) std::memcpy(b.data() + at, data, size);
    b.resize(Align(b.size(), pad), 0);
    Put(b, offsetField, static_cast<std::uint32_t>(at));
    if (sizeField != 0) Put(b, sizeField, static_cast<std::uint32_t>(b.size() - at));
    return at;
  };
  part(Mesh::kCellTable, Mesh::kCellTableSize, cellStart.data(), cellStart.size() * 4, 128);
  part(Mesh::kCellLists, Mesh::kCellListsSize, lists.data(), lists.size() * 2, 128);
  Bytes table(blocks.size() * Mesh::kBlockEntrySize, 0);
  Bytes area;
  bool chunksFit = true;
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    Put(table, i * Mesh::kBlockEntrySize, static_cast<std::uint32_t>(area.size()));
    Put(table, i * Mesh::kBlockEntrySize + 4, static_cast<std::uint32_t>(blocks[i].bytes.size()));
    area.insert(area.end(), blocks[i].bytes.begin(), blocks[i].bytes.end());
    area.resize(Align(area.size(), 16), 0);
    chunksFit = chunksFit && blocks[i].chunksFit;
  }
  part(Mesh::kBlockTable, Mesh::kBlockTableSize, table.data(), table.size(), 128);
  const std::size_t areaAt = part(Mesh::kBlockArea, 0, area.data(), area.size(), 128);
  Put(b, Mesh::kBlockAreaSize, static_cast<std::uint32_t>(area.size()));
  (void)areaAt;
  Put(b, Mesh::kBlockCount, static_cast<std::uint32_t>(blocks.size()));
  Bytes triangles(std::size_t{triangleCount} * Mesh::kTriangleSize, 0);
  std::uint16_t attributeAnd = attributes != nullptr ? 0xFFFF : 0;
  std::uint16_t attributeOr = 0;
  for (std::uint32_t t = 0; t < triangleCount; ++t) {
    for (int k = 0; k < 3; ++k) Put(triangles, t * Mesh::kTriangleSize + 2 * k, indices[3 * t + k]);
    Put(triangles, t * Mesh::kTriangleSize + 6, Attribute(in, t));
    if (attributes != nullptr) {
      attributeAnd &= attributes[t];
      attributeOr |= attributes[t];
    }
  }
  Put(b, Mesh::kAttributeAnd, attributeAnd);
  Put(b, Mesh::kAttributeOr, attributeOr);
  part(Mesh::kTriangles, 0, triangles.data(), triangles.size(), 128);
  Put(b, Mesh::kTriangleCount, triangleCount);
  Bytes points(std::size_t{vertexCount} * Mesh::kVertexSize, 0);
  for (std::uint32_t v = 0; v < vertexCount; ++v)
    for (int a = 0; a < 3; ++a) Put(points, v * Mesh::kVertexSize + 4 * a, Axis(vertices[v], a));
  part(Mesh::kVertices, 0, points.data(), points.size(), 128);
  Put(b, Mesh::kVertexCount, vertexCount);
  PutBox(b, Mesh::kGridMin, gmin, gmax);
  Put(b, Mesh::kSectionCount, static_cast<std::uint16_t>(sectionCount));
  if (sectionCount > 0) {
    Bytes tags(sectionCount * 2, 0);
    Bytes sizes(sectionCount * 4, 0);
    for (std::uint32_t s = 0; s < sectionCount; ++s) {
      Put(tags, 2 * s, sections[s].tag);
      Put(sizes, 4 * s, sections[s].size);
    }
    part(Mesh::kSectionTags, 0, tags.data(), tags.size(), 16);
    part(Mesh::kSectionSizes, 0, sizes.data(), sizes.size(), 16);
    const std::size_t offsets = part(Mesh::kSectionOffsets, 0, nullptr, sectionCount * 4, 16);
    for (std::uint32_t s = 0; s < sectionCount; ++s) {
      const std::size_t at = b.size();
      b.resize(at + sections[s].size, 0);
      if (sections[s].size != 0 && sections[s].data != nullptr)
        std::memcpy(b.data() + at, sections[s].data, sections[s].size);
      b.resize(Align(b.size(), 128), 0);
      Put(b, offsets + 4 * s, static_cast<std::uint32_t>(at));
    }
  }
  Put(b, Mesh::kTotalSize, static_cast<std::uint32_t>(b.size()));
  return chunksFit;
}

bool CreateBoxMeshData(std::vector<std::uint8_t>& out, const Math::Vector& halfExtents, bool firstFace,
                       bool lastFace, bool sideFaces) {
  out.clear();
  const float h[3] = {std::fabs(halfExtents.x), std::fabs(halfExtents.y), std::fabs(halfExtents.z)};
  for (float e : h)
    if (!(e > kBoxMinimumHalfExtent)) return false;
  if (!firstFace && !lastFace && !sideFaces) return false;
  // Corner i: x from bit 0, y from bit 1, z from bit 2 (set = +).
  Math::Vector corners[8];
  for (int i = 0; i < 8; ++i)
    corners[i] = Math::Vector{(i & 1) != 0 ? h[0] : -h[0], (i & 2) != 0 ? h[1] : -h[1],
                              (i & 4) != 0 ? h[2] : -h[2], 1.0f};
  static constexpr std::uint16_t kFirst[] = {0, 1, 5, 0, 5, 4};
  static constexpr std::uint16_t kSides[] = {0, 2, 3, 0, 3, 1, 4, 5, 7, 4, 7, 6,
                                             0, 4, 6, 0, 6, 2, 1, 3, 7, 1, 7, 5};
  static constexpr std::uint16_t kLast[] = {2, 7, 3, 2, 6, 7};
  std::vector<std::uint16_t> indices;
  if (firstFace) indices.insert(indices.end(), std::begin(kFirst), std::end(kFirst));
  if (sideFaces) indices.insert(indices.end(), std::begin(kSides), std::end(kSides));
  if (lastFace) indices.insert(indices.end(), std::begin(kLast), std::end(kLast));
  return BuildMeshCollisionData(out, corners, 8, indices.data(), static_cast<std::uint32_t>(indices.size()),
                                nullptr, nullptr, 0, kGeneratorResolution);
}

bool CreateCylinderMeshData(std::vector<std::uint8_t>& out, float radius, float height,
                            std::uint32_t segments, bool firstCap, bool secondCap, bool sides) {
  out.clear();
  if (segments < 3 || (!firstCap && !secondCap && !sides)) return false;
  if (segments > (kMaxTriangles - 2) / 2) return false;
  const std::uint32_t n = segments;
  std::vector<Math::Vector> vertices(2 * n + 2);
  for (std::uint32_t k = 0; k < n; ++k) {
    const double theta = 2.0 * M_PI * k / n;
    const auto x = static_cast<float>(radius * std::cos(theta));
    const auto z = static_cast<float>(radius * std::sin(theta));
    vertices[k] = Math::Vector{x, height * 0.5f, z, 1.0f};
    vertices[n + k] = Math::Vector{x, -height * 0.5f, z, 1.0f};
  }
  vertices[2 * n] = Math::Vector{0.0f, height * 0.5f, 0.0f, 1.0f};
  vertices[2 * n + 1] = Math::Vector{0.0f, -height * 0.5f, 0.0f, 1.0f};
  std::vector<std::uint16_t> indices;
  const auto add = [&indices](std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    indices.push_back(static_cast<std::uint16_t>(a));
    indices.push_back(static_cast<std::uint16_t>(b));
    indices.push_back(static_cast<std::uint16_t>(c));
  };
  for (std::uint32_t j = 0; sides && j < n; ++j) {
    const std::uint32_t next = (j + 1) % n;
    add(n + j, n + next, j);
    add(n + next, next, j);
  }
  for (std::uint32_t j = 0; firstCap && j < n; ++j) add(2 * n, j, (j + 1) % n);
  for (std::uint32_t j = 0; secondCap && j < n; ++j) add(2 * n + 1, n + (j + 1) % n, n + j);
  return BuildMeshCollisionData(out, vertices.data(), static_cast<std::uint32_t>(vertices.size()),
                                indices.data(), static_cast<std::uint32_t>(indices.size()), nullptr, nullptr,
                                0, kGeneratorResolution);
}

}  // namespace YORB::Ulka::Engine::Dramo::CollisionMesh
