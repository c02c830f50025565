#include "src/Dramo/World/LayoutMeshRayWalk.h"

#include <algorithm>
#include <bitset>
#include <cmath>
#include <cstring>

#include "src/Dramo/CollisionMesh/CollisionMeshFormat.h"
#include "src/Dramo/CollisionMesh/CollisionMeshQuery.h"

namespace YORB::Ulka::Engine::Dramo::RigidDynamics {
namespace {

namespace Cm = ::YORB::Ulka::Engine::Dramo::CollisionMesh;

// Fractions of the segment computed in different spaces (the visitor's
// distances, the cuts at the cell planes) agree to far better than this; a
// piece or node that slack lets through only costs a few tests.
constexpr float kLimitSlack = 1e-4f;
// The builder quantises by truncation, so a node's true extent reaches one
// step past its upper bound; one step below its lower bound covers rounding.
constexpr float kQuantStep = 1.0f;
// The grid query's clamp: cells up to n - 0.9, truncated.
constexpr float kCellLimitMargin = 0.9f;
constexpr std::uint32_t kMaxCuts = 3 * Cm::Mesh::kMaxResolution;
// Two entries a level: trees the builder makes stay far below it.
constexpr std::uint32_t kStackDepth = 64;
constexpr std::uint32_t kMaxCells =
    Cm::Mesh::kMaxResolution * Cm::Mesh::kMaxResolution * Cm::Mesh::kMaxResolution;

// A line o + s d with the reciprocals of d's components (unused where a
// component is 0).
struct Line {
  float o[3];
  float d[3];
  float inv[3];

