#include "src/Dramo/CollisionMesh/CollisionMeshQuery.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace YORB::Ulka::Engine::Dramo::CollisionMesh {

namespace {
constexpr float kCellLimitMargin = 0.9f;
constexpr float kQuantLimit = 65535.5f;
constexpr float kQuantLow = Chunk::kQuantOffset - 1.0f;
constexpr float kQuantHigh = Chunk::kQuantOffset + 1.0f;

float Lane(const Math::Vector& v, int a) {
  return a == 0 ? v.x : a == 1 ? v.y : v.z;
}

// The box of mesh coordinates for a box in scaled space.
MeshBox Unscaled(const MeshBox& box, const Math::Vector* scale) {
  if (scale == nullptr) return box;
  MeshBox out;
  for (int a = 0; a < 3; ++a) {
    const float s = Lane(*scale, a);
    const float p = box.min[a] / s;
    const float q = box.max[a] / s;
    out.min[a] = std::min(p, q);
    out.max[a] = std::max(p, q);
  }
  return out;
}

std::uint16_t Quantise(float v, float min, float max, float offset) {
  float q = (v - min) * Chunk::kQuantRange / (max - min) + offset;
  if (!(q >= 0.0f)) q = 0.0f;  // also NaN
  if (q > kQuantLimit) q = kQuantLimit;
  return static_cast<std::uint16_t>(q);
}
}  // namespace

bool BoxesOverlap(const MeshBox& a, const MeshBox& b) {
  for (int i = 0; i < 3; ++i)
    if (a.max[i] < b.min[i] || b.max[i] < a.min[i]) return false;
  return true;
}

// Grid.

MeshGridQuery::MeshGridQuery(const MeshView& view, const Math::Vector* scale) : view_(view) {
  const float n = static_cast<float>(view.resolution);
  for (int a = 0; a < 3; ++a) {
    gridScale_[a] = n / (view.gridMax[a] - view.gridMin[a]);
    meshScale_[a] = scale != nullptr ? Lane(*scale, a) : 1.0f;
  }
  cellLimit_ = n - kCellLimitMargin;
}

void MeshGridQuery::CellRange(const MeshBox& box, std::uint32_t first[3], std::uint32_t last[3]) const {
  const MeshBox mesh = [&] {
    const Math::Vector s{meshScale_[0], meshScale_[1], meshScale_[2], 1.0f};
    return Unscaled(box, &s);
  }();
  for (int a = 0; a < 3; ++a) {
    const auto cell = [&](float v) {
      float c = (v - view_.gridMin[a]) * gridScale_[a];
      if (!(c >= 0.0f)) c = 0.0f;
      if (c > cellLimit_) c = cellLimit_;
      return static_cast<std::uint32_t>(c);
    };
    first[a] = cell(mesh.min[a]);
    last[a] = cell(mesh.max[a]);
  }
}

bool GridBlockIterator::Begin(const MeshGridQuery& query, const MeshBox& box) {
  query_ = &query;
  visited_.reset();
  query.CellRange(box, first_, last_);
  std::copy(first_, first_ + 3, cell_);
  const MeshView& v = query.View();
  const std::uint32_t n = v.resolution;
  const std::uint32_t index = cell_[0] + n * (cell_[1] + n * cell_[2]);
  list_ = v.cellLists + std::size_t{ReadLe<std::uint32_t>(v.cellTable + 4 * index)} * 2;
  return true;
}

bool GridBlockIterator::Next(std::uint32_t& block) {
  while (list_ != nullptr)
    if (Step(block)) return true;
  return false;
}

bool GridBlockIterator::Step(std::uint32_t& block) {
  const MeshView& v = query_->View();
  const std::uint16_t entry = ReadLe<std::uint16_t>(list_);
  if (entry != Mesh::kListEnd) {
    list_ += 2;
    if (visited_.test(entry)) return false;
    visited_.set(entry);
    block = entry;
    return true;
  }
  // The next cell of the range, x fastest, then y, then z.
  if (cell_[0] < last_[0]) {
    ++cell_[0];
  } else if (cell_[1] < last_[1]) {
    cell_[0] = first_[0];
    ++cell_[1];
  } else if (cell_[2] < last_[2]) {
    cell_[0] = first_[0];
    cell_[1] = first_[1];
    ++cell_[2];
  } else {
    list_ = nullptr;
    return false;
  }
  const std::uint32_t n = v.resolution;
  const std::uint32_t index = cell_[0] + n * (cell_[1] + n * cell_[2]);
  list_ = v.cellLists + std::size_t{ReadLe<std::uint32_t>(v.cellTable + 4 * index)} * 2;
  return false;
}

// Chunks.

