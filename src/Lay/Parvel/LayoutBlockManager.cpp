#include "src/Lay/Parvel/LayoutBlockManager.h"

#include <algorithm>

#include "src/Lay/Parvel/ILayoutObjectFactory.h"
#include "src/Lay/Parvel/LayoutApi.h"

namespace YORB::Ulka::Engine::Lay::Parvel::Layout {

LayoutBlockManager::~LayoutBlockManager() {
  DestroyAllBlocks();
}

void LayoutBlockManager::SetGridSize(std::uint32_t countX, std::uint32_t countZ) {
  countX_ = countX;
  countZ_ = countZ;
}

bool LayoutBlockManager::InGrid(const LayoutBlockCoordinate& c) const {
  return c.x >= 0 && c.z >= 0 && static_cast<std::uint32_t>(c.x) < countX_ &&
         static_cast<std::uint32_t>(c.z) < countZ_;
}

bool LayoutBlockManager::HasBlock(const LayoutBlockCoordinate& coordinate) const {
  return GetBlockAt(coordinate) != nullptr;
}

ILayoutBlock* LayoutBlockManager::CreateBlock(const LayoutBlockCoordinate& coordinate) {
  if (!InGrid(coordinate) || HasBlock(coordinate)) return nullptr;
  ILayoutObjectFactory* factory = API::GetLayoutObjectFactory();
  ILayoutBlock* block = factory != nullptr ? factory->CreateBlock() : nullptr;
  if (block == nullptr) return nullptr;
  block->SetCoordinate(coordinate);
  blocks_.push_back(block);
  return block;
}

bool LayoutBlockManager::DestroyBlock(ILayoutBlock* block) {
  auto it = std::find(blocks_.begin(), blocks_.end(), block);
  if (it == blocks_.end()) return false;
  blocks_.erase(it);
  if (ILayoutObjectFactory* factory = API::GetLayoutObjectFactory())
    factory->DestroyBlock(block);
  else
    delete block;
  return true;
}

void LayoutBlockManager::DestroyAllBlocks() {
  while (!blocks_.empty()) DestroyBlock(blocks_.back());
}

ILayoutBlock* LayoutBlockManager::GetBlock(std::int32_t index) const {
  return index >= 0 && index < GetBlockCount() ? blocks_[static_cast<std::size_t>(index)] : nullptr;
}

ILayoutBlock* LayoutBlockManager::GetBlockAt(const LayoutBlockCoordinate& coordinate) const {
  if (!InGrid(coordinate)) return nullptr;
  for (ILayoutBlock* block : blocks_) {
    const LayoutBlockCoordinate at = block->GetCoordinate();
    if (at.x == coordinate.x && at.z == coordinate.z) return block;  // y is not part of the grid
  }
  return nullptr;
}

ILayoutBlock* LayoutBlockManager::FindBlockById(std::uint32_t id) const {
  for (ILayoutBlock* block : blocks_)
    if (block->GetId() == id) return block;
  return nullptr;
}

}  // namespace YORB::Ulka::Engine::Lay::Parvel::Layout