  void Set(const float origin[3], const float direction[3]) {
    for (int a = 0; a < 3; ++a) {
      o[a] = origin[a];
      d[a] = direction[a];
      inv[a] = d[a] != 0.0f ? 1.0f / d[a] : 0.0f;
    }
  }
};

// The part [lo, hi] of the line inside a box grown by `grow` (per axis);
// false when there is none. NaN compares false, so it misses.
bool ClipToBox(const Line& line, const float min[3], const float max[3], const float grow[3], float& lo,
               float& hi) {
  for (int a = 0; a < 3; ++a) {
    const float bmin = min[a] - grow[a];
    const float bmax = max[a] + grow[a];
    if (line.d[a] == 0.0f) {
      if (!(line.o[a] >= bmin && line.o[a] <= bmax)) return false;
      continue;
    }
    float t1 = (bmin - line.o[a]) * line.inv[a];
    float t2 = (bmax - line.o[a]) * line.inv[a];
    if (t1 > t2) std::swap(t1, t2);
    if (t1 > lo) lo = t1;
    if (t2 < hi) hi = t2;
    if (!(lo <= hi)) return false;
  }
  return true;
}

void ReadBox(const std::uint8_t* at, float min[3], float max[3]) {
  std::memcpy(min, at, 3 * sizeof(float));
  std::memcpy(max, at + 16, 3 * sizeof(float));
}

// An inner node's two children (the conversion's intermediate form).
struct PairNode {
  std::uint16_t min[2][3];
  std::uint16_t max[2][3];
  std::uint32_t child[2];  // child[1] is kNone for a node with one child
};
using WideNode = LayoutMeshRayIndex::WideNode;
// Deeper trees keep their own walk (the wide walk's stack holds at most three
// entries a record level, well below kStackDepth).
constexpr int kMaxPairDepth = 30;
constexpr int kWideSlots = 4;

Cm::ChunkNode ReadNode(const std::uint8_t* nodes, std::uint32_t i) {
  Cm::ChunkNode node;
  std::memcpy(&node, nodes + std::size_t{i} * Cm::Chunk::kNodeSize, sizeof(node));
  return node;
}

void CopyBox(const Cm::ChunkNode& node, std::uint16_t min[3], std::uint16_t max[3]) {
  for (int a = 0; a < 3; ++a) {
    min[a] = node.min[a];
    max[a] = node.max[a];
  }
}

// Node i's subtree, which ends at `end`, as pair records; false when it is
// not built as the walk expects (a child's subtree passing its parent's end,
// a leaf whose link skips nodes, an inner node without children, too deep).
bool PairSubtree(const std::uint8_t* nodes, std::uint32_t i, std::uint32_t end, int depth,
                 std::vector<PairNode>& pairs, std::uint32_t& ref) {
  const Cm::ChunkNode node = ReadNode(nodes, i);
  if (node.escape != end) return false;
  if (node.IsLeaf()) {
    ref = LayoutMeshRayIndex::kLeaf | node.leaf;
    return end == i + 1;
  }
  const std::uint32_t first = i + 1;
  if (depth >= kMaxPairDepth || first >= end) return false;
  const Cm::ChunkNode left = ReadNode(nodes, first);
  const std::uint32_t second = left.escape;
  if (second > end) return false;
  const auto at = static_cast<std::uint32_t>(pairs.size());
  pairs.push_back(PairNode{});
  std::uint32_t leftRef = 0;
  std::uint32_t rightRef = LayoutMeshRayIndex::kNone;
  Cm::ChunkNode right{};
  if (!PairSubtree(nodes, first, second, depth + 1, pairs, leftRef)) return false;
  if (second != end) {
    right = ReadNode(nodes, second);
    if (!PairSubtree(nodes, second, end, depth + 1, pairs, rightRef)) return false;
  }
  PairNode& pair = pairs[at];
  CopyBox(left, pair.min[0], pair.max[0]);
  CopyBox(right, pair.min[1], pair.max[1]);
  pair.child[0] = leftRef;
  pair.child[1] = rightRef;
  ref = at;
  return true;
}

// The wide record of pair record p (whose subtree is already converted) and
// those below it; answers the record's index.
std::uint32_t WidenSubtree(const std::vector<PairNode>& pairs, std::uint32_t p,
                           std::vector<WideNode>& wides) {
  const auto at = static_cast<std::uint32_t>(wides.size());
  wides.push_back(WideNode{});
  WideNode wide{};
  for (std::uint32_t& c : wide.child) c = LayoutMeshRayIndex::kNone;
  int slot = 0;
  const auto take = [&](const std::uint16_t min[3], const std::uint16_t max[3], std::uint32_t ref) {
    for (int a = 0; a < 3; ++a) {
      wide.min[slot][a] = min[a];
      wide.max[slot][a] = max[a];
    }
    wide.child[slot++] = (ref & LayoutMeshRayIndex::kLeaf) != 0 ? ref : WidenSubtree(pairs, ref, wides);
  };
  const PairNode pair = pairs[p];
  for (int k = 0; k < 2; ++k) {
    const std::uint32_t ref = pair.child[k];
    if (ref == LayoutMeshRayIndex::kNone) continue;
    if ((ref & LayoutMeshRayIndex::kLeaf) != 0) {
      take(pair.min[k], pair.max[k], ref);
      continue;
    }
    const PairNode inner = pairs[ref];
    for (int j = 0; j < 2; ++j)
      if (inner.child[j] != LayoutMeshRayIndex::kNone) take(inner.min[j], inner.max[j], inner.child[j]);
  }
  wides[at] = wide;
  return at;
}

// The mesh-wide tree's binary form: triangles [first, first + count) of the
// ordered list, split at the median of their centres along the widest axis
// of the centres' box until a leaf's worth is left.
struct TreeBuildNode {
  float min[3];
  float max[3];
  std::uint32_t child[2];  // kNone for a leaf
  std::uint32_t first;
  std::uint32_t count;
};
using LeafTriangle = LayoutMeshRayIndex::LeafTriangle;
constexpr float kTreeQuantTop = 65535.0f;
constexpr std::size_t kTreeMaxTriangles = std::size_t{1} << (31 - LayoutMeshRayIndex::kTreeLeafShift);
// The reciprocal the mesh tree's walk takes for a direction without a
// component: a box off the start on that axis by more than 1e-29
// quantisation steps lies beyond the segment's end.
constexpr float kFlatAxisReciprocal = 1e30f;

// A triangle as the build sorts it: its centre and box, computed once.
struct TreeBuildItem {
  float centre[3];
  float min[3];
  float max[3];
};

std::uint32_t BuildTreeNodes(const std::vector<TreeBuildItem>& items, std::vector<std::uint32_t>& order,
                             std::uint32_t first, std::uint32_t count, std::vector<TreeBuildNode>& nodes) {
  TreeBuildNode node{};
  node.first = first;
  node.count = count;
  node.child[0] = node.child[1] = LayoutMeshRayIndex::kNone;
  const auto at = static_cast<std::uint32_t>(nodes.size());
  nodes.push_back(node);
  if (count <= LayoutMeshRayIndex::kTreeLeafSize) {
    for (int a = 0; a < 3; ++a) {
      nodes[at].min[a] = INFINITY;
      nodes[at].max[a] = -INFINITY;
      for (std::uint32_t i = first; i < first + count; ++i) {
        nodes[at].min[a] = std::fmin(nodes[at].min[a], items[order[i]].min[a]);
        nodes[at].max[a] = std::fmax(nodes[at].max[a], items[order[i]].max[a]);
      }
    }
    return at;
  }
  float cmin[3];
  float cmax[3];
  for (int a = 0; a < 3; ++a) {
    cmin[a] = INFINITY;
    cmax[a] = -INFINITY;
  }
  for (std::uint32_t i = first; i < first + count; ++i)
    for (int a = 0; a < 3; ++a) {
      cmin[a] = std::fmin(cmin[a], items[order[i]].centre[a]);
      cmax[a] = std::fmax(cmax[a], items[order[i]].centre[a]);
    }
  int axis = 0;
  for (int a = 1; a < 3; ++a)
    if (cmax[a] - cmin[a] > cmax[axis] - cmin[axis]) axis = a;
  const std::uint32_t half = count / 2;
  const auto begin = order.begin() + first;
  std::nth_element(begin, begin + half, begin + count, [&items, axis](std::uint32_t x, std::uint32_t y) {
    return items[x].centre[axis] < items[y].centre[axis];
  });
  const std::uint32_t left = BuildTreeNodes(items, order, first, half, nodes);
  const std::uint32_t right = BuildTreeNodes(items, order, first + half, count - half, nodes);
  TreeBuildNode& built = nodes[at];
  built.child[0] = left;
  built.child[1] = right;
  for (int a = 0; a < 3; ++a) {
    built.min[a] = std::fmin(nodes[left].min[a], nodes[right].min[a]);
    built.max[a] = std::fmax(nodes[left].max[a], nodes[right].max[a]);
  }
  return at;
}

// Quantised bounds, rounded outwards (a bound that is not a number, from a
// damaged block's vertex, takes the whole range).
std::uint16_t QuantLow(float v, float min, float scale) {
  const float q = std::floor((v - min) * scale);
  return static_cast<std::uint16_t>(q >= 0.0f ? std::fmin(q, kTreeQuantTop) : 0.0f);
}
std::uint16_t QuantHigh(float v, float min, float scale) {
  const float q = std::ceil((v - min) * scale);
  return static_cast<std::uint16_t>(q <= kTreeQuantTop ? std::fmax(q, 0.0f) : kTreeQuantTop);
}

// The reference of binary node i: a leaf's, or the wide record holding its
// children, where a child that is an inner node gives its own children.
std::uint32_t WidenTree(const std::vector<TreeBuildNode>& nodes, std::uint32_t i, LayoutMeshRayIndex& index) {
  const TreeBuildNode& node = nodes[i];
  if (node.child[0] == LayoutMeshRayIndex::kNone)
    return LayoutMeshRayIndex::kLeaf | (node.first << LayoutMeshRayIndex::kTreeLeafShift) | (node.count - 1);
  const auto at = static_cast<std::uint32_t>(index.tree.size());
  index.tree.push_back(LayoutMeshRayIndex::TreeNode{});
  // Unused slots keep an empty box (lower bound above the upper).
  LayoutMeshRayIndex::TreeNode wide{};
  for (std::uint32_t& c : wide.child) c = LayoutMeshRayIndex::kNone;
  for (int a = 0; a < 3; ++a)
    for (int k = 0; k < kWideSlots; ++k) {
      wide.min[a][k] = static_cast<std::uint16_t>(kTreeQuantTop);
      wide.max[a][k] = 0;
    }
  int slot = 0;
  const auto take = [&](std::uint32_t c) {
    const TreeBuildNode& child = nodes[c];
    for (int a = 0; a < 3; ++a) {
      wide.min[a][slot] = QuantLow(child.min[a], index.treeMin[a], index.treeScale[a]);
      wide.max[a][slot] = QuantHigh(child.max[a], index.treeMin[a], index.treeScale[a]);
    }
    wide.child[slot++] = WidenTree(nodes, c, index);
  };
  for (const std::uint32_t c : node.child) {
    const TreeBuildNode& child = nodes[c];
    if (child.child[0] == LayoutMeshRayIndex::kNone) {
      take(c);
      continue;
    }
    for (const std::uint32_t g : child.child) take(g);
  }
  index.tree[at] = wide;
  return at;
}

// Builds the index's mesh-wide tree over its chunks' triangles.
void BuildTree(LayoutMeshRayIndex& index) {
  const std::vector<LeafTriangle>& triangles = index.triangles;
  // A leaf reference holds the first triangle's number in 29 bits; the
  // halving build keeps the walk's stack (three entries a record level at
  // most) far below its depth for any count up to that.
  if (triangles.empty() || triangles.size() >= kTreeMaxTriangles) return;
  std::vector<TreeBuildItem> items(triangles.size());
  std::vector<std::uint32_t> order(triangles.size());
  for (std::size_t i = 0; i < triangles.size(); ++i) {
    const LeafTriangle& t = triangles[i];
    TreeBuildItem& item = items[i];
    for (int a = 0; a < 3; ++a) {
      item.centre[a] = (t.v[0][a] + t.v[1][a] + t.v[2][a]) * (1.0f / 3.0f);
      item.min[a] = std::fmin(t.v[0][a], std::fmin(t.v[1][a], t.v[2][a]));
      item.max[a] = std::fmax(t.v[0][a], std::fmax(t.v[1][a], t.v[2][a]));
    }
    order[i] = static_cast<std::uint32_t>(i);
  }
  std::vector<TreeBuildNode> nodes;
  nodes.reserve(triangles.size());
  const std::uint32_t root =
      BuildTreeNodes(items, order, 0, static_cast<std::uint32_t>(triangles.size()), nodes);
  index.treeTriangles.reserve(triangles.size());
  for (const std::uint32_t i : order) index.treeTriangles.push_back(triangles[i]);
  for (int a = 0; a < 3; ++a) {
    const float extent = nodes[root].max[a] - nodes[root].min[a];
    const float scale = kTreeQuantTop / extent;
    index.treeMin[a] = nodes[root].min[a];
    // A flat axis: every box quantises to 0 there, any scale does.
    index.treeScale[a] = extent > 0.0f && std::isfinite(scale) ? scale : 1.0f;
  }
  index.treeRoot = WidenTree(nodes, root, index);
}

class RayWalk {
 public:
  RayWalk(const Cm::MeshView& view, const LayoutMeshRayIndex& index, const Math::Vector& from,
          const Math::Vector& to, float margin, ICollisionMeshReader::RayTriangleVisitor visit, void* context)
      : view_(view), index_(index), visit_(visit), context_(context) {
    const float o[3] = {from.x, from.y, from.z};
    const float d[3] = {to.x - from.x, to.y - from.y, to.z - from.z};
    line_.Set(o, d);
    for (float& g : grow_) g = margin;
  }

