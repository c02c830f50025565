#include "Application/Scene/Actor/Map/SeamlessBlocks.h"

#include <algorithm>

#include "Application/Scene/Actor/Map/TalmereLayoutBlock.h"

namespace Application::Scene::Actor::Map::Layout {

std::vector<RingOffset> SeamlessRingOrder(std::int32_t width) {
  static constexpr std::int32_t kDirections[8][2] = {{-1, 0}, {-1, 1}, {0, 1},  {1, 1},
                                                     {1, 0},  {1, -1}, {0, -1}, {-1, -1}};
  std::vector<RingOffset> order{{0, 0, 0}};
  for (std::int32_t r = 1; r <= width / 2; ++r) {
    for (const auto& d : kDirections) {
      order.push_back({d[0] * r, d[1] * r, r});
      if (d[0] != 0 && d[1] != 0) {
        for (std::int32_t k = 1; k < r; ++k) {
          order.push_back({d[0] * k, d[1] * r, r});
          order.push_back({d[0] * r, d[1] * k, r});
        }
      }
    }
  }
  return order;
}

bool SeamlessBlocks::WidthsChanged() {
  if (windowWidth_ == appliedWindow_ && secondWidth_ == appliedSecond_) return false;
  appliedWindow_ = windowWidth_;
  appliedSecond_ = secondWidth_;
  return true;
}

void SeamlessBlocks::SetSlot(std::size_t index, TalmereLayoutBlock* block, std::int32_t ring) {
  if (block != nullptr) block->SetRing(static_cast<std::uint16_t>(ring));
  if (index < kSlotCount) slots_[index] = block;
}

std::size_t SeamlessBlocks::CountFilled() const {
  return static_cast<std::size_t>(
      std::count_if(slots_.begin(), slots_.end(), [](auto* b) { return b != nullptr; }));
}

void SeamlessBlocks::Clear() {
  slots_.fill(nullptr);
  focus = {-1, -1, -1};
}

}  // namespace Application::Scene::Actor::Map::Layout
