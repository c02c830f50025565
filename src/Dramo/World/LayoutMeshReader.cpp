#include "src/Dramo/World/LayoutMeshReader.h"

#include <cstring>

#include "src/Dramo/CollisionMesh/CollisionMeshFormat.h"
#include "src/Dramo/CollisionMesh/CollisionMeshQuery.h"

namespace YORB::Ulka::Engine::Dramo::RigidDynamics {
namespace {

namespace Cm = ::YORB::Ulka::Engine::Dramo::CollisionMesh;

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

LayoutMeshReader::Kept LayoutMeshReader::Check(const std::uint8_t* data, std::uint32_t size) {
  const Cm::MeshView view = Cm::ValidateMeshCollisionData(data, size);
  if (!view.IsValid()) return nullptr;
  return std::make_shared<const CachedView>(
      CachedView{data, size, view, std::make_shared<const LayoutMeshRayIndex>(view)});
}

void LayoutMeshReader::KeepLocked(const Kept& kept) const {
  for (Kept& cached : cache_) {
    if (cached != nullptr && cached->data == kept->data) {
      cached = kept;
      return;
    }
  }
  cache_[next_] = kept;
  next_ = (next_ + 1) % kCachedViews;
}

const LayoutMeshReader::CachedView* LayoutMeshReader::FirstKeptLocked(const std::uint8_t* data) const {
  for (const Kept& cached : cache_)
    if (cached != nullptr && cached->data == data) return cached.get();
  return nullptr;
}

void LayoutMeshReader::ForgetLocked(const std::uint8_t* data) const {
  for (Kept& cached : cache_)
    if (cached != nullptr && cached->data == data) cached.reset();
}

Cm::MeshView LayoutMeshReader::ViewOf(const std::uint8_t* data, RayIndex* index) const {
  if (data == nullptr) return {};
  const std::uint32_t size = TotalSize(data);
  if (size < Cm::Mesh::kHeaderSize) return {};
  std::lock_guard<std::mutex> lock(mutex_);
  // A kept view is answered from its cache slot without a count of its own:
  // the lock keeps the slot's view alive while it is copied out.
  for (const Kept& cached : cache_) {
    if (cached != nullptr && cached->data == data && cached->size == size) {
      if (index != nullptr) *index = cached->index;
      return cached->view;
    }
  }
  const Kept found = Check(data, size);
  if (found == nullptr) return {};
  KeepLocked(found);
  if (index != nullptr) *index = found->index;
  return found->view;
}

bool LayoutMeshReader::Validate(const MeshHolder& mesh) const {
  const std::uint8_t* data = mesh.Data();
  if (data == nullptr) return false;
  const std::uint32_t size = TotalSize(data);
  std::lock_guard<std::mutex> lock(mutex_);
  // The common case, a registration checked before whose view still heads
  // the cache's entries for its block: nothing to change, so no counts taken.
  if (mesh.readerStateOwner == this && mesh.readerState != nullptr) {
    const auto* current = static_cast<const CachedView*>(mesh.readerState.get());
    if (current->data == data && current->size == size && FirstKeptLocked(data) == current) return true;
  }
  Kept kept;
  if (mesh.readerStateOwner == this) kept = std::static_pointer_cast<const CachedView>(mesh.readerState);
  // Kept for this registration and still where it was: the same block.
  if (kept == nullptr || kept->data != data || kept->size != size) {
    kept = size < Cm::Mesh::kHeaderSize ? nullptr : Check(data, size);
    mesh.readerState = kept;
    mesh.readerStateOwner = kept != nullptr ? this : nullptr;
  }
  if (kept == nullptr) {
    ForgetLocked(data);
    return false;
  }
  KeepLocked(kept);
  return true;
}

void LayoutMeshReader::SummaryWords(const std::uint8_t* data, std::uint16_t& wordA,
                                    std::uint16_t& wordB) const {
  std::memcpy(&wordA, data + Cm::Mesh::kAttributeAnd, sizeof(wordA));
  std::memcpy(&wordB, data + Cm::Mesh::kAttributeOr, sizeof(wordB));
}

namespace {

// A pull walk's state: the grid's block walk, the current tree block and its
// chunk table, and the current chunk's leaf walk.
struct LayoutWalk {
  Cm::MeshGridQuery query;
  Cm::GridBlockIterator blocks;
  Cm::MeshBox box;
  const std::uint8_t* tree;  // the current tree block, null when none
  std::uint32_t chunkCount;
  std::uint32_t chunkTable;
  std::uint32_t nextChunk;
  Cm::ChunkTriangleIterator triangles;
  bool inChunk;
};

// The next chunk of the current block whose tree meets the box.
bool BeginNextChunk(LayoutWalk& w) {
  w.inChunk = false;
  while (w.tree != nullptr && w.nextChunk < w.chunkCount) {
    const std::uint32_t c = w.nextChunk++;
    const auto offset = Cm::ReadLe<std::uint32_t>(w.tree + w.chunkTable + 4 * c);
    if (w.triangles.Begin(w.tree + offset, w.box)) {
      w.inChunk = true;
      return true;
    }
  }
  return false;
}

}  // namespace

bool LayoutMeshReader::BeginGrid(MeshWalkCursor& cursor, const std::uint8_t* data, const Math::Vector& min,
                                 const Math::Vector& max) const {
  LayoutWalk& w = cursor.Start<LayoutWalk>();
  w.tree = nullptr;
  const Cm::MeshView view = ViewOf(data);
  if (!view.IsValid()) return false;
  w.box = {{min.x, min.y, min.z}, {max.x, max.y, max.z}};
  const Cm::MeshBox grid = {{view.gridMin[0], view.gridMin[1], view.gridMin[2]},
                            {view.gridMax[0], view.gridMax[1], view.gridMax[2]}};
  if (!Cm::BoxesOverlap(w.box, grid)) return false;
  w.query = Cm::MeshGridQuery(view);
  if (!w.blocks.Begin(w.query, w.box)) return false;
  return NextItem(cursor);
}

bool LayoutMeshReader::NextItem(MeshWalkCursor& cursor) const {
  LayoutWalk& w = cursor.State<LayoutWalk>();
  w.tree = nullptr;
  w.inChunk = false;
  std::uint32_t block = 0;
  while (w.blocks.Next(block)) {
    const std::uint8_t* tree = w.query.View().TreeBlockAt(block);
    if (tree == nullptr) continue;
    w.tree = tree;
    w.chunkCount = Cm::ReadLe<std::uint32_t>(tree + Cm::TreeBlock::kChunkCount);
    w.chunkTable = Cm::ReadLe<std::uint32_t>(tree + Cm::TreeBlock::kChunkOffsets);
    w.nextChunk = 0;
    return true;
  }
  return false;
}

bool LayoutMeshReader::BeginCollection(MeshWalkCursor& cursor) const {
  LayoutWalk& w = cursor.State<LayoutWalk>();
  w.nextChunk = 0;
  return BeginNextChunk(w);
}

bool LayoutMeshReader::NextTriangle(MeshWalkCursor& cursor, MeshTriangle& out) const {
  LayoutWalk& w = cursor.State<LayoutWalk>();
  std::uint32_t position = 0;
  while (w.inChunk) {
    if (w.triangles.Next(position)) {
      const Cm::MeshView& view = w.query.View();
      out = MeshTriangle{};
      out.id = w.triangles.TriangleAt(position);
      Cm::FetchTriangle(out.id, out.triangle.v, view.vertexBytes, 3, view.triangles, 0);
      out.attribute =
          Cm::ReadLe<std::uint16_t>(view.triangles + std::size_t{out.id} * Cm::Mesh::kTriangleSize + 6);
      return true;
    }
    BeginNextChunk(w);
  }
  return false;
}

void LayoutMeshReader::WalkTriangles(const std::uint8_t* data, const Math::Vector& min,
                                     const Math::Vector& max, TriangleVisitor visit, void* context) const {
  MeshWalkCursor cursor;
  if (!BeginGrid(cursor, data, min, max)) return;
  do {
    if (!BeginCollection(cursor)) continue;
    MeshTriangle triangle;
    while (NextTriangle(cursor, triangle))
      if (!visit(context, triangle)) return;
  } while (NextItem(cursor));
}

void LayoutMeshReader::WalkRay(const std::uint8_t* data, const Math::Vector& from, const Math::Vector& to,
                               float margin, RayTriangleVisitor visit, void* context) const {
  RayIndex index;
  const Cm::MeshView view = ViewOf(data, &index);
  if (!view.IsValid() || index == nullptr) return;
  WalkLayoutMeshRay(view, *index, from, to, margin, visit, context);
}

}  // namespace YORB::Ulka::Engine::Dramo::RigidDynamics