ChunkNode ChunkTriangleIterator::NodeAt(std::uint32_t i) const {
  ChunkNode node;
  std::memcpy(&node, chunk_ + ReadLe<std::uint32_t>(chunk_ + Chunk::kNodes) + i * Chunk::kNodeSize,
              sizeof(node));
  return node;
}

std::uint16_t ChunkTriangleIterator::TriangleAt(std::uint32_t position) const {
  return ReadLe<std::uint16_t>(chunk_ + ReadLe<std::uint32_t>(chunk_ + Chunk::kIndexes) + 2 * position);
}

bool ChunkTriangleIterator::Begin(const std::uint8_t* chunk, const MeshBox& box, const Math::Vector* scale) {
  chunk_ = chunk;
  active_ = false;
  nodeCount_ = ReadLe<std::uint32_t>(chunk + Chunk::kLastNode) + 1;
  float qmin[3];
  float qmax[3];
  std::memcpy(qmin, chunk + Chunk::kQuantMin, sizeof(qmin));
  std::memcpy(qmax, chunk + Chunk::kQuantMax, sizeof(qmax));
  const MeshBox meshBox = Unscaled(box, scale);
  const MeshBox quantBox = {{qmin[0], qmin[1], qmin[2]}, {qmax[0], qmax[1], qmax[2]}};
  if (!BoxesOverlap(meshBox, quantBox)) return false;
  for (int a = 0; a < 3; ++a) {
    qmin_[a] = Quantise(meshBox.min[a], qmin[a], qmax[a], kQuantLow);
    qmax_[a] = Quantise(meshBox.max[a], qmin[a], qmax[a], kQuantHigh);
  }
  active_ = Walk(0);
  return active_;
}

bool ChunkTriangleIterator::Walk(std::uint32_t from) {
  std::uint32_t i = from;
  while (i < nodeCount_) {
    const ChunkNode node = NodeAt(i);
    bool miss = false;
    for (int a = 0; a < 3; ++a)
      if (node.max[a] < qmin_[a] || node.min[a] > qmax_[a]) miss = true;
    if (miss) {
      i = node.escape;
    } else if (node.IsLeaf()) {
      node_ = i;
      position_ = node.LeafFirst();
      end_ = position_ + node.LeafCount();
      return true;
    } else {
      ++i;
    }
  }
  return false;
}

bool ChunkTriangleIterator::Next(std::uint32_t& position) {
  while (active_) {
    if (position_ < end_) {
      position = position_++;
      return true;
    }
    active_ = Walk(node_ + 1);
  }
  return false;
}

// Triangles and geometry.

void FetchTriangle(std::uint32_t triangle, Math::Vector out[3], const std::uint8_t* vertices,
                   std::uint32_t stride, const std::uint8_t* triangles, std::uint32_t flip) {
  const std::uint8_t* t = triangles + std::size_t{triangle} * Mesh::kTriangleSize;
  for (int k = 0; k < 3; ++k) {
    const std::uint16_t index = ReadLe<std::uint16_t>(t + 2 * k);
    float p[3];
    std::memcpy(p, vertices + std::size_t{index} * stride * sizeof(float), sizeof(p));
    out[k] = Math::Vector{p[0], p[1], p[2], 1.0f};
  }
  if (flip == 1) std::swap(out[0], out[2]);
}

Math::Matrix RigidInverse(const Math::Matrix& m) {
  Math::Matrix out;
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) out.m[r][c] = m.m[c][r];
    out.m[r][3] = 0.0f;
  }
  for (int c = 0; c < 3; ++c)
    out.m[3][c] = -(m.m[3][0] * m.m[c][0] + m.m[3][1] * m.m[c][1] + m.m[3][2] * m.m[c][2]);
  out.m[3][3] = 1.0f;
  return out;
}

void TransformTriangle(Math::Vector out[3], const Math::Matrix& m, const Math::Vector in[3]) {
  for (int k = 0; k < 3; ++k) {
    Math::Vector p{in[k].x, in[k].y, in[k].z, 1.0f};
    m.Transform(out[k], p);
  }
}

MeshBox TransformedBoxBounds(const Math::Vector& h, const Math::Matrix& m) {
  MeshBox out;
  for (int a = 0; a < 3; ++a) {
    const float extent = std::fabs(m.m[0][a]) * std::fabs(h.x) + std::fabs(m.m[1][a]) * std::fabs(h.y) +
                         std::fabs(m.m[2][a]) * std::fabs(h.z);
    out.min[a] = m.m[3][a] - extent;
    out.max[a] = m.m[3][a] + extent;
  }
  return out;
}

