#pragma once

// The blocks of a layout, in creation order, and the two-dimensional grid of
// cells (row-major by z: cell = x + z x width) that addresses them by block
// coordinate. Blocks are made and destroyed through the object factory.

#include <cstdint>

#include "src/Lay/Interfaces/ILayoutBlock.h"
#include "src/Memory/LayoutMemoryObject.h"

namespace YORB::Ulka::Engine::Lay::Parvel::Layout {

class TGridSpace2D : public LayoutMemoryObject {
 public:
  static constexpr const char* kCategory = "Ulka.Engine.Lay";
  TGridSpace2D() = default;
  ~TGridSpace2D() override { FreeCells(); }
  TGridSpace2D(const TGridSpace2D&) = delete;
  TGridSpace2D& operator=(const TGridSpace2D&) = delete;

  // False for a zero width or height or without memory (the grid unchanged).
  // The new cells are not cleared here.
  bool Resize(std::uint32_t width, std::uint32_t height);
  std::uint32_t GetWidth() const { return width_; }
  std::uint32_t GetHeight() const { return height_; }
  bool HasCells() const { return cells_ != nullptr; }
  bool Contains(std::int32_t x, std::int32_t z) const {
    return cells_ != nullptr && x >= 0 && z >= 0 && static_cast<std::uint32_t>(x) < width_ &&
           static_cast<std::uint32_t>(z) < height_;
  }
  // The cell of (x, z); the caller checks Contains.
  ILayoutBlock*& At(std::int32_t x, std::int32_t z) {
    return cells_[static_cast<std::size_t>(x) + static_cast<std::size_t>(z) * width_];
  }
  ILayoutBlock* Get(std::int32_t x, std::int32_t z) const {
    return Contains(x, z) ? cells_[static_cast<std::size_t>(x) + static_cast<std::size_t>(z) * width_]
                          : nullptr;
  }
  void ClearCells();

 private:
  static constexpr std::uint32_t kOwnsCells = 0x01;
  void FreeCells();

  ILayoutBlock** cells_ = nullptr;
  std::uint32_t width_ = 0;
  std::uint32_t height_ = 0;
  std::uint32_t flags_ = 0;
};

class LayoutBlockManager : public LayoutMemoryObject, public ILayoutBlockManager {
 public:
  static constexpr const char* kCategory = "Ulka.Engine.Lay.Layout.Block";
  LayoutBlockManager() = default;
  ~LayoutBlockManager() override;
  LayoutBlockManager(const LayoutBlockManager&) = delete;
  LayoutBlockManager& operator=(const LayoutBlockManager&) = delete;

  bool ResizeGrid(std::uint32_t width, std::uint32_t height) override;
  bool HasBlockByKey(std::uint32_t) const override { return false; }
  bool HasBlock(const LayoutBlockCoordinate& coordinate) const override {
    return GetBlockAt(coordinate) != nullptr;
  }
  ILayoutBlock* CreateBlockByKey(std::uint32_t) override { return nullptr; }
  // Null while clearing, outside the grid, on an occupied cell or when the factory fails.
  ILayoutBlock* CreateBlock(const LayoutBlockCoordinate& coordinate) override;
  bool DestroyBlock(ILayoutBlock* block) override;
  void DestroyAllBlocks() override;
  const ILayoutBlock* GetBlock(std::uint32_t index) const override { return blocks_.GetAt(index); }
  ILayoutBlock* GetBlock(std::uint32_t index) override { return blocks_.GetAt(index); }
  const ILayoutBlock* GetBlockByKey(std::uint32_t) const override { return nullptr; }
  ILayoutBlock* GetBlockByKey(std::uint32_t) override { return nullptr; }
  const ILayoutBlock* GetBlockAt(const LayoutBlockCoordinate& coordinate) const override {
    return grid_.Get(coordinate.x, coordinate.z);
  }
  ILayoutBlock* GetBlockAt(const LayoutBlockCoordinate& coordinate) override {
    return grid_.Get(coordinate.x, coordinate.z);
  }
  std::uint32_t GetBlockCount() const override { return blocks_.GetCount(); }
  ILayoutBlock* FindBlockById(std::uint32_t id) override;
  std::uint32_t ExpandBoundingBox(LayoutBoundingBox& box) override;

  const TGridSpace2D& GetGrid() const { return grid_; }
  bool IsClearing() const { return (flags_ & kClearing) != 0; }

 private:
  static constexpr std::uint8_t kClearing = 0x01;
  void DestroyThroughFactory(ILayoutBlock* block);

  Common::TDynamicPointerArray<ILayoutBlock> blocks_;
  TGridSpace2D grid_;
  std::uint8_t flags_ = 0;
};

}  // namespace YORB::Ulka::Engine::Lay::Parvel::Layout
