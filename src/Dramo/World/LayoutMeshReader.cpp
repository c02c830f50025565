#include "src/Dramo/World/LayoutMeshReader.h"

#include <cstring>

#include "src/Lay/Default/External/CollisionMesh/CollisionMeshFormat.h"
#include "src/Lay/Default/External/CollisionMesh/CollisionMeshQuery.h"

namespace YORB::Ulka::Engine::Dramo::RigidDynamics {
namespace {

namespace Cm = Lay::Default::External::CollisionMesh;

std::uint32_t TotalSize(const std::uint8_t* data) {
  std::uint32_t size = 0;
  std::memcpy(&size, data + Cm::Mesh::kTotalSize, sizeof(size));
  return size;
}

}  // namespace

const LayoutMeshReader& LayoutMeshReader::Instance() {
  static const LayoutMeshReader reader;
  return reader;
}

Cm::MeshView LayoutMeshReader::ViewOf(const std::uint8_t* data, RayIndex* index) const {
  if (data == nullptr) return {};
  const std::uint32_t size = TotalSize(data);
  if (size < Cm::Mesh::kHeaderSize) return {};
  std::lock_guard<std::mutex> lock(mutex_);
  for (const CachedView& cached : cache_) {
    if (cached.data == data && cached.size == size) {
      if (index != nullptr) *index = cached.index;
      return cached.view;
    }
  }
  const Cm::MeshView view = Cm::ValidateMeshCollisionData(data, size);
  if (!view.IsValid()) return {};
  cache_[next_] = CachedView{data, size, view, std::make_shared<const LayoutMeshRayIndex>(view)};
  if (index != nullptr) *index = cache_[next_].index;
  next_ = (next_ + 1) % kCachedViews;
  return view;
}

bool LayoutMeshReader::Validate(const std::uint8_t* data) const {
  return ViewOf(data).IsValid();
}

void LayoutMeshReader::SummaryWords(const std::uint8_t* data, std::uint16_t& wordA,
                                    std::uint16_t& wordB) const {
  std::memcpy(&wordA, data + Cm::Mesh::kAttributeAnd, sizeof(wordA));
  std::memcpy(&wordB, data + Cm::Mesh::kAttributeOr, sizeof(wordB));
}

void LayoutMeshReader::WalkTriangles(const std::uint8_t* data, const Math::Vector& min,
                                     const Math::Vector& max, TriangleVisitor visit, void* context) const {
  const Cm::MeshView view = ViewOf(data);
  if (!view.IsValid()) return;
  const Cm::MeshBox box = {{min.x, min.y, min.z}, {max.x, max.y, max.z}};
  const Cm::MeshBox grid = {{view.gridMin[0], view.gridMin[1], view.gridMin[2]},
                            {view.gridMax[0], view.gridMax[1], view.gridMax[2]}};
  if (!Cm::BoxesOverlap(box, grid)) return;
  const Cm::MeshGridQuery query(view);
  Cm::GridBlockIterator blocks;
  if (!blocks.Begin(query, box)) return;
  std::uint32_t block = 0;
  while (blocks.Next(block)) {
    const std::uint8_t* tree = view.TreeBlockAt(block);
    if (tree == nullptr) continue;
    const auto chunks = Cm::ReadLe<std::uint32_t>(tree + Cm::TreeBlock::kChunkCount);
    const auto table = Cm::ReadLe<std::uint32_t>(tree + Cm::TreeBlock::kChunkOffsets);
    for (std::uint32_t c = 0; c < chunks; ++c) {
      Cm::ChunkTriangleIterator triangles;
      if (!triangles.Begin(tree + Cm::ReadLe<std::uint32_t>(tree + table + 4 * c), box)) continue;
      std::uint32_t position = 0;
      while (triangles.Next(position)) {
        MeshTriangle out{};
        out.id = triangles.TriangleAt(position);
        Cm::FetchTriangle(out.id, out.triangle.v, view.vertexBytes, 3, view.triangles, 0);
        out.attribute =
            Cm::ReadLe<std::uint16_t>(view.triangles + std::size_t{out.id} * Cm::Mesh::kTriangleSize + 6);
        if (!visit(context, out)) return;
      }
    }
  }
}

void LayoutMeshReader::WalkRay(const std::uint8_t* data, const Math::Vector& from, const Math::Vector& to,
                               float margin, RayTriangleVisitor visit, void* context) const {
  RayIndex index;
  const Cm::MeshView view = ViewOf(data, &index);
  if (!view.IsValid() || index == nullptr) return;
  WalkLayoutMeshRay(view, *index, from, to, margin, visit, context);
}

}  // namespace YORB::Ulka::Engine::Dramo::RigidDynamics