  void Run() {
    for (int a = 0; a < 3; ++a)
      if (!std::isfinite(line_.o[a]) || !std::isfinite(line_.d[a]) || !std::isfinite(grow_[a])) return;
    if (index_.treeRoot != LayoutMeshRayIndex::kNone) {
      WalkMeshTree();
      return;
    }
    float start = 0.0f;
    float stop = 1.0f;
    if (!ClipToBox(line_, view_.gridMin, view_.gridMax, grow_, start, stop)) return;
    float cuts[kMaxCuts + 1];
    const std::uint32_t count = Cuts(start, stop, cuts);
    // Cells as the layout's grid query takes them: truncated, clamped to
    // [0, n - 0.9].
    const std::uint32_t n = view_.resolution;
    float cellScale[3];
    for (int a = 0; a < 3; ++a) cellScale[a] = static_cast<float>(n) / (view_.gridMax[a] - view_.gridMin[a]);
    const float cellLimit = static_cast<float>(n) - kCellLimitMargin;
    const auto cellOf = [&](float v, int a) {
      float c = (v - view_.gridMin[a]) * cellScale[a];
      if (!(c >= 0.0f)) c = 0.0f;
      if (c > cellLimit) c = cellLimit;
      return static_cast<std::uint32_t>(c);
    };
    for (std::uint32_t i = 0; i < count; ++i) {
      const float end = cuts[i];
      // Every hit nearer than the visitor's answer lies in the pieces taken.
      if (start > limit_ + kLimitSlack) return;
      std::uint32_t first[3];
      std::uint32_t last[3];
      for (int a = 0; a < 3; ++a) {
        const float p = line_.o[a] + line_.d[a] * start;
        const float q = line_.o[a] + line_.d[a] * end;
        first[a] = cellOf(std::fmin(p, q) - grow_[a], a);
        last[a] = cellOf(std::fmax(p, q) + grow_[a], a);
      }
      for (std::uint32_t z = first[2]; z <= last[2]; ++z)
        for (std::uint32_t y = first[1]; y <= last[1]; ++y)
          for (std::uint32_t x = first[0]; x <= last[0]; ++x) {
            const std::uint32_t cell = x + n * (y + n * z);
            // Pieces meet at cell planes, so their grown boxes share cells.
            if (cells_.test(cell)) continue;
            cells_.set(cell);
            const std::uint8_t* list =
                view_.cellLists + std::size_t{Cm::ReadLe<std::uint32_t>(view_.cellTable + 4 * cell)} * 2;
            for (;; list += 2) {
              const auto block = Cm::ReadLe<std::uint16_t>(list);
              if (block == Cm::Mesh::kListEnd) break;
              if (walked_.test(block)) continue;
              walked_.set(block);
              if (!WalkBlock(block)) return;
            }
          }
      start = end;
    }
  }

