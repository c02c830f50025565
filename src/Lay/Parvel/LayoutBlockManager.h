#pragma once

// The blocks of a layout's grid, in creation order, found by coordinate or id.

#include <vector>

#include "src/Lay/Parvel/LayoutLibraryInterfaces.h"
#include "src/Memory/LayoutMemoryObject.h"

namespace YORB::Ulka::Engine::Lay::Parvel::Layout {

class LayoutBlockManager : public LayoutMemoryObject, public ILayoutBlockManager {
 public:
  static constexpr const char* kCategory = "Ulka.Engine.Lay.Layout.Block";

  LayoutBlockManager() = default;
  ~LayoutBlockManager() override;
  LayoutBlockManager(const LayoutBlockManager&) = delete;
  LayoutBlockManager& operator=(const LayoutBlockManager&) = delete;

  void SetGridSize(std::uint32_t countX, std::uint32_t countZ) override;
  bool HasBlock(const LayoutBlockCoordinate& coordinate) const override;
  // Null outside 0 <= x < countX, 0 <= z < countZ, where a block is built,
  // or without memory.
  ILayoutBlock* CreateBlock(const LayoutBlockCoordinate& coordinate) override;
  bool DestroyBlock(ILayoutBlock* block) override;
  void DestroyAllBlocks() override;
  ILayoutBlock* GetBlock(std::int32_t index) const override;
  ILayoutBlock* GetBlockAt(const LayoutBlockCoordinate& coordinate) const override;
  std::int32_t GetBlockCount() const override { return static_cast<std::int32_t>(blocks_.size()); }
  ILayoutBlock* FindBlockById(std::uint32_t id) const override;

 private:
  bool InGrid(const LayoutBlockCoordinate& coordinate) const;

  std::uint32_t countX_ = 0;
  std::uint32_t countZ_ = 0;
  std::vector<ILayoutBlock*> blocks_;
};

}  // namespace YORB::Ulka::Engine::Lay::Parvel::Layout
