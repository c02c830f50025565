#include "Component/source/Tovi/Controls/Grid.h"

#include <algorithm>
#include <utility>

#include "Component/source/Tovi/Controls/ChildLayout.h"
#include "Component/source/Tovi/Controls/DesktopState.h"
#include "Component/source/Tovi/Controls/ToviWindow.h"
#include "Component/source/Tovi/DrawingContext.h"
#include "Component/source/Tovi/Exceptions.h"
#include "Component/source/Tovi/Media/Pen.h"
#include "Component/source/Tovi/Media/SolidColorBrush.h"

namespace Tovi::Controls {

namespace {

// The unbounded length a child is offered along an Auto column or row.
constexpr float kUnbounded = 100000.0f;

// The grid lines' settings, shared by every grid of the UI thread.
struct GridLineSettings {
  bool show = false;
  Grid::Color color{1.0f, 1.0f, 1.0f, 1.0f};

  static GridLineSettings& Get() {
    static GridLineSettings settings;
    return settings;
  }
};

// Looking an element up makes its record, at the default position; null
// without a thread context.
GridPosition* PositionRecord(const UIElement& element) {
  ControlsThreadState* state = ControlsThreadState::Find(true);
  return state == nullptr ? nullptr : &state->gridPositions[&element];
}

// Writes one field of an element's position. A default value makes no
// record (a missing record reads as the default position), so placing an
// element in the first cell costs no map entry; an existing record still
// takes it.
void SetPositionField(const UIElement& element, std::int32_t GridPosition::*field, std::int32_t value,
                      std::int32_t defaultValue) {
  if (value != defaultValue) {
    if (GridPosition* record = PositionRecord(element)) {
      record->*field = value;
    }
    return;
  }
  if (ControlsThreadState* state = ControlsThreadState::Find(false)) {
    const auto found = state->gridPositions.find(&element);
    if (found != state->gridPositions.end()) {
      found->second.*field = value;
    }
  }
}

std::int32_t ClampSpan(std::int32_t value) {
  return std::clamp(value, 1, Grid::kMaxSpan);
}

float SpanSum(const GridDefinitionList& definitions, std::int32_t start, std::int32_t count) {
  // Most children span one definition: the sum's single step without the
  // loop (adding to 0 as the loop does, so a -0 still reads as 0).
  if (count == 1) {
    return 0.0f + definitions[static_cast<std::size_t>(start)]->actualSize;
  }
  float sum = 0.0f;
  for (std::int32_t index = start; index < start + count; ++index) {
    sum += definitions[static_cast<std::size_t>(index)]->actualSize;
  }
  return sum;
}

// The unit that takes what a spanning child needs beyond its cells: Star
// when any spanned definition is Star, else Pixel when any is, else Auto.
GridUnit ReceivingUnit(const GridDefinitionList& definitions, std::int32_t start, std::int32_t count,
                       std::int32_t& receivers) {
  std::int32_t perUnit[3] = {0, 0, 0};
  for (std::int32_t index = start; index < start + count; ++index) {
    ++perUnit[static_cast<std::size_t>(definitions[static_cast<std::size_t>(index)]->GetLength().unit)];
  }
  for (const GridUnit unit : {GridUnit::kStar, GridUnit::kPixel, GridUnit::kAuto}) {
    receivers = perUnit[static_cast<std::size_t>(unit)];
    if (receivers > 0) {
      return unit;
    }
  }
  return GridUnit::kAuto;
}

// Adds what the span still needs to the receiving definitions, into
// `target` (their sizes or their desired sizes).
template <class Add>
void SpreadRemaining(const GridDefinitionList& definitions, std::int32_t start, std::int32_t count,
                     float needed, Add add) {
  const float remaining = needed - SpanSum(definitions, start, count);
  std::int32_t receivers = 0;
  const GridUnit unit = ReceivingUnit(definitions, start, count, receivers);
  if (remaining <= 0.0f || receivers == 0) {
    return;
  }
  for (std::int32_t index = start; index < start + count; ++index) {
    if (definitions[static_cast<std::size_t>(index)]->GetLength().unit == unit) {
      add(static_cast<std::size_t>(index), remaining / static_cast<float>(receivers));
    }
  }
}

// The start and count of a block cut to `count` definitions: the start
// clamped into them, the span cut at the last.
Grid::Span CutSpan(std::int32_t start, std::int32_t span, std::int32_t count) {
  Grid::Span result;
  result.start = start < 0 ? 0 : std::min(start, count - 1);
  result.count = std::min(span, count - result.start);
  return result;
}

// Sizes and places the definitions along one axis: Pixel ones take their
// value, Auto ones their widest single-span child, Star ones their weight's
// share of what is left (capped by `desiredCaps` unless `stretched`); what a
// spanning child still needs goes to its receiving definitions.
void ComputeSizes(const GridDefinitionList& definitions, float available, bool stretched,
                  const std::vector<float>& desiredCaps, const Grid::CellList& cells, bool columns) {
  const std::size_t count = definitions.size();
  InlineList<float, 8> starWeight;
  starWeight.assign(count, 0.0f);
  InlineList<float, 8> autoSize;
  autoSize.assign(count, 0.0f);
  DefinitionBase* const* const list = definitions.data();
  for (std::size_t index = 0; index < count; ++index) {
    DefinitionBase& definition = *list[index];
    const GridLength& length = definition.GetLength();
    if (length.unit == GridUnit::kPixel) {
      definition.actualSize = definition.Clamp(length.value);
      available -= definition.actualSize;
    } else {
      definition.actualSize = definition.minSize;
    }
    if (length.unit == GridUnit::kStar) {
      starWeight[index] = length.value;
    }
  }
  bool anySpan = false;
  for (const Grid::Cell& cell : cells) {
    const Grid::Span& span = columns ? cell.column : cell.row;
    DefinitionBase& definition = *list[static_cast<std::size_t>(span.start)];
    if (span.count != 1) {
      anySpan = true;
      continue;
    }
    if (definition.GetLength().unit != GridUnit::kAuto) {
      continue;
    }
    const Size& desired = cell.child->GetDesiredSize();
    const float content = columns ? desired.width : desired.height;
    definition.actualSize = std::max(definition.actualSize, std::min(content, definition.maxSize));
    float& autoEntry = autoSize[static_cast<std::size_t>(span.start)];
    autoEntry = std::max(autoEntry, definition.actualSize);
  }
  float starSum = 0.0f;
  for (std::size_t index = 0; index < count; ++index) {
    available -= autoSize[index];
    starSum += starWeight[index];
  }
  if (available > 0.0f && starSum != 0.0f) {
    for (std::size_t index = 0; index < count; ++index) {
      DefinitionBase& definition = *list[index];
      if (definition.GetLength().unit != GridUnit::kStar || starWeight[index] == 0.0f) {
        continue;
      }
      float share = starWeight[index] / starSum * available;
      if (!stretched) {
        share = std::min(share, index < desiredCaps.size() ? desiredCaps[index] : 0.0f);
      }
      definition.actualSize = definition.Clamp(share);
    }
  }
  // What spanning children still need goes to their definitions last.
  for (std::size_t index = 0; anySpan && index < cells.size(); ++index) {
    const Grid::Cell& cell = cells[index];
    const Grid::Span& span = columns ? cell.column : cell.row;
    if (span.count <= 1) {
      continue;
    }
    const Size& desired = cell.child->GetDesiredSize();
    SpreadRemaining(definitions, span.start, span.count, columns ? desired.width : desired.height,
                    [&](std::size_t at, float share) { definitions[at]->actualSize += share; });
  }
  float offset = 0.0f;
  for (DefinitionBase* definition : definitions) {
    definition->offset = offset;
    offset += definition->actualSize;
  }
}

// A child's grid position, without making a record for it.
GridPosition FindPosition(const ControlsThreadState* state, const UIElement& element) {
  if (state == nullptr) {
    return GridPosition{};
  }
  const auto found = state->gridPositions.find(&element);
  return found == state->gridPositions.end() ? GridPosition{} : found->second;
}

}  // namespace

Grid::Grid()
    : columns_(this, &Grid::OnDefinitionsChanged, &Grid::OnDefinitionsChanged),
      rows_(this, &Grid::OnDefinitionsChanged, &Grid::OnDefinitionsChanged) {
  BuildTypePath<Grid>("Grid");
}

Grid::~Grid() = default;

std::int32_t Grid::AddColumnDefinition(const ColumnDefinition& definition) {
  const std::int32_t index = columns_.Add(definition);
  AdoptDefinitions();
  return index;
}

std::int32_t Grid::AddRowDefinition(const RowDefinition& definition) {
  const std::int32_t index = rows_.Add(definition);
  AdoptDefinitions();
  return index;
}

ColumnDefinition& Grid::GetColumnDefinition(std::int32_t index) {
  if (index < 0 || index >= columns_.Count()) {
    throw ArgumentOutOfRangeException();
  }
  return columns_[index];
}

RowDefinition& Grid::GetRowDefinition(std::int32_t index) {
  if (index < 0 || index >= rows_.Count()) {
    throw ArgumentOutOfRangeException();
  }
  return rows_[index];
}

void Grid::SetColumn(const UIElement& element, std::int32_t value) {
  SetPositionField(element, &GridPosition::column, value, GridPosition{}.column);
}

void Grid::SetRow(const UIElement& element, std::int32_t value) {
  SetPositionField(element, &GridPosition::row, value, GridPosition{}.row);
}

void Grid::SetColumnSpan(const UIElement& element, std::int32_t value) {
  SetPositionField(element, &GridPosition::columnSpan, ClampSpan(value), GridPosition{}.columnSpan);
}

void Grid::SetRowSpan(const UIElement& element, std::int32_t value) {
  SetPositionField(element, &GridPosition::rowSpan, ClampSpan(value), GridPosition{}.rowSpan);
}

GridPosition Grid::GetLayoutPosition(const UIElement& element) {
  const GridPosition* record = PositionRecord(element);
  return record == nullptr ? GridPosition{} : *record;
}

void Grid::ClearLayoutPosition(const UIElement& element) {
  if (ControlsThreadState* state = ControlsThreadState::Find(false)) {
    state->gridPositions.erase(&element);
  }
}

void Grid::SetShowGridLines(bool on) {
  GridLineSettings::Get().show = on;
  if (Window* desktop = DesktopState::Get().desktop) {
    desktop->InvalidateTree();
  }
}

bool Grid::GetShowGridLines() {
  return GridLineSettings::Get().show;
}

void Grid::SetGridLineColor(const Color& color) {
  GridLineSettings::Get().color = color;
}

Grid::Color Grid::GetGridLineColor() {
  return GridLineSettings::Get().color;
}

void Grid::OnDefinitionsChanged(std::int32_t first, std::int32_t last) {
  static_cast<void>(first);
  static_cast<void>(last);
  // New or removed definitions move the cells even when no content desires
  // a different size, which alone would not arrange the grid again.
  InvalidateMeasure();
  InvalidateArrange();
}

void Grid::OnDefinitionChanged(const DefinitionBase& definition) {
  static_cast<void>(definition);
  // A new length moves the cells even when no content desires a different
  // size.
  InvalidateMeasure();
  InvalidateArrange();
}

void Grid::AdoptDefinitions() {
  for (std::int32_t index = 0; index < columns_.Count(); ++index) {
    columns_[index].SetOwnerGrid(this);
  }
  for (std::int32_t index = 0; index < rows_.Count(); ++index) {
    rows_[index].SetOwnerGrid(this);
  }
}

void Grid::EnsureDefinitions() {
  // The default definition joins the grid's own list quietly (this runs
  // inside layout), and the list keeps its owner: a definition added later
  // still re-measures the grid.
  if (columns_.Count() != 0 && rows_.Count() != 0) {
    return;
  }
  if (columns_.Count() == 0) {
    columns_.SetOwner(nullptr);
    columns_.Add(ColumnDefinition{});
    columns_.SetOwner(this);
  }
  if (rows_.Count() == 0) {
    rows_.SetOwner(nullptr);
    rows_.Add(RowDefinition{});
    rows_.SetOwner(this);
  }
  AdoptDefinitions();
}

void Grid::Columns(GridDefinitionList& out) {
  out.clear();
  for (std::int32_t index = 0; index < columns_.Count(); ++index) {
    out.push_back(&columns_[index]);
  }
}

void Grid::Rows(GridDefinitionList& out) {
  out.clear();
  for (std::int32_t index = 0; index < rows_.Count(); ++index) {
    out.push_back(&rows_[index]);
  }
}

void Grid::Cells(CellList& out) const {
  out.clear();
  // One look-up of the thread's records for all children; a child without
  // a record sits at the default position (no record is made for it).
  const ControlsThreadState* state = ControlsThreadState::Find(false);
  // The cells are the walk's own copy: building them runs no handlers, so
  // the children are read in place.
  for (FrameworkElement* child : GetVisualChildrenList()) {
    if (child->GetVisibility() == Visibility::Collapsed) {
      continue;
    }
    const GridPosition position = FindPosition(state, *child);
    out.push_back(Cell{child, CutSpan(position.column, position.columnSpan, columns_.Count()),
                       CutSpan(position.row, position.rowSpan, rows_.Count())});
  }
}

void Grid::ComputeColumnSizes(float available) {
  EnsureDefinitions();
  CellList cells;
  Cells(cells);
  ComputeColumnSizes(available, cells);
}

void Grid::ComputeRowSizes(float available) {
  EnsureDefinitions();
  CellList cells;
  Cells(cells);
  ComputeRowSizes(available, cells);
}

void Grid::ComputeColumnSizes(float available, const CellList& cells) {
  GridDefinitionList columns;
  Columns(columns);
  ComputeSizes(columns, available, GetHorizontalAlignment() == HorizontalAlignment::Stretch, columnDesired_,
               cells, true);
}

void Grid::ComputeRowSizes(float available, const CellList& cells) {
  GridDefinitionList rows;
  Rows(rows);
  ComputeSizes(rows, available, GetVerticalAlignment() == VerticalAlignment::Stretch, rowDesired_, cells,
               false);
}

void Grid::Collect(GridDefinitionList& columns, GridDefinitionList& rows, CellList& cells) {
  EnsureDefinitions();
  Columns(columns);
  Rows(rows);
  Cells(cells);
}

Size Grid::MeasureOverride(const Size& available) {
  GridDefinitionList columns;
  GridDefinitionList rows;
  CellList cells;
  Collect(columns, rows, cells);
  auto isAuto = [](const GridDefinitionList& definitions, const Span& span) {
    return definitions[static_cast<std::size_t>(span.start)]->GetLength().unit == GridUnit::kAuto;
  };
  // Auto cells first, so their sizes come from content.
  for (const Cell& cell : cells) {
    const bool autoColumn = isAuto(columns, cell.column);
    const bool autoRow = isAuto(rows, cell.row);
    if (autoColumn || autoRow) {
      MeasureChild(*cell.child,
                   Size{autoColumn ? kUnbounded : available.width, autoRow ? kUnbounded : available.height});
    }
  }
  // The last measure's sizes become the previous ones without a copy.
  previousColumnDesired_.swap(columnDesired_);
  previousRowDesired_.swap(rowDesired_);
  columnDesired_.assign(columns.size(), 0.0f);
  rowDesired_.assign(rows.size(), 0.0f);
  ComputeColumnSizes(available.width, cells);
  ComputeRowSizes(available.height, cells);
  for (const Cell& cell : cells) {
    MeasureChild(*cell.child, Size{SpanSum(columns, cell.column.start, cell.column.count),
                                   SpanSum(rows, cell.row.start, cell.row.count)});
  }
  for (const Cell& cell : cells) {
    const Size& desired = cell.child->GetDesiredSize();
    if (cell.column.count == 1) {
      float& entry = columnDesired_[static_cast<std::size_t>(cell.column.start)];
      entry = std::max(entry, desired.width);
    }
    if (cell.row.count == 1) {
      float& entry = rowDesired_[static_cast<std::size_t>(cell.row.start)];
      entry = std::max(entry, desired.height);
    }
  }
  for (const Cell& cell : cells) {
    const Size& desired = cell.child->GetDesiredSize();
    if (cell.column.count > 1) {
      SpreadRemaining(columns, cell.column.start, cell.column.count, desired.width,
                      [&](std::size_t index, float share) { columnDesired_[index] += share; });
    }
    if (cell.row.count > 1) {
      SpreadRemaining(rows, cell.row.start, cell.row.count, desired.height,
                      [&](std::size_t index, float share) { rowDesired_[index] += share; });
    }
  }
  desiredWidth_ = 0.0f;
  for (std::size_t index = 0; index < columns.size(); ++index) {
    desiredWidth_ += columns[index]->Clamp(columnDesired_[index]);
  }
  desiredHeight_ = 0.0f;
  for (std::size_t index = 0; index < rows.size(); ++index) {
    desiredHeight_ += rows[index]->Clamp(rowDesired_[index]);
  }
  previousColumnDesired_.resize(columnDesired_.size(), 0.0f);
  previousRowDesired_.resize(rowDesired_.size(), 0.0f);
  if (previousColumnDesired_ != columnDesired_ || previousRowDesired_ != rowDesired_) {
    InvalidateArrange();
  }
  return Size{desiredWidth_, desiredHeight_};
}

Size Grid::ArrangeOverride(const Size& finalSize) {
  GridDefinitionList columns;
  GridDefinitionList rows;
  CellList cells;
  Collect(columns, rows, cells);
  ComputeColumnSizes(finalSize.width, cells);
  ComputeRowSizes(finalSize.height, cells);
  for (const Cell& cell : cells) {
    cell.child->Arrange(RectTemplate<float>{columns[static_cast<std::size_t>(cell.column.start)]->offset,
                                            rows[static_cast<std::size_t>(cell.row.start)]->offset,
                                            SpanSum(columns, cell.column.start, cell.column.count),
                                            SpanSum(rows, cell.row.start, cell.row.count)});
  }
  return finalSize;
}

void Grid::OnRender(DrawingContext& context) {
  const GridLineSettings& settings = GridLineSettings::Get();
  if (!settings.show) {
    return;
  }
  EnsureDefinitions();
  // The line colour's components go to the brush in the order they were set.
  Media::SolidColorBrush brush(
      Media::Color{settings.color[0], settings.color[1], settings.color[2], settings.color[3]});
  const Media::Pen pen(&brush, kLineThickness);
  const float width = GetActualWidth();
  const float height = GetActualHeight();
  Media::Pen::DrawLine(&pen, context, Point{0.0f, 0.0f}, Point{width, 0.0f});
  Media::Pen::DrawLine(&pen, context, Point{0.0f, 0.0f}, Point{0.0f, height});
  float x = 0.0f;
  for (std::int32_t index = 0; index < columns_.Count(); ++index) {
    x += columns_[index].actualSize;
    Media::Pen::DrawLine(&pen, context, Point{x, 0.0f}, Point{x, height});
  }
  float y = 0.0f;
  for (std::int32_t index = 0; index < rows_.Count(); ++index) {
    y += rows_[index].actualSize;
    Media::Pen::DrawLine(&pen, context, Point{0.0f, y}, Point{width, y});
  }
}

void Grid::OnChildDesiredSizeChanged(UIElement& child) {
  EnsureDefinitions();
  const GridPosition position = FindPosition(ControlsThreadState::Find(false), child);
  const Span column = CutSpan(position.column, position.columnSpan, columns_.Count());
  const Span row = CutSpan(position.row, position.rowSpan, rows_.Count());
  if (columns_[column.start].GetLength().unit == GridUnit::kAuto ||
      rows_[row.start].GetLength().unit == GridUnit::kAuto) {
    InvalidateMeasure();
  }
  FrameworkElement::OnChildDesiredSizeChanged(child);
}

}  // namespace Tovi::Controls