 private:
  // The fractions in (start, stop) where the segment crosses a cell plane,
  // sorted, then `stop`; answers how many.
  std::uint32_t Cuts(float start, float stop, float cuts[]) const {
    std::uint32_t count = 0;
    const std::uint32_t n = view_.resolution;
    for (int a = 0; a < 3; ++a) {
      if (line_.d[a] == 0.0f) continue;
      const float step = (view_.gridMax[a] - view_.gridMin[a]) / static_cast<float>(n);
      for (std::uint32_t k = 1; k < n; ++k) {
        const float s = (view_.gridMin[a] + step * static_cast<float>(k) - line_.o[a]) * line_.inv[a];
        if (!(s > start && s < stop)) continue;
        std::uint32_t at = count++;
        for (; at > 0 && cuts[at - 1] > s; --at) cuts[at] = cuts[at - 1];
        cuts[at] = s;
      }
    }
    cuts[count++] = stop;
    return count;
  }

  bool WalkBlock(std::uint32_t at) {
    if (at >= index_.blocks.size()) return true;
    const LayoutMeshRayIndex::Block& block = index_.blocks[at];
    float lo = 0.0f;
    float hi = limit_ + kLimitSlack;
    if (!ClipToBox(line_, block.box.min, block.box.max, grow_, lo, hi)) return true;
    for (std::uint32_t c = 0; c < block.chunkCount; ++c)
      if (!WalkChunk(index_.chunks[block.firstChunk + c])) return false;
    return true;
  }

