#pragma once

// The pieces of a map picture and their 256 by 256 pixel tiles, made while
// they overlap the view and deleted once they do not.

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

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

  // The tile moved to another place of its piece (a dropped tile taken
  // for a new one).
  void Reset(const Tovi::RectTemplate<float>& rect, std::int32_t imageId);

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

  // Keeps the tiles the view (1 pixel larger each way) covers, drops the
  // others and makes the newly covered ones: view centre (cx, cy) and size
  // (vw, vh) in map pixels. The covered tiles are a range of columns and
  // rows; tiles staying in it are not looked at, and dropped tiles are
  // taken for new ones rather than deleted and made again.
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
  // Columns [c0, c1) and rows [r0, r1).
  struct TileRange {
    std::int32_t c0 = 0;
    std::int32_t c1 = 0;
    std::int32_t r0 = 0;
    std::int32_t r1 = 0;
    bool Holds(std::int32_t c, std::int32_t r) const { return c >= c0 && c < c1 && r >= r0 && r < r1; }
    bool operator==(const TileRange&) const = default;
  };
  TileRange CoveredRange(float cx, float cy, float vw, float vh) const;

  using Tiles = std::map<TileKey, std::unique_ptr<TileElement>>;
  std::int32_t columns_;
  std::int32_t rows_;
  Tiles tiles_;
  // The range tiles_ holds: exactly its tiles exist.
  TileRange range_;
  // Dropped tiles (with their map nodes) waiting to be taken again.
  std::vector<Tiles::node_type> spare_;
};

}  // namespace Application::Main::ToviInterface::CustomControl
