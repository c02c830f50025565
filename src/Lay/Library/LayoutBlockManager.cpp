#include "src/Lay/Library/LayoutBlockManager.h"

#include <cstring>

#include "src/Lay/Interfaces/ILayoutManager.h"
#include "src/Lay/Interfaces/ILayoutObjectFactory.h"
#include "src/Lay/Interfaces/ILayoutWorld.h"
#include "src/Lay/Interfaces/LayoutGlobals.h"
#include "src/Memory/LayoutMemoryManager.h"

namespace YORB::Ulka::Engine::Lay::Parvel::Layout {

namespace {
constexpr std::uint32_t kGridSideMask = 0xFFFF;
}

bool TGridSpace2D::Resize(std::uint32_t width, std::uint32_t height) {
  if (width == 0 || height == 0) return false;
  FreeCells();
  const std::size_t bytes = static_cast<std::size_t>(width) * height * sizeof(ILayoutBlock*);
  cells_ = static_cast<ILayoutBlock**>(LayoutMemoryManager::Instance().Allocate(bytes, kCategory));
  if (cells_ == nullptr) return false;
  flags_ |= kOwnsCells;
  width_ = width;
  height_ = height;
  return true;
}

void TGridSpace2D::ClearCells() {
  if (cells_ != nullptr)
    std::memset(static_cast<void*>(cells_), 0,
                static_cast<std::size_t>(width_) * height_ * sizeof(ILayoutBlock*));
}

void TGridSpace2D::FreeCells() {
  if (cells_ != nullptr && (flags_ & kOwnsCells) != 0) LayoutMemoryManager::Instance().Free(cells_);
  cells_ = nullptr;
  width_ = 0;
  height_ = 0;
  flags_ &= ~kOwnsCells;
}

LayoutBlockManager::~LayoutBlockManager() {
  DestroyAllBlocks();
  blocks_.ClearAndFree();
}

bool LayoutBlockManager::ResizeGrid(std::uint32_t width, std::uint32_t height) {
  const bool resized = grid_.Resize(width & kGridSideMask, height & kGridSideMask);
  grid_.ClearCells();
  return resized;
}

void LayoutBlockManager::DestroyThroughFactory(ILayoutBlock* block) {
  if (ILayoutObjectFactory* factory = GetLayoutObjectFactory())
    factory->DestroyBlock(block);
  else
    delete block;
}

ILayoutBlock* LayoutBlockManager::CreateBlock(const LayoutBlockCoordinate& coordinate) {
  if (IsClearing() || !grid_.Contains(coordinate.x, coordinate.z)) return nullptr;
  ILayoutBlock*& cell = grid_.At(coordinate.x, coordinate.z);
  if (cell != nullptr) return nullptr;
  ILayoutObjectFactory* factory = GetLayoutObjectFactory();
  ILayoutBlock* block = factory != nullptr ? factory->CreateBlock() : nullptr;
  if (block == nullptr) return nullptr;
  if (!blocks_.Append(block)) {
    DestroyThroughFactory(block);
    return nullptr;
  }
  block->SetCoordinate(coordinate);
  cell = block;
  return block;
}

bool LayoutBlockManager::DestroyBlock(ILayoutBlock* block) {
  if (IsClearing() || block == nullptr || !blocks_.RemoveFirst(block)) return false;
  const LayoutBlockCoordinate* c = block->GetCoordinate();
  if (grid_.Contains(c->x, c->z) && grid_.At(c->x, c->z) == block) grid_.At(c->x, c->z) = nullptr;
  DestroyThroughFactory(block);
  return true;
}

void LayoutBlockManager::DestroyAllBlocks() {
  if (IsClearing()) return;
  flags_ |= kClearing;
  Common::TDynamicPointerArray<ILayoutBlock> moved;
  moved.Swap(blocks_);
  grid_.ClearCells();
  for (std::uint32_t i = 0; i < moved.GetCount(); ++i) DestroyThroughFactory(moved[i]);
  flags_ &= static_cast<std::uint8_t>(~kClearing);
}

ILayoutBlock* LayoutBlockManager::FindBlockById(std::uint32_t id) {
  for (std::uint32_t i = 0; i < blocks_.GetCount(); ++i)
    if (blocks_[i]->GetBlockId() == id) return blocks_[i];
  return nullptr;
}

std::uint32_t LayoutBlockManager::ExpandBoundingBox(LayoutBoundingBox& box) {
  std::uint32_t count = 0;
  for (std::uint32_t i = 0; i < blocks_.GetCount(); ++i) count += blocks_[i]->ExpandBoundingBox(box);
  return count;
}

}  // namespace YORB::Ulka::Engine::Lay::Parvel::Layout