  bool WalkChunk(const LayoutMeshRayIndex::Chunk& chunk) {
    float lo = 0.0f;
    float hi = limit_ + kLimitSlack;
    if (!ClipToBox(line_, chunk.qmin, chunk.qmax, grow_, lo, hi)) return true;
    // The segment in quantised coordinates. A box without extent on an axis
    // (or one too small to divide by) cannot be quantised into: every node
    // of the chunk is taken.
    float qo[3];
    float qd[3];
    float qgrow[3];
    bool everyNode = false;
    for (int a = 0; a < 3; ++a) {
      const float k = Cm::Chunk::kQuantRange / (chunk.qmax[a] - chunk.qmin[a]);
      if (!(chunk.qmax[a] > chunk.qmin[a]) || !std::isfinite(k)) everyNode = true;
      qo[a] = (line_.o[a] - chunk.qmin[a]) * k + Cm::Chunk::kQuantOffset;
      qd[a] = line_.d[a] * k;
      qgrow[a] = grow_[a] * k + kQuantStep;
    }
    Line quantised;
    quantised.Set(qo, qd);
    const ChunkRay ray{chunk, quantised, qgrow};
    if (everyNode) return WalkRange(ray, 0, chunk.nodeCount, true);
    if (chunk.firstWide != LayoutMeshRayIndex::kNotWide) return WalkWide(ray);
    return WalkOrdered(ray);
  }

  // A chunk's nodes and the segment in its quantised coordinates.
  struct ChunkRay {
    const LayoutMeshRayIndex::Chunk& chunk;
    const Line& line;
    const float* qgrow;
  };

  Cm::ChunkNode NodeAt(const ChunkRay& ray, std::uint32_t i) const {
    Cm::ChunkNode node;
    std::memcpy(&node, ray.chunk.nodes + std::size_t{i} * Cm::Chunk::kNodeSize, sizeof(node));
    return node;
  }

  // Where the segment enters the node's box (grown), or false when it misses
  // it before the visitor's last answer.
  bool Enters(const ChunkRay& ray, const Cm::ChunkNode& node, float& entry) const {
    return EntersBox(ray, node.min, node.max, entry);
  }
  bool EntersBox(const ChunkRay& ray, const std::uint16_t qmin[3], const std::uint16_t qmax[3],
                 float& entry) const {
    float min[3];
    float max[3];
    for (int a = 0; a < 3; ++a) {
      min[a] = static_cast<float>(qmin[a]);
      max[a] = static_cast<float>(qmax[a]);
    }
    entry = 0.0f;
    float exit = limit_ + kLimitSlack;
    return ClipToBox(ray.line, min, max, ray.qgrow, entry, exit);
  }

  // A leaf's triangles are all fetched before the first is visited, so that
  // their reads overlap instead of waiting on one another.
  bool VisitLeaf(const ChunkRay& ray, const Cm::ChunkNode& node) {
    MeshTriangle triangles[Cm::Chunk::kMaxLeafTriangles];
    const std::uint32_t count = node.LeafCount();
    for (std::uint32_t k = 0; k < count; ++k) {
      MeshTriangle& out = triangles[k];
      const std::uint32_t position = node.LeafFirst() + k;
      if (position < ray.chunk.triangleCount) {
        const LayoutMeshRayIndex::LeafTriangle& t = index_.triangles[ray.chunk.firstTriangle + position];
        for (int i = 0; i < 3; ++i) out.triangle.v[i] = Math::Vector{t.v[i][0], t.v[i][1], t.v[i][2], 1.0f};
        out.id = t.id;
        out.attribute = t.attribute;
        continue;
      }
      out.id = Cm::ReadLe<std::uint16_t>(ray.chunk.indexes + 2 * position);
      Cm::FetchTriangle(out.id, out.triangle.v, view_.vertexBytes, 3, view_.triangles, 0);
      out.attribute =
          Cm::ReadLe<std::uint16_t>(view_.triangles + std::size_t{out.id} * Cm::Mesh::kTriangleSize + 6);
    }
    for (std::uint32_t k = 0; k < count; ++k) {
      const float answer = visit_(context_, triangles[k]);
      if (!(answer >= 0.0f)) return false;
      if (answer < limit_) limit_ = answer;
    }
    return true;
  }

  // Starts reading a child's record (or a leaf's triangles).
  void Prefetch(const ChunkRay& ray, std::uint32_t ref) const {
    if ((ref & LayoutMeshRayIndex::kLeaf) == 0) {
      __builtin_prefetch(&index_.wides[ref]);
      return;
    }
    Cm::ChunkNode leaf{};
    leaf.leaf = static_cast<std::uint16_t>(ref);
    const std::uint32_t position = leaf.LeafFirst();
    if (position < ray.chunk.triangleCount) {
      const auto* first = &index_.triangles[ray.chunk.firstTriangle + position];
      __builtin_prefetch(first);
      __builtin_prefetch(reinterpret_cast<const char*>(first) + 64);
    }
  }

