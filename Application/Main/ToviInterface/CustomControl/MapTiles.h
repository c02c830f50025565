#pragma once

// The pieces of a map picture and their 256 by 256 pixel tiles, made while
// they overlap the view and deleted once they do not.

#include <cstdint>
#include <map>
#include <memory>
#include <utility>

#include "Component/source/Tovi/Media/TalmereImageSource.h"
#include "Component/source/Tovi/ValueTypes.h"

namespace Application::Main::ToviInterface::CustomControl {

inline constexpr float kTileSize = 256.0F;
// Tiles a piece may have in each direction: the tile tables of the map data
// name a tile by a byte per axis, so larger pieces would alias.
inline constexpr std::int32_t kMaxTilesPerAxis = 256;

// Whether two rectangles overlap: their intersection has a width and a
// height greater than 0.
bool RectsOverlap(const Tovi::RectTemplate<float>& a, const Tovi::RectTemplate<float>& b);

class TileElement {
 public:
  TileElement(const Tovi::RectTemplate<float>& rect, std::int32_t imageId);
  virtual ~TileElement();

  const Tovi::RectTemplate<float>& GetRect() const { return rect_; }
  std::int32_t GetImageId() const { return image_.GetImageNumber(); }
  const Tovi::Media::TalmereImageSource& GetImage() const { return image_; }

 private:
  Tovi::RectTemplate<float> rect_;
  Tovi::Media::TalmereImageSource image_;
};

class MapPiece {
 public:
  // (column, row), ordered by column then row.
  using TileKey = std::pair<std::int32_t, std::int32_t>;

  // `rect` relative to the origin; its position moves by the origin.
  MapPiece(std::int32_t displayId, std::int32_t imageGroup, const Tovi::RectTemplate<float>& rect,
           float originX, float originY);

  // A piece with more than kMaxTilesPerAxis tile columns or rows is refused
  // (its tile ids would alias); the caller leaves it out.
  static bool IsAcceptable(const Tovi::RectTemplate<float>& rect);

  // Deletes the tiles that no longer overlap the view and makes the newly
  // overlapped ones: view centre (cx, cy) and size (vw, vh) in map pixels.
  void UpdateTiles(float cx, float cy, float vw, float vh);

  std::int32_t GetDisplayId() const { return displayId_; }
  std::int32_t GetImageBase() const { return imageBase_; }
  const Tovi::RectTemplate<float>& GetRect() const { return rect_; }
  std::int32_t GetColumns() const { return columns_; }
  std::int32_t GetRows() const { return rows_; }
  const std::map<TileKey, std::unique_ptr<TileElement>>& GetTiles() const { return tiles_; }

 private:
  std::int32_t displayId_;
  std::int32_t imageBase_;
  Tovi::RectTemplate<float> rect_;
  std::int32_t columns_;
  std::int32_t rows_;
  std::map<TileKey, std::unique_ptr<TileElement>> tiles_;
};

}  // namespace Application::Main::ToviInterface::CustomControl
