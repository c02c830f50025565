#pragma once

// Block boxes of a divided layout sorted into a quadtree over the ground
// plane, to find the block that holds a point (or the nearest one).

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "Application/Scene/Actor/Map/DivideFolder.h"

namespace Application::Scene::Actor::Map::Layout {

// A box refined by a rotation: points are tested in the box's own space.
class NormalBoundingBox {
 public:
  explicit NormalBoundingBox(const OrientedBoxRecord& record);
  MapVector ToLocal(const MapVector& p) const;
  const MapVector& Min() const { return min_; }
  const MapVector& Max() const { return max_; }

 private:
  std::array<float, 9> inverseRotation_{};  // row-vector 3x3
  MapVector translation_;
  MapVector scale_;
  MapVector min_;
  MapVector max_;
};

class BlockAABB {
 public:
  static constexpr float kPadding = 0.01f;
  explicit BlockAABB(const DivideFolder& folder);
  // Containment and distance are then measured in the oriented box.
  void SetOrientedBox(const OrientedBoxRecord& record);

  bool Contains(const MapVector& p) const;
  float Distance(const MapVector& p) const;

  const DivideFolder* folder;
  std::unique_ptr<NormalBoundingBox> orientedBox;
  std::int32_t priority;
  bool exclusion1;
  bool exclusion2;
  MapVector min;
  MapVector max;
};

bool BoxesOverlap(const MapVector& aMin, const MapVector& aMax, const MapVector& bMin, const MapVector& bMax);
float DistanceToBox(const MapVector& p, const MapVector& min, const MapVector& max);

class BlockAABBQuadTree {
 public:
  static constexpr std::size_t kSplitAt = 16;
  static constexpr std::int32_t kMaxDepth = 5;

  BlockAABBQuadTree(const MapVector& min, const MapVector& max, std::int32_t depth);

  void Insert(const BlockAABB* box);
  // The highest priority box above the minimum holding the point; equal
  // priorities keep the first found.
  const BlockAABB* FindBest(const MapVector& p, std::int32_t minimumPriority, bool includeExcluded) const;
  void Gather(const MapVector& min, const MapVector& max, bool includeExcluded,
              std::vector<const BlockAABB*>& out) const;
  void GatherWithin(const MapVector& min, const MapVector& max, const MapVector& p, float maxDistance,
                    bool includeExcluded, std::vector<const BlockAABB*>& out) const;
  std::size_t CountBlocks() const;
  std::int32_t Depth() const { return depth_; }
  std::int32_t InsertCount() const { return insertCount_; }
  const std::vector<const BlockAABB*>& OwnList() const { return own_; }
  const std::vector<std::unique_ptr<BlockAABBQuadTree>>& Children() const { return children_; }

 private:
  const BlockAABB* FindBestFrom(const MapVector& p, std::int32_t& bestPriority, bool includeExcluded) const;
  // False when a child could not be allocated; nothing changes then.
  bool Split();

  std::int32_t depth_;
  std::int32_t insertCount_ = 0;
  MapVector min_;
  MapVector max_;
  std::vector<const BlockAABB*> own_;
  std::vector<std::unique_ptr<BlockAABBQuadTree>> children_;
};

// Kept by the caller across layouts.
struct BestBlockRecord {
  const BlockAABB* box = nullptr;
  const void* layout = nullptr;
  std::int32_t layoutKind = 0;
  float distance = std::numeric_limits<float>::max();
  float centreDistance = std::numeric_limits<float>::max();
};

class LayoutBlockAABBQuadTree {
 public:
  // margin: 512 for the low layout, else the layout's far distance.
  void AddBlock(const DivideFolder& folder);
  void Build(float margin);
  const BlockAABB* FindBlock(const MapVector& p, bool includeExcluded) const;
  void FindNearestBlock(const MapVector& p, BestBlockRecord& best, const void* layout,
                        std::int32_t layoutKind, bool includeExcluded) const;
  void GatherWithin(const MapVector& min, const MapVector& max, const MapVector& p, float maxDistance,
                    bool includeExcluded, std::vector<const BlockAABB*>& out) const;
  void Gather(const MapVector& min, const MapVector& max, bool includeExcluded,
              std::vector<const BlockAABB*>& out) const;
  std::size_t CountBlocks() const { return root_ ? root_->CountBlocks() : 0; }
  std::size_t BoxCount() const { return boxes_.size(); }
  std::size_t CountOrientedBoxes() const;
  const BlockAABB* GetBlockBox(std::size_t index) const {
    return index < boxes_.size() ? boxes_[index].get() : nullptr;
  }
  const BlockAABBQuadTree* Root() const { return root_.get(); }

 private:
  std::unique_ptr<BlockAABBQuadTree> root_;
  std::vector<std::unique_ptr<BlockAABB>> boxes_;
  MapVector boundsMin_;
  MapVector boundsMax_;
  float margin_ = 0.0f;
};

}  // namespace Application::Scene::Actor::Map::Layout