  // The chunk's wide records, nearer slot first (slots whose boxes the
  // segment enters at the same point keep their order); every leaf whose
  // boxes the segment enters before the visitor's last answer is visited.
  bool WalkWide(const ChunkRay& ray) {
    struct Entry {
      std::uint32_t ref;
      float entry;
    };
    float rootEntry = 0.0f;
    if (!EntersBox(ray, ray.chunk.rootMin, ray.chunk.rootMax, rootEntry)) return true;
    Entry stack[kStackDepth];
    std::uint32_t depth = 0;
    stack[depth++] = {ray.chunk.root, rootEntry};
    while (depth > 0) {
      const Entry top = stack[--depth];
      if (top.entry > limit_ + kLimitSlack) continue;
      if ((top.ref & LayoutMeshRayIndex::kLeaf) != 0) {
        Cm::ChunkNode leaf{};
        leaf.leaf = static_cast<std::uint16_t>(top.ref);
        if (!VisitLeaf(ray, leaf)) return false;
        continue;
      }
      const WideNode& wide = index_.wides[top.ref];
      Entry met[kWideSlots];
      int count = 0;
      for (int k = 0; k < kWideSlots && wide.child[k] != LayoutMeshRayIndex::kNone; ++k) {
        float entry = 0.0f;
        if (!EntersBox(ray, wide.min[k], wide.max[k], entry)) continue;
        int at = count++;
        for (; at > 0 && met[at - 1].entry > entry; --at) met[at] = met[at - 1];
        met[at] = {wide.child[k], entry};
      }
      // The farther slots are read after the nearest one's subtree: their
      // records are on their way meanwhile.
      for (int k = count - 1; k >= 0; --k) {
        if (k > 0) Prefetch(ray, met[k].ref);
        stack[depth++] = met[k];
      }
    }
    return true;
  }

  // The triangles of a leaf of the mesh-wide tree, fetched before the first
  // is visited.
  bool VisitTreeLeaf(std::uint32_t ref) {
    const std::uint32_t first = (ref & ~LayoutMeshRayIndex::kLeaf) >> LayoutMeshRayIndex::kTreeLeafShift;
    const std::uint32_t count = (ref & ((1u << LayoutMeshRayIndex::kTreeLeafShift) - 1u)) + 1u;
    MeshTriangle triangles[LayoutMeshRayIndex::kTreeLeafSize];
    for (std::uint32_t k = 0; k < count; ++k) {
      const LayoutMeshRayIndex::LeafTriangle& t = index_.treeTriangles[first + k];
      MeshTriangle& out = triangles[k];
      for (int i = 0; i < 3; ++i) out.triangle.v[i] = Math::Vector{t.v[i][0], t.v[i][1], t.v[i][2], 1.0f};
      out.id = t.id;
      out.attribute = t.attribute;
    }
    for (std::uint32_t k = 0; k < count; ++k) {
      const float answer = visit_(context_, triangles[k]);
      if (!(answer >= 0.0f)) return false;
      if (answer < limit_) limit_ = answer;
    }
    return true;
  }

  void PrefetchTree(std::uint32_t ref) const {
    if ((ref & LayoutMeshRayIndex::kLeaf) == 0) {
      __builtin_prefetch(&index_.tree[ref]);
      return;
    }
    const auto* first =
        &index_.treeTriangles[(ref & ~LayoutMeshRayIndex::kLeaf) >> LayoutMeshRayIndex::kTreeLeafShift];
    __builtin_prefetch(first);
    __builtin_prefetch(reinterpret_cast<const char*>(first) + 64);
    __builtin_prefetch(reinterpret_cast<const char*>(first) + 128);
  }

