#include "Application/Main/ToviInterface/CustomControl/MapSheets.h"

#include <cstdio>

#include "Application/Main/ToviInterface/CustomControl/SheetSource.h"
#include "Application/Main/ToviInterface/CustomControl/TalmereSsdDataReader.h"
#include "Component/source/Excel/ExcelModule.h"
#include "Component/source/Tovi/FrameworkElement.h"

namespace Application::Main::ToviInterface::CustomControl {

namespace {

constexpr std::array<std::int32_t, 3> kAreaTextSheets = {5201, 5202, 5203};

enum MapDataColumn : std::uint32_t {
  kRegionColumn = 0,
  kLayoutColumn = 1,
  kFloorColumn = 2,
  kOriginXColumn = 3,
  kOriginYColumn = 4,
  kPixelsPerUnitColumn = 5,
  kFirstPieceColumn = 6,
  kMarkerGroupColumn = 7,
  kRectColumn = 8,
};
constexpr std::uint32_t kLayoutScaleColumn = 1;
constexpr std::uint32_t kPieceColumns = 6;

}  // namespace

bool MapRowMatches(std::int32_t c0, std::int32_t c1, std::int32_t c2, std::int32_t region,
                   std::int32_t layout, std::int32_t floor) {
  return c2 < 0 ||
         (c0 == region && (layout == kAnyLayout || (c1 == layout && (floor == kAnyFloor || c2 == floor))));
}

void MapLoadChecker::Restart(std::int32_t region, std::int32_t layout, std::int32_t floor) {
  wantedRegion_ = region;
  wantedLayout_ = layout;
  wantedFloor_ = floor;
  currentRow_ = 1;
  sheet_ = nullptr;
  active_ = true;
}

void MapLoadChecker::Step(SheetSource& sheets) {
  if (!active_) {
    return;
  }
  if (sheet_ == nullptr) {
    sheet_ = sheets.GetSheet(kMapDataSheet);
    if (sheet_ == nullptr) {
      return;
    }
  }
  while (currentRow_ >= 0 && sheet_->HasRow(static_cast<std::uint32_t>(currentRow_))) {
    bool matched = false;
    const bool visited = sheet_->WithRow(static_cast<std::uint32_t>(currentRow_), [&](const SheetRow& row) {
      const std::int32_t c0 = row.GetInt(kRegionColumn);
      const std::int32_t c1 = row.GetInt(kLayoutColumn);
      const std::int32_t c2 = row.GetInt(kFloorColumn);
      if (MapRowMatches(c0, c1, c2, wantedRegion_, wantedLayout_, wantedFloor_)) {
        matched = true;
        foundRegion_ = c0;
        foundLayout_ = c1;
        foundFloor_ = c2;
        firstPieceRow_ = row.GetInt(kFirstPieceColumn);
      }
    });
    if (!visited) {
      return;
    }
    if (matched) {
      break;
    }
    ++currentRow_;
  }
  active_ = false;
}

SSDReader::SSDReader(const Arguments& arguments, SheetSource* sheets)
    : arguments_(arguments), sheets_(sheets), currentRow_(arguments.startRow) {}

SSDReader::~SSDReader() = default;

void SSDReader::Read(Component::Excel::ExcelModule* module) {
  if (sheets_ == nullptr) {
    if (ownSheets_ == nullptr) {
      ownSheets_ = std::make_unique<ExcelSheetSource>(module);
    }
    Step(*ownSheets_);
    return;
  }
  Step(*sheets_);
}

void SSDReader::SetMarkerRows() {
  if (arguments_.owner == nullptr) {
    return;
  }
  // From the map screen up to its logical root: an element's resources, then
  // the data readers in its dictionaries list, found by their key.
  TalmereSsdDataReader* reader = nullptr;
  for (Tovi::FrameworkElement* element = arguments_.owner; element != nullptr && reader == nullptr;
       element = element->GetLogicalParent()) {
    reader = dynamic_cast<TalmereSsdDataReader*>(element->FindResource(kMapMarkerDataResource));
    for (std::size_t i = 0; reader == nullptr && i < Tovi::XmlData::GetResourceDictionaryCount(*element);
         ++i) {
      auto* candidate =
          dynamic_cast<TalmereSsdDataReader*>(Tovi::XmlData::GetResourceDictionary(*element, i));
      if (candidate != nullptr && candidate->GetKey() == kMapMarkerDataResource) reader = candidate;
    }
  }
  if (reader == nullptr) {
    return;
  }
  const std::string rows = markerGroup_ == -1 ? std::string() : std::to_string(markerGroup_) + "-";
  reader->SetRow(Yorb::Misc::Utf8String(rows.c_str()));
}

void SSDReader::Step(SheetSource& sheets) {
  static constexpr const char* kSheets[] = {kMapDataSheet, kMapPieceSheet, kLayoutSheet};
  if (state_ >= 3) {
    done_ = true;
    return;
  }
  if (sheet_ == nullptr) {
    sheet_ = sheets.GetSheet(kSheets[state_]);
    if (sheet_ == nullptr) {
      return;
    }
  }
  if (state_ == 0) {
    bool matched = false;
    while (!matched) {
      if (currentRow_ < 0 || !sheet_->HasRow(static_cast<std::uint32_t>(currentRow_))) {
        state_ = 3;
        sheet_ = nullptr;
        currentRow_ = 1;
        done_ = true;
        return;
      }
      const std::int32_t id = currentRow_;
      const bool visited = sheet_->WithRow(static_cast<std::uint32_t>(id), [&](const SheetRow& row) {
        const std::int32_t c0 = row.GetInt(kRegionColumn);
        const std::int32_t c1 = row.GetInt(kLayoutColumn);
        const std::int32_t c2 = row.GetInt(kFloorColumn);
        if (!MapRowMatches(c0, c1, c2, arguments_.region, arguments_.layout, arguments_.floor)) {
          return;
        }
        matched = true;
        foundRegion_ = c0;
        foundLayout_ = c1;
        foundFloor_ = c2;
        for (std::size_t i = 0; i < areaTexts_.size(); ++i) {
          char text[48];
          std::snprintf(text, sizeof(text), "@%d/i%d", kAreaTextSheets[i], id);
          areaTexts_[i] = text;
        }
        originX_ = -static_cast<float>(row.GetInt(kOriginXColumn));
        originY_ = -static_cast<float>(row.GetInt(kOriginYColumn));
        pixelsPerUnit_ = row.GetInt(kPixelsPerUnitColumn);
        for (std::uint32_t k = 0; k < 4; ++k) mapRect_[k] = static_cast<float>(row.GetInt(kRectColumn + k));
        firstPieceRow_ = row.GetInt(kFirstPieceColumn);
        markerGroup_ = row.GetInt(kMarkerGroupColumn);
      });
      if (!visited) {
        return;
      }
      if (!matched) {
        ++currentRow_;
      }
    }
    SetMarkerRows();
    currentRow_ = firstPieceRow_;
    state_ = 1;
    sheet_ = nullptr;
    return;
  }
  if (state_ == 1) {
    while (currentRow_ >= 0 && sheet_->HasRow(static_cast<std::uint32_t>(currentRow_))) {
      const bool visited = sheet_->WithRow(static_cast<std::uint32_t>(currentRow_), [&](const SheetRow& row) {
        MapPieceRecord record{};
        for (std::uint32_t k = 0; k < kPieceColumns; ++k) record[k] = row.GetInt(k);
        pieces_.push_back(record);
      });
      if (!visited) {
        return;
      }
      ++currentRow_;
    }
    sheet_ = nullptr;
    currentRow_ = 1;
    state_ = foundFloor_ < 0 ? 2 : 3;
    if (state_ == 3) done_ = true;
    return;
  }
  if (state_ == 2) {
    const std::int32_t row = arguments_.layoutRow;
    if (row >= 0 && sheet_->HasRow(static_cast<std::uint32_t>(row))) {
      const bool visited = sheet_->WithRow(static_cast<std::uint32_t>(row), [&](const SheetRow& values) {
        const Component::Excel::ExcelValue* scale = values.GetColumn(kLayoutScaleColumn);
        pixelsPerUnit_ = scale != nullptr ? static_cast<std::int32_t>(scale->bits & 0xFFU) : 0;
      });
      if (!visited) {
        return;
      }
    }
    state_ = 3;
    sheet_ = nullptr;
    currentRow_ = 1;
    done_ = true;
  }
}

}  // namespace Application::Main::ToviInterface::CustomControl
