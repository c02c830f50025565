#pragma once

// The map screen's sheet readers. `MapLoadChecker` finds which "2Dmap_data"
// row a region, layout and floor select; `SSDReader` (the map data loader)
// reads that map's row, its pieces from "2Dmap_piece" and, for a map with a
// negative floor, its scale from "_layout". Both step a little on each tick
// because rows arrive asynchronously.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "Application/Main/Element/BootElements.h"

namespace Tovi {
class FrameworkElement;
}  // namespace Tovi

namespace Application::Main::ToviInterface::CustomControl {

class SheetSource;
class SheetView;

inline constexpr const char* kMapDataSheet = "2Dmap_data";
inline constexpr const char* kMapPieceSheet = "2Dmap_piece";
inline constexpr const char* kLayoutSheet = "_layout";
inline constexpr const char* kMapMarkerDataResource = "map_marker_data";
// Layout -1 matches any layout, floor 255 any floor.
inline constexpr std::int32_t kAnyLayout = -1;
inline constexpr std::int32_t kAnyFloor = 255;

// A "2Dmap_data" row (c0, c1, c2) matches (region, layout, floor) when its
// floor is negative, or when its region is the region and the layout is any
// or equal and the floor is any or equal.
bool MapRowMatches(std::int32_t c0, std::int32_t c1, std::int32_t c2, std::int32_t region,
                   std::int32_t layout, std::int32_t floor);

class MapLoadChecker {
 public:
  virtual ~MapLoadChecker() = default;

  // Starts a new search from row 1.
  void Restart(std::int32_t region, std::int32_t layout, std::int32_t floor);
  // One step: nothing while inactive; waits for the sheet and its rows.
  virtual void Step(SheetSource& sheets);

  bool IsActive() const { return active_; }
  std::int32_t GetWantedRegion() const { return wantedRegion_; }
  std::int32_t GetWantedLayout() const { return wantedLayout_; }
  std::int32_t GetWantedFloor() const { return wantedFloor_; }
  // -1 until a match was found; kept until a new match overwrites it.
  std::int32_t GetFirstPieceRow() const { return firstPieceRow_; }
  std::int32_t GetCurrentRow() const { return currentRow_; }
  std::int32_t GetFoundRegion() const { return foundRegion_; }
  std::int32_t GetFoundLayout() const { return foundLayout_; }
  std::int32_t GetFoundFloor() const { return foundFloor_; }

 private:
  SheetView* sheet_ = nullptr;
  std::int32_t wantedRegion_ = -1;
  std::int32_t wantedLayout_ = -1;
  std::int32_t wantedFloor_ = -1;
  std::int32_t firstPieceRow_ = -1;
  std::int32_t currentRow_ = 1;
  std::int32_t foundRegion_ = -1;
  std::int32_t foundLayout_ = -1;
  std::int32_t foundFloor_ = -1;
  bool active_ = false;
};

// The six "2Dmap_piece" columns of one piece: image group, display id and
// the rectangle x, y, width, height in map pixels relative to the origin.
using MapPieceRecord = std::array<std::int32_t, 6>;

// The map data loader. `Read` steps it (the custom-control element calls it
// once per main tick until it is finished); states: 0 map row, 1 pieces,
// 2 "_layout" scale (only for a negative floor), 3 done.
class SSDReader final : public Element::CustomControlElement::SSDReader {
 public:
  struct Arguments {
    std::int32_t region = -1;
    std::int32_t layout = -1;
    std::int32_t floor = -1;
    std::array<std::int32_t, 3> areaNameColumns{};
    // Where the marker data reader is looked up, up to the logical root.
    Tovi::FrameworkElement* owner = nullptr;
    std::int32_t startRow = 1;
    std::int32_t layoutRow = -1;
  };

  // `sheets` (not owned) is read when not null; otherwise the module that
  // `Read` is given.
  SSDReader(const Arguments& arguments, SheetSource* sheets);
  ~SSDReader() override;

  bool IsFinished() override { return done_; }
  void Read(Component::Excel::ExcelModule* module) override;
  void Step(SheetSource& sheets);

  std::int32_t GetState() const { return state_; }
  // A map whose "2Dmap_data" pixels per unit is 0 (and whose "_layout" row
  // gives none either) has no scale: the loader finishes without pieces.
  bool HasMap() const { return foundRegion_ != -1 || foundLayout_ != -1 || foundFloor_ != -1; }
  const std::array<std::string, 3>& GetAreaTexts() const { return areaTexts_; }
  const std::vector<MapPieceRecord>& GetPieces() const { return pieces_; }
  std::int32_t GetPixelsPerUnit() const { return pixelsPerUnit_; }
  float GetOriginX() const { return originX_; }
  float GetOriginY() const { return originY_; }
  const std::array<float, 4>& GetMapRect() const { return mapRect_; }
  std::int32_t GetFirstPieceRow() const { return firstPieceRow_; }
  std::int32_t GetMarkerGroup() const { return markerGroup_; }
  std::int32_t GetFoundRegion() const { return foundRegion_; }
  std::int32_t GetFoundLayout() const { return foundLayout_; }
  std::int32_t GetFoundFloor() const { return foundFloor_; }
  std::int32_t GetWantedFloor() const { return arguments_.floor; }

 private:
  void SetMarkerRows();

  Arguments arguments_;
  SheetSource* sheets_;
  std::unique_ptr<SheetSource> ownSheets_;
  std::array<std::string, 3> areaTexts_;
  std::int32_t state_ = 0;
  std::int32_t currentRow_;
  SheetView* sheet_ = nullptr;
  std::vector<MapPieceRecord> pieces_;
  std::int32_t pixelsPerUnit_ = 1;
  float originX_ = 0.0F;
  float originY_ = 0.0F;
  std::array<float, 4> mapRect_{};
  std::int32_t firstPieceRow_ = -1;
  std::int32_t markerGroup_ = -1;
  std::int32_t foundRegion_ = -1;
  std::int32_t foundLayout_ = -1;
  std::int32_t foundFloor_ = -1;
  bool done_ = false;
};

}  // namespace Application::Main::ToviInterface::CustomControl
