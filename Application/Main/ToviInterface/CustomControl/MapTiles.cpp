#include "Application/Main/ToviInterface/CustomControl/MapTiles.h"

#include <algorithm>
#include <cmath>

namespace Application::Main::ToviInterface::CustomControl {

namespace {

constexpr std::int32_t kImageGroupStride = 65536;

std::int32_t TileCount(float extent) {
  if (!(extent > 0.0F)) {
    return 0;
  }
  const double count = std::floor(static_cast<double>(extent) / kTileSize);
  return count > 2147483647.0 ? 2147483647 : static_cast<std::int32_t>(count);
}

}  // namespace

bool RectsOverlap(const Tovi::RectTemplate<float>& a, const Tovi::RectTemplate<float>& b) {
  const float x = std::max(a.x, b.x);
  const float y = std::max(a.y, b.y);
  const float width = std::min(a.x + a.width, b.x + b.width) - x;
  const float height = std::min(a.y + a.height, b.y + b.height) - y;
  return width > 0.0F && height > 0.0F;
}

TileElement::TileElement(const Tovi::RectTemplate<float>& rect, std::int32_t imageId) : rect_(rect) {
  image_.SetImageNumber(imageId);
}

TileElement::~TileElement() = default;

void TileElement::Reset(const Tovi::RectTemplate<float>& rect, std::int32_t imageId) {
  rect_ = rect;
  image_.SetImageNumber(imageId);
}

MapPiece::MapPiece(std::int32_t displayId, std::int32_t imageGroup, const Tovi::RectTemplate<float>& rect,
                   float originX, float originY)
    : displayId_(displayId),
      imageBase_(static_cast<std::int32_t>(static_cast<std::uint32_t>(imageGroup) *
                                           static_cast<std::uint32_t>(kImageGroupStride))),
      rect_{rect.x + originX, rect.y + originY, rect.width, rect.height},
      columns_(TileCount(rect.width)),
      rows_(TileCount(rect.height)) {}

bool MapPiece::IsAcceptable(const Tovi::RectTemplate<float>& rect) {
  return TileCount(rect.width) <= kMaxTilesPerAxis && TileCount(rect.height) <= kMaxTilesPerAxis;
}

MapPiece::TileRange MapPiece::CoveredRange(float cx, float cy, float vw, float vh) const {
  const Tovi::RectTemplate<float> view{cx - vw / 2.0F, cy - vh / 2.0F, vw + 1.0F, vh + 1.0F};
  const float ix = std::max(view.x, rect_.x);
  const float iy = std::max(view.y, rect_.y);
  const float iw = std::min(view.x + view.width, rect_.x + rect_.width) - ix;
  const float ih = std::min(view.y + view.height, rect_.y + rect_.height) - iy;
  if (!(iw > 0.0F) || !(ih > 0.0F)) {
    return TileRange{};
  }
  const float dx = ix - rect_.x;
  const float dy = iy - rect_.y;
  const auto c0 = static_cast<std::int32_t>(dx / kTileSize);
  const auto r0 = static_cast<std::int32_t>(dy / kTileSize);
  float fx = std::fmod(dx, kTileSize);
  float fy = std::fmod(dy, kTileSize);
  if (fx < 0.0F) fx += kTileSize;
  if (fy < 0.0F) fy += kTileSize;
  const auto n = 1 + static_cast<std::int32_t>(std::floor((iw + fx) / kTileSize));
  const auto m = 1 + static_cast<std::int32_t>(std::floor((ih + fy) / kTileSize));
  TileRange range{c0, std::min(c0 + n, columns_), r0, std::min(r0 + m, rows_)};
  if (range.c1 <= range.c0 || range.r1 <= range.r0) return TileRange{};
  return range;
}

void MapPiece::UpdateTiles(float cx, float cy, float vw, float vh) {
  const TileRange range = CoveredRange(cx, cy, vw, vh);
  if (range == range_) {
    return;
  }
  for (auto tile = tiles_.begin(); tile != tiles_.end();) {
    const TileKey& key = tile->first;
    if (range.Holds(key.first, key.second)) {
      ++tile;
      continue;
    }
    const auto next = std::next(tile);
    // A waiting tile holds no picture.
    tile->second->Reset(tile->second->GetRect(), Tovi::Media::TalmereImageSource::kNone);
    spare_.push_back(tiles_.extract(tile));
    tile = next;
  }
  for (std::int32_t r = range.r0; r < range.r1; ++r) {
    for (std::int32_t c = range.c0; c < range.c1; ++c) {
      if (range_.Holds(c, r)) {
        continue;
      }
      const Tovi::RectTemplate<float> tileRect{rect_.x + static_cast<float>(c) * kTileSize,
                                               rect_.y + static_cast<float>(r) * kTileSize, kTileSize,
                                               kTileSize};
      const std::int32_t imageId = imageBase_ + r * columns_ + c;
      if (spare_.empty()) {
        tiles_.emplace(TileKey{c, r}, std::make_unique<TileElement>(tileRect, imageId));
        continue;
      }
      Tiles::node_type node = std::move(spare_.back());
      spare_.pop_back();
      node.key() = TileKey{c, r};
      node.mapped()->Reset(tileRect, imageId);
      tiles_.insert(std::move(node));
    }
  }
  range_ = range;
  // Spares beyond one view's worth of tiles would only wait.
  if (spare_.size() > tiles_.size()) spare_.resize(tiles_.size());
}

}  // namespace Application::Main::ToviInterface::CustomControl