  // The mesh-wide tree, nearer slot first; every leaf whose boxes the
  // segment enters before the visitor's last answer is visited.
  void WalkMeshTree() {
    float qo[3];
    float qd[3];
    float qgrow[3];
    for (int a = 0; a < 3; ++a) {
      const float k = index_.treeScale[a];
      qo[a] = (line_.o[a] - index_.treeMin[a]) * k;
      qd[a] = line_.d[a] * k;
      qgrow[a] = grow_[a] * k + kQuantStep;
    }
    // Per axis, the start less the growth (for lower bounds) and plus it
    // (for upper ones), and the reciprocal of the direction; a direction
    // without that component takes a reciprocal so large that any box not
    // around the start on that axis is left behind the segment's end.
    struct {
      float low[3];
      float high[3];
      float inv[3];
    } box{};
    for (int a = 0; a < 3; ++a) {
      box.low[a] = qo[a] + qgrow[a];
      box.high[a] = qo[a] - qgrow[a];
      box.inv[a] = qd[a] != 0.0f ? 1.0f / qd[a] : kFlatAxisReciprocal;
    }
    struct Entry {
      std::uint32_t ref;
      float entry;
    };
    Entry stack[kStackDepth];
    std::uint32_t depth = 0;
    stack[depth++] = {index_.treeRoot, 0.0f};
    while (depth > 0) {
      const Entry top = stack[--depth];
      if (top.entry > limit_ + kLimitSlack) continue;
      if ((top.ref & LayoutMeshRayIndex::kLeaf) != 0) {
        if (!VisitTreeLeaf(top.ref)) return;
        continue;
      }
      const LayoutMeshRayIndex::TreeNode& wide = index_.tree[top.ref];
      // The four slots side by side: where the segment enters and leaves
      // each grown box (a NaN keeps the bound before it, so it never drops
      // a slot; the visitor decides).
      float lo[kWideSlots];
      float hi[kWideSlots];
      for (int k = 0; k < kWideSlots; ++k) {
        lo[k] = 0.0f;
        hi[k] = limit_ + kLimitSlack;
      }
      for (int a = 0; a < 3; ++a)
        for (int k = 0; k < kWideSlots; ++k) {
          const float t1 = (static_cast<float>(wide.min[a][k]) - box.low[a]) * box.inv[a];
          const float t2 = (static_cast<float>(wide.max[a][k]) - box.high[a]) * box.inv[a];
          const float near = t1 < t2 ? t1 : t2;
          const float far = t1 < t2 ? t2 : t1;
          lo[k] = near > lo[k] ? near : lo[k];
          hi[k] = far < hi[k] ? far : hi[k];
        }
      Entry met[kWideSlots];
      int count = 0;
      for (int k = 0; k < kWideSlots; ++k) {
        if (!(lo[k] <= hi[k]) || wide.child[k] == LayoutMeshRayIndex::kNone) continue;
        int at = count++;
        for (; at > 0 && met[at - 1].entry > lo[k]; --at) met[at] = met[at - 1];
        met[at] = {wide.child[k], lo[k]};
      }
      for (int k = count - 1; k >= 0; --k) {
        if (k > 0) PrefetchTree(met[k].ref);
        stack[depth++] = met[k];
      }
    }
  }

  // Nodes [from, end) by their escape links (every node when `everyNode`).
  bool WalkRange(const ChunkRay& ray, std::uint32_t from, std::uint32_t end, bool everyNode) {
    std::uint32_t i = from;
    while (i < end) {
      const Cm::ChunkNode node = NodeAt(ray, i);
      float entry = 0.0f;
      if (!everyNode && !Enters(ray, node, entry)) {
        i = node.escape;
        continue;
      }
      if (node.IsLeaf() && !VisitLeaf(ray, node)) return false;
      ++i;
    }
    return true;
  }

  // Each tree of the chunk (the builder makes one; a node's escape link ends
  // its tree) nearer child first.
  bool WalkOrdered(const ChunkRay& ray) {
    for (std::uint32_t root = 0; root < ray.chunk.nodeCount;) {
      const Cm::ChunkNode node = NodeAt(ray, root);
      float entry = 0.0f;
      if (Enters(ray, node, entry) && !WalkTree(ray, root, entry)) return false;
      root = node.escape;
    }
    return true;
  }

  // The tree under `root` (its box met at `rootEntry`) nearer child first: a
  // node's first child follows it, its second starts where the first's
  // subtree ends, and the second's subtree ends where the node's does. A
  // subtree not so built (the block check bounds only the escape links: a
  // child's subtree passing its parent's end, a leaf whose link skips nodes)
  // is walked by its links instead, as is one below the stack's depth; either
  // way every leaf the segment meets is visited once.
  bool WalkTree(const ChunkRay& ray, std::uint32_t root, float rootEntry) {
    struct Entry {
      std::uint32_t node;
      float entry;
    };
    Entry stack[kStackDepth];
    std::uint32_t depth = 0;
    stack[depth++] = {root, rootEntry};
    while (depth > 0) {
      const Entry top = stack[--depth];
      if (top.entry > limit_ + kLimitSlack) continue;
      const Cm::ChunkNode node = NodeAt(ray, top.node);
      const std::uint32_t end = node.escape;
      if (node.IsLeaf()) {
        if (!VisitLeaf(ray, node)) return false;
        if (end > top.node + 1 && !WalkRange(ray, top.node + 1, end, false)) return false;
        continue;
      }
      const std::uint32_t first = top.node + 1;
      if (first >= end) continue;
      const Cm::ChunkNode left = NodeAt(ray, first);
      const std::uint32_t second = left.escape;
      if (second > end || depth + 2 > kStackDepth) {
        if (!WalkRange(ray, first, end, false)) return false;
        continue;
      }
      float leftEntry = 0.0f;
      const bool leftMet = Enters(ray, left, leftEntry);
      if (second == end) {  // one child
        if (leftMet) stack[depth++] = {first, leftEntry};
        continue;
      }
      const Cm::ChunkNode right = NodeAt(ray, second);
      if (right.escape != end) {
        if (!WalkRange(ray, first, end, false)) return false;
        continue;
      }
      float rightEntry = 0.0f;
      const bool rightMet = Enters(ray, right, rightEntry);
      // The nearer child is taken first, so it goes on the stack last.
      if (leftMet && rightMet) {
        const bool leftFirst = leftEntry <= rightEntry;
        stack[depth++] = leftFirst ? Entry{second, rightEntry} : Entry{first, leftEntry};
        stack[depth++] = leftFirst ? Entry{first, leftEntry} : Entry{second, rightEntry};
      } else if (leftMet) {
        stack[depth++] = {first, leftEntry};
      } else if (rightMet) {
        stack[depth++] = {second, rightEntry};
      }
    }
    return true;
  }

