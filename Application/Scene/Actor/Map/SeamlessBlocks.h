#pragma once

// The blocks around the focus block of an undivided layout, ordered by ring:
// slot 0 the focus block, then ring 1, 2, ... up to half the window width.

#include <array>
#include <cstdint>
#include <vector>

namespace Application::Scene::Actor::Map::Layout {

class TalmereLayoutBlock;

// Grid offset of a slot from the focus cell, with its ring.
struct RingOffset {
  std::int32_t dx;
  std::int32_t dz;
  std::int32_t ring;
};

// Slot order for a window width: centre, then per ring the eight directions
// (-1,0) (-1,1) (0,1) (1,1) (1,0) (1,-1) (0,-1) (-1,-1), each diagonal
// followed by the cells between it and its two axes.
std::vector<RingOffset> SeamlessRingOrder(std::int32_t width);

class SeamlessBlocks {
 public:
  static constexpr std::size_t kSlotCount = 961;  // 31 x 31
  static constexpr std::int32_t kWindowWidth = 7;
  static constexpr std::int32_t kSecondWidth = 5;
  static constexpr std::int32_t kWindowBlockCount = 49;

  void GetWidths(std::int32_t& window, std::int32_t& second) const {
    window = windowWidth_;
    second = secondWidth_;
  }
  bool WidthsChanged();
  TalmereLayoutBlock* GetSlot(std::size_t index) const {
    return index < kSlotCount ? slots_[index] : nullptr;
  }
  void SetSlot(std::size_t index, TalmereLayoutBlock* block, std::int32_t ring);
  std::size_t CountFilled() const;
  void Clear();

  std::array<std::int16_t, 3> focus{-1, -1, -1};

 private:
  std::int32_t windowWidth_ = kWindowWidth;
  std::int32_t secondWidth_ = kSecondWidth;
  std::int32_t appliedWindow_ = 0;
  std::int32_t appliedSecond_ = 0;
  std::array<TalmereLayoutBlock*, kSlotCount> slots_{};
};

}  // namespace Application::Scene::Actor::Map::Layout