MeshBox TransformedBounds(const MeshBox& box, const Math::Matrix& m) {
  const Math::Vector half{(box.max[0] - box.min[0]) * 0.5f, (box.max[1] - box.min[1]) * 0.5f,
                          (box.max[2] - box.min[2]) * 0.5f, 0.0f};
  const Math::Vector centre{(box.max[0] + box.min[0]) * 0.5f, (box.max[1] + box.min[1]) * 0.5f,
                            (box.max[2] + box.min[2]) * 0.5f, 1.0f};
  Math::Matrix placed = m;
  Math::Vector moved;
  m.Transform(moved, centre);
  placed.m[3][0] = moved.x;
  placed.m[3][1] = moved.y;
  placed.m[3][2] = moved.z;
  return TransformedBoxBounds(half, placed);
}

void VisitMeshTriangles(const MeshView& view, const Math::Matrix& world, const Math::Vector& scale,
                        const MeshBox& worldBox, IMeshTriangleCallback& callback) {
  if (!view.IsValid()) return;
  const MeshBox local = TransformedBounds(worldBox, RigidInverse(world));
  const MeshBox meshBox = Unscaled(local, &scale);
  // Every triangle lies inside the grid box.
  const MeshBox grid = {{view.gridMin[0], view.gridMin[1], view.gridMin[2]},
                        {view.gridMax[0], view.gridMax[1], view.gridMax[2]}};
  if (!BoxesOverlap(meshBox, grid)) return;
  const MeshGridQuery query(view);
  GridBlockIterator blocks;
  blocks.Begin(query, meshBox);
  std::uint32_t block = 0;
  while (blocks.Next(block)) {
    const std::uint8_t* tree = view.TreeBlockAt(block);
    const auto chunks = ReadLe<std::uint32_t>(tree + TreeBlock::kChunkCount);
    const auto table = ReadLe<std::uint32_t>(tree + TreeBlock::kChunkOffsets);
    bool go = true;
    for (std::uint32_t c = 0; c < chunks; ++c) {
      ChunkTriangleIterator triangles;
      if (!triangles.Begin(tree + ReadLe<std::uint32_t>(tree + table + 4 * c), meshBox)) continue;
      std::uint32_t position = 0;
      while (triangles.Next(position)) {
        const std::uint16_t number = triangles.TriangleAt(position);
        Math::Vector points[3];
        FetchTriangle(number, points, view.vertexBytes, 3, view.triangles, 0);
        if (!callback.OnTriangle(points, number)) go = false;
      }
    }
    if (!go) return;
  }
}

TriangleCollector::TriangleCollector(const Math::Matrix& world, const Math::Vector& scale, bool keepPoints,
                                     Filter filter, void* user)
    : world_(world), scale_(scale), keepPoints_(keepPoints), filter_(filter), user_(user) {}

bool TriangleCollector::OnTriangle(const Math::Vector points[3], std::uint32_t triangle) {
  if (filter_ != nullptr && !filter_(points, triangle, user_)) return true;
  triangles_.push_back(static_cast<std::uint16_t>(triangle));
  if (keepPoints_) {
    Math::Vector scaled[3];
    for (int k = 0; k < 3; ++k)
      scaled[k] = Math::Vector{points[k].x * scale_.x, points[k].y * scale_.y, points[k].z * scale_.z, 1.0f};
    Math::Vector placed[3];
    TransformTriangle(placed, world_, scaled);
    points_.insert(points_.end(), placed, placed + 3);
  }
  return true;
}

// Broad phase.

namespace {
bool NodeMisses(const BroadphaseNode& node, const MeshBox& box) {
  for (int a = 0; a < 3; ++a)
    if (box.max[a] - node.min[a] < 0.0f || node.max[a] - box.min[a] < 0.0f) return true;
  return false;
}

const BroadphaseNode* WalkFrom(const BroadphaseTreeView& tree, std::int32_t i, const MeshBox& box) {
  if (tree.nodes == nullptr) return nullptr;
  // A tree whose links form a loop ends after two steps per node.
  for (std::int64_t steps = 0; steps <= 2 * std::int64_t{tree.count}; ++steps) {
    if (i < 0 || i >= tree.count) return nullptr;
    const BroadphaseNode& node = tree.nodes[i];
    if (NodeMisses(node, box)) {
      i = node.escape;
    } else if (node.leaf >= 0) {
      return &node;
    } else {
      i = node.next;
    }
  }
  return nullptr;
}
}  // namespace

const BroadphaseNode* FindFirstOverlappingProxy(const BroadphaseTreeView& tree, const MeshBox& box) {
  return WalkFrom(tree, tree.root, box);
}

const BroadphaseNode* FindNextOverlappingProxy(const BroadphaseTreeView& tree, const BroadphaseNode* leaf,
                                               const MeshBox& box) {
  if (leaf == nullptr) return nullptr;
  return WalkFrom(tree, leaf->next, box);
}

}  // namespace YORB::Ulka::Engine::Dramo::CollisionMesh