  const Cm::MeshView& view_;
  const LayoutMeshRayIndex& index_;
  ICollisionMeshReader::RayTriangleVisitor visit_;
  void* context_;
  Line line_;
  float grow_[3];
  float limit_ = 1.0f;
  std::bitset<Cm::Mesh::kMaxBlocks> walked_;
  std::bitset<kMaxCells> cells_;
};

}  // namespace

LayoutMeshRayIndex::LayoutMeshRayIndex(const Cm::MeshView& view) {
  if (!view.IsValid()) return;
  blocks.resize(view.blockCount);
  std::vector<PairNode> pairs;  // one chunk's, before they are widened
  for (std::uint32_t i = 0; i < view.blockCount; ++i) {
    Block& block = blocks[i];
    block.firstChunk = static_cast<std::uint32_t>(chunks.size());
    block.chunkCount = 0;
    const std::uint8_t* tree = view.TreeBlockAt(i);
    if (tree == nullptr) {
      block.box = Cm::MeshBox{{0, 0, 0}, {0, 0, 0}};
      continue;
    }
    ReadBox(tree + Cm::TreeBlock::kBoxMin, block.box.min, block.box.max);
    const auto count = Cm::ReadLe<std::uint32_t>(tree + Cm::TreeBlock::kChunkCount);
    const auto table = Cm::ReadLe<std::uint32_t>(tree + Cm::TreeBlock::kChunkOffsets);
    block.chunkCount = count;
    for (std::uint32_t c = 0; c < count; ++c) {
      const std::uint8_t* at = tree + Cm::ReadLe<std::uint32_t>(tree + table + 4 * c);
      Chunk chunk{};
      chunk.nodes = at + Cm::ReadLe<std::uint32_t>(at + Cm::Chunk::kNodes);
      chunk.indexes = at + Cm::ReadLe<std::uint32_t>(at + Cm::Chunk::kIndexes);
      chunk.nodeCount = Cm::ReadLe<std::uint32_t>(at + Cm::Chunk::kLastNode) + 1;
      ReadBox(at + Cm::Chunk::kQuantMin, chunk.qmin, chunk.qmax);
      chunk.firstTriangle = static_cast<std::uint32_t>(triangles.size());
      chunk.triangleCount = Cm::ReadLe<std::uint32_t>(at + Cm::Chunk::kIndexCount);
      for (std::uint32_t p = 0; p < chunk.triangleCount; ++p) {
        LeafTriangle t{};
        t.id = Cm::ReadLe<std::uint16_t>(chunk.indexes + 2 * p);
        Math::Vector v[3];
        Cm::FetchTriangle(t.id, v, view.vertexBytes, 3, view.triangles, 0);
        for (int i = 0; i < 3; ++i) {
          t.v[i][0] = v[i].x;
          t.v[i][1] = v[i].y;
          t.v[i][2] = v[i].z;
        }
        t.attribute =
            Cm::ReadLe<std::uint16_t>(view.triangles + std::size_t{t.id} * Cm::Mesh::kTriangleSize + 6);
        triangles.push_back(t);
      }
      chunk.firstWide = kNotWide;
      pairs.clear();
      std::uint32_t root = 0;
      if (chunk.nodeCount > 0 && PairSubtree(chunk.nodes, 0, chunk.nodeCount, 0, pairs, root)) {
        chunk.firstWide = static_cast<std::uint32_t>(wides.size());
        chunk.root = (root & kLeaf) != 0 ? root : WidenSubtree(pairs, root, wides);
        CopyBox(ReadNode(chunk.nodes, 0), chunk.rootMin, chunk.rootMax);
      }
      chunks.push_back(chunk);
    }
  }
  BuildTree(*this);
}

void WalkLayoutMeshRay(const Cm::MeshView& view, const LayoutMeshRayIndex& index, const Math::Vector& from,
                       const Math::Vector& to, float margin, ICollisionMeshReader::RayTriangleVisitor visit,
                       void* context) {
  if (!view.IsValid() || visit == nullptr) return;
  RayWalk(view, index, from, to, margin, visit, context).Run();
}

}  // namespace YORB::Ulka::Engine::Dramo::RigidDynamics
